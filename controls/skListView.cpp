#include "controls/skListView.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skItemTip.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Splits a "&&"-separated text: an empty text gives one empty field, a
// trailing "&&" adds none, two in a row give an empty field between.
// One pass: cutting the fields off the front one by one copied the rest of
// the line each time, the square of the line's length.
QStringList Cells(const QString& text) {
    QStringList cells = text.split(TSkListView::CellSeparator);
    if (cells.size() > 1 && cells.last().isEmpty()) cells.removeLast();
    return cells;
}

// Painting is suspended while a file loads, and comes back however the
// load ends.
class TUpdatesSuspended {
public:
    explicit TUpdatesSuspended(QWidget* widget) : m_widget(widget) {
        m_widget->setUpdatesEnabled(false);
    }
    ~TUpdatesSuspended() {
        if (m_widget) m_widget->setUpdatesEnabled(true);
    }

private:
    QPointer<QWidget> m_widget;
};

} // namespace

TSkListView::TSkListView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // The last column takes what the others leave: nothing to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // The selected row stays highlighted when the view loses the focus.
    QPalette p = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
    connect(header(), &QHeaderView::sectionResized, this,
            [this](int column) { Guarded([&] { ColumnResized(column); }); });
}

void TSkListView::LoadListFile(const QString& name) {
    FillFromList(LoadPackStrings(name, ReadLimits::ListFile));
}

void TSkListView::FillFromList(const QStringList& lines) {
    if (lines.isEmpty()) return;
    {
        const TUpdatesSuspended suspended(this);
        SetHeader(lines.first());
        for (qsizetype i = 1; i < lines.size(); ++i)
            AddRow(lines[i]);
    }
    FitLastColumn();
}

void TSkListView::SetHeader(const QString& line) {
    const QScopedValueRollback building(m_building, true);
    ClearAll(true);
    const QStringList fields = Cells(line);
    // Each width set walks the header's columns: past the limit the rest of
    // the header is left out, said in the log.
    if (fields.size() > MaxColumns)
        qWarning("records table: %lld columns, the first %d shown", qlonglong(fields.size()),
                 MaxColumns);
    // All the columns at once: one at a time, each addition moved every
    // column before it.
    setColumnCount(int(std::min<qsizetype>(fields.size(), MaxColumns)));
    for (int column = 0; column < columnCount(); ++column) {
        try {
            AddColumn(column, fields[column]);
        } catch (...) {
            // A bad width ends the header there, as when columns came one by one.
            setColumnCount(column + 1);
            throw;
        }
    }
    // A reload of the same columns keeps what the player made of them.
    if (Captions() == m_playerCaptions)
        for (int i = 0; i < m_playerWidths.size() && i < columnCount() - 1; ++i)
            setColumnWidth(i, m_playerWidths[i]);
}

QStringList TSkListView::Captions() const {
    QStringList captions;
    for (int i = 0; i < columnCount(); ++i)
        captions << headerItem()->text(i);
    return captions;
}

void TSkListView::AddColumn(int column, const QString& field) {
    QString rest = field;
    QString caption;
    SplitFirst(rest, QStringLiteral("["), caption);
    const QString widthText = TextBefore(rest, QStringLiteral("]"));
    headerItem()->setText(column, caption);
    if (!widthText.isEmpty()) setColumnWidth(column, StrToInt(widthText));
}

void TSkListView::AddRow(const QString& line) {
    QString data = line;
    QString cellText;
    SplitFirst(data, DataSeparator, cellText);
    // Cells beyond the last column are kept by the item, only not shown.
    auto* item = new QTreeWidgetItem(Cells(cellText));
    item->setData(0, Qt::UserRole, data);
    addTopLevelItem(item);
    m_rows.push_back({data, item->text(0)});
}

void TSkListView::ClearAll(bool withColumns) {
    const QScopedValueRollback building(m_building, true);
    FreeRowData();
    clear();
    if (withColumns) setColumnCount(0);
}

void TSkListView::FreeRowData() {
    m_rows.clear();
}

QString TSkListView::RowData(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void TSkListView::FitLastColumn() {
    const int columns = columnCount();
    if (m_fitting || columns == 0) return;
    const QScopedValueRollback fitting(m_fitting, true);
    const int last = columns - 1;
    setColumnWidth(last,
                   qMax(viewport()->width() - WidthBefore(last), header()->minimumSectionSize()));
}

int TSkListView::WidthBefore(int column) const {
    int sum = 0;
    for (int i = 0; i < column; ++i)
        sum += columnWidth(i);
    return sum;
}

void TSkListView::ColumnResized(int column) {
    if (m_fitting || m_building) return;
    const int last = columnCount() - 1;
    if (column < last) {
        // A column the player widens stops where the last one keeps its
        // least width, so every column stays in sight.
        const int over = WidthBefore(last) + header()->minimumSectionSize() - viewport()->width();
        if (over > 0) {
            const QScopedValueRollback fitting(m_fitting, true);
            setColumnWidth(column,
                           qMax(columnWidth(column) - over, header()->minimumSectionSize()));
        }
        m_playerCaptions = Captions();
        m_playerWidths.clear();
        for (int i = 0; i < last; ++i)
            m_playerWidths << columnWidth(i);
    }
    FitLastColumn();
}

QColor TSkListView::PaintRowBackground(int row) {
    return ColorToQColor(row % 2 ? OddRowColor : EvenRowColor);
}

void TSkListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    Guarded([&] {
        // The view paints the row (and the selection) over this background.
        painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()),
                          PaintRowBackground(index.row()));
        QTreeWidget::drawRow(painter, option, index);
    });
}

void TSkListView::resizeEvent(QResizeEvent* event) {
    Guarded([&] {
        QTreeWidget::resizeEvent(event);
        FitLastColumn();
    });
}

bool TSkListView::viewportEvent(QEvent* event) {
    bool handled = false;
    if (event->type() == QEvent::ToolTip)
        Guarded([&] { handled = ShowCutCellHint(static_cast<QHelpEvent*>(event)); });
    return handled || QTreeWidget::viewportEvent(event);
}

// A cell too narrow for its text shows it cut with "…"; the hint gives it
// whole, over the cell, for as long as the mouse stays on that cell.
bool TSkListView::ShowCutCellHint(QHelpEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect rect = visualRect(index);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = rect;
    if (text.isEmpty() ||
        itemDelegateForIndex(index)->sizeHint(option, index).width() <= rect.width())
        return false;
    ShowTipOver(viewport(), rect, text);
    return true;
}
