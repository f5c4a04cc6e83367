// The engine's pop-up menus: filling one from its structure-file section and
// rebuilding a history menu before it opens.

#include "archive/uIniFiles.h"
#include "archive/uUtils.h"
#include "engine/skCommandArgs.h"
#include "engine/skControl.h"
#include "engine/skPopMenu.h"
#include "engine/skUseStract.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

void ConnectMenuItem(TSkStract& engine, TSkItem* item) {
    QObject::connect(item, &QAction::triggered, item, [self = engine.Self(), item] {
        Guarded([&] {
            if (*self) (*self)->ControlClick(item);
        });
    });
}

namespace {

// Lookups of the history source may miss: no report for them.
class TQuietLookup {
public:
    explicit TQuietLookup(TSkStract& engine) : m_engine(engine), m_saved(engine.ReportErrors) {
        engine.ReportErrors = false;
    }
    ~TQuietLookup() { m_engine.ReportErrors = m_saved; }
    TQuietLookup(const TQuietLookup&) = delete;
    TQuietLookup& operator=(const TQuietLookup&) = delete;

private:
    TSkStract& m_engine;
    bool m_saved;
};

THistorySource* FindSource(TSkStract& engine, const QString& name, const QString& keyword) {
    const TQuietLookup quiet(engine);
    return dynamic_cast<THistorySource*>(engine.GetComponent(name, keyword));
}

} // namespace

TSkPopMenu* TSkStract::GetPopMenu(const QString& name) {
    return GetComponent<TSkPopMenu>(name);
}

void TSkStract::MakeMenu(TSkPopMenu* menu, const QString& section) {
    if (!menu || !m_structure) return;
    const QList<TMemIniFile::TKeyValue> keys = m_structure->ReadKeyValues(section);
    if (keys.isEmpty()) return;
    QHash<QString, QString> values;
    for (const TMemIniFile::TKeyValue& key : keys) {
        const QString name = key.Name.toLower();
        if (!values.contains(name)) values.insert(name, key.Value);
    }
    if (!values.contains(QStringLiteral("glob_action")) &&
        (!values.contains(QStringLiteral("caption")) ||
         !values.contains(QStringLiteral("action")))) {
        ShowMessage(SkStractText::MenuParams + section + SkStractText::MenuParamsEnd);
        return;
    }

    using TMenuKey = void (*)(TSkStract&, TSkPopMenu*, const QString& value, const QString&);
    static const QHash<QString, TMenuKey> menuKeys = {
        {"glob_action",
         [](TSkStract&, TSkPopMenu* m, const QString& v, const QString&) { m->GlobAction = v; }},
        {"check", [](TSkStract&, TSkPopMenu* m, const QString& v,
                     const QString&) { m->CheckIndex = StrToInt(v); }},
        {"menu_system",
         [](TSkStract& e, TSkPopMenu* m, const QString& v, const QString&) {
             if (TSkForm* form = e.Form())
                 form->SkinForm->SetSystemMenuLink(TextToBool(v, false) ? m : form->SystemMenu);
         }},
        {"length", [](TSkStract&, TSkPopMenu* m, const QString& v,
                      const QString&) { m->CaptionLength = StrToInt(v); }},
        {"favorite",
         [](TSkStract& e, TSkPopMenu*, const QString& v, const QString& section) {
             if (!TextToBool(v, false)) return;
             if (!e.FavoriteMenus.isEmpty()) e.FavoriteMenus += u';';
             e.FavoriteMenus += section;
         }},
        {"history_back",
         [](TSkStract&, TSkPopMenu* m, const QString& v, const QString&) {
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
    for (const TMemIniFile::TKeyValue& key : keys) {
        const auto set = menuKeys.constFind(key.Name.toLower());
        if (set != menuKeys.cend()) (*set)(*this, menu, key.Value, section);
    }

    // Items from three ";"-separated lists; an item's key also becomes the
    // form's hot key, so its command works while the menu is closed.
    const auto makeItems = [&](const char* captionKey, const char* actionKey, const char* keyKey) {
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
            if (!key.isEmpty() && m_form) m_form->AddHotKey(key + u'*' + action);
            ConnectMenuItem(*this, item);
            ++count;
        }
        return count;
    };
    menu->FixedCount = makeItems("caption", "action", "key");
    menu->LastCount = makeItems("last_caption", "last_action", "last_key");

    if (menu->CheckIndex != -1) {
        if (TSkItem* item = menu->ItemAt(menu->CheckIndex)) item->SetMark(true);
    }
}

bool TSkStract::FillHistoryMenu(TSkPopMenu* menu) {
    if (!menu || !(menu->HistoryBack || menu->HistoryPrev || menu->HistoryFull)) return false;
    menu->Clear();
    const QString& source = menu->HistorySource;
    const auto add = [&](const QString& caption, const QString& action) {
        TSkItem* item = menu->AddItem(caption, action, QString());
        ConnectMenuItem(*this, item);
        return item;
    };
    // A page is taken even where a tree has the same name.
    if (THistorySource* page = FindSource(*this, source, QStringLiteral("html"))) {
        const auto addEntry = [&](int i) {
            add(page->HistoryCaption(i),
                QStringLiteral("html_go_history*%1*%2//").arg(source).arg(i) +
                    InsertCommandValue(menu->GlobAction, page->HistoryFile(i), true));
        };
        const int count = page->HistoryCount(), index = page->HistoryIndex();
        if (menu->HistoryBack)
            for (int i = index + 1; i < count; ++i)
                addEntry(i);
        if (menu->HistoryPrev)
            for (int i = 0; i < index && i < count; ++i)
                addEntry(i);
        return true;
    }
    if (THistorySource* tree = FindSource(*this, source, QStringLiteral("tree"))) {
        const auto addEntry = [&](int i) {
            if (!tree->HistoryHasEntry(i)) return static_cast<TSkItem*>(nullptr);
            return add(tree->HistoryCaption(i),
                       QStringLiteral("tree_go_history*%1*%2").arg(source).arg(i));
        };
        const int count = tree->HistoryCount(), index = tree->HistoryIndex();
        if (menu->HistoryBack)
            for (int i = index + 1; i < count; ++i)
                addEntry(i);
        if (menu->HistoryPrev)
            for (int i = 0; i < index && i < count; ++i)
                addEntry(i);
        if (menu->HistoryFull)
            for (int i = 0; i < count; ++i)
                if (TSkItem* item = addEntry(i); item && tree->HistoryIsSelected(i))
                    item->SetMark(true);
    }
    return true;
}
