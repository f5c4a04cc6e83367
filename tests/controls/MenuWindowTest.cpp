// One window with every kind of pop-up menu, driven by clicks and keys: a
// button's menu of fixed, favourite and closing items, a system menu, a
// history menu over a tree, hot keys, a splash screen with a
// bar, and what the window keeps between two runs.

#include "controls/skButton.h"
#include "controls/skControls.h"
#include "controls/skTreeView.h"
#include "engine/DispatchFixture.h"
#include "engine/skPopMenu.h"
#include "engine/skSplash.h"
#include "platform/Registry.h"
#include "platform/Win1251.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTest>

namespace {

const char* kWindow =
    "[main]\ntype=form\nwidth=500\nheight=400\nreg_dat=Software\\Velmora\\Window\nsave_pos=1\n"
    "splash=pics\\splash.png*10\nsplash_close_auto=0\n"
    "[m]\ntype=pop_menu\nfavorite=1\nglob_action=open_node\ncaption=Открыть;Сохранить\n"
    "action=open*1;save*1\nkey=F5\nlast_caption=Закрыть\nlast_action=quit*1\n"
    "[sys]\ntype=pop_menu\nmenu_system=1\ncaption=О программе\naction=about*1\n"
    "[hist]\ntype=pop_menu\nglob_action=nil\nhistory_back=tr\nhistory_prev=tr\n"
    "[keys]\ntype=hot_key\nk1=F6*hot*1\n"
    "[btn]\ntype=button\ncaption=Меню\nleft=20\ntop=30\nwidth=90\nheight=25\naction=menu_show*m\n"
    "[back]\ntype=button\ncaption=Назад\nleft=120\ntop=30\nwidth=90\nheight=25\n"
    "action=menu_show*hist\n"
    "[tr]\ntype=tree\nleft=20\ntop=70\nwidth=200\nheight=200\naction=go\nload=chapters.txt\n";

// The key goes where the keyboard would deliver it: the focused control.
void Press(QWidget* window, int key) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, 0, 0, 0);
    QApplication::sendEvent(target, &event);
}

QStringList Captions(const TSkPopMenu& menu) {
    QStringList captions;
    for (int i = 0; i < menu.ItemCount(); ++i)
        captions << menu.ItemAt(i)->text();
    return captions;
}

class MenuWindowTest : public StractTest {
protected:
    MenuWindowTest() {
        RegisterSkControls();
        TRegistry().DeleteKey("Software\\Velmora\\Window");
        fx.WriteFile("pics/splash.png", PictureBytes(QSize(120, 60), Qt::darkCyan, "PNG"));
        fx.WriteFile("chapters.txt", Win1251::Encode("Глава 0;c0\r\nГлава 1;c1\r\nГлава 2;c2\r\n"));
    }
};

} // namespace

TEST_F(MenuWindowTest, MenusKeysFavouritesAndThePlaceWorkAndSurviveARebuild) {
    Build(kWindow);
    // Left open, the splash shows its bar full once the window is built, and
    // goes when clicked.
    TSkSplash* splash = Engine().SplashWindow();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->Bar(), nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->Bar()->value(), 100);
    QTest::mouseClick(splash, Qt::LeftButton);
    EXPECT_FALSE(splash->isVisible());

    form->setGeometry(60, 50, 520, 420);
    form->show();
    TSkPopMenu* menu = Engine().GetPopMenu("m");
    ASSERT_NE(menu, nullptr);

    // The button opens its menu right under itself.
    auto* btn = Widget("btn");
    QTest::mouseClick(qobject_cast<QAbstractButton*>(btn), Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), btn->mapToGlobal(QPoint(0, btn->height())));
    menu->ItemAt(1)->trigger();
    menu->hide();
    // The item's key and the hot_key section work with the menu closed.
    Press(form.get(), Qt::Key_F5);
    Press(form.get(), Qt::Key_F6);
    EXPECT_EQ(hostCommands, QStringList({"save*1", "open*1", "hot*1"}));

    EXPECT_EQ(form->SkinForm->SystemMenuLink(), Engine().GetPopMenu("sys"));

    // The history menu shows the tree's entries, older first.
    auto* tree = qobject_cast<TSkTree*>(Widget("tr"));
    ASSERT_NE(tree, nullptr);
    for (int i = 0; i < 3; ++i)
        tree->setCurrentItem(tree->topLevelItem(i));
    Engine().ExecCommand("tree_back*tr");
    EXPECT_EQ(hostCommands.last(), "go*c1");
    TSkPopMenu* hist = Engine().GetPopMenu("hist");
    QTest::mouseClick(qobject_cast<QAbstractButton*>(Widget("back")), Qt::LeftButton);
    EXPECT_EQ(Captions(*hist), QStringList({"Глава 0", "Глава 2"}));
    hist->ItemAt(0)->trigger();
    EXPECT_EQ(hostCommands.last(), "go*c0");
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    hist->hide();

    // Favourites go between the fixed and the closing items.
    Engine().AddFavorite("Глава 7=tree*7");
    Engine().AddFavorite("Глава 9=tree*9");
    EXPECT_EQ(Captions(*menu),
              QStringList({"Открыть\tF5", "Сохранить", "Глава 9", "Глава 7", "Закрыть"}));
    menu->ItemAt(3)->trigger();
    // No tree of the window writes "tree*7": a stored entry it is not is one
    // value, and its "*" adds no argument.
    EXPECT_EQ(hostCommands.last(), "open_node*tree");

    engines.clear();
    form->setGeometry(0, 0, 100, 100);
    Build(kWindow);
    EXPECT_EQ(form->geometry(), QRect(60, 50, 520, 420));
    EXPECT_EQ(Captions(*Engine().GetPopMenu("m")),
              QStringList({"Открыть\tF5", "Сохранить", "Глава 9", "Глава 7", "Закрыть"}));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}
