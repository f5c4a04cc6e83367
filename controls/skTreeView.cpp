/*
 * Builds a one-column tree from an indented text file whose lines hold a caption, an action and an
 * icon name separated by semicolons. Each line's action is kept in a record list, and each node
 * finds its record by an index stored in its data. Every change of the current node goes into a
 * bounded history and updates the next and previous buttons. Clicks, key releases and the move
 * commands call OnClick, which the engine wires only after the keys. An open block keeps every
 * node expanded and hides the branch buttons. The file also registers the tree type and its
 * commands for moving, history, expanding, hiding and favourites.
 */
#include "controls/skTreeView.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skButton.h"
#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "engine/skCommandArgs.h"
#include "engine/skPlacement.h"
#include "engine/skSkin.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include <QBitmap>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// Moves to a history entry; the items of a history menu run it.
constexpr char kGoHistory[] = "tree_go_history";
// A node's data in this role is the index of its record in m_records.
constexpr int RecordRole = Qt::UserRole;
// Splits a line into caption, action and icon name, in that order.
constexpr QChar FieldSeparator = u';';

// Draws the selected node in the tree's selection colour and font; the
// others as the tree draws them.
class TSelectedDelegate : public QStyledItemDelegate {
public:
    explicit TSelectedDelegate(TSkTree* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Rows that are not selected keep the tree's default painting.
        if (!(option.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        painter->save();
        // The whole cell, icon area included, is filled with the tree's selection colour.
        painter->fillRect(opt.rect, m_tree->SelectColor());
        const int pad = 2;
        QRect text = opt.rect.adjusted(pad, 0, -pad, 0);
        if (!opt.icon.isNull()) {
            // The icon is drawn at 16 by 16, centred vertically, and the text starts after it plus
            // twice the padding.
            const QRect icon(text.left(), text.top() + (text.height() - 16) / 2, 16, 16);
            opt.icon.paint(painter, icon);
            text.setLeft(icon.right() + 1 + pad * 2);
        }
        painter->setFont(m_tree->SelectFont());
        painter->setPen(m_tree->SelectFontColor());
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, opt.text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A row is at least as tall as the selection font plus 2 and never less than 18, so a
        // selected row in a larger font still fits.
        size.setHeight(
            std::max({size.height(), QFontMetrics(m_tree->SelectFont()).height() + 2, 18}));
        return size;
    }

private:
    TSkTree* m_tree;
};

// Tabs and spaces count alike, each as one level of depth.
int IndentOf(QStringView text) {
    int n = 0;
    while (n < text.size() && (text.at(n) == QLatin1Char('\t') || text.at(n) == QLatin1Char(' ')))
        ++n;
    return n;
}

QString CssColor(const QColor& c) {
    // Gives the #rrggbb form that the style sheet values take.
    return c.name(QColor::HexRgb);
}

} // namespace

TSkTree::TSkTree(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click toggles one level ourselves; Qt's own would toggle again.
    setExpandsOnDoubleClick(false);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(16, 16));
    // The delegate is parented to the tree, so the tree owns it.
    setItemDelegate(new TSelectedDelegate(this));
    // Until the "font_select" key sets one, the selection font is the tree's own font.
    m_selectFont = font();
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { Guarded([&] { RecordHistory(node); }); });
    // itemClicked comes only from the user; moves made by code call FireClick themselves.
    connect(this, &QTreeWidget::itemClicked, this, [this] { Guarded([this] { FireClick(); }); });
}

TSkTree::~TSkTree() {
    // The items go with the base; nothing may be recorded while they do.
    disconnect(this, nullptr, this, nullptr);
    // Clearing the hook means no click can reach the engine while the widget is torn down.
    OnClick = nullptr;
    ClearHistory();
}

void TSkTree::LoadTreeFile(const QString& name) {
    // The old nodes, records and history go first, so the loaded nodes replace them.
    ClearTree();
    const QStringList lines = LoadPackStrings(name, ReadLimits::ListFile);
    setUpdatesEnabled(false);
    // The guard turns painting back on and logs the missing icons even if building throws.
    const auto restore = qScopeGuard([this] {
        setUpdatesEnabled(true);
        // Only the first missing icon got a message box; for example, 4 missing icons log "3
        // more".
        if (m_missingIcons > 1)
            qWarning("tree: %d more icons not found, not said in a message box",
                     m_missingIcons - 1);
    });
    BuildFromLines(lines);
    // Set after building, because BuildFromLines resets the origin to Outside.
    ValueOrigin = OriginOfFile(name);
}

void TSkTree::ClearTree() {
    // The history names nodes that are about to go.
    ClearHistory();
    m_failedIcons.clear();
    m_missingIcons = 0;
    {
        // Signals are blocked so that clearing does not send currentItemChanged into RecordHistory
        // for nodes that are going away.
        const QSignalBlocker quiet(this);
        clear();
    }
    // The records go after the nodes, since their indices only have meaning for the nodes that
    // held them.
    m_records.clear();
    // With no current item left, UpdateNavButtons returns at once and the buttons keep their
    // state.
    UpdateNavButtons();
}

void TSkTree::ClearHistory() {
    m_historyCaptions.clear();
    m_historyNodes.clear();
    m_historyPosition = 0;
}

// Example: "\t\tHelp" gives (2, "Help").
std::pair<int, QString> TSkTree::CountIndent(const QString& text) {
    const int n = IndentOf(text);
    return {n, text.mid(n)};
}

void TSkTree::BuildFromLines(const QStringList& lines) {
    // Stays Outside unless LoadTreeFile sets the file's origin afterwards.
    ValueOrigin = TValueOrigin::Outside;
    // Every line adds one record, merged or not, so one slot per line is reserved.
    m_records.reserve(m_records.size() + size_t(lines.size()));
    {
        // The nodes are made detached and join the tree together, also when
        // an icon throws half-way: the view then hears of one insertion, not
        // of every node and field.
        QList<QTreeWidgetItem*> top;
        const auto insert = qScopeGuard([&] { addTopLevelItems(top); });
        // The node that received the previous line and its ancestors, one a
        // tree level: a line relates to that node's level, not to the
        // previous line's indentation.
        std::vector<QTreeWidgetItem*> path;
        for (const QString& line : lines) {
            const int indent = IndentOf(line);
            const QStringView rest = QStringView(line).mid(indent);
            const qsizetype first = rest.indexOf(FieldSeparator);
            const qsizetype second = first < 0 ? -1 : rest.indexOf(FieldSeparator, first + 1);
            // This is -1 while the path is empty, before the first node.
            const int previousLevel = int(path.size()) - 1;
            QTreeWidgetItem* node = nullptr;
            // Example: after a node at level 1 (path size 2), an indent of 3 or more merges and an
            // indent of 2 makes a child; the first line never merges.
            const bool merged = !path.empty() && indent >= previousLevel + 2;
            if (merged) {
                // A line two or more levels deeper gives its record and icon
                // to the previous node, which keeps its caption.
                node = path.back();
            } else {
                // Outside a merge the indent is at most one past the previous level, so the min
                // only matters for the first line, which goes to the top whatever its indent; a
                // shallower line cuts the path back to its parent.
                const size_t level = size_t(std::min(indent, previousLevel + 1));
                path.resize(level);
                node = new QTreeWidgetItem;
                // The caption is everything before the first separator, untrimmed.
                node->setText(0, (first < 0 ? rest : rest.left(first)).toString());
                if (level == 0)
                    top.append(node);
                else
                    path.back()->addChild(node);
                path.push_back(node);
            }
            // The action is the trimmed text between the first and second separators, or up to the
            // end; a line without a separator has none.
            QString action =
                first < 0
                    ? QString()
                    : Trim(rest.mid(first + 1, second < 0 ? -1 : second - first - 1).toString());
            // A merged line also adds a record. Its node then points to the newest record, while
            // FindNodeByAction still finds the same node through the earlier ones.
            m_records.push_back(std::make_unique<TData>(TData{std::move(action), node}));
            node->setData(0, RecordRole, int(m_records.size() - 1));
            int icon = -1;
            // An icon is looked up only when something follows the second separator.
            if (second >= 0 && second + 1 < rest.size())
                icon = GetIconIndex(rest.mid(second + 1).toString());
            // A merged line without a usable icon takes the node's icon away.
            if (icon >= 0)
                node->setIcon(0, m_icons[size_t(icon)]);
            else if (merged)
                node->setIcon(0, QIcon());
        }
    }
    // In an open block the new nodes are expanded as well.
    if (m_openBlock) expandAll();
}

int TSkTree::GetIconIndex(const QString& name) {
    // Names are matched trimmed and case-insensitively.
    const QString key = Trim(name.toLower());
    if (const auto it = m_iconCache.constFind(key); it != m_iconCache.cend()) return *it;
    // A name that failed is not tried again until ClearTree forgets the failures.
    if (m_failedIcons.contains(key)) return -1;
    // Only a load's first missing icon is said in a message box: a file of
    // distinct names held the user for one box a line.
    if (const TPackSource source = FindPackSource(name);
        source.Entry < 0 && source.File.isEmpty() && m_missingIcons++ > 0) {
        // A second or later missing name is marked failed without trying to load it.
        m_failedIcons.insert(key);
        return -1;
    }
    // The first missing name still reaches the loader; a failed load also marks the name.
    const QImage image = LoadPackBitmap(name);
    if (image.isNull()) {
        m_failedIcons.insert(key);
        return -1;
    }
    // White is transparent: the picture is its own mask.
    QPixmap pixmap = QPixmap::fromImage(image.scaled(16, 16));
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
    // Loaded icons and their cache entries are kept across ClearTree; only the failures are
    // forgotten.
    m_icons.emplace_back(pixmap);
    const int index = int(m_icons.size() - 1);
    m_iconCache.insert(key, index);
    return index;
}

void TSkTree::SetOpenBlock(bool on) {
    m_openBlock = on;
    if (on) expandAll();
    // In an open block the view draws no branch decoration and cannot collapse items.
    setRootIsDecorated(!on);
    setItemsExpandable(!on);
    viewport()->update();
}

const TSkTree::TData* TSkTree::RecordOf(const QTreeWidgetItem* node) const {
    if (!node) return nullptr;
    const QVariant v = node->data(0, RecordRole);
    if (!v.isValid()) return nullptr;
    const int i = v.toInt();
    // An unset or out-of-range index gives null.
    return i >= 0 && size_t(i) < m_records.size() ? m_records[size_t(i)].get() : nullptr;
}

QTreeWidgetItem* TSkTree::FindNodeByAction(const QString& action) const {
    for (const auto& record : m_records)
        if (SameName(record->Action, action)) return record->Node;
    return nullptr;
}

QString TSkTree::SelectedAction() const {
    const TData* record = RecordOf(currentItem());
    // This is empty when nothing is selected or the selected line had no action.
    return record ? record->Action : QString();
}

void TSkTree::SelectNext() {
    QTreeWidgetItem* node = currentItem();
    if (!node) return;
    // itemBelow follows the visible order, so the children of collapsed nodes are skipped.
    if (QTreeWidgetItem* next = itemBelow(node)) {
        setCurrentItem(next);
        // A move made by code emits no itemClicked, so the click is fired here; at either end
        // nothing moves and nothing fires.
        FireClick();
    }
}

void TSkTree::SelectPrev() {
    QTreeWidgetItem* node = currentItem();
    if (!node) return;
    if (QTreeWidgetItem* prev = itemAbove(node)) {
        setCurrentItem(prev);
        FireClick();
    }
}

void TSkTree::UpdateNavButtons() {
    QTreeWidgetItem* node = currentItem();
    // With no current node, the buttons keep their state.
    if (!node) return;
    if (m_nextButton) m_nextButton->setEnabled(itemBelow(node) != nullptr);
    if (m_prevButton) m_prevButton->setEnabled(itemAbove(node) != nullptr);
}

void TSkTree::RecordHistory(QTreeWidgetItem* node) {
    // GoToHistory turns recording off, so stepping through the history adds no entries.
    if (m_recording) {
        // Any new selection makes the newest entry the current position again.
        m_historyPosition = 0;
        if (node) {
            // Nodes are appended and captions prepended, so the newest entry is last in
            // m_historyNodes and first in the captions; HistoryNode reverses the index so that
            // both lists agree.
            m_historyNodes.append(node);
            m_historyCaptions.prepend(node->text(0));
            if (m_historyNodes.size() > HistoryLimit) {
                // Past HistoryLimit the oldest entry leaves both lists.
                m_historyNodes.removeFirst();
                m_historyCaptions.removeLast();
            }
        }
    }
    UpdateNavButtons();
}

void TSkTree::GoToHistory(int n) {
    // n counts back from the newest entry, which is 0; an out-of-range n does nothing.
    if (topLevelItemCount() == 0 || n < 0 || n > HistoryCount() - 1) return;
    m_recording = false;
    // The guard turns recording back on even if the selection throws.
    const auto again = qScopeGuard([this] { m_recording = true; });
    m_historyPosition = n;
    if (QTreeWidgetItem* node = HistoryNode(n)) {
        try {
            // Exceptions from the selection or the click are swallowed; the position has already
            // moved.
            setCurrentItem(node);
            FireClick();
        } catch (...) {
        }
    }
}

QTreeWidgetItem* TSkTree::HistoryNode(int n) const {
    if (n < 0 || n > HistoryCount() - 1) return nullptr;
    // Example: with 5 entries, n 0 gives the last stored node, index 4, which is the newest.
    return m_historyNodes.value(HistoryCount() - 1 - n);
}

QString TSkTree::HistoryCaption(int index) const {
    return m_historyCaptions.value(index);
}

QString TSkTree::HistoryCommand(const QString& name, int index, const QString&) const {
    // Example: name "toc" and index 3 give "tree_go_history*toc*3".
    return QStringLiteral("%1*%2*%3").arg(QLatin1String(kGoHistory), name).arg(index);
}

bool TSkTree::HistoryIsSelected(int index) const {
    QTreeWidgetItem* node = HistoryNode(index);
    // True when history entry n is the current node.
    return node && node == currentItem();
}

void TSkTree::ToggleVisible() {
    const bool shown = !isHidden();
    if (shown) {
        // The place is saved only when hiding; showing moves the tree back there.
        m_savedLeft = x();
        m_savedTop = y();
    }
    setVisible(!shown);
    if (!shown) move(m_savedLeft, m_savedTop);
}

int TSkTree::AbsoluteIndex(const QTreeWidgetItem* node) const {
    int i = 0;
    // Walks every item in tree order, collapsed ones included; null or an absent node gives -1.
    for (QTreeWidgetItemIterator it(const_cast<TSkTree*>(this)); *it; ++it, ++i)
        if (*it == node) return i;
    return -1;
}

void TSkTree::GoToAction(const QString& action) {
    // Focus comes first so the selection shows as focused.
    setFocus();
    if (QTreeWidgetItem* node = FindNodeByAction(action)) {
        // Unlike next and previous, no click fires here; only currentItemChanged runs, which
        // records the node.
        setCurrentItem(node);
        return;
    }
    // No node has it: nothing stays selected and nothing scrolls.
    setCurrentItem(nullptr);
    clearSelection();
}

void TSkTree::ExpandAllNodes() {
    expandAll();
    // Keeps the current node in view after the tree grows.
    if (QTreeWidgetItem* node = currentItem()) scrollToItem(node);
}

void TSkTree::CollapseAllNodes() {
    collapseAll();
}

void TSkTree::SetNextButton(TSkSpeedButton* button) {
    m_nextButton = button;
    UpdateNavButtons();
}

void TSkTree::SetPrevButton(TSkSpeedButton* button) {
    m_prevButton = button;
    UpdateNavButtons();
}

void TSkTree::SetSelectColor(const QColor& color) {
    m_selectColor = color;
    // The row's branch area takes the selection colour as well.
    SetKeyStyles(this, {{QStringLiteral("selection-background-color"), CssColor(color)}});
}

QColor TSkTree::SelectColor() const {
    // Without a colour of its own, the palette's highlight colour is used.
    return m_selectColor.isValid() ? m_selectColor : palette().color(QPalette::Highlight);
}

void TSkTree::SetSelectFont(const QFont& font, const QColor& color) {
    m_selectFont = font;
    m_selectFontColor = color;
    // Row heights depend on the selection font through the delegate's sizeHint, so the items are
    // laid out again.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void TSkTree::SetColors(const QColor& background, const QColor& text) {
    TKeyStyles styles;
    // Invalid colours are left out, so the "color" key, which passes an empty text colour, sets
    // only the background.
    if (background.isValid()) styles.append({QStringLiteral("background"), CssColor(background)});
    if (text.isValid()) styles.append({QStringLiteral("color"), CssColor(text)});
    SetKeyStyles(this, styles);
}

void TSkTree::FireClick() {
    if (OnClick) OnClick(this);
}

bool TSkTree::MakeClickAction(TSkStract&, RHelpAction& action) {
    const QString value = SelectedAction();
    // Without a selected action there is no click action.
    if (value.isEmpty()) return false;
    // The value is inserted with the origin of the loaded file.
    action.Command = InsertCommandValue(Action, value, true, ValueOrigin);
    return true;
}

bool TSkTree::WritesFavorite(const QString& value) const {
    // Example: with action "open", "open*12" matches, while "open*", "open*1a" and "open*-1" do
    // not.
    if (Action.isEmpty() || !value.startsWith(Action + u'*')) return false;
    const QStringView place = QStringView(value).mid(Action.size() + 1);
    return !place.isEmpty() &&
           std::all_of(place.begin(), place.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void TSkTree::keyReleaseEvent(QKeyEvent* event) {
    Guarded([&] {
        QTreeWidget::keyReleaseEvent(event);
        // A held key sends once, when it is let go.
        if (!event->isAutoRepeat()) FireClick();
    });
}

void TSkTree::mouseDoubleClickEvent(QMouseEvent* event) {
    Guarded([&] {
        // The event is accepted and never passed to the base, so the view's own double-click
        // handling does not run.
        event->accept();
        if (event->button() != Qt::LeftButton) return;
        // The double click acts on the current item, which the preceding press has already
        // selected.
        if (QTreeWidgetItem* node = currentItem()) node->setExpanded(!node->isExpanded());
    });
}

void TSkTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    // An open block shows no expand buttons at any level.
    if (!m_openBlock) QTreeWidget::drawBranches(painter, rect, index);
}

// The tree view takes a press on a branch's expand button for itself and
// selects nothing; in an open block the button is hidden and the place is
// part of the row.
void TSkTree::mousePressEvent(QMouseEvent* event) {
    if (m_openBlock)
        QAbstractItemView::mousePressEvent(event);
    else
        QTreeWidget::mousePressEvent(event);
}

// Moves and releases take the same branch as presses, so one click goes through a single handler
// path.
void TSkTree::mouseMoveEvent(QMouseEvent* event) {
    if (m_openBlock)
        QAbstractItemView::mouseMoveEvent(event);
    else
        QTreeWidget::mouseMoveEvent(event);
}

void TSkTree::mouseReleaseEvent(QMouseEvent* event) {
    if (m_openBlock)
        QAbstractItemView::mouseReleaseEvent(event);
    else
        QTreeWidget::mouseReleaseEvent(event);
}

TSkTree* GetTree(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkTree>(name);
}

namespace {

// A command on the tree p1 names; a missing one is reported by the lookup.
TSkStract::TCommandHandler TreeCommand(void (*run)(TSkStract&, TSkTree*, const QString& p2)) {
    return [run](TSkStract& engine, RHelpAction&, const QString& p1, const QString& p2,
                 const QString&) {
        // p1 names the tree and p2 is the command's argument.
        if (TSkTree* tree = GetTree(engine, p1)) run(engine, tree, p2);
    };
}

// The favourite's action part: the tree's action and the node's place.
QString FavoriteAction(TSkTree* tree) {
    // Example: action "open" with the fourth node in tree order current gives "open*3".
    return tree->Action + QLatin1Char('*') +
           QString::number(tree->AbsoluteIndex(tree->currentItem()));
}

} // namespace

void RegisterTree() {
    using T = TSkTree;
    TSkType type;
    type.Keyword = T::TypeKeyword;
    // A history menu takes a page before a tree of the same name.
    type.Roles = srHistorySource;
    type.LookupOrder = 1;
    type.Create = SkTypes::Make<T>(SkKeys::DefaultSkin);
    // Wired after the keys, so that "load" sends nothing while building.
    type.AfterKeys = SkTypes::AfterKeys<T>(
        [](TSkStract& engine, T& tree) { tree.OnClick = SkKeys::ClickHook(engine); });
    type.Keys = {
        {"min_width", SkKeys::MinWidth},
        {"min_height", SkKeys::MinHeight},
        {"max_width", SkKeys::MaxWidth},
        {"max_height", SkKeys::MaxHeight},
        {"action", SkKeys::Action},
        {"load", SkTypes::Key<T>([](T& t, const QString& v) { t.LoadTreeFile(v); })},
        {"bordur", SkTypes::Key<T>([](T& t, const QString& v) {
             // A single border style gives a styled panel frame; anything else gives no frame.
             t.setFrameShape(BoolToBorderStyle(TextToBool(v, true)) == bsSingle
                                 ? QFrame::StyledPanel
                                 : QFrame::NoFrame);
         })},
        {"open_block",
         SkTypes::Key<T>([](T& t, const QString& v) { t.SetOpenBlock(TextToBool(v, false)); })},
        {"color", SkTypes::Key<T>([](T& t, const QString& v) {
             // Only the background changes; the text colour stays as it is.
             t.SetColors(ColorToQColor(TextToColor(v)), {});
         })},
        {"font",
         SkTypes::Key<T>([](T& t, const QString& v) { ApplyFontKey(&t, v, QPalette::Text); })},
        {"color_select", SkTypes::Key<T>([](T& t, const QString& v) {
             t.SetSelectColor(ColorToQColor(TextToColor(v)));
         })},
        {"font_select", SkTypes::Key<T>([](T& t, const QString& v) {
             // The spec starts from the current selection font and colour, so a spec that changes
             // one part keeps the rest.
             QColor color = t.SelectFontColor();
             TFont f{t.SelectFont(), QColorToColor(color)};
             ApplyFontSpec(f, v);
             t.SetSelectFont(f.Font, ColorToQColor(f.Color));
         })},
        {"but_next", SkTypes::Key<T>([](TSkStract& engine, T& t, const QString& v) {
             // A name that finds no button gives null, and the tree then updates no next button.
             t.SetNextButton(engine.GetComponent<TSkSpeedButton>(v));
         })},
        {"but_prev", SkTypes::Key<T>([](TSkStract& engine, T& t, const QString& v) {
             t.SetPrevButton(engine.GetComponent<TSkSpeedButton>(v));
         })},
        {"skin", SkKeys::Skin},
        {"anchor", SkKeys::Anchor},
    };
    SkTypes::Register(std::move(type));

    const struct {
        const char* Keyword;
        void (*Run)(TSkStract&, TSkTree*, const QString&);
    } commands[] = {
        {"tree_go", [](TSkStract&, T* t, const QString& p2) { t->GoToAction(p2); }},
        {"tree_next", [](TSkStract&, T* t, const QString&) { t->SelectNext(); }},
        {"tree_prev", [](TSkStract&, T* t, const QString&) { t->SelectPrev(); }},
        {"tree_back",
         [](TSkStract&, T* t, const QString&) { t->GoToHistory(t->HistoryPosition() + 1); }},
        {"tree_forward",
         [](TSkStract&, T* t, const QString&) { t->GoToHistory(t->HistoryPosition() - 1); }},
        {kGoHistory, [](TSkStract&, T* t, const QString& p2) { t->GoToHistory(StrToInt(p2)); }},
        {"tree_expand", [](TSkStract&, T* t, const QString&) { t->ExpandAllNodes(); }},
        {"tree_collapse", [](TSkStract&, T* t, const QString&) { t->CollapseAllNodes(); }},
        {"tree_show_or_hide", [](TSkStract&, T* t, const QString&) { t->ToggleVisible(); }},
        {"tree_add_favorite",
         [](TSkStract& engine, T* t, const QString&) {
             QTreeWidgetItem* node = t->currentItem();
             if (!node) return;
             // An "=" in the caption would move the split between caption and action.
             QString caption = node->text(0);
             caption.replace(QLatin1Char('='), QLatin1Char('-'));
             engine.AddFavorite(caption + QLatin1Char('=') + FavoriteAction(t));
         }},
        {"tree_del_favorite",
         [](TSkStract& engine, T* t, const QString&) {
             // Removes the favourite whose action part matches the current node.
             if (t->currentItem()) engine.DelFavorite(FavoriteAction(t));
         }},
    };
    for (const auto& c : commands)
        TSkStract::RegisterCommand(QString::fromLatin1(c.Keyword), TreeCommand(c.Run));
}
