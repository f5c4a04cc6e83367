/*
 * Holds a table of cell texts, one QStringList per row, and writes it out as HTML lines. Every
 * resize passes CheckSize before anything changes, so a table past MaxCells throws EConvertError
 * and keeps its old cells. LoadFromList reads the header counts, then the cells row by row, and
 * BuildHtml writes the table tag, then "<tr>", one "<td>" per cell and "</tr>" for each row, then
 * "</table>". Rows added after the last SetColCount may hold fewer cells than m_colCount, and
 * BuildHtml fills the missing ones with the empty-cell text.
 */
#include "documents/grid/uGridHtml.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/MemoryStream.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <QDebug>

#include <algorithm>

namespace {

// Pads new cells. It is not empty, so BuildHtml writes it as it is, while cells emptied by
// ClearCells become "&nbsp;".
const QString Blank = QStringLiteral(" ");

// The colour of the n-th row or column, counting from 1.
const QString& StripeColor(const TGridHtml& grid, int n) {
    // n counts from 1: row or column 1 takes OddColor, 2 takes EvenColor.
    return n % 2 == 0 ? grid.EvenColor : grid.OddColor;
}

// 0 gives "100%", a positive value the number, a negative one nothing.
QString SizeRule(int value) {
    // SizeRule(-5) gives an empty string, and the caller then leaves the attribute out.
    if (value == 0) return QStringLiteral("100%");
    return value > 0 ? TGridHtml::FormatWidth(value) : QString();
}

// A header field: empty keeps the count, anything else must be a number.
void ReadCount(const QString& field, int& count) {
    const QString text = Trim(field);
    // The field is trimmed first; a non-number throws from StrToInt.
    if (!text.isEmpty()) count = StrToInt(text);
}

} // namespace

TGridHtml::TGridHtml() = default;
TGridHtml::~TGridHtml() = default;

void TGridHtml::CheckSize(qint64 rows, qint64 cols) {
    // 128 x 128 = 16384 passes and 128 x 129 is refused; 20000 rows of 0 columns count as 20000
    // cells and are refused.
    if (rows * std::max<qint64>(cols, 1) <= MaxCells) return;
    // The programs swallow the exception without a word: the log says why
    // the table stays as it was.
    qWarning("html_grid: a table of %lld x %lld cells passes the limit of %lld cells, refused",
             rows, cols, MaxCells);
    throw EConvertError(Format(GridHtmlText::TooLarge, {rows, cols}));
}

// Freeing "until n remain" never ends for a negative n: it counts as 0.
void TGridHtml::SetRowCount(int n) {
    n = std::max(n, 0);
    // The check comes before any change, so a refused count leaves the rows as they were.
    CheckSize(n, m_colCount);
    m_rowCount = n;
    if (m_rows.size() > n)
        m_rows.resize(n);
    else
        while (m_rows.size() < n)
            m_rows.append(QStringList());
}

void TGridHtml::SetColCount(int n) {
    n = std::max(n, 0);
    CheckSize(m_rowCount, n);
    m_colCount = n;
    // Every row is padded or cut, including those SetRowCount added with no cells.
    for (int r = 0; r < m_rows.size(); ++r)
        SetCellCount(n, r);
}

void TGridHtml::SetCellCount(int n, int row) {
    QStringList* cells = GetRow(row);
    if (!cells) return;
    n = std::max(n, 0);
    if (cells->size() > n)
        cells->resize(n);
    else
        while (cells->size() < n)
            cells->append(Blank);
}

void TGridHtml::SetSize(int rows, int cols) {
    // The final size is checked first: going from 10 x 10 to 1000 x 100, SetRowCount(1000) alone
    // would pass against 10 columns and keep its rows before SetColCount threw.
    CheckSize(std::max(rows, 0), std::max(cols, 0));
    SetRowCount(rows);
    SetColCount(cols);
}

void TGridHtml::ClearCells() {
    for (QStringList& row : m_rows)
        for (QString& cell : row)
            cell.clear();
}

QStringList* TGridHtml::GetRow(int index) {
    if (index >= 0 && index < m_rows.size()) return &m_rows[index];
    // The message shows the index asked for and the table's current counts.
    ShowMessage(Format(GridHtmlText::RowError, {index, m_rowCount, m_colCount}));
    return nullptr;
}

void TGridHtml::LoadFromList(const QStringList& lines) {
    if (lines.isEmpty()) return;
    const QString& header = lines.first();
    // The current counts stand in for empty header fields: "#5" keeps the rows and sets 5 columns.
    int rows = m_rowCount;
    int cols = m_colCount;
    ReadCount(header.section(u'#', 0, 0), rows);
    ReadCount(header.section(u'#', 1, 1), cols);
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    // In 64 bits: 65536 x 65536 is 0 in 32 and would pass with no lines.
    const qint64 cells = qint64(rows) * cols;
    // A header "2#3" needs 6 cell lines after it. Extra lines are ignored, and fewer leave the
    // table untouched.
    if (lines.size() - 1 < cells) return;
    CheckSize(rows, cols);

    SetSize(rows, cols);
    ClearCells();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m_rows[r][c] = lines.at(1 + qsizetype(r) * cols + c);
}

void TGridHtml::LoadFromStream(TMemoryStream& stream) {
    // The position is kept between 0 and the size, so a position past the end reads no lines.
    const qint64 from = std::clamp<qint64>(stream.Position(), 0, stream.Size());
    LoadFromList(StringsFromBytes(stream.Bytes().mid(from)));
}

QString TGridHtml::FormatWidth(int n) {
    return QString::number(n);
}

QString TGridHtml::TableTag() const {
    // Fixed column widths give the table's width; without them the table
    // width applies.
    const qint64 total = FirstColWidth != 0 ? FirstColWidth + qint64(m_colCount - 1) * ColWidth
                                            : qint64(m_colCount) * ColWidth;
    // FirstColWidth 100, ColWidth 50 and 4 columns give 100 + 3 * 50 = 250; with no first width, 4
    // * 50 = 200. Only when this total is 0 does TableWidth apply.
    const QString width = total != 0 ? QString::number(total) : SizeRule(TableWidth);
    const QString height = SizeRule(TableHeight);
    QString tag = QStringLiteral("<table");
    if (!width.isEmpty()) tag += QStringLiteral(" width=\"") + width + u'"';
    if (!height.isEmpty()) tag += QStringLiteral(" height=\"") + height + u'"';
    // Border and padding are fixed; only the spacing comes from a key.
    tag += QStringLiteral(" border=\"0\" cellpadding=\"5\" cellspacing=\"") +
           FormatWidth(CellSpacing) + QStringLiteral("\">");
    return tag;
}

const QStringList& TGridHtml::BuildHtml() {
    m_html.clear();
    // A table with either count at 0 builds no markup at all, not even an empty table tag.
    if (m_rowCount == 0 || m_colCount == 0) return m_html;
    // One line for the table tag, one for the close, and per row "<tr>", "</tr>" and one line per
    // cell.
    m_html.reserve(2 + qsizetype(m_rowCount) * (m_colCount + 2));
    m_html << TableTag();
    for (int r = 0; r < m_rowCount; ++r) {
        const QStringList& cells = m_rows.at(r);
        m_html << QStringLiteral("<tr>");
        for (int c = 0; c < m_colCount; ++c) {
            const QString& color = StripeColor(*this, ColorByRow ? r + 1 : c + 1);
            QString width;
            // Only the first row's cells carry widths. Column 0 falls back to ColWidth when
            // FirstColWidth is 0.
            if (r == 0) {
                if (c == 0 && FirstColWidth != 0)
                    width = QStringLiteral("Width=\"") + FormatWidth(FirstColWidth) +
                            QStringLiteral("\" ");
                else if (ColWidth != 0)
                    width =
                        QStringLiteral("Width=\"") + FormatWidth(ColWidth) + QStringLiteral("\" ");
            }
            // A row added after the column count was set has no cells yet.
            const QString text =
                c < cells.size() && !cells.at(c).isEmpty() ? cells.at(c) : GridHtmlText::EmptyCell;
            // The text goes in unescaped, so markup in a cell reaches the page.
            m_html << QStringLiteral("<td ") + width + QStringLiteral("bgcolor=\"") + color +
                          QStringLiteral("\">") + text + QStringLiteral("</td>");
        }
        m_html << QStringLiteral("</tr>");
    }
    m_html << QStringLiteral("</table>");
    // The reference stays valid until the next BuildHtml clears and rebuilds the list.
    return m_html;
}
