#include "engine/skTypes.h"

#include "engine/skPopMenu.h"
#include "engine/skUseStract.h"

#include <algorithm>

namespace {

QHash<QString, TSkType>& Table() {
    static QHash<QString, TSkType> table;
    return table;
}

// Keys that units added to types registered elsewhere, by keyword and key;
// they survive the type registering itself again.
QHash<QString, QHash<QString, TKeySetter>>& AddedKeys() {
    static QHash<QString, QHash<QString, TKeySetter>> keys;
    return keys;
}

// Keywords in the order they first registered.
QStringList& Order() {
    static QStringList order;
    return order;
}

void Insert(TSkType type) {
    const QString keyword = type.Keyword.toLower();
    if (!Table().contains(keyword)) Order() << keyword;
    const auto added = AddedKeys().constFind(keyword);
    if (added != AddedKeys().cend())
        for (auto it = added->cbegin(); it != added->cend(); ++it)
            type.Keys.insert(it.key(), it.value());
    Table().insert(keyword, std::move(type));
}

// A keyword that creates nothing and does something else instead.
TSkType SpecialType(const char* keyword,
                    std::function<void(TSkStract&, QWidget*, const QString&)> special) {
    TSkType type;
    type.Keyword = QString::fromLatin1(keyword);
    type.Listed = false;
    type.Special = std::move(special);
    return type;
}

// One line per type keyword; a control class adds its own when it is built.
void RegisterStandardTypes() {
    Insert(SpecialType("none", [](TSkStract&, QWidget*, const QString&) {}));
    Insert(SpecialType("hot_key", [](TSkStract& engine, QWidget*, const QString& name) {
        engine.MakeHotKeys(name);
    }));
    TSkType menu;
    menu.Keyword = TSkPopMenu::TypeKeyword;
    // Owned by the form, inside its frame so that the skin styles it too;
    // placed by the command that opens it.
    menu.Create = [](TSkStract& engine, QWidget* parent, const QString& name) -> QWidget* {
        QWidget* owner = engine.Form() ? engine.Form()->SkinForm : parent;
        auto* popup = new TSkPopMenu(owner);
        popup->setObjectName(name);
        return popup;
    };
    menu.Fill = [](TSkStract& engine, QWidget* control, const QString& name) {
        engine.MakeMenu(static_cast<TSkPopMenu*>(control), name);
    };
    Insert(std::move(menu));
}

void EnsureStandardTypes() {
    static const bool registered = (RegisterStandardTypes(), true);
    Q_UNUSED(registered);
}

} // namespace

namespace SkTypes {

void Register(TSkType type) {
    EnsureStandardTypes();
    Insert(std::move(type));
}

void AddKey(const QString& keyword, const QString& key, TKeySetter setter) {
    EnsureStandardTypes();
    const QString type = keyword.toLower(), name = key.toLower();
    AddedKeys()[type].insert(name, setter);
    const auto it = Table().find(type);
    if (it != Table().end()) it->Keys.insert(name, std::move(setter));
}

const TSkType* Find(const QString& keyword) {
    EnsureStandardTypes();
    const auto it = Table().constFind(keyword.toLower());
    return it == Table().cend() ? nullptr : &it.value();
}

QStringList WithRole(unsigned roles) {
    EnsureStandardTypes();
    QStringList keywords;
    for (const QString& keyword : Order()) {
        const auto it = Table().constFind(keyword);
        if (it != Table().cend() && (it->Roles & roles)) keywords << keyword;
    }
    std::stable_sort(keywords.begin(), keywords.end(), [](const QString& a, const QString& b) {
        return Table().constFind(a)->LookupOrder < Table().constFind(b)->LookupOrder;
    });
    return keywords;
}

} // namespace SkTypes
