// Lookups whose miss is allowed run with the engine's error reports off.
// However they end, an exception included, the reports are afterwards as
// they were: a lookup that fails must not silence every later error.
//
// The failure here is memory refused while reports are off, which only a
// lookup under a quiet guard meets; Qt's containers then throw
// std::bad_alloc. This binary stands its own malloc in front of the C
// library's (or the sanitizer's), so it holds these tests alone.

#include "DispatchFixture.h"
#include "engine/skPopMenu.h"

#include <cerrno>
#include <cstddef>
#include <functional>
#include <new>

namespace {

// While set (on this thread only), the first allocation made while the flag
// it points to is false is refused, once.
thread_local const bool* t_failWhileOff = nullptr;

} // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
// AddressSanitizer's malloc, when the binary runs under it.
void* __interceptor_malloc(std::size_t size) __attribute__((weak));

void* malloc(std::size_t size) {
    if (t_failWhileOff && !*t_failWhileOff) {
        t_failWhileOff = nullptr;
        errno = ENOMEM;
        return nullptr;
    }
    return __interceptor_malloc ? __interceptor_malloc(size) : __libc_malloc(size);
}
}

namespace {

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
        // Favourite menus, a history menu whose source is missing, state
        // buttons of which one is missing.
        Build("[main]\ntype=form\nreg_dat=Software\\Velmora\\QuietTest\n"
              "but_max=big;gone*small\n"
              "[m1]\ntype=pop_menu\nfavorite=1\nglob_action=open\n"
              "[hist]\ntype=pop_menu\nglob_action=load\nhistory_back=no_source\n"
              "[big]\ntype=t_state\n[small]\ntype=t_state\n");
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

    TScopedType stateButtons{StateButtonType()};
    TScopedType historySources{HistorySourceType()};
};

TEST_F(QuietLookupTest, ALookupThatThrowsLeavesTheReportsOnAndLaterMissesAreReported) {
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Engine().ReportErrors);
        t_failWhileOff = &Engine().ReportErrors;
        EXPECT_THROW(operation(), std::bad_alloc);
        t_failWhileOff = nullptr;
        EXPECT_TRUE(Engine().ReportErrors);
        dialogs.Messages.clear();
        EXPECT_EQ(Engine().GetControl(QStringLiteral("nothing")), nullptr);
        EXPECT_EQ(dialogs.Texts().size(), 1);
        Engine().ReportErrors = true;
    }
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
