#pragma once
// The read-only records table of the games. A list file fills it: its first
// line names the columns (with their widths), every further line is one row
// in file order, with hidden data after "#:#". Rows are painted in
// alternating colours and the last column takes the width the others leave;
// the widths the player gives the others last across reloads.
// Hosts create it for objects of their own and give it the common keys.

#include "engine/skControl.h"
#include "platform/Graphics.h"

#include <QTreeWidget>

class QHelpEvent;

#include <vector>

class TSkListView : public QTreeWidget, public TSkControl {
    Q_OBJECT

public:
    // One per row loaded, in load order.
    struct TData {
        QString Data;      // the part of the line after "#:#"
        QString FirstCell; // the row's caption
    };

    static inline const QString CellSeparator = QStringLiteral("&&");
    static inline const QString DataSeparator = QStringLiteral("#:#");
    // A header of more columns shows these; the rows keep all their cells.
    static constexpr int MaxColumns = 256;
    static constexpr TColor EvenRowColor = 0xFFFFFF;
    static constexpr TColor OddRowColor = 0xEBEBEB;

    explicit TSkListView(QWidget* parent = nullptr);

    // Header line, then one row per further line. An empty or missing file
    // changes nothing; a bad column width throws EConvertError after the
    // columns before it are made, and no row is loaded.
    void LoadListFile(const QString& name);
    // The same for lines already read.
    void FillFromList(const QStringList& lines);
    // Clears everything and makes the columns of a header line: fields
    // separated by "&&", each a caption optionally followed by "[width]".
    // Columns with the captions the player last resized keep those widths.
    void SetHeader(const QString& line);
    void ClearAll(bool withColumns);
    // Releases the row records; the rows stay.
    void FreeRowData();
    // Stretches or shrinks the last column so that the columns fill the
    // visible width (beside the vertical scroll bar when there is one); it
    // keeps at least the header's least section width. Runs after every
    // load, size change and column resize.
    void FitLastColumn();

    // White for rows 0, 2, 4..., light grey for rows 1, 3, 5...
    static QColor PaintRowBackground(int row);
    // The hidden data of a row shown now; empty past the end.
    QString RowData(int row) const;
    const std::vector<TData>& RowRecords() const { return m_rows; }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void AddColumn(int column, const QString& field);
    void AddRow(const QString& line);
    QStringList Captions() const;
    int WidthBefore(int column) const;
    void ColumnResized(int column);
    bool ShowCutCellHint(QHelpEvent* event);

    bool m_fitting = false;
    bool m_building = false; // columns being made or removed: no player at work
    QStringList m_playerCaptions;
    QList<int> m_playerWidths; // of every column but the last
    std::vector<TData> m_rows;
};
