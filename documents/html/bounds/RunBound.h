#pragma once
// The bound on runs of text with no place to break a line: Qt's line
// breaking looks for the next such place at every line it fills, so its
// work grows with the square of a run's length.

#include "documents/html/bounds/TagWalk.h"

#include <QList>
#include <QString>

namespace Bounds {

class TRunBound {
public:
    TRunBound(const QString& html, QList<TEdit>& edits) : m_html(html), m_edits(edits) {}

    // The page's text from `from` to `to`; `noBreak` inside a "nobr", whose
    // blanks Qt makes ones that join.
    void Text(qsizetype from, qsizetype to, bool noBreak);
    // A block or a line break ends the line, and with it a run.
    void LineEnds() { m_run = 0; }
    void Report() const;

private:
    const QString& m_html;
    QList<TEdit>& m_edits;
    // Characters since the last place a line may break.
    int m_run = 0, m_runsBroken = 0;
    bool m_afterJoiner = false, m_afterIdeograph = false;
};

} // namespace Bounds
