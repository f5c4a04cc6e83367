#include "documents/html/bounds/TableBound.h"

#include "documents/html/HtmlBounds.h"

#include <algorithm>

namespace Bounds {

namespace {

// What content `tables` deep costs beyond laying it out once: Qt lays it
// out again for each table around it, about twice as often per level.
double Excess(int tables) {
    return tables <= 1 ? 0 : double((qint64(1) << (tables - 1)) - 1);
}

} // namespace

void TTableBound::TTableGrid::Row() {
    ++Rows;
    InRow = true;
    RowCells = 0;
    while (!Carried.empty() && Carried.top().first < Rows - 1) {
        CarriedColumns -= Carried.top().second;
        Carried.pop();
    }
    RowColumns = CarriedColumns;
}

void TTableBound::TTableGrid::Cell(const TCellSpans& spans) {
    if (!InRow) Row();
    RowColumns += spans.ColSpan;
    ++RowCells;
    ++Cells;
    if (spans.RowSpan > 1) {
        Carried.push({Rows - 1 + spans.RowSpan - 1, spans.ColSpan});
        CarriedColumns += spans.ColSpan;
    }
    if (spans.ColSpanAt.first >= 0)
        Spans.append(
            {spans.ColSpanAt.first, spans.ColSpanAt.second, Rows - 1, spans.ColSpan, false});
    if (spans.RowSpanAt.first >= 0)
        Spans.append(
            {spans.RowSpanAt.first, spans.RowSpanAt.second, Rows - 1, spans.RowSpan, true});
    Columns = std::max(Columns, RowColumns);
    PlainColumns = std::max(PlainColumns, RowCells);
}

void TTableBound::Attribute(const QString& html, const TAttribute& attribute, qsizetype from,
                            qsizetype to, TCellSpans& spans) {
    const bool rows = attribute.Name == QLatin1String("rowspan");
    if (!rows && attribute.Name != QLatin1String("colspan")) return;
    // As Qt reads it: a number, at least 1 (kept in range here).
    bool ok = false;
    const int value = AttributeValue(html, from, to).toInt(&ok);
    if (!ok) return;
    (rows ? spans.RowSpan : spans.ColSpan) = std::clamp<qint64>(value, 1, 1 << 20);
    (rows ? spans.RowSpanAt : spans.ColSpanAt) = {from, to};
}

bool TTableBound::Written(TTag kind, const TTagText& tag, const TCellSpans& spans) {
    using HtmlLimits::MaxTableDepth;
    const bool close = tag.Close;
    const qsizetype depth = m_inCell.size();
    const bool deep = depth > MaxTableDepth;
    // Shown as blocks, a table is a block, its rows and sections
    // paragraphs and its cells line breaks: none of them nests in
    // another of its kind, as Qt's parts of tables do not.
    const auto name = [&tag](const char* shown) {
        return TEdit{tag.NameStart, tag.NameEnd, QString::fromLatin1(shown)};
    };
    switch (kind) {
    case TTag::Table:
        if (close) {
            if (depth > 0) {
                m_inCell.removeLast();
                m_grids.last().Names.append(name("div"));
                Settle(m_grids.takeLast());
            }
            return deep;
        }
        if (!tag.SelfClosed) {
            m_inCell.append(false);
            m_grids.append(TTableGrid());
            TTableGrid& grid = m_grids.last();
            grid.Names.append(name("div"));
            grid.Shown = depth + 1 <= MaxTableDepth;
            if (grid.Shown) ++m_shownDepth;
            grid.Depth = m_shownDepth;
        }
        if (depth + 1 <= MaxTableDepth) return false;
        ++m_flattened;
        return true;
    case TTag::Row:
    case TTag::Cell:
    case TTag::Caption:
        if (depth == 0 || deep) return true;
        // A section inside an open cell starts a table of its own.
        if (kind != TTag::Caption) m_inCell.last() = !close && kind == TTag::Cell;
        m_grids.last().Names.append(name(kind == TTag::Cell ? "br" : "p"));
        if (!close && kind == TTag::Row) m_grids.last().Row();
        if (!close && kind == TTag::Cell) m_grids.last().Cell(spans);
        return false;
    case TTag::Section:
        if (depth == 0 || deep || m_inCell.last()) return true;
        m_grids.last().Names.append(name("p"));
        return false;
    default:
        return false;
    }
}

bool TTableBound::TooDeep(int tables) {
    if (tables <= HtmlLimits::MaxTableDepth) return false;
    ++m_flattened;
    return true;
}

void TTableBound::Content(double units) {
    if (m_grids.isEmpty()) return;
    m_grids.last().Content[0] += units;
    m_nestedWork += units * Excess(m_shownDepth);
}

void TTableBound::Finish() {
    while (!m_grids.isEmpty())
        Settle(m_grids.takeLast());
}

void TTableBound::ShowAsBlocks(TTableGrid& grid) {
    m_edits.append(grid.Names);
    if (!grid.Shown) return;
    grid.Shown = false;
    // Its content is one table shallower.
    for (int k = 0; k < Levels; ++k)
        m_nestedWork -= grid.Content[k] * (Excess(grid.Depth + k) - Excess(grid.Depth + k - 1));
}

// A table's grid, once its rows are all known, against what is left of
// MaxTableGridCells: kept, or with its spans cut, or shown as blocks.
// Spans of rows past the table's end are cut to it: Qt walks every row a
// span names. Then its content's work: a nested table is shown as blocks
// while the page's is past MaxNestedTableWork, the innermost (which close
// first, and cost most) first.
void TTableBound::Settle(TTableGrid grid) {
    using namespace HtmlLimits;
    const bool shown = grid.Shown;
    const qint64 spanned = grid.Rows * grid.Columns - grid.Cells;
    const qint64 plain = grid.Rows * grid.PlainColumns - grid.Cells;
    if (spanned <= m_gridLeft) {
        m_gridLeft -= spanned;
        for (const TTableGrid::TSpan& span : grid.Spans)
            if (span.Rows && span.Row + span.Value > grid.Rows)
                m_edits.append({span.From, span.To, QString::number(grid.Rows - span.Row)});
    } else if (plain <= m_gridLeft) {
        m_gridLeft -= plain;
        for (const TTableGrid::TSpan& span : grid.Spans)
            m_edits.append({span.From, span.To, QStringLiteral("1")});
        ++m_spansCut;
    } else {
        ShowAsBlocks(grid);
        ++m_gridsShownAsBlocks;
    }
    if (grid.Shown && grid.Depth > 1 && m_nestedWork > MaxNestedTableWork) {
        ShowAsBlocks(grid);
        ++m_nestedShownAsBlocks;
    }
    if (shown) --m_shownDepth;
    if (m_grids.isEmpty()) return;
    // Its content joins the table around it, a level further in while it is
    // a table.
    std::array<double, Levels>& outer = m_grids.last().Content;
    const int shift = grid.Shown ? 1 : 0;
    for (int k = 0; k + shift < Levels; ++k)
        outer[k + shift] += grid.Content[k];
}

void TTableBound::Report() const {
    using namespace HtmlLimits;
    if (m_flattened > 0)
        qWarning("HtmlView: %d tables nested deeper than %d levels shown as blocks", m_flattened,
                 MaxTableDepth);
    if (m_nestedShownAsBlocks > 0)
        qWarning("HtmlView: %d nested tables shown as blocks (at most %.0f layouts of their "
                 "content again a page)",
                 m_nestedShownAsBlocks, MaxNestedTableWork);
    if (m_spansCut > 0)
        qWarning("HtmlView: %d tables shown without their spans (at most %lld cells of "
                 "tables' grids a page beyond those written)",
                 m_spansCut, qint64(MaxTableGridCells));
    if (m_gridsShownAsBlocks > 0)
        qWarning("HtmlView: %d tables shown as blocks (at most %lld cells of tables' grids "
                 "a page beyond those written)",
                 m_gridsShownAsBlocks, qint64(MaxTableGridCells));
}

} // namespace Bounds
