#include "controls/skListView.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Room left beside the columns for the vertical scroll bar; shrinking
// leaves one pixel more.
constexpr int kGrowMargin = 21;
constexpr int kShrinkMargin = 22;

// Splits a "&&"-separated text: an empty text gives one empty field, a
// trailing "&&" adds none, two in a row give an empty field between.
QStringList Cells(const QString& text) {
    QStringList cells;
    QString rest = text;
    do {
        QString cell;
        SplitFirst(rest, TSkListView::CellSeparator, cell);
        cells << cell;
    } while (!rest.isEmpty());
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
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // The selected row stays highlighted when the view loses the focus.
    QPalette p = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
    // The end of a divider drag refits the last column.
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        if (m_headerPressed) m_dividerMoved = true;
    });
}

void TSkListView::LoadListFile(const QString& name) {
    const QStringList lines = LoadPackStrings(name);
    if (lines.isEmpty()) return;
    const TUpdatesSuspended suspended(this);
    SetHeader(lines.first());
    for (qsizetype i = 1; i < lines.size(); ++i)
        AddRow(lines[i]);
}

void TSkListView::SetHeader(const QString& line) {
    ClearAll(true);
    for (const QString& field : Cells(line))
        AddColumn(field);
}

void TSkListView::AddColumn(const QString& field) {
    QString rest = field;
    QString caption;
    SplitFirst(rest, QStringLiteral("["), caption);
    const QString widthText = TextBefore(rest, QStringLiteral("]"));
    const int column = columnCount();
    setColumnCount(column + 1);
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
    m_fitting = true;
    const int last = columns - 1;
    int sum = 0;
    for (int i = 0; i < columns; ++i)
        sum += columnWidth(i);
    const int w = width();
    if (w > sum)
        setColumnWidth(last, columnWidth(last) + (w - sum) - kGrowMargin);
    else if (w < sum)
        setColumnWidth(last, columnWidth(last) - (sum - w) - kShrinkMargin);
    m_fitting = false;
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

bool TSkListView::eventFilter(QObject* watched, QEvent* event) {
    Guarded([&] {
        if (watched != header()->viewport()) return;
        if (event->type() == QEvent::MouseButtonPress) {
            m_headerPressed = true;
            m_dividerMoved = false;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_headerPressed = false;
            if (m_dividerMoved) FitLastColumn();
        }
    });
    return QTreeWidget::eventFilter(watched, event);
}
