// Pop-up menus from structure files: their items, keys, checks and system
// menu, and history menus rebuilt from a source when they open.

#include "engine/skPopMenu.h"
#include "DispatchFixture.h"
#include "engine/skCommandArgs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace {

// Lists each item's ActionText in menu order, fixed and history items alike.
QStringList Actions(const TSkPopMenu& menu) {
    QStringList actions;
    for (int i = 0; i < menu.ItemCount(); ++i)
        actions << menu.ItemAt(i)->ActionText;
    return actions;
}

// Returns the position of the first checked item, or -1 when none is checked.
int CheckedItem(const TSkPopMenu& menu) {
    for (int i = 0; i < menu.ItemCount(); ++i)
        if (menu.ItemAt(i)->isChecked()) return i;
    return -1;
}

// A page or tree of the test: five entries, the current one 2. A page's
// items show the entry and load its file by the menu's action; a tree's
// go to the entry, and a full history lists them all.
class TTestHistory : public QWidget, public TSkControl, public THistorySource {
public:
    TTestHistory(QWidget* parent, bool page) : QWidget(parent), m_page(page) {}
    int Missing = -1;  // an entry whose node is gone
    int Selected = -1; // the selected node's entry
    int HistoryCount() const override { return 5; }
    int HistoryIndex() const override { return 2; }
    QString HistoryCaption(int i) const override { return QStringLiteral("t%1").arg(i); }
    QString HistoryCommand(const QString& name, int i, const QString& action) const override {
        // For a page with the menu action "load", entry 3 gives
        // "html_go_history*pg*3//load*f3.htm", as the history cases expect.
        if (!m_page) return QStringLiteral("tree_go_history*%1*%2").arg(name).arg(i);
        return QStringLiteral("html_go_history*%1*%2//").arg(name).arg(i) +
               InsertCommandValue(action, QStringLiteral("f%1.htm").arg(i), true,
                                  TValueOrigin::Outside);
    }
    // Missing and Selected let a test hide one entry and choose the checked one without a real
    // tree.
    bool HistoryHasEntry(int i) const override { return i != Missing; }
    bool HistoryListsAll() const override { return !m_page; }
    bool HistoryIsSelected(int i) const override { return i == Selected; }

private:
    bool m_page;
};

// Pages are searched before trees.
TSkType HistoryType(const QString& keyword) {
    const bool page = keyword == "html";
    TSkType type;
    type.Keyword = keyword;
    type.Roles = srHistorySource;
    type.LookupOrder = page ? 0 : 1;
    // The lambda captures page by value, so each control it creates keeps its kind after
    // HistoryType returns.
    type.Create = [page](TSkStract&, QWidget* parent, const QString& name) -> QWidget* {
        auto* source = new TTestHistory(parent, page);
        source->setObjectName(name);
        return source;
    };
    return type;
}

// Sends the press straight to the target with no scan code or native key, so only the Qt key and
// modifiers decide the shortcut.
void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, 0, 0, 0);
    QApplication::sendEvent(target, &event);
}

} // namespace

class PopMenuTest : public DispatchFixture {
protected:
    // Looks the menu up by name in the engine of the last Build, "m" unless another name is given.
    TSkPopMenu& Menu(const QString& name = "m") {
        TSkPopMenu* menu = Engine().GetPopMenu(name);
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
};

// Captions split at ';' and fix the item count. Actions pair with captions by position: extra ones
// are dropped, and missing ones take glob_action or stay empty. check picks an item by position,
// and a position past the end checks nothing. length cuts a caption to 10 characters counting the
// dots, so seven letters are followed by "...". last_caption items follow the fixed ones and are
// counted in LastCount.
TEST_F(PopMenuTest, MakeMenuFillsItemsFromItsSection) {
    const struct {
        const char* Keys;
        QStringList Captions, Actions;
        int Fixed, Last, Checked;
    } cases[] = {
        {"caption=a;b;c\naction=x;y\nglob_action=g", {"a", "b", "c"}, {"x", "y", "g"}, 3, 0, -1},
        {"caption=a;b;c\naction=x;y", {"a", "b", "c"}, {"x", "y", ""}, 3, 0, -1},
        {"caption=a\naction=x;y;z", {"a"}, {"x"}, 1, 0, -1},
        {"glob_action=g", {}, {}, 0, 0, -1},
        {"caption=a;b\naction=x;y\ncheck=0", {"a", "b"}, {"x", "y"}, 2, 0, 0},
        {"caption=a;b\naction=x;y\ncheck=2", {"a", "b"}, {"x", "y"}, 2, 0, -1},
        {"caption=Длинное название пункта\naction=x\nlength=10", {"Длинное..."}, {"x"}, 1, 0, -1},
        {"caption=a\naction=x\nlast_caption=y;z\nlast_action=q\nglob_action=g",
         {"a", "y", "z"},
         {"x", "q", "g"},
         1,
         2,
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        // Drops the previous case's engines so that Menu finds this case's menu.
        engines.clear();
        Build(QStringLiteral("[main]\ntype=form\n[m]\ntype=pop_menu\n") + c.Keys + u'\n');
        const TSkPopMenu& menu = Menu();
        EXPECT_EQ(MenuCaptions(menu), c.Captions);
        EXPECT_EQ(Actions(menu), c.Actions);
        EXPECT_EQ(menu.FixedCount, c.Fixed);
        EXPECT_EQ(menu.LastCount, c.Last);
        EXPECT_EQ(CheckedItem(menu), c.Checked);
        EXPECT_TRUE(dialogs.Messages.isEmpty());
    }
}

// Each case lacks caption or action; the menu gets no items and a single message names the keys it
// needs.
TEST_F(PopMenuTest, AMenuWithoutItsKeysSaysWhatItNeedsAndStaysEmpty) {
    for (const char* keys : {"caption=a", "action=x", "key=F2\nlength=3"}) {
        SCOPED_TRACE(keys);
        engines.clear();
        dialogs.Messages.clear();
        Build(QStringLiteral("[main]\ntype=form\n[m]\ntype=pop_menu\n") + keys + u'\n');
        EXPECT_EQ(Menu().ItemCount(), 0);
        EXPECT_EQ(
            dialogs.Texts(),
            QStringList({"Для меню m надо указать все параметры:\r\nCaption, Action и можно Key"}));
    }
}

// The item shows its key after a tab but has no QAction shortcut. Ctrl+F2 on the form therefore
// runs the command once, through the form's hot keys, and triggering the item runs its own command
// once.
TEST_F(PopMenuTest, AnItemsKeyRunsItsCommandOnceFromTheFormAndTheItemOnceFromTheMenu) {
    Build("[main]\ntype=form\n[m]\ntype=pop_menu\ncaption=a;b\naction=t_note*a;t_note*b\n"
          "key=Ctrl+F2\n");
    TSkPopMenu& menu = Menu();
    EXPECT_EQ(menu.ItemAt(0)->text(), "a\tCtrl+F2");
    EXPECT_TRUE(menu.ItemAt(0)->shortcut().isEmpty()); // the menu never fires it itself
    Press(form.get(), Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(Notes(), QStringList({"a|"}));
    menu.ItemAt(1)->trigger();
    EXPECT_EQ(Notes(), QStringList({"a|", "b|"}));
}

// A later structure file whose menu has menu_system=0 puts the form's own SystemMenu back as the
// link.
TEST_F(PopMenuTest, MenuSystemLinksTheCaptionsIconAndALaterMenuLinksItBack) {
    Build("[main]\ntype=form\n[m]\ntype=pop_menu\nglob_action=g\nmenu_system=1\n");
    EXPECT_EQ(form->SkinForm->SystemMenuLink(), &Menu());
    Build("[main2]\ntype=form\n[m2]\ntype=pop_menu\nglob_action=g\nmenu_system=0\n", "second.txt");
    EXPECT_EQ(form->SkinForm->SystemMenuLink(), form->SystemMenu);
}

// check must be a number. "first" throws EConvertError out of Build, and afterwards the engine
// holds no objects, not even [b], which follows the menu.
TEST_F(PopMenuTest, ABadNumberEndsTheMenusBuild) {
    // The conversion error ends the build at the menu (the program's handler swallows it).
    EXPECT_THROW(Build("[main]\ntype=form\n[m]\ntype=pop_menu\ncaption=a\naction=x\ncheck=first\n"
                       "[b]\ntype=t_ctl\n"),
                 EConvertError);
    EXPECT_EQ(Engine().AllObjects().Count(), 0);
}

// With five entries and the current one at 2, back lists 3 and 4 and prev lists 0 and 1, with back
// first when both are asked for. The tree hides entry 1, so its prev holds only 0, and its full
// list holds 0, 2, 3 and 4 with the selected entry 2 checked at position 1. A page gives no full
// history and an unknown name gives nothing, with no message either way. The expected lists hold
// only history items.
TEST_F(PopMenuTest, HistoryMenusShowTheSourcesEntriesWhenTheyOpen) {
    const TScopedType pages(HistoryType("html"));
    const TScopedType trees(HistoryType("tree"));
    const struct {
        const char* Keys;
        QStringList Actions;
        int Checked;
    } cases[] = {
        {"history_back=pg",
         {"html_go_history*pg*3//load*f3.htm", "html_go_history*pg*4//load*f4.htm"},
         -1},
        {"history_prev=pg",
         {"html_go_history*pg*0//load*f0.htm", "html_go_history*pg*1//load*f1.htm"},
         -1},
        {"history_back=pg\nhistory_prev=pg",
         {"html_go_history*pg*3//load*f3.htm", "html_go_history*pg*4//load*f4.htm",
          "html_go_history*pg*0//load*f0.htm", "html_go_history*pg*1//load*f1.htm"},
         -1},
        {"history_full=pg", {}, -1},
        {"history_back=tr\nhistory_prev=tr",
         {"tree_go_history*tr*3", "tree_go_history*tr*4", "tree_go_history*tr*0"},
         -1},
        {"history_full=tr",
         {"tree_go_history*tr*0", "tree_go_history*tr*2", "tree_go_history*tr*3",
          "tree_go_history*tr*4"},
         1},
        {"history_back=nothing", {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        engines.clear();
        Build(QStringLiteral("[main]\ntype=form\n[m]\ntype=pop_menu\ncaption=fixed\naction=x\n"
                             "glob_action=load\n") +
              c.Keys + "\n[pg]\ntype=html\n[tr]\ntype=tree\n");
        // Set after Build, so these values only count when the menu is filled on opening.
        auto* tree = dynamic_cast<TTestHistory*>(Engine().GetControl("tr"));
        tree->Missing = 1;
        tree->Selected = 2;
        EXPECT_EQ(Menu().ItemCount(), 1); // the fixed item, until it opens
        Engine().ExecCommand("menu_show*m");
        EXPECT_EQ(Actions(Menu()), c.Actions);
        EXPECT_EQ(CheckedItem(Menu()), c.Checked);
        EXPECT_TRUE(dialogs.Messages.isEmpty());
        Menu().hide();
    }
}

TEST_F(PopMenuTest, AHistoryItemRefillingItsOwnMenuOutlivesItsClick) {
    const TScopedType pages(HistoryType("html"));
    Build("[main]\ntype=form\n[m]\ntype=pop_menu\nglob_action=g\nhistory_back=pg\n"
          "[pg]\ntype=html\n");
    Engine().ExecCommand("menu_show*m");
    // Makes every action through the host reopen the menu, so clicking an item refills the menu
    // that holds it.
    Engine().OnAction = [this](RHelpAction&) { Engine().ExecCommand("menu_show*m"); };
    ASSERT_EQ(Menu().ItemCount(), 2);
    // Its command (through the host) opens the menu again, which is emptied and refilled.
    QPointer<TSkItem> first = Menu().ItemAt(0);
    // The refill replaces the item inside its own trigger. The QPointer shows the item is deleted
    // later, not at once: it is gone only once deferred deletions are run.
    first->trigger();
    EXPECT_EQ(Menu().ItemCount(), 2);
    EXPECT_NE(Menu().ItemAt(0), first.data());
    EXPECT_FALSE(first.isNull()); // still alive until the event is over
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    Menu().hide();
}

// Sets a theme whose menu background is red with no border, opens the menu and reads a pixel near
// its lower right corner to see that the form's sheet reached the menu.
TEST_F(PopMenuTest, TheFormsSkinStylesItsMenus) {
    Build("[main]\ntype=form\n[m]\ntype=pop_menu\ncaption=a\naction=x\n");
    form->SkinForm->SetThemeLink("QMenu { background: #ff0000; border: none; }");
    Menu().popup(QPoint(0, 0));
    const QImage picture = Menu().grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() - 2), QColor(255, 0, 0));
    Menu().hide();
}

// Cases that end with no items do not show the menu; in every case the command chained after
// menu_show still runs.
TEST_F(PopMenuTest, AnEmptyMenuDoesNotOpen) {
    const TScopedType pages(HistoryType("html"));
    const struct {
        const char* Keys;
        bool Opens;
    } cases[] = {
        {"glob_action=g", false},
        {"glob_action=g\nhistory_back=nothing", false},
        {"caption=a\naction=x\nhistory_full=pg", false}, // a page has no full history
        {"glob_action=g\nhistory_back=pg", true},
        {"caption=a\naction=x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        engines.clear();
        Build(QStringLiteral("[main]\ntype=form\n[m]\ntype=pop_menu\n") + c.Keys +
              "\n[pg]\ntype=html\n");
        Engine().ExecCommand("menu_show*m//t_note*after");
        EXPECT_EQ(Menu().isVisible(), c.Opens);
        EXPECT_EQ(Notes(), QStringList({"after|"}));
        Notes().clear();
        Menu().hide();
    }
}

// Item 0 starts checked. Choosing it by mouse, or triggering item 1, neither moves the mark nor
// makes item 1 checkable. The history menu then lists all five tree entries with entry 3 checked
// at position 3, and triggering that item keeps the mark.
TEST_F(PopMenuTest, ChoosingAnItemLeavesTheCheckMarkWhereItWas) {
    const TScopedType trees(HistoryType("tree"));
    Build("[main]\ntype=form\n[m]\ntype=pop_menu\ncaption=a;b\naction=t_note*a;t_note*b\n"
          "check=0\n[h]\ntype=pop_menu\nglob_action=g\nhistory_full=tr\n[tr]\ntype=tree\n");
    TSkPopMenu& menu = Menu();
    form->show();
    menu.popup(QPoint(10, 10));
    // Chosen by the mouse, as the user does.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.ItemAt(0)).center());
    EXPECT_EQ(CheckedItem(menu), 0);
    menu.ItemAt(1)->trigger();
    EXPECT_EQ(Notes(), QStringList({"a|", "b|"}));
    EXPECT_EQ(CheckedItem(menu), 0);
    EXPECT_FALSE(menu.ItemAt(1)->isCheckable());

    dynamic_cast<TTestHistory*>(Engine().GetControl("tr"))->Selected = 3;
    Engine().ExecCommand("menu_show*h");
    TSkPopMenu& history = Menu("h");
    ASSERT_EQ(CheckedItem(history), 3);
    history.ItemAt(3)->trigger();
    EXPECT_EQ(CheckedItem(history), 3);
    history.hide();
}
