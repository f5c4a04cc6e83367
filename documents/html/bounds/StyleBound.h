#pragma once
// The style bound: a page's style rules are kept in order while the work of
// matching them stays under MaxStyleWork, and its style blocks past
// MaxStyleBlocks are read as one with the last before them.

#include "documents/html/bounds/PageModel.h"
#include "documents/html/bounds/TagWalk.h"

#include <QList>
#include <QString>

#include <utility>

namespace Bounds {

class TStyleBound {
public:
    TStyleBound(const QString& html, const TPageShape& page, QList<TEdit>& edits)
        : m_html(html), m_page(page), m_edits(edits) {}

    // Whether the text that follows is a style element's (to the next tag).
    bool SheetOpen() const { return m_sheetOpen; }
    void SheetText(qsizetype from, qsizetype to) { m_sheet.Parts.append({from, to}); }
    // A tag that reached Qt: a close ends the open sheet, and a style
    // element left open starts one.
    void Tag(const TTagText& tag, bool opensStyle);
    // Once the page is walked: the rules past the work left out.
    void Finish();
    void Report() const;

private:
    // A style element's text, as Qt collects it: from its tag to the next tag
    // Qt sees, comments left out. Qt reads it as a sheet when that tag is a
    // close.
    struct TSheet {
        QList<std::pair<qsizetype, qsizetype>> Parts;
        qsizetype Open = 0, Close = 0; // where its tag and the close that ends it start
    };

    QString TextLess(qsizetype from, qsizetype to,
                     const QList<std::pair<qsizetype, qsizetype>>& cut) const;
    QString SheetText(const TSheet& sheet, QList<qsizetype>& at) const;

    const QString& m_html;
    const TPageShape& m_page;
    QList<TEdit>& m_edits;
    QList<TSheet> m_sheets;
    TSheet m_sheet;
    bool m_sheetOpen = false;
    int m_rulesCut = 0, m_blocksJoined = 0, m_blocksCut = 0;
};

} // namespace Bounds
