#pragma once
// How deep a document's tables nest: what the HTML view's bounds hold, for
// the tests and the html fuzz harness.

#include <QList>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <utility>

// Walked without recursion: the document under test may nest deeply.
inline int TableDepth(const QTextDocument& document) {
    int deepest = 0;
    QList<std::pair<QTextFrame*, int>> frames{{document.rootFrame(), 0}};
    while (!frames.isEmpty()) {
        const auto [frame, depth] = frames.takeLast();
        deepest = std::max(deepest, depth);
        for (QTextFrame* child : frame->childFrames())
            frames.append({child, depth + (qobject_cast<QTextTable*>(child) ? 1 : 0)});
    }
    return deepest;
}
