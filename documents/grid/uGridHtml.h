#pragma once
// A table of texts written out as one HTML table: rows of cell texts, read
// from a table file (a header "rows#cols", then one cell a line) or sized
// by hand, with alternating row (or column) backgrounds, optional fixed
// column widths and a table size. Cell texts go into the HTML as they
// stand, so a cell may carry markup of its own.

#include <QList>
#include <QString>
#include <QStringList>

class TMemoryStream;

namespace GridHtmlText {
inline const QString RowError =
    QStringLiteral("Ошибка при обращение к таблице.\r\nСтрока: %d. Размер таблицы: %d,%d");
inline const QString TooLarge = QStringLiteral("Слишком большая таблица: %d,%d");
inline const QString EmptyCell = QStringLiteral("&nbsp;");
} // namespace GridHtmlText

class TGridHtml {
public:
    // Bigger tables are refused: the page of one takes seconds and hundreds
    // of megabytes to lay out, and a stray count must not hang the program.
    // A row without columns counts as one cell, since it still makes a row
    // of the page.
    static constexpr qint64 MaxCells = 16384;

    TGridHtml();
    ~TGridHtml();
    TGridHtml(const TGridHtml&) = delete;
    TGridHtml& operator=(const TGridHtml&) = delete;

    // 0 = "100%", negative = no attribute, positive = pixels.
    int TableWidth = 0;
    int TableHeight = 0;
    int CellSpacing = 1;
    // Colours go into the HTML as written.
    QString OddColor = QStringLiteral("#CCCCCC");
    QString EvenColor = QStringLiteral("#FFFFFF");
    // Kept for the files that give it; the table has no border to colour.
    QString BorderColor;
    // True: colours alternate by row; false: by column.
    bool ColorByRow = true;
    // Pixels; 0 = not set.
    int FirstColWidth = 0;
    int ColWidth = 0;

    int RowCount() const { return m_rowCount; }
    int ColCount() const { return m_colCount; }
    // The last HTML built.
    const QStringList& Html() const { return m_html; }

    // Counts below 0 count as 0. Rows added here have no cells until the
    // column count is set again; they render as empty cells.
    void SetRowCount(int n);
    void SetColCount(int n);
    // Cuts the row to n cells or pads it with single blanks.
    void SetCellCount(int n, int row);
    void SetSize(int rows, int cols);
    void ClearCells();
    // The row's cells; outside the table the message is shown and null
    // returned.
    QStringList* GetRow(int index);

    // A table file: nothing changes when it has no lines or fewer cell
    // lines than its header asks for. A header field that is not a number
    // throws EConvertError; an empty one keeps that count.
    void LoadFromList(const QStringList& lines);
    // The stream's text from its position, read as lines.
    void LoadFromStream(TMemoryStream& stream);

    static QString FormatWidth(int n);
    QString TableTag() const;
    // Rebuilds and returns the HTML: empty while either count is 0.
    const QStringList& BuildHtml();

private:
    // Throws when a table of that size would pass MaxCells.
    static void CheckSize(qint64 rows, qint64 cols);

    int m_rowCount = 0;
    int m_colCount = 0;
    QList<QStringList> m_rows;
    QStringList m_html;
};
