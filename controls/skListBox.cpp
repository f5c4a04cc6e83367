/*
 * Fills a list widget from list-file lines and keeps, beside its rows, a vector of hidden values
 * indexed the same way, so row i and record i always belong together. A double-click runs
 * OnDblClick, and MakeClickAction then builds the command from the current row's value and the
 * box's ValueOrigin. Tooltip events on the viewport are caught first, so an item wider than the
 * box shows its text over the item; otherwise the widget's own tooltip handling runs.
 * RegisterListBox makes the type known to the engine with its keys and its double-click hook.
 */
#include "controls/skListBox.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "controls/skItemTip.h"
#include "controls/skKeySetters.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Exceptions.h"

#include <QHelpEvent>
#include <QMouseEvent>

namespace {

// Room the box keeps beside an item's text (the scroll bar and the margins).
constexpr int kHintMargin = 25;

} // namespace

TSkListBox::TSkListBox(QWidget* parent) : QListWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TSkListBox::LoadListFile(const QString& name) {
    const QStringList lines = LoadPackStrings(name, ReadLimits::ListFile);
    if (lines.isEmpty()) return;
    FillFromList(lines);
    // Set after FillFromList, which resets the origin to Outside; in the other order every loaded
    // file would end up Outside.
    ValueOrigin = OriginOfFile(name);
}

void TSkListBox::FillFromList(const QStringList& lines) {
    // Widget rows and records are cleared together so that their indices stay in step.
    ClearItems();
    ValueOrigin = TValueOrigin::Outside;
    QStringList captions;
    captions.reserve(lines.size());
    m_records.reserve(lines.size());
    for (const QString& line : lines) {
        QString value = line;
        QString caption;
        // A line without the separator is all caption.
        SplitFirst(value, ValueSeparator, caption);
        captions << caption;
        m_records.push_back({value});
    }
    // All captions go in with one call after the loop, not one item per line.
    addItems(captions);
    // No current row means MakeClickAction sends nothing until the player picks an item.
    setCurrentRow(-1);
}

void TSkListBox::AddItem(const QString& caption, const QString& value) {
    // One added item marks the whole list Outside, even if it was read from the archive before.
    ValueOrigin = TValueOrigin::Outside;
    m_records.push_back({value});
    addItem(caption);
}

void TSkListBox::ClearItems() {
    clear();
    m_records.clear();
}

QString TSkListBox::ValueAt(int index) const {
    if (index < 0 || index >= int(m_records.size())) return QString();
    return m_records[size_t(index)].Value;
}

bool TSkListBox::MakeClickAction(TSkStract&, RHelpAction& action) {
    const int i = ItemIndex();
    // The row is checked against the widget's count here, and ValueAt checks it again against the
    // records.
    if (i < 0 || i > count() - 1) return false;
    const QString value = ValueAt(i);
    if (value.isEmpty()) return false;
    action.Command = InsertCommandValue(Action, value, true, ValueOrigin);
    return true;
}

bool TSkListBox::viewportEvent(QEvent* event) {
    bool handled = false;
    if (event->type() == QEvent::ToolTip)
        Guarded([&] { handled = ShowWideItemHint(static_cast<QHelpEvent*>(event)); });
    return handled || QListWidget::viewportEvent(event);
}

// An item whose text does not fit shows it whole, lying over the item, for
// as long as the mouse stays on that item; any other place shows the box's
// own hint.
bool TSkListBox::ShowWideItemHint(QHelpEvent* event) {
    const QListWidgetItem* item = itemAt(event->pos());
    if (!item) return false;
    const QString text = item->text();
    // With a box 200 pixels wide, texts up to 175 pixels fit; a text of 180 pixels gets the hint.
    if (width() - kHintMargin >= fontMetrics().horizontalAdvance(text)) return false;
    ShowTipOver(viewport(), visualItemRect(item), text);
    return true;
}

void TSkListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    Guarded([&] {
        // The widget's own handling runs before the hook is called.
        QListWidget::mouseDoubleClickEvent(event);
        if (OnDblClick) OnDblClick(this);
    });
}

void RegisterListBox() {
    TSkType type;
    using L = TSkListBox;
    type.Keyword = L::TypeKeyword;
    type.Create = SkTypes::Make<L>(SkKeys::DefaultSkin);
    type.AfterKeys = SkTypes::AfterKeys<L>(
        [](TSkStract& engine, L& box) { box.OnDblClick = SkKeys::ClickHook(engine); });
    type.Keys = {
        {"action", SkKeys::Action},
        {"skin", SkKeys::Skin},
        {"anchor", SkKeys::Anchor},
        {"load", SkTypes::Key<L>([](L& box, const QString& v) { box.LoadListFile(v); })},
        {"multiselect", SkTypes::Key<L>([](L& box, const QString& v) {
             // With several rows selected, ItemIndex still gives only the current row, so a single
             // value is sent.
             box.setSelectionMode(TextToBool(v, false) ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
         })},
    };
    SkTypes::Register(std::move(type));
}
