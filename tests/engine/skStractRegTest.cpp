// What a structure keeps in the registry: favourites with their menus, and
// the window position of its form.

#include "DispatchFixture.h"
#include "engine/skPopMenu.h"
#include "platform/Registry.h"
#include "support/LogCapture.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Reads the values prefix0 through prefix20 that exist and returns them as "n=value" in numeric
// order, so gaps in the numbering show. If the key is absent, it returns an empty list.
QStringList RegValues(const QString& key, const QString& prefix) {
    TRegistry registry;
    QStringList values;
    if (!registry.OpenKey(key, false)) return values;
    for (int n = 0; n <= 20; ++n)
        if (registry.ValueExists(prefix + QString::number(n)))
            values << QString::number(n) + u'=' + registry.ReadString(prefix + QString::number(n));
    return values;
}

// Deleting the key first leaves only the given values. Each line splits at its first "=", so
// "favorite_0=a=1" stores the value "a=1" under the name favorite_0.
void WriteRegValues(const QString& key, const QStringList& nameValues) {
    TRegistry registry;
    registry.DeleteKey(key);
    registry.OpenKey(key, true);
    for (const QString& line : nameValues) {
        const qsizetype p = line.indexOf(u'=');
        registry.WriteString(line.left(p), line.mid(p + 1));
    }
    registry.CloseKey();
}

} // namespace

class FavoritesTest : public DispatchFixture {
protected:
    // Two favourite menus, each with a fixed and a closing item.
    TSkStract& BuildFavorites(const QString& regDat = "Software\\Velmora\\Test",
                              const QString& extra = {}) {
        // m1 holds a fixed item and a closing last item around its favourites; m2 holds favourites
        // only.
        return Build("[main]\ntype=form\nreg_dat=" + regDat +
                     "\n[m1]\ntype=pop_menu\nfavorite=1\nglob_action=open\ncaption=fixed\n"
                     "action=open*fixed\nlast_caption=close\nlast_action=form_close*1\n"
                     "[m2]\ntype=pop_menu\nfavorite=1\nglob_action=go*insert\n" +
                     extra);
    }
    TSkPopMenu& Menu(const QString& name) { return *Engine().GetPopMenu(name); }
    // Clearing the test key gives each test an empty favourites list.
    void SetUp() override { TRegistry().DeleteKey("Software\\Velmora\\Test"); }
};

// Twenty-one entries are added and the oldest, n0, drops out. The list runs newest first, and m1
// holds fixed + 20 entries + close = 22 items.
TEST_F(FavoritesTest, TheTwentyNewestStayInTheListAndInEveryMenu) {
    BuildFavorites();
    for (int i = 0; i < 21; ++i)
        Engine().AddFavorite(QStringLiteral("n%1=tree*%1").arg(i));
    ASSERT_EQ(Engine().Favorites().size(), 20);
    EXPECT_EQ(Engine().Favorites().first(), "n20=tree*20");
    EXPECT_EQ(Engine().Favorites().last(), "n1=tree*1");
    const QStringList m1 = MenuCaptions(Menu("m1"));
    ASSERT_EQ(m1.size(), 22);
    EXPECT_EQ(m1.first(), "fixed");
    EXPECT_EQ(m1[1], "n20");
    EXPECT_EQ(m1[20], "n1");
    EXPECT_EQ(m1.last(), "close");
    // A stored entry is one value: its "*" adds no argument.
    EXPECT_EQ(Menu("m1").ItemAt(1)->ActionText, "open*tree");
    const QStringList m2 = MenuCaptions(Menu("m2"));
    ASSERT_EQ(m2.size(), 20);
    EXPECT_EQ(m2.first(), "n20");
    EXPECT_EQ(Menu("m2").ItemAt(0)->ActionText, "go*tree");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(FavoritesTest, EntriesReplaceOnlyWhatTheyEqual) {
    const struct {
        QStringList Added;
        QStringList List, M1;
    } cases[] = {
        // Same action, another caption: the older one goes from list and menu.
        {{"A=x", "B=x"}, {"B=x"}, {"fixed", "B", "close"}},
        // An action equal to a fixed item's takes that item out.
        {{"F=fixed"}, {"F=fixed"}, {"F", "close"}},
        // Equal ignoring case: refused.
        {{"Глава=tree*1", "глава=TREE*1"}, {"Глава=tree*1"}, {"fixed", "Глава", "close"}},
        // A part of a stored entry is an entry of its own.
        {{"Глава=tree*12", "Глава=tree*1"},
         {"Глава=tree*1", "Глава=tree*12"},
         {"fixed", "Глава", "Глава", "close"}},
        {{"no equals sign"}, {"no equals sign"}, {"fixed", "no equals sign", "close"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Added.join(u',').toStdString());
        // Freeing the engine and clearing the key keep one case's entries out of the next.
        engines.clear();
        TRegistry().DeleteKey("Software\\Velmora\\Test");
        BuildFavorites();
        for (const QString& entry : c.Added)
            Engine().AddFavorite(entry);
        EXPECT_EQ(Engine().Favorites(), c.List);
        EXPECT_EQ(MenuCaptions(Menu("m1")), c.M1);
    }
}

// Deletion matches the whole action, so "tree*1" removes only its own entry. m1 keeps fixed,
// "tree*12" and close, which makes 3 items.
TEST_F(FavoritesTest, DeletingNodeOneLeavesNodeTwelveInListAndMenus) {
    BuildFavorites();
    Engine().AddFavorite("Глава=tree*12");
    Engine().AddFavorite("Глава=tree*1");
    Engine().ExecCommand("menu_del_favore*tree*1");
    EXPECT_EQ(Engine().Favorites(), QStringList({"Глава=tree*12"}));
    EXPECT_EQ(Menu("m1").ItemAt(1)->Favorite, "tree*12");
    EXPECT_EQ(Menu("m1").ItemCount(), 3);
    EXPECT_EQ(Menu("m2").ItemCount(), 1);
    EXPECT_EQ(Menu("m2").ItemAt(0)->Favorite, "tree*12");
}

// With glob_action "nil", an item runs the entry's own action. "Same=T_NOTE" equals the fixed
// item's action ignoring case, so it gets no item. Args and More each give one log line. All four
// entries stay in the list.
TEST_F(FavoritesTest, ANilMenuRunsTheActionPartAndSkipsOneItHolds) {
    Build("[main]\ntype=form\nreg_dat=Software\\Velmora\\Test\n[m]\ntype=pop_menu\nfavorite=1\n"
          "glob_action=nil\ncaption=fixed\naction=t_note\n");
    const TLogCapture log;
    Engine().AddFavorite("Same=T_NOTE");
    Engine().AddFavorite("Other=t_host");
    // A stored entry is one value: one that would run with arguments, or
    // as more commands, gets no item and stays in the list.
    Engine().AddFavorite("Args=t_note*y");
    Engine().AddFavorite("More=t_host//t_note");
    EXPECT_EQ(MenuCaptions(Menu("m")), QStringList({"fixed", "Other"}));
    EXPECT_EQ(Engine().Favorites(),
              QStringList({"More=t_host//t_note", "Args=t_note*y", "Other=t_host", "Same=T_NOTE"}));
    EXPECT_EQ(log.With("not put into menu \"m\": its action is more than one value").size(), 2);
    Menu("m").ItemAt(1)->trigger();
    EXPECT_EQ(hostCommands, QStringList({"t_host"}));
    // Triggering "Other" ran only the host command; t_note never ran.
    EXPECT_TRUE(Notes().isEmpty());
}

// The missing reg_dat is reported at build time; m's missing glob_action is reported when an entry
// is added; n, which comes after m, gets no item.
TEST_F(FavoritesTest, WhatIsMissingIsReportedAndTheEntryStays) {
    // A menu without glob_action stops the menus after it.
    Build("[main]\ntype=form\n[m]\ntype=pop_menu\nfavorite=1\ncaption=a\naction=b\n"
          "[n]\ntype=pop_menu\nfavorite=1\nglob_action=g\n");
    EXPECT_EQ(dialogs.Texts(), QStringList({"struct_main.txt\r\nReadFavorite. Укажите путь в "
                                            "реестре (reg_dat для form)"}));
    dialogs.Messages.clear();
    Engine().AddFavorite("A=x");
    EXPECT_EQ(Engine().Favorites(), QStringList({"A=x"}));
    EXPECT_EQ(Menu("n").ItemCount(), 0);
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_EQ(dialogs.Texts()[0], "struct_main.txt\r\nm.AddFavorite. Пропишите в меню glob_action "
                                  "для работы избранного");
    dialogs.Messages.clear();
    // Without reg_dat the engine reports once as it goes, not once per entry.
    Engine().AddFavorite("B=y");
    // Freeing the engine gives the single WriteReg report for the missing reg_dat.
    engines.clear();
    EXPECT_EQ(dialogs.Texts(), QStringList({"struct_main.txt\r\nm.AddFavorite. Пропишите в меню "
                                            "glob_action для работы избранного",
                                            "struct_main.txt\r\nWriteReg. Укажите путь в реестре "
                                            "(reg_dat для form)"}));
    dialogs.Messages.clear();
    // This structure names no menu with favorite=1, so adding an entry is reported instead.
    Build("[main]\ntype=form\n[m]\ntype=pop_menu\nglob_action=g\n");
    Engine().AddFavorite("A=x");
    EXPECT_EQ(dialogs.Texts(), QStringList({"struct_main.txt\r\nAddFavorite. Укажите меню которое "
                                            "хранит избранное (favorite)"}));
}

TEST_F(FavoritesTest, AFavoriteItemThatDeletesItselfOutlivesItsClick) {
    Build("[main]\ntype=form\nreg_dat=Software\\Velmora\\Test\n[m]\ntype=pop_menu\nfavorite=1\n"
          "glob_action=menu_del_favore\n");
    Engine().AddFavorite("Глава=page3.htm");
    // The action is glob_action followed by the entry's value, after "*".
    QPointer<TSkItem> item = Menu("m").ItemAt(0);
    ASSERT_EQ(item->ActionText, "menu_del_favore*page3.htm");
    item->trigger();
    EXPECT_TRUE(Engine().Favorites().isEmpty());
    EXPECT_EQ(Menu("m").ItemCount(), 0);
    // The item still exists after its own click and is deleted only when the posted deferred
    // deletions run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(item.isNull());
}

TEST_F(FavoritesTest, FavoritesSurviveTheEngineAndStaleValuesGo) {
    const QString key = "Software\\Velmora\\Test";
    // A value with ";", "," and a second "=", to show it comes back from the registry whole, as a
    // single entry.
    const QString odd = "Глава; один, два=tree*1=x";
    const struct {
        QStringList Stored;
        int Deleted;
        QStringList After;
        int ReadBack; // equal entries are read once
    } cases[] = {
        {{"favorite_0=a=1", "favorite_1=b=2", "favorite_2=c=3", "favorite_3=d=4", "favorite_4=e=5"},
         2,
         {"0=c=3", "1=d=4", "2=e=5"},
         3},
        // The value after the list is missing: nothing is deleted.
        {{"favorite_0=a=1", "favorite_1=b=2", "favorite_2=c=3", "favorite_4=e=5", "favorite_5="},
         1,
         {"0=b=2", "1=c=3", "2=e=5", "4=e=5", "5="},
         3},
        {{"favorite_0=" + odd, "favorite_20=old=20"}, 0, {"0=" + odd, "1=old=20", "20=old=20"}, 2},
    };
    // In the first case, five entries with two deleted are renumbered from 0, and favorite_3 and
    // favorite_4 go. In the second, favorite_3 is missing, so nothing is deleted and favorite_4
    // and favorite_5 stay.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored.join(u',').toStdString());
        engines.clear();
        WriteRegValues(key, c.Stored);
        BuildFavorites(key);
        for (int i = 0; i < c.Deleted; ++i)
            Engine().DelFavorite(Engine().Favorites().first().section(u'=', 1));
        engines.clear();
        EXPECT_EQ(RegValues(key, "favorite_"), c.After);
        BuildFavorites(key);
        EXPECT_EQ(Engine().Favorites().size(), c.ReadBack);
        // Only the case with the odd value reads back two entries, and that value comes first.
        if (c.ReadBack == 2) {
            EXPECT_EQ(Engine().Favorites().first(), odd);
        }
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

class PositionTest : public DispatchFixture {
protected:
    void SetUp() override { TRegistry().DeleteKey(Key); }
    TSkStract& BuildSaved() {
        return Build("[main]\ntype=form\nsave_pos=1\nreg_dat=" + Key + "\n[b]\ntype=t_ctl\n");
    }
    const QString Key = "Software\\Velmora\\Pos";
};

// The geometry (40, 30, 320, 240) is stored as "30;40;320;240;0", top before left. A maximised
// window stores 1 at the end but keeps its normal bounds.
TEST_F(PositionTest, ThePositionSurvivesTheEngineAndAMaximisedWindowKeepsItsNormalBounds) {
    BuildSaved();
    form->setGeometry(40, 30, 320, 240);
    engines.clear();
    // pos_form has no number after its name, so RegValues finds none of its names.
    EXPECT_EQ(RegValues(Key, "pos_form"), QStringList()); // no numbered values
    TRegistry registry;
    registry.OpenKey(Key, false);
    EXPECT_EQ(registry.ReadString("pos_form"), "30;40;320;240;0");
    registry.CloseKey();

    form->setGeometry(0, 0, 100, 100);
    BuildSaved();
    EXPECT_EQ(form->geometry(), QRect(40, 30, 320, 240));
    form->show();
    form->SkinForm->SetWindowState(kwsMaximized);
    engines.clear();
    registry.OpenKey(Key, false);
    EXPECT_EQ(registry.ReadString("pos_form"), "30;40;320;240;1");
    registry.CloseKey();

    form->hide();
    form->SkinForm->SetWindowState(kwsNormal);
    BuildSaved();
    // The stored 1 brings the window back maximised, and its normal size is still 320 x 240.
    EXPECT_EQ(form->SkinForm->WindowState(), kwsMaximized);
    form->SkinForm->SetWindowState(kwsNormal);
    EXPECT_EQ(form->size(), QSize(320, 240));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// "100;50;…" places the window at x 50 and y 100. Text, too few fields, a last field of "yes", or
// a width too large for an int leave the start geometry. A size larger than the screen takes the
// available area, and unusable sizes take the structure's size at the stored place.
TEST_F(PositionTest, StoredValuesThatDoNotFitNeverStopTheBuild) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect start(10, 20, 300, 200);
    const struct {
        QString Value;
        QRect Expected;
    } cases[] = {
        {"100;50;300;200;0", QRect(50, 100, 300, 200)},
        {"-5000;-5000;300;200;0", QRect(QPoint(), QSize(300, 200))}, // centred
        {"a;b;c;d;0", start},
        {"1;2;3", start},
        {"1;2;300;200;yes", start},
        {"0;0;99999999999;200;0", start},
        {"0;0;99999999;99999999;0", QRect(QPoint(0, 0), area.size())},
        // Sizes nobody can use the window at: the structure's size, at the stored place.
        {"0;0;0;-7;0", QRect(QPoint(0, 0), start.size())},
        {"10;10;-500;-300;0", QRect(QPoint(10, 10), start.size())},
        {"10;10;99;400;0", QRect(QPoint(10, 10), start.size())},
        {"10;10;100;100;0", QRect(10, 10, 100, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value.toStdString());
        engines.clear();
        WriteRegValues(Key, {"pos_form=" + c.Value});
        form->setGeometry(start);
        BuildSaved();
        QRect expected = c.Expected;
        // The off-screen case expects the window centred on the available area of the screen the
        // test runs on.
        if (c.Value.startsWith("-5000")) expected.moveCenter(area.center());
        EXPECT_EQ(form->geometry(), expected);
        // The build reached its end: the window paints and follows a resize.
        EXPECT_TRUE(form->updatesEnabled());
        // The resize handler is only set once the build reaches its end.
        ASSERT_NE(form->OnFormSize, nullptr);
        form->show();
        form->resize(250, 180);
        EXPECT_EQ(form->size(), QSize(250, 180));
        EXPECT_FALSE(form->grab().isNull());
        form->hide();
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// check=x throws after favorite=1 was read, so a favourite menu that was never made stays named;
// adding an entry skips it with no report.
TEST_F(FavoritesTest, AFavouriteMenuLeftUnmadeIsSkipped) {
    // The bad number ends the build after the menu named itself a favourite menu.
    EXPECT_THROW(Build("[main]\ntype=form\n[a]\ntype=pop_menu\nfavorite=1\ncheck=x\n"
                       "glob_action=g\n"),
                 EConvertError);
    // Set by hand so that the missing reg_dat is not reported.
    Engine().RegDat = "Software\\Velmora\\Test";
    Engine().AddFavorite("A=x");
    EXPECT_EQ(Engine().Favorites(), QStringList({"A=x"}));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(PositionTest, AnEngineFreedFromInsideACommandStillWritesWhatItKeeps) {
    Build("[main]\ntype=form\nsave_pos=1\nreg_dat=" + Key +
          "\n[m]\ntype=pop_menu\nfavorite=1\nglob_action=g\n");
    form->setGeometry(40, 30, 320, 240);
    Engine().AddFavorite("A=x");
    // The engine is freed from within its own command, and the registry is read only after the
    // posted deletions run, so the write on freeing is what the test checks.
    Engine().OnAction = [this](RHelpAction&) { engines.clear(); };
    Engine().ExecCommand("t_note*1//bye");
    ASSERT_TRUE(engines.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TRegistry registry;
    registry.OpenKey(Key, false);
    EXPECT_EQ(registry.ReadString("pos_form"), "30;40;320;240;0");
    EXPECT_EQ(registry.ReadString("favorite_0"), "A=x");
}
