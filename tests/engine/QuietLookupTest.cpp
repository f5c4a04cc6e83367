// Lookups whose miss is allowed run with the engine's error reports off.
// However they end, an exception included, the reports are afterwards as
// they were: a lookup that fails must not silence every later error.

#include "DispatchFixture.h"
#include "engine/skPopMenu.h"
#include "platform/Registry.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

// An object of the menus' list whose type check, the cast that ends a
// lookup of a menu, throws once while armed: a lookup that fails midway.
class TThrowingLookup : public TTestControl {
public:
    using TTestControl::TTestControl;
    static inline bool Armed = false;

    const QMetaObject* metaObject() const override {
        if (std::exchange(Armed, false)) throw std::runtime_error("the lookup failed");
        return TTestControl::metaObject();
    }
};

// The menus' own type, whose section "thrower" makes a TThrowingLookup.
TSkType MenusWithAThrower() {
    TSkType type = *SkTypes::Find(TSkPopMenu::TypeKeyword);
    type.Create = [create = type.Create](TSkStract& engine, QWidget* parent,
                                         const QString& name) -> QWidget* {
        if (name != QLatin1String("thrower")) return create(engine, parent, name);
        auto* thrower = new TThrowingLookup(parent);
        thrower->setObjectName(name);
        return thrower;
    };
    type.Fill = [fill = type.Fill](TSkStract& engine, QWidget* control, const QString& name) {
        if (name != QLatin1String("thrower")) fill(engine, control, name);
    };
    return type;
}

TSkType StateButtonType() {
    TSkType type = TestControlType("t_state");
    type.Roles = srStateButton;
    return type;
}

TSkType HistorySourceType() {
    TSkType type = TestControlType("t_history");
    type.Roles = srHistorySource;
    return type;
}

} // namespace

class QuietLookupTest : public DispatchFixture {
protected:
    QuietLookupTest() {
        // The favourites of an earlier test in this program are not read back.
        TRegistry().DeleteKey(QStringLiteral("Software\\Velmora\\QuietTest"));
        // Favourite menus, a history menu whose source is missing, state
        // buttons of which one is missing.
        Build("[main]\ntype=form\nreg_dat=Software\\Velmora\\QuietTest\n"
              "but_max=big;gone*small\n"
              "[m1]\ntype=pop_menu\nfavorite=1\nglob_action=open\n"
              "[hist]\ntype=pop_menu\nglob_action=load\nhistory_back=no_source\n"
              "[big]\ntype=t_state\n[small]\ntype=t_state\n[thrower]\ntype=pop_menu\n");
        Engine().FavoriteMenus += QStringLiteral(";no_menu");
        Engine().AddFavorite(QStringLiteral("kept=x"));
    }

    TSkPopMenu& Menu(const QString& name) { return *Engine().GetPopMenu(name); }

    // The quiet operations of the engine, each with a name missing.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"AddFavorite", [this] { Engine().AddFavorite(QStringLiteral("a=y")); }},
        {"DelFavorite", [this] { Engine().DelFavorite(QStringLiteral("x")); }},
        {"FillHistoryMenu", [this] { Engine().FillHistoryMenu(&Menu("hist")); }},
        {"ShowMaxButtons", [this] { Engine().ShowMaxButtons(true); }},
    };

    TScopedType menus{MenusWithAThrower()};
    TScopedType stateButtons{StateButtonType()};
    TScopedType historySources{HistorySourceType()};
};

TEST_F(QuietLookupTest, ALookupThatThrowsLeavesTheReportsAsTheyWereAndLaterMissesAreReported) {
    // The favourites look their menus up by name, the throwing one first.
    Engine().FavoriteMenus.prepend(QStringLiteral("thrower;"));
    int entry = 0;
    const auto next = [&] { return QString::number(++entry); };
    const std::pair<const char*, std::function<void()>> favourites[] = {
        {"AddFavorite",
         [&] {
             TThrowingLookup::Armed = true;
             Engine().AddFavorite(next() + "=v");
         }},
        {"DelFavorite",
         [&] {
             const QString action = next();
             Engine().AddFavorite("d=" + action);
             TThrowingLookup::Armed = true;
             Engine().DelFavorite(action);
         }},
    };
    for (const auto& [name, operation] : favourites) {
        for (const bool before : {true, false}) {
            SCOPED_TRACE(QString("%1, reports %2").arg(name).arg(before).toStdString());
            Engine().ReportErrors = before;
            EXPECT_THROW(operation(), std::runtime_error);
            EXPECT_FALSE(TThrowingLookup::Armed);
            EXPECT_EQ(Engine().ReportErrors, before);
        }
        dialogs.Messages.clear();
        EXPECT_EQ(Engine().GetControl(QStringLiteral("nothing")), nullptr);
        EXPECT_EQ(dialogs.Texts().size(), 0);
        Engine().ReportErrors = true;
        EXPECT_EQ(Engine().GetControl(QStringLiteral("nothing")), nullptr);
        EXPECT_EQ(dialogs.Texts().size(), 1);
    }
    TThrowingLookup::Armed = false;
}

TEST_F(QuietLookupTest, MissesAreNotReportedAndTheReportsEndAsTheyWere) {
    for (const bool before : {true, false}) {
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(QString("%1, reports %2").arg(name).arg(before).toStdString());
            Engine().ReportErrors = before;
            dialogs.Messages.clear();
            operation();
            EXPECT_TRUE(dialogs.Messages.isEmpty());
            EXPECT_EQ(Engine().ReportErrors, before);
        }
    }
    // They did their work all the same.
    EXPECT_TRUE(Get<QWidget>("big")->isVisibleTo(&*form));
    EXPECT_FALSE(Get<QWidget>("small")->isVisibleTo(&*form));
    EXPECT_EQ(Engine().Favorites(), QStringList({"a=y"}));
}

TEST_F(QuietLookupTest, TheGuardEndsWithReportsOnWhenAskedAndLeavesAnEngineThatWent) {
    Engine().ReportErrors = false;
    {
        const TQuietLookup quiet(Engine(), TQuietLookup::TAfter::On);
        EXPECT_FALSE(Engine().ReportErrors);
    }
    EXPECT_TRUE(Engine().ReportErrors);
    // The engine goes while the guard holds it: nothing is written to it.
    TSkStract* engine = &Engine();
    {
        const TQuietLookup quiet(*engine);
        engines.clear();
    }
    EXPECT_TRUE(engines.empty());
}
