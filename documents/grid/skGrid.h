#pragma once
// The string grid of structure files (type "grid"): a grid of text cells
// with one fixed row and one fixed column. Once any colour key is given it
// paints every cell itself: fixed cells in their colour and font, the others
// striped by row or by column in two colours, with word-wrapped text. It
// prints as HTML tables of a set number of columns, column 0 repeated in
// each, shown in the print preview.
//
// Nothing in the programs fills the cells; the grid shows what it is given.

#include "engine/skControl.h"
#include "platform/Graphics.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <functional>
#include <optional>

class QPainter;
class THtmlEx;
class TSkStract;

class TSkGrid : public QTableWidget, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"grid"};
    // A grid larger than this either way is not printed.
    static constexpr int MaxPrintSize = 500;
    static inline const QString TooLargeText = QStringLiteral("Слишком большая таблица");

    explicit TSkGrid(QWidget* parent = nullptr);

    // --- cells ---------------------------------------------------------------------
    int ColCount() const { return columnCount(); }
    int RowCount() const { return rowCount(); }
    void SetColCount(int count);
    void SetRowCount(int count);
    // Empty outside the grid.
    QString Cell(int col, int row) const;
    // Ignored outside the grid.
    void SetCell(int col, int row, const QString& text);
    int FixedCols() const { return 1; }
    int FixedRows() const { return 1; }
    bool IsFixed(int col, int row) const { return col < FixedCols() || row < FixedRows(); }

    // --- widths --------------------------------------------------------------------
    int FixedWidth() const { return m_fixedWidth; }
    // Column 0 takes it, now and after every SetCellWidth.
    void SetFixedWidth(int width);
    // Every column takes it, column 0 excepted once a fixed width is set.
    void SetCellWidth(int width);

    // --- drawing -------------------------------------------------------------------
    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool on);
    // Each colour turns own drawing on; unset, a cell of that kind shows the
    // grid's own background.
    void SetOddColor(TColor color);
    void SetEvenColor(TColor color);
    void SetFixedColor(TColor color);
    std::optional<TColor> OddColor() const { return m_oddColor; }
    std::optional<TColor> EvenColor() const { return m_evenColor; }
    std::optional<TColor> FixedColor() const { return m_fixedColor; }
    // True: stripes by row; false: by column.
    bool ColorByRow = true;
    TFont FixedFont;
    TFont CellFont;
    // The colour own drawing fills the cell with; none for a colour never
    // given, where the grid's own background stays.
    std::optional<QColor> CellColor(int col, int row) const;
    // Paints one cell over whatever the view drew: its colour, its font,
    // the text wrapped inside the cell 3 pixels from the left and 1 from
    // the top.
    void DrawCellColored(QPainter& painter, int col, int row, const QRect& rect) const;

    // --- printing ------------------------------------------------------------------
    // Columns per printed table besides column 0; 0 (or less) puts them all in one.
    int PrintColumns = 0;
    // The columns of each printed table: column 0, then up to PrintColumns
    // of the others, the tables following each other to the last column.
    static QList<QList<int>> PrintChunks(int colCount, int printColumns);
    // The whole printed page, one line per entry.
    QStringList PrintLines() const;
    // Shows the printed page in the print preview; a grid over MaxPrintSize
    // either way gets a message instead.
    void PrintGrid();
    // Where PrintGrid hands its page (a hidden viewer on the grid's parent)
    // for the print preview, owned by the grid's parent. The preview window
    // connects here; while unset, PrintGrid only builds the page.
    static inline std::function<void(QWidget* owner, THtmlEx& viewer)> ShowPreview;

protected:
    // The cursor never enters the fixed cells.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A line of the fixed row or column the mouse can drag: the column or
    // row it ends, or -1.
    struct TSizingLine {
        Qt::Orientation Direction = Qt::Horizontal; // Horizontal: a column's right edge
        int Index = -1;
    };
    TSizingLine SizingLineAt(const QPoint& pos) const;
    std::optional<QString> BgColorText(int col, int row) const;

    int m_fixedWidth = 0;
    bool m_ownerDraw = false;
    std::optional<TColor> m_oddColor;
    std::optional<TColor> m_evenColor;
    std::optional<TColor> m_fixedColor;
    TSizingLine m_sizing; // the line being dragged
};

// The TSkGrid of that name, or null with the miss reported.
TSkGrid* GetGrid(TSkStract& engine, const QString& name);
