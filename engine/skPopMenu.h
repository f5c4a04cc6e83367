#pragma once
// The engine's pop-up menu: its fixed items, then the favourites, then its
// closing items. Items carry command strings; an item's key is shown beside
// its caption but never fires from the menu: the form's hot key runs it.

#include "engine/skAction.h"
#include "engine/skGlobal.h"

#include <QList>
#include <QMenu>
#include <QString>

class TSkStract;

// An item's click goes to the engine's shared handler while the engine lives.
void ConnectMenuItem(TSkStract& engine, TSkItem* item);

class TSkPopMenu : public QMenu {
    Q_OBJECT

public:
    static inline const QString TypeKeyword = QStringLiteral("pop_menu");

    explicit TSkPopMenu(QWidget* owner);

    QString HistorySource;
    bool HistoryBack = false;
    bool HistoryPrev = false;
    bool HistoryFull = false;
    int CheckIndex = -1;
    QString GlobAction;
    int FixedCount = 0;
    int LastCount = 0;
    int CaptionLength = 0;
    // Who opened the menu last: an item picked from a menu a document's
    // command opened acts with a document's rights.
    TActionOrigin ShownFor = aoStructure;

    TSkItem* AddItem(const QString& caption, const QString& action, const QString& key);
    // The index is held within 0..ItemCount().
    TSkItem* InsertItem(int index, const QString& caption, const QString& key,
                        const QString& action);
    TSkItem* ItemAt(int index) const;
    int ItemCount() const { return int(m_items.size()); }
    TSkItem* FindByAction(const QString& text) const;
    // The index the item had, -1 when none matched.
    int DeleteByAction(const QString& text);
    int DeleteByFavorite(const QString& text);
    // FixedCount or LastCount counts the item out when it was one of theirs.
    void DeleteItem(int index);
    // Empties the menu; FixedCount and LastCount are held to what is left.
    void Clear();

private:
    TSkItem* MakeItem(const QString& caption, const QString& action, const QString& key);
    // The item leaves the menu at once but is deleted after the event: it
    // may be the one whose click runs now.
    void Release(TSkItem* item);

    QList<TSkItem*> m_items;
};
