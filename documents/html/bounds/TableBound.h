#pragma once
// The bounds on tables, as the page writes them: Qt lays a cell's content
// out again for each table around it, so tables nested past MaxTableDepth
// show as blocks, and nested ones whose content would cost past
// MaxNestedTableWork too, innermost first; Qt makes every cell of a table's
// rows times its columns, so the grids past MaxTableGridCells lose their
// spans or show as blocks.

#include "documents/html/HtmlBounds.h"
#include "documents/html/bounds/PageModel.h"
#include "documents/html/bounds/TagWalk.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace Bounds {

// A cell's spans as Qt reads them, and where their values are written.
struct TCellSpans {
    qint64 ColSpan = 1, RowSpan = 1;
    std::pair<qsizetype, qsizetype> ColSpanAt{-1, -1}, RowSpanAt{-1, -1};
};

class TTableBound {
public:
    explicit TTableBound(QList<TEdit>& edits) : m_edits(edits) {}

    // An attribute of an opening, its value kept from `from` to `to`: a
    // colspan or rowspan goes to `spans`.
    static void Attribute(const QString& html, const TAttribute& attribute, qsizetype from,
                          qsizetype to, TCellSpans& spans);
    // The tag of a table or a part of one, as the page writes it: whether it
    // is shown as a block (deeper than allowed, or a part outside a table).
    bool Written(TTag kind, const TTagText& tag, const TCellSpans& spans);
    // Whether an element Qt puts in `tables` tables (its own included) is
    // deeper than allowed: it is then shown as a block.
    bool TooDeep(int tables);
    // What Qt lays out again for each table around it: an element, or a
    // part of a text.
    void Content(double units);
    // The page's end: the tables left open are settled.
    void Finish();
    void Report() const;

private:
    static constexpr int Levels = 8;

    // A table as the page writes it, its grid counted as Qt makes it: as
    // many rows as it has, each as wide as its widest (a span's columns
    // counted in every row it spans), with its widest row of cells alone.
    struct TTableGrid {
        struct TSpan {
            qsizetype From, To; // the value as written
            qint64 Row, Value;
            bool Rows;
        };
        QList<TSpan> Spans;
        QList<TEdit> Names; // its tags' names, as they show it as blocks
        qint64 Rows = 0, Cells = 0, Columns = 0, PlainColumns = 0;
        qint64 RowColumns = 0, RowCells = 0;
        bool InRow = false;
        // The spans of rows above still covering rows: the last row each
        // covers, and its columns.
        std::priority_queue<std::pair<qint64, qint64>, std::vector<std::pair<qint64, qint64>>,
                            std::greater<>>
            Carried;
        qint64 CarriedColumns = 0;
        // Whether Qt sees it as a table, how many tables (its own
        // included) it is in then, and its content by the tables between
        // the content and it (none: directly in its cells).
        bool Shown = true;
        int Depth = 0;
        std::array<double, Levels> Content{};

        void Row();
        void Cell(const TCellSpans& spans);
    };

    void Settle(TTableGrid grid);
    void ShowAsBlocks(TTableGrid& grid);

    QList<TEdit>& m_edits;
    // The page's tables as written: one entry per open table, whether a
    // cell of it is open, in which a table section would start a table of
    // its own.
    QList<bool> m_inCell;
    // The same tables, innermost last, and the grid cells left.
    QList<TTableGrid> m_grids;
    qint64 m_gridLeft = HtmlLimits::MaxTableGridCells;
    // The tables Qt sees open, and the work their content costs beyond
    // laying it out once.
    int m_shownDepth = 0;
    double m_nestedWork = 0;
    int m_flattened = 0, m_spansCut = 0, m_gridsShownAsBlocks = 0, m_nestedShownAsBlocks = 0;
};

} // namespace Bounds
