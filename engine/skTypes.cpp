#include "engine/skTypes.h"

#include "engine/skPopMenu.h"
#include "engine/skUseStract.h"

namespace {

QHash<QString, TSkType>& Table() {
    static QHash<QString, TSkType> table;
    return table;
}

void Insert(TSkType type) {
    const QString keyword = type.Keyword.toLower();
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

const TSkType* Find(const QString& keyword) {
    EnsureStandardTypes();
    const auto it = Table().constFind(keyword.toLower());
    return it == Table().cend() ? nullptr : &it.value();
}

} // namespace SkTypes
