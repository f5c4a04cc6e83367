#pragma once
// What the HTML view's bounds hold in a document: how deep its tables nest
// and how many pictures it holds, for the tests and the html fuzz harness.

#include <QList>
#include <QTextBlock>
#include <QTextCharFormat>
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

// Pictures in the document, and the most in one paragraph.
inline std::pair<int, int> ImageCounts(const QTextDocument& document) {
    int total = 0, most = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        int here = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) here += it.fragment().length();
        total += here;
        most = std::max(most, here);
    }
    return {total, most};
}
