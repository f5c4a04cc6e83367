/*
 * Turns indented "caption;action" lines into tree items and drives them as a check-box control.
 * Each line with an action adds a record to m_records, and its item stores that record's index
 * under kRecordRole, so SelectedAction, MakeClickAction and the favourite command all read actions
 * through the selected item. Selection changes auto-expand the item and notify OnItemCheck. A
 * click on an already-selected item fires OnClick, Space and a double click toggle its box, and
 * opening a top-level branch collapses every other item. Colour keys are collected into a style
 * sheet. RegisterTreeEx registers the type, its keys and the treeex_ commands, and wires the
 * callbacks only after the keys are applied.
 */
#include "controls/skTreeViewEx.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "engine/skHotKey.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace {

// Holds the index of the item's newest record in m_records; items built from lines without an
// action carry no value here.
constexpr int kRecordRole = Qt::UserRole;
// Space as a virtual-key code, the form both TSkHotKey::VirtualKeyOf and KeyAction use.
constexpr int kVkSpace = 32;
const QString kSeparator = QStringLiteral(";");

// Counts ancestors: a top-level item is 0, its child 1, and so on.
int Depth(const QTreeWidgetItem* item) {
    int depth = 0;
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        ++depth;
    return depth;
}

// Every item, in the tree's order, expanded or not.
template <class F> void ForEachItem(QTreeWidget* tree, F&& f) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        f(*it);
}

} // namespace

TSkTreeEx::TSkTreeEx(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    // Long captions scroll sideways instead of being cut at the border.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The double click toggles the check box, not the branch.
    setExpandsOnDoubleClick(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    // Sets the first step from the current font; changeEvent repeats it when the font or style
    // changes.
    UpdateScrollStep();
    // The expansion signal enforces the one-open-branch rule, and the selection signal drives
    // auto-expand and OnItemCheck.
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { Guarded([&] { CollapseOnRootExpand(item); }); });
    connect(this, &QTreeWidget::itemSelectionChanged, this,
            [this] { Guarded([this] { SelectionChanged(); }); });
}

TSkTreeEx::~TSkTreeEx() {
    // Clearing the items below must reach no handler of a half-gone tree.
    disconnect(this, nullptr, this, nullptr);
    OnClick = nullptr;
    OnItemCheck = nullptr;
    OnKeyDown = nullptr;
}

void TSkTreeEx::LoadTreeFile(const QString& name) {
    {
        // The blocker covers only the clearing; BuildFromLines blocks signals on its own. Records
        // are cleared together with the items because they hold raw item pointers.
        const QSignalBlocker quiet(this);
        clear();
        m_records.clear();
    }
    BuildFromLines(LoadPackStrings(name, ReadLimits::ListFile));
    // Set after building, since BuildFromLines resets the origin to Outside.
    ValueOrigin = OriginOfFile(name);
}

void TSkTreeEx::BuildFromLines(const QStringList& lines) {
    // Building selects nothing and sends nothing.
    const QSignalBlocker quiet(this);
    ValueOrigin = TValueOrigin::Outside;
    QTreeWidgetItem* previous = nullptr;
    for (const QString& line : lines) {
        QString text;
        // Every leading tab or space counts as one level, so "\t A;b" is level 2.
        const int level = CountIndent(line, &text);
        const qsizetype at = text.indexOf(kSeparator);
        const QString caption = at < 0 ? text : text.left(at);
        const QString action = at < 0 ? QString() : text.mid(at + kSeparator.size());

        QTreeWidgetItem* item = nullptr;
        if (!previous) {
            item = new QTreeWidgetItem(this);
        } else {
            const int depth = Depth(previous);
            if (level >= depth + 2) {
                // Too deep for a child: the line only lends its action.
                item = previous;
            } else {
                // Climbs from the previous item to its ancestor at the line's level; that
                // ancestor's parent becomes the parent of the new sibling. For example, previous
                // at depth 2 and a line at level 0 climbs to depth 0, whose null parent makes a
                // top-level item.
                QTreeWidgetItem* sibling = previous;
                while (Depth(sibling) > level)
                    sibling = sibling->parent();
                // Level one deeper than previous makes a child; a line at level 3 after an item at
                // depth 1 was already merged into that item above.
                if (level == depth + 1)
                    item = new QTreeWidgetItem(previous);
                else if (QTreeWidgetItem* parent = sibling->parent())
                    item = new QTreeWidgetItem(parent);
                else
                    item = new QTreeWidgetItem(this);
            }
        }
        // A merged line keeps the caption of the item it lends its action to.
        if (item != previous) item->setText(0, caption);
        previous = item;
        // Lines without an action get no record, no role data and no check box.
        if (action.isEmpty()) continue;
        m_records.push_back({action, item});
        // A merged line adds a second record for the same item and overwrites this index with the
        // newer one. The older record stays in m_records, where FindItemByAction can still reach
        // it.
        item->setData(0, kRecordRole, static_cast<int>(m_records.size() - 1));
        // The flag is read per line, so only items built while it is on get boxes.
        if (ShowCheckboxes) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
    }
}

// Example: "\t  A;b" returns 3 and sets rest to "A;b"; a line of only blanks returns its length
// with an empty rest.
int TSkTreeEx::CountIndent(const QString& line, QString* rest) {
    int n = 0;
    while (n < line.size() && (line.at(n) == QLatin1Char('\t') || line.at(n) == QLatin1Char(' ')))
        ++n;
    if (rest) *rest = line.mid(n);
    return n;
}

QTreeWidgetItem* TSkTreeEx::FindItemByAction(const QString& text) const {
    // Records are scanned in load order, so the first matching line wins.
    for (const TData& record : m_records)
        if (SameName(record.Action, text)) return record.Item;
    return nullptr;
}

QString TSkTreeEx::SelectedAction() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return {};
    const QVariant index = selected.first()->data(0, kRecordRole);
    // An item from a line without an action has no role data and yields an empty action.
    if (!index.isValid()) return {};
    return m_records.at(static_cast<size_t>(index.toInt())).Action;
}

bool TSkTreeEx::WritesFavorite(const QString& value) const {
    // Unlike FindItemByAction, this compares with exact case.
    if (ValueOrigin != TValueOrigin::Own) return false;
    return std::any_of(m_records.begin(), m_records.end(),
                       [&](const TData& record) { return record.Action == value; });
}

void TSkTreeEx::SelectNext() {
    // Stepping does not auto-expand the items it passes; the rollback restores AutoExpand when the
    // scope ends.
    const QScopedValueRollback noExpand(AutoExpand, false);
    QTreeWidgetItem* item = currentItem();
    // Does nothing unless the current item is also selected, so after treeex_go clears the
    // selection the step has no starting point.
    if (!item || !item->isSelected()) return;
    // itemBelow follows visible rows only, so children of collapsed branches are skipped. At the
    // last row nothing changes.
    if (QTreeWidgetItem* next = itemBelow(item)) setCurrentItem(next);
}

void TSkTreeEx::SelectPrev() {
    const QScopedValueRollback noExpand(AutoExpand, false);
    QTreeWidgetItem* item = currentItem();
    if (!item || !item->isSelected()) return;
    if (QTreeWidgetItem* prev = itemAbove(item)) setCurrentItem(prev);
}

bool TSkTreeEx::HasCheckBox(const QTreeWidgetItem* item) {
    // Only items given a box in BuildFromLines carry check-state data.
    return item && item->data(0, Qt::CheckStateRole).isValid();
}

void TSkTreeEx::SetSelectedCheck(bool on) {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty() || !HasCheckBox(selected.first())) return;
    selected.first()->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void TSkTreeEx::ToggleSelectedCheck() {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty() || !HasCheckBox(selected.first())) return;
    // A partially checked box counts as unchecked and becomes checked.
    SetSelectedCheck(selected.first()->checkState(0) != Qt::Checked);
}

void TSkTreeEx::SetAllChecks(bool on) {
    // ForEachItem also visits items inside collapsed branches.
    ForEachItem(this, [on](QTreeWidgetItem* item) {
        if (HasCheckBox(item)) item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    });
}

void TSkTreeEx::CheckAll() {
    SetAllChecks(true);
}

void TSkTreeEx::UncheckAll() {
    SetAllChecks(false);
}

void TSkTreeEx::ToggleVisible() {
    // Shows a hidden tree and hides a shown one.
    setVisible(isHidden());
}

void TSkTreeEx::CollapseOnRootExpand(QTreeWidgetItem* item) {
    // Qt reports the expansion after it: close every branch but the one opening.
    if (m_collapsing || item->parent()) return;
    const QScopedValueRollback guard(m_collapsing, true);
    ForEachItem(this, [this, item](QTreeWidgetItem* other) {
        // Collapses every other item at every depth, including any open descendants of the branch
        // being opened.
        if (other != item) collapseItem(other);
    });
}

void TSkTreeEx::SelectionChanged() {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Single selection means the first selected item is the only one.
    if (!selected.isEmpty() && AutoExpand && selected.first()->childCount() > 0)
        expandItem(selected.first());
    // Also fires when the selection is cleared, for example by treeex_go with an unknown action,
    // with selected false.
    if (OnItemCheck) OnItemCheck(this, !selected.isEmpty());
}

bool TSkTreeEx::MakeClickAction(TSkStract&, RHelpAction& action) {
    const QString value = SelectedAction();
    // Without a selected record there is nothing to insert, and no action is made.
    if (value.isEmpty()) return false;
    // The selected item's action is inserted into the control's own Action, tagged with where the
    // items came from.
    action.Command = InsertCommandValue(Action, value, true, ValueOrigin);
    return true;
}

QString TSkTreeEx::KeyAction(int key) {
    if (key == kVkSpace) {
        const QList<QTreeWidgetItem*> selected = selectedItems();
        // Space toggles here, while keyPressEvent swallows Qt's own toggle. The empty result means
        // the key itself yields no action.
        if (!selected.isEmpty() && HasCheckBox(selected.first()))
            SetSelectedCheck(selected.first()->checkState(0) != Qt::Checked);
    }
    return {};
}

int TSkTreeEx::sizeHintForColumn(int column) const {
    // Uses the viewport width as the minimum so the column fills the visible row.
    return std::max(QTreeWidget::sizeHintForColumn(column), viewport()->width());
}

void TSkTreeEx::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {
    // No expand buttons at any level; the row's background is already drawn.
}

// The tree view takes a press on a branch's (here hidden) expand button for
// itself and selects nothing; without buttons that place is part of the row.
void TSkTreeEx::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        QTreeWidgetItem* under = itemAt(event->position().toPoint());
        // Recorded before the base handler runs, because that handler may change the selection.
        m_pressOnSelected = under && under->isSelected() ? under : nullptr;
        m_pressed = true;
        QAbstractItemView::mousePressEvent(event);
    });
}

void TSkTreeEx::mouseMoveEvent(QMouseEvent* event) {
    // Also calls QAbstractItemView directly, as the press and release handlers do.
    Guarded([&] { QAbstractItemView::mouseMoveEvent(event); });
}

void TSkTreeEx::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([&] {
        QAbstractItemView::mouseReleaseEvent(event);
        // Both press flags are reset on every release, even when the checks below return early.
        const bool pressed = std::exchange(m_pressed, false);
        QTreeWidgetItem* pressedItem = std::exchange(m_pressOnSelected, nullptr);
        // A click on a newly selected item has sent through the selection.
        if (!pressed || event->button() != Qt::LeftButton || !pressedItem) return;
        // The release must land on the same item; dragging off it before release sends nothing.
        if (itemAt(event->position().toPoint()) == pressedItem && OnClick) OnClick(this);
    });
}

void TSkTreeEx::mouseDoubleClickEvent(QMouseEvent* event) {
    Guarded([&] {
        // The base handler is not called, so a double click only toggles the selected box.
        event->accept();
        if (event->button() == Qt::LeftButton) ToggleSelectedCheck();
    });
}

void TSkTreeEx::keyPressEvent(QKeyEvent* event) {
    Guarded([&] {
        // OnKeyDown gets every key, Space included, after the tree has handled any navigation.
        const int key = TSkHotKey::VirtualKeyOf(*event);
        // Qt would toggle the box on Space itself; the key handler does, once.
        if (key == kVkSpace)
            event->accept();
        else
            QTreeWidget::keyPressEvent(event);
        if (OnKeyDown) OnKeyDown(this, key, event->modifiers());
    });
}

void TSkTreeEx::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateScrollStep();
}

void TSkTreeEx::UpdateScrollStep() {
    const QFontInfo info(font());
    // One step is the font's point size in pixels, and at least 1.
    horizontalScrollBar()->setSingleStep(qMax(1, info.pointSize()));
}

void TSkTreeEx::SetColorKey(const QString& key, const QColor& color) {
    // A later colour for the same key replaces the earlier one, and the whole sheet is rebuilt.
    m_colors.insert(key, color);
    UpdateSheet();
}

void TSkTreeEx::SetBorder(bool on) {
    m_border = on;
    // Both the frame and the sheet follow the flag; UpdateSheet adds a "border: none" rule only
    // when it is off.
    setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
    UpdateSheet();
}

void TSkTreeEx::UpdateSheet() {
    // The tree's own sheet wins over the skin's, property by property.
    static const struct {
        const char* Key;
        const char* Selector;
        const char* Property;
    } rules[] = {
        {"color_bg", "TSkTreeEx", "background"},
        {"color_text", "TSkTreeEx", "color"},
        {"color_text", "TSkTreeEx::item", "color"},
        {"color_bg_select", "TSkTreeEx::item:selected", "background"},
        {"color_text_select", "TSkTreeEx::item:selected", "color"},
        {"color_track", "TSkTreeEx::item:hover", "color"},
        {"color_scroll", "TSkTreeEx QScrollBar", "background"},
    };
    QString sheet;
    if (!m_border) sheet += QStringLiteral("TSkTreeEx { border: none; }\n");
    for (const auto& rule : rules) {
        // Keys without a colour add no rule, so the skin's value applies for them.
        const auto it = m_colors.constFind(QLatin1String(rule.Key));
        if (it == m_colors.cend()) continue;
        sheet += QStringLiteral("%1 { %2: %3; }\n")
                     .arg(QLatin1String(rule.Selector), QLatin1String(rule.Property), it->name());
    }
    setStyleSheet(sheet);
}

TSkTreeEx* GetTreeEx(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkTreeEx>(name);
}

namespace {

// A colour key, stored under its own name.
TKeySetter ColorKey(const char* key) {
    return SkTypes::Key<TSkTreeEx>([key](TSkTreeEx& tree, const QString& v) {
        // The key name is captured as a C string that lives for the whole program, since each call
        // passes a literal.
        tree.SetColorKey(QLatin1String(key), ColorToQColor(TextToColor(v)));
    });
}

// Runs f on the tree named p1; a missing tree is reported by the lookup.
template <class F> void OnTree(TSkStract& engine, const QString& name, F&& f) {
    // f runs only when the lookup finds the tree.
    if (TSkTreeEx* tree = GetTreeEx(engine, name)) f(*tree);
}

using Command = void (*)(TSkTreeEx&);

} // namespace

void RegisterTreeEx() {
    TSkType type;
    using T = TSkTreeEx;
    type.Keyword = T::TypeKeyword;
    type.Create = SkTypes::Make<T>(SkKeys::DefaultSkin);
    // Wired after the keys, so that "load" sends nothing while building.
    type.AfterKeys = SkTypes::AfterKeys<T>([](TSkStract& engine, T& made) {
        T* tree = &made;
        tree->OnClick = SkKeys::ClickHook(engine);
        // The engine handle is checked on each call, so these callbacks do nothing once it is
        // empty.
        tree->OnItemCheck = [self = engine.Self()](QObject* sender, bool selected) {
            if (*self) (*self)->TreeExItemCheck(sender, selected);
        };
        tree->OnKeyDown = [self = engine.Self()](QObject* sender, int key,
                                                 Qt::KeyboardModifiers shift) {
            if (*self) (*self)->ControlKeyUp(sender, key, shift);
        };
    });
    type.Keys = {
        {"action", SkKeys::Action},
        {"load", SkTypes::Key<T>([](T& t, const QString& v) { t.LoadTreeFile(v); })},
        {"min_width", SkKeys::MinWidth},
        {"min_height", SkKeys::MinHeight},
        {"check",
         SkTypes::Key<T>([](T& t, const QString& v) { t.ShowCheckboxes = TextToBool(v, true); })},
        {"bordur",
         SkTypes::Key<T>([](T& t, const QString& v) { t.SetBorder(TextToBool(v, true)); })},
        {"anchor", SkKeys::Anchor},
    };
    // Each key is stored under its own name, matching the keys UpdateSheet looks up.
    for (const char* key : {"color_bg", "color_bg_select", "color_text", "color_text_select",
                            "color_track", "color_scroll"})
        type.Keys.insert(QLatin1String(key), ColorKey(key));
    SkTypes::Register(std::move(type));

    static const struct {
        const char* Keyword;
        Command Run;
    } simple[] = {
        {"treeex_next", [](TSkTreeEx& t) { t.SelectNext(); }},
        {"treeex_prev", [](TSkTreeEx& t) { t.SelectPrev(); }},
        {"treeex_check_all", [](TSkTreeEx& t) { t.CheckAll(); }},
        {"treeex_un_check_all", [](TSkTreeEx& t) { t.UncheckAll(); }},
        {"treeex_show_or_hide", [](TSkTreeEx& t) { t.ToggleVisible(); }},
    };
    for (const auto& command : simple) {
        // Copied out so that the capture-only lambda can hold a plain function pointer.
        const Command run = command.Run;
        TSkStract::RegisterCommand(QLatin1String(command.Keyword),
                                   [run](TSkStract& engine, RHelpAction&, const QString& p1,
                                         const QString&,
                                         const QString&) { OnTree(engine, p1, run); });
    }

    // An action no item has clears the selection and scrolls nowhere.
    TSkStract::RegisterCommand(
        QStringLiteral("treeex_go"),
        [](TSkStract& engine, RHelpAction&, const QString& p1, const QString& p2, const QString&) {
            OnTree(engine, p1, [&](TSkTreeEx& tree) {
                // Focus moves to the tree even when no item matches.
                tree.setFocus();
                QTreeWidgetItem* item = tree.FindItemByAction(p2);
                if (!item) {
                    tree.clearSelection();
                    // The current item is reset too, so SelectNext and SelectPrev have nothing to
                    // step from afterwards.
                    tree.setCurrentItem(nullptr);
                    return;
                }
                tree.scrollToItem(item);
                // Setting the current item selects it, which runs SelectionChanged with its
                // auto-expand and OnItemCheck.
                tree.setCurrentItem(item);
            });
        });

    // "=" joins caption and action in a favourite, so none may stay in the caption.
    TSkStract::RegisterCommand(
        QStringLiteral("treeex_add_favorite"),
        [](TSkStract& engine, RHelpAction&, const QString& p1, const QString&, const QString&) {
            OnTree(engine, p1, [&](TSkTreeEx& tree) {
                const QString action = tree.SelectedAction();
                if (action.isEmpty()) return;
                // A non-empty action implies a selected item, so first() has an element.
                QString caption = tree.selectedItems().first()->text(0);
                caption.replace(QLatin1Char('='), QLatin1Char('-'));
                // Example: caption "A=B" with action "x" is stored as "A-B=x".
                engine.AddFavorite(caption + QLatin1Char('=') + action);
            });
        });
}
