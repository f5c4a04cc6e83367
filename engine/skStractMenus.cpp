// The engine's pop-up menus: filling one from its structure-file section and
// rebuilding a history menu before it opens.

#include "archive/uIniFiles.h"
#include "archive/uUtils.h"
#include "engine/skControl.h"
#include "engine/skDocumentRights.h"
#include "engine/skPopMenu.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

void ConnectMenuItem(TSkStract& engine, TSkItem* item) {
    // The lambda holds the engine's shared self pointer, not the engine, so a click after the
    // engine has gone does nothing. The item is the context, so the connection ends with the item.
    QObject::connect(item, &QAction::triggered, item, [self = engine.Self(), item] {
        Guarded([&] {
            const auto* menu = qobject_cast<TSkPopMenu*>(item->parent());
            // Clicks run under the origin the menu was shown for; an item whose parent is not a
            // pop-up menu gets aoStructure.
            const TOriginScope origin(menu ? menu->ShownFor : aoStructure);
            if (*self) (*self)->ControlClick(item);
        });
    });
}

TSkPopMenu* TSkStract::GetPopMenu(const QString& name) {
    return GetComponent<TSkPopMenu>(name);
}

void TSkStract::MakeMenu(TSkPopMenu* menu, const QString& section) {
    if (!menu || !m_structure) return;
    // The first occurrence of each lower-cased name fills values, which feeds the item lists and
    // the parameter check.
    const QList<TMemIniFile::TKeyValue> keys = m_structure->ReadKeyValues(section);
    if (keys.isEmpty()) return;
    QHash<QString, QString> values;
    for (const TMemIniFile::TKeyValue& key : keys) {
        const QString name = key.Name.toLower();
        if (!values.contains(name)) values.insert(name, key.Value);
    }
    // A menu needs glob_action, or both caption and action. Caption alone reports and returns
    // before any menu key is applied.
    if (!values.contains(QStringLiteral("glob_action")) &&
        (!values.contains(QStringLiteral("caption")) ||
         !values.contains(QStringLiteral("action")))) {
        ShowMessage(SkStractText::MenuParams + section + SkStractText::MenuParamsEnd);
        return;
    }

    using TMenuKey = void (*)(TSkStract&, TSkPopMenu*, const QString& value, const QString&);
    // Every key runs in file order, so for menu settings a later duplicate wins, unlike values,
    // where the first one does.
    static const QHash<QString, TMenuKey> menuKeys = {
        {"glob_action",
         [](TSkStract&, TSkPopMenu* m, const QString& v, const QString&) { m->GlobAction = v; }},
        {"check", [](TSkStract&, TSkPopMenu* m, const QString& v,
                     const QString&) { m->CheckIndex = StrToInt(v); }},
        {"menu_system",
         [](TSkStract& e, TSkPopMenu* m, const QString& v, const QString&) {
             // True makes this menu the form's system menu, false restores the form's own. Nothing
             // happens without a form.
             if (TSkForm* form = e.Form())
                 form->SkinForm->SetSystemMenuLink(TextToBool(v, false) ? m : form->SystemMenu);
         }},
        {"length", [](TSkStract&, TSkPopMenu* m, const QString& v,
                      const QString&) { m->CaptionLength = StrToInt(v); }},
        {"favorite",
         [](TSkStract& e, TSkPopMenu*, const QString& v, const QString& section) {
             // Section names are joined with ";". AddFavorite later looks the menus up by these
             // names.
             if (!TextToBool(v, false)) return;
             if (!e.FavoriteMenus.isEmpty()) e.FavoriteMenus += u';';
             e.FavoriteMenus += section;
         }},
        {"history_back",
         [](TSkStract&, TSkPopMenu* m, const QString& v, const QString&) {
             // All three history keys share one source, so the last source given wins while each
             // flag stays set.
             m->HistorySource = v;
             m->HistoryBack = true;
         }},
        {"history_prev",
         [](TSkStract&, TSkPopMenu* m, const QString& v, const QString&) {
             m->HistorySource = v;
             m->HistoryPrev = true;
         }},
        {"history_full",
         [](TSkStract&, TSkPopMenu* m, const QString& v, const QString&) {
             m->HistorySource = v;
             m->HistoryFull = true;
         }},
    };
    // GlobAction must be set here before makeItems, which uses it for every empty action.
    for (const TMemIniFile::TKeyValue& key : keys) {
        const auto set = menuKeys.constFind(key.Name.toLower());
        if (set != menuKeys.cend()) (*set)(*this, menu, key.Value, section);
    }

    // Items from three ";"-separated lists; an item's key also becomes the
    // form's hot key, so its command works while the menu is closed.
    const auto makeItems = [&](const char* captionKey, const char* actionKey, const char* keyKey) {
        // Items come from a loop over captions, which ends once the caption list is used up. An
        // action left empty falls back to GlobAction.
        QString captions = values.value(QLatin1String(captionKey));
        QString actions = values.value(QLatin1String(actionKey));
        QString keyTexts = values.value(QLatin1String(keyKey));
        int count = 0;
        while (!captions.isEmpty()) {
            QString caption, action, key;
            SplitFirst(captions, QStringLiteral(";"), caption);
            SplitFirst(actions, QStringLiteral(";"), action);
            SplitFirst(keyTexts, QStringLiteral(";"), key);
            if (action.isEmpty()) action = menu->GlobAction;
            TSkItem* item = menu->AddItem(caption, action, key);
            // Key "F5" with action "reload" registers the hot key "F5*reload".
            if (!key.isEmpty() && m_form) m_form->AddHotKey(key + u'*' + action);
            ConnectMenuItem(*this, item);
            ++count;
        }
        return count;
    };
    // Caption items come first and "last_" items after them. AddFavorite inserts at FixedCount,
    // between the two groups.
    menu->FixedCount = makeItems("caption", "action", "key");
    menu->LastCount = makeItems("last_caption", "last_action", "last_key");

    if (menu->CheckIndex != -1) {
        // An index that gives no item marks nothing.
        if (TSkItem* item = menu->ItemAt(menu->CheckIndex)) item->SetMark(true);
    }
}

bool TSkStract::FillHistoryMenu(TSkPopMenu* menu) {
    // False means this is no history menu. Otherwise the result is true, even when the menu stays
    // empty.
    if (!menu || !(menu->HistoryBack || menu->HistoryPrev || menu->HistoryFull)) return false;
    // Every item, including those from MakeMenu, is removed and rebuilt on each fill.
    menu->Clear();
    const QString& source = menu->HistorySource;
    const auto add = [&](const QString& caption, const QString& action) {
        TSkItem* item = menu->AddItem(caption, action, QString());
        ConnectMenuItem(*this, item);
        return item;
    };
    THistorySource* history = nullptr;
    {
        // The source may be missing: no report for it.
        const TQuietLookup quiet(*this);
        history = dynamic_cast<THistorySource*>(GetComponentByRole(source, srHistorySource));
    }
    // A missing source leaves the menu empty.
    if (!history) return true;
    const auto addEntry = [&](int i) -> TSkItem* {
        // Indexes without an entry are skipped and yield no item.
        if (!history->HistoryHasEntry(i)) return nullptr;
        return add(history->HistoryCaption(i),
                   history->HistoryCommand(source, i, menu->GlobAction));
    };
    // With count 5 and index 2, back adds 3 and 4, prev adds 0 and 1, and full adds 0 to 4,
    // marking the selected one. When several flags are set, their items follow in that order.
    const int count = history->HistoryCount(), index = history->HistoryIndex();
    if (menu->HistoryBack)
        for (int i = index + 1; i < count; ++i)
            addEntry(i);
    if (menu->HistoryPrev)
        for (int i = 0; i < index && i < count; ++i)
            addEntry(i);
    if (menu->HistoryFull && history->HistoryListsAll())
        for (int i = 0; i < count; ++i)
            if (TSkItem* item = addEntry(i); item && history->HistoryIsSelected(i))
                item->SetMark(true);
    return true;
}
