#include "documents/grid/skGrid.h"

#include "archive/uUtils.h"
#include "controls/skKeySetters.h"
#include "documents/html/skHtmlPage.h"
#include "documents/html/uHTMLEx.h"
#include "documents/skDocuments.h"
#include "engine/skStructDialogs.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <memory>

namespace {

// The sizes a new grid starts with.
constexpr int kDefaultCount = 5;
constexpr int kDefaultColWidth = 64;
constexpr int kDefaultRowHeight = 24;
// How near a line the mouse must be to drag it.
constexpr int kSizingMargin = 2;

const QString kTableLine =
    QStringLiteral("<table width=100% border=\"1\" cellpadding=\"2\" cellspacing=\"0\">");
const QString kRowStart = QStringLiteral("  <tr>");
const QString kRowEnd = QStringLiteral("  </tr>");
const QString kCellStart = QStringLiteral("     <td");
const QString kCellEnd = QStringLiteral("      </td>");
const QString kTableEnd = QStringLiteral("</table><p>");
// With its semicolon: without one the viewer shows the entity as text.
const QString kEmptyCell = QStringLiteral("&nbsp;");

// Paints the cells: the grid's own drawing once a colour is given; before
// that the plain item look, with the fixed cells tinted.
class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TSkGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int col = index.column();
        const int row = index.row();
        if (m_grid->OwnerDraw()) {
            m_grid->DrawCellColored(*painter, col, row, option.rect);
            return;
        }
        if (!m_grid->IsFixed(col, row)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        // The alternate colour is the one a skin gives a view for this.
        painter->fillRect(option.rect, m_grid->palette().color(QPalette::AlternateBase));
        painter->setPen(m_grid->palette().color(QPalette::Text));
        painter->setClipRect(option.rect);
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          m_grid->Cell(col, row));
        painter->restore();
    }

private:
    TSkGrid* m_grid;
};

QString HtmlColorText(TColor color) {
    return QString::asprintf("%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF,
                             (color >> 16) & 0xFF);
}

// The paragraph after each table but the last holds a space: Qt lays an
// empty one out with no height, and the tables would touch.
void SpaceTables(QTextDocument& document) {
    const QList<QTextFrame*> tables = document.rootFrame()->childFrames();
    QTextCursor cursor(&document);
    for (qsizetype i = 0; i + 1 < tables.size(); ++i) {
        cursor.setPosition(tables[i]->lastPosition() + 1);
        if (cursor.block().length() == 1) cursor.insertText(QString(QChar::Nbsp));
    }
}

} // namespace

TSkGrid::TSkGrid(QWidget* parent) : QTableWidget(kDefaultCount, kDefaultCount, parent) {
    // Cells lie edge to edge with no lines between them. The user sizes
    // rows and columns by the fixed cells' lines, and neither edits a cell
    // nor selects a range.
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(true);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->hide();
        header->setMinimumSectionSize(0);
    }
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    setMouseTracking(true);
    setItemDelegate(new TGridDelegate(this));
    FixedFont = {font(), QColorToColor(palette().color(QPalette::Text))};
    CellFont = FixedFont;
}

void TSkGrid::SetColCount(int count) {
    setColumnCount(std::max(count, 0));
}
void TSkGrid::SetRowCount(int count) {
    setRowCount(std::max(count, 0));
}

QString TSkGrid::Cell(int col, int row) const {
    const QTableWidgetItem* cell = item(row, col);
    return cell ? cell->text() : QString();
}

void TSkGrid::SetCell(int col, int row, const QString& text) {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return;
    if (QTableWidgetItem* cell = item(row, col))
        cell->setText(text);
    else
        setItem(row, col, new QTableWidgetItem(text));
}

void TSkGrid::SetFixedWidth(int width) {
    m_fixedWidth = width;
    setColumnWidth(0, width);
}

void TSkGrid::SetCellWidth(int width) {
    horizontalHeader()->setDefaultSectionSize(width);
    for (int c = 0; c < ColCount(); ++c)
        setColumnWidth(c, width);
    if (m_fixedWidth != 0) setColumnWidth(0, m_fixedWidth);
}

void TSkGrid::SetOwnerDraw(bool on) {
    m_ownerDraw = on;
    viewport()->update();
}

void TSkGrid::SetOddColor(TColor color) {
    SetOwnerDraw(true);
    m_oddColor = color;
}

void TSkGrid::SetEvenColor(TColor color) {
    SetOwnerDraw(true);
    m_evenColor = color;
}

void TSkGrid::SetFixedColor(TColor color) {
    SetOwnerDraw(true);
    m_fixedColor = color;
}

std::optional<QColor> TSkGrid::CellColor(int col, int row) const {
    std::optional<TColor> color;
    if (IsFixed(col, row))
        color = m_fixedColor;
    else
        color = IsEven(ColorByRow ? row : col) ? m_evenColor : m_oddColor;
    if (!color) return std::nullopt;
    return ColorToQColor(*color);
}

void TSkGrid::DrawCellColored(QPainter& painter, int col, int row, const QRect& rect) const {
    const TFont& font = IsFixed(col, row) ? FixedFont : CellFont;
    painter.save();
    // The delegate draws nothing else, so an unfilled cell shows the
    // viewport's background, whatever a skin made of it.
    if (const std::optional<QColor> color = CellColor(col, row)) painter.fillRect(rect, *color);
    painter.setClipRect(rect);
    painter.setFont(font.Font);
    painter.setPen(ColorToQColor(font.Color));
    painter.drawText(rect.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     Cell(col, row));
    painter.restore();
}

QList<QList<int>> TSkGrid::PrintChunks(int colCount, int printColumns) {
    const int last = colCount - 1;
    // A negative count would never advance: it means all, as 0 does.
    const int step = printColumns > 0 ? printColumns : std::max(last, 1);
    QList<QList<int>> chunks;
    for (int first = 1; first <= last; first += step) {
        QList<int> chunk{0};
        for (int c = first; c <= std::min(first + step - 1, last); ++c)
            chunk << c;
        chunks << chunk;
    }
    // Column 0 alone still makes its table.
    if (chunks.isEmpty() && colCount > 0) chunks << QList<int>{0};
    return chunks;
}

// Column 0 and row 0 print in the fixed colour, the rest striped as on the
// screen.
std::optional<QString> TSkGrid::BgColorText(int col, int row) const {
    std::optional<TColor> color;
    if (col == 0 || row == 0)
        color = m_fixedColor;
    else
        color = IsEven(ColorByRow ? row : col) ? m_evenColor : m_oddColor;
    if (!color) return std::nullopt;
    return HtmlColorText(*color);
}

QStringList TSkGrid::PrintLines() const {
    QStringList lines;
    for (const QList<int>& chunk : PrintChunks(ColCount(), PrintColumns)) {
        lines << kTableLine;
        for (int row = 0; row < RowCount(); ++row) {
            lines << kRowStart;
            for (int col : chunk) {
                const std::optional<QString> color = BgColorText(col, row);
                lines << kCellStart +
                             (color ? QStringLiteral(" bgcolor=\"#") + *color + u'"' : QString()) +
                             u'>';
                const QString text = Cell(col, row);
                lines << (text.isEmpty() ? kEmptyCell : text);
                lines << kCellEnd;
            }
            lines << kRowEnd;
        }
        lines << kTableEnd;
    }
    AppendHtmlTail(lines);
    InsertHtmlHead(lines, QString());
    return lines;
}

void TSkGrid::PrintGrid() {
    if (ColCount() > MaxPrintSize || RowCount() > MaxPrintSize) {
        ShowMessageBox(TooLargeText);
        return;
    }
    QWidget* owner = parentWidget();
    // The owner frees it when it goes first, while the preview runs.
    const QPointer<THtmlEx> viewer = new THtmlEx(owner);
    viewer->hide();
    viewer->SetDefFontName(CellFont.Font.family());
    // A font given in pixels has no point size of its own.
    const int points = CellFont.Font.pointSize();
    viewer->SetDefFontSize(points > 0 ? points : QFontInfo(CellFont.Font).pointSize());
    // The cells are what the program and the user put there.
    viewer->LoadStrings(PrintLines(), TValueOrigin::Own);
    SpaceTables(*viewer->document());
    if (ShowPreview) ShowPreview(owner, *viewer);
    delete viewer.data();
}

QModelIndex TSkGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex index = QTableWidget::moveCursor(action, modifiers);
    if (!index.isValid() || !IsFixed(index.column(), index.row())) return index;
    const int row = std::max(index.row(), FixedRows());
    const int col = std::max(index.column(), FixedCols());
    return row < RowCount() && col < ColCount() ? model()->index(row, col) : QModelIndex();
}

void TSkGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // Wrapped texts break anew at once, not on the next paint the system asks for.
    viewport()->update();
}

// The lines between the fixed cells are the handles: a column's right edge
// in the fixed row, a row's bottom edge in the fixed column.
TSkGrid::TSizingLine TSkGrid::SizingLineAt(const QPoint& pos) const {
    const int row = rowAt(pos.y());
    const int col = columnAt(pos.x());
    auto nearEdge = [](int p, int start, int size, int index) {
        if (std::abs(p - (start + size)) <= kSizingMargin) return index;
        if (index > 0 && std::abs(p - start) <= kSizingMargin) return index - 1;
        return -1;
    };
    if (row >= 0 && row < FixedRows() && col >= 0) {
        const int c = nearEdge(pos.x(), columnViewportPosition(col), columnWidth(col), col);
        if (c >= 0) return {Qt::Horizontal, c};
    }
    if (col >= 0 && col < FixedCols() && row >= 0) {
        const int r = nearEdge(pos.y(), rowViewportPosition(row), rowHeight(row), row);
        if (r >= 0) return {Qt::Vertical, r};
    }
    return {};
}

void TSkGrid::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() == Qt::LeftButton) {
            m_sizing = SizingLineAt(event->position().toPoint());
            if (m_sizing.Index >= 0) {
                event->accept();
                return;
            }
        }
        // A fixed cell is a heading: a click on it selects nothing.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && IsFixed(index.column(), index.row())) {
            event->accept();
            return;
        }
        QTableWidget::mousePressEvent(event);
    });
}

void TSkGrid::mouseMoveEvent(QMouseEvent* event) {
    Guarded([&] {
        const QPoint pos = event->position().toPoint();
        if (m_sizing.Index >= 0) {
            if (m_sizing.Direction == Qt::Horizontal)
                setColumnWidth(m_sizing.Index,
                               std::max(1, pos.x() - columnViewportPosition(m_sizing.Index)));
            else
                setRowHeight(m_sizing.Index,
                             std::max(1, pos.y() - rowViewportPosition(m_sizing.Index)));
            return;
        }
        const TSizingLine line = SizingLineAt(pos);
        if (line.Index < 0)
            viewport()->unsetCursor();
        else
            viewport()->setCursor(line.Direction == Qt::Horizontal ? Qt::SplitHCursor
                                                                   : Qt::SplitVCursor);
        QTableWidget::mouseMoveEvent(event);
    });
}

void TSkGrid::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([&] {
        if (m_sizing.Index >= 0) {
            m_sizing = {};
            return;
        }
        QTableWidget::mouseReleaseEvent(event);
    });
}

TSkGrid* GetGrid(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkGrid>(name);
}

namespace {

// Every key shows its change at once.
template <class F> TKeySetter GridKey(F set) {
    return SkTypes::Key<TSkGrid>([set](TSkGrid& grid, const QString& v) {
        set(grid, v);
        grid.viewport()->update();
    });
}

} // namespace

void RegisterGrid() {
    using T = TSkGrid;
    TSkType type;
    type.Keyword = T::TypeKeyword;
    type.Create = SkTypes::Make<T>(SkKeys::DefaultSkin);
    type.Keys = {
        {"action", SkKeys::Action},
        {"font_fix", GridKey([](T& g, const QString& v) { ApplyFontSpec(g.FixedFont, v); })},
        {"font_cell", GridKey([](T& g, const QString& v) { ApplyFontSpec(g.CellFont, v); })},
        {"color_noteven", GridKey([](T& g, const QString& v) { g.SetOddColor(TextToColor(v)); })},
        {"color_even", GridKey([](T& g, const QString& v) { g.SetEvenColor(TextToColor(v)); })},
        {"color_fix", GridKey([](T& g, const QString& v) { g.SetFixedColor(TextToColor(v)); })},
        {"draw_line", GridKey([](T& g, const QString& v) { g.ColorByRow = TextToBool(v, false); })},
        {"width_fix", GridKey([](T& g, const QString& v) { g.SetFixedWidth(StrToInt(v)); })},
        {"print_column", GridKey([](T& g, const QString& v) { g.PrintColumns = StrToInt(v); })},
        {"width_cell", GridKey([](T& g, const QString& v) { g.SetCellWidth(StrToInt(v)); })},
        {"skin", SkKeys::Skin},
        {"anchor", SkKeys::Anchor},
    };
    SkTypes::Register(std::move(type));

    TSkStract::RegisterCommand(
        QStringLiteral("grid_print"),
        [](TSkStract& engine, RHelpAction&, const QString& p1, const QString&, const QString&) {
            if (TSkGrid* grid = GetGrid(engine, p1)) grid->PrintGrid();
        });
}
