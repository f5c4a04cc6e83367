/*
 * Builds and edits the engine's pop-up menu while keeping m_items, its own item list, in the order
 * the menu shows them. MakeItem makes an item and AddItem or InsertItem places it. Items are found
 * or deleted by matching their action or favourite text, ignoring case. Every removal goes through
 * Release, which takes the item out of the menu at once and deletes it later.
 */
#include "engine/skPopMenu.h"

#include "archive/uUtils.h"
#include "engine/skDocumentRights.h"
#include "engine/skHotKey.h"
#include "platform/SysUtils.h"

#include <QKeySequence>

TSkPopMenu::TSkPopMenu(QWidget* owner) : QMenu(owner) {
    // ShownFor is recorded each time the menu is about to show, so it reflects the latest opening.
    connect(this, &QMenu::aboutToShow, this, [this] { ShownFor = RunningOrigin(); });
}

TSkItem* TSkPopMenu::MakeItem(const QString& caption, const QString& action, const QString& key) {
    auto* item = new TSkItem(this);
    item->ActionText = action;
    // Only the caption is cut to CaptionLength; the key is added afterwards, so the key text is
    // never cut.
    QString text = CutWithEllipsis(caption, CaptionLength);
    // After a tab the menu shows the key as a shortcut that it does not own.
    if (!key.isEmpty() && TSkHotKey::TextToShortCut(key) != 0) text += u'\t' + key;
    item->setText(text);
    return item;
}

TSkItem* TSkPopMenu::AddItem(const QString& caption, const QString& action, const QString& key) {
    TSkItem* item = MakeItem(caption, action, key);
    m_items.append(item);
    addAction(item);
    return item;
}

TSkItem* TSkPopMenu::InsertItem(int index, const QString& caption, const QString& key,
                                const QString& action) {
    // The key comes before the action here, the reverse of AddItem. An empty menu simply appends
    // the item.
    if (m_items.isEmpty()) return AddItem(caption, action, key);
    index = std::clamp(index, 0, ItemCount());
    TSkItem* item = MakeItem(caption, action, key);
    // An index equal to ItemCount() has no item to insert before, so the item is appended; m_items
    // is updated afterwards at the same index, keeping both orders equal.
    if (index < ItemCount())
        insertAction(m_items[index], item);
    else
        addAction(item);
    m_items.insert(index, item);
    return item;
}

TSkItem* TSkPopMenu::ItemAt(int index) const {
    return index >= 0 && index < ItemCount() ? m_items[index] : nullptr;
}

TSkItem* TSkPopMenu::FindByAction(const QString& text) const {
    // Both sides are lowered with AnsiLowerCase, so case is ignored; the first match in menu order
    // is returned.
    const QString wanted = AnsiLowerCase(text);
    for (TSkItem* item : m_items)
        if (AnsiLowerCase(item->ActionText) == wanted) return item;
    return nullptr;
}

int TSkPopMenu::DeleteByAction(const QString& text) {
    const QString wanted = AnsiLowerCase(text);
    // Only the first matching item is deleted.
    for (int i = 0; i < ItemCount(); ++i)
        if (AnsiLowerCase(m_items[i]->ActionText) == wanted) {
            DeleteItem(i);
            return i;
        }
    return -1;
}

int TSkPopMenu::DeleteByFavorite(const QString& text) {
    const QString wanted = AnsiLowerCase(text);
    for (int i = 0; i < ItemCount(); ++i)
        if (AnsiLowerCase(m_items[i]->Favorite) == wanted) {
            DeleteItem(i);
            return i;
        }
    return -1;
}

void TSkPopMenu::DeleteItem(int index) {
    if (index < 0 || index >= ItemCount()) return;
    // The counts keep pointing at the favourites' place.
    if (index < FixedCount)
        --FixedCount;
    else if (index >= ItemCount() - LastCount)
        --LastCount;
    Release(m_items.takeAt(index));
}

void TSkPopMenu::Clear() {
    // The list is taken out and emptied first, so m_items is already empty while the items are
    // released.
    const QList<TSkItem*> items = std::move(m_items);
    m_items.clear();
    for (TSkItem* item : items)
        Release(item);
    FixedCount = 0;
    LastCount = 0;
}

void TSkPopMenu::Release(TSkItem* item) {
    removeAction(item);
    // Blocked signals keep the released item from emitting anything before its deletion runs.
    item->blockSignals(true);
    item->deleteLater();
}
