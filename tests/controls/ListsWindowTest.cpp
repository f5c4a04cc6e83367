// One window with every list control, built from one structure file and
// driven as a user would: a tree with icons, its next/previous buttons and its
// history and favourite menus, a check-box tree and a combo box. Favourites
// made from both trees are kept across a rebuild of the engine.

#include "archive/gPack.h"
#include "controls/skButton.h"
#include "controls/skComboBox.h"
#include "controls/skControls.h"
#include "controls/skListBox.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "engine/skPopMenu.h"
#include "platform/Registry.h"
#include "platform/Win1251.h"
#include "support/LogCapture.h"
#include "support/StractFixture.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Deleted before and after each test, so favourites stored in the registry by one run reach a
// rebuild only within the same test.
const char* kRegKey = "Software\\Velmora\\ListsWindow";

// hist lists tr's history, and fav holds favourites whose commands get the "open" prefix; nx and
// pv are bound to tr as its next and previous buttons. tx is a check-box tree, and cb is a
// read-only combo box whose action is "zoom*insert".
const QString kWindow = QStringLiteral(
    "[main]\ntype=form\nwidth=600\nheight=400\nreg_dat=Software\\Velmora\\ListsWindow\n"
    "[hist]\ntype=pop_menu\nglob_action=nil\nhistory_back=tr\n"
    "[fav]\ntype=pop_menu\nfavorite=1\nglob_action=open\n"
    "[tr]\ntype=tree\nleft=10\ntop=40\nwidth=180\nheight=300\naction=go\nload=tree.txt\n"
    "[nx]\ntype=sp_button\nleft=10\ntop=10\nwidth=30\nheight=20\nbut_next_tree=tr\naction=tree_"
    "next*tr\n"
    "[pv]\ntype=sp_button\nleft=50\ntop=10\nwidth=30\nheight=20\nbut_prev_tree=tr\naction=tree_"
    "prev*tr\n"
    "[tx]\ntype=tree_ex\nleft=200\ntop=40\nwidth=180\nheight=300\naction=pick\n"
    "check=1\nload=checks.txt\n"
    "[cb]\ntype=combo_box\nleft=400\ntop=40\nwidth=150\nheight=22\naction=zoom*insert\n"
    "load=zoom.txt\nread_only=1\n");

// A press and release on the item's caption, as the mouse delivers them.
void Click(QTreeWidget* tree, QTreeWidgetItem* item) {
    const QRect rect = tree->visualItemRect(item);
    // Aims 2 pixels in from the row's right edge, away from the branch indicator and check box at
    // the left.
    const QPointF at(rect.right() - 2, rect.center().y());
    // The press reports the left button held, and the release reports no buttons, as a real click
    // does.
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &e);
    }
}

// Sends a press and a release, so handlers on either event see the key.
void Key(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

QStringList Captions(const TSkPopMenu& menu) {
    QStringList captions;
    for (int i = 0; i < menu.ItemCount(); ++i)
        captions << menu.ItemAt(i)->text();
    return captions;
}

QTreeWidgetItem* Find(QTreeWidget* tree, const QString& caption) {
    // The first item at any depth whose caption matches exactly, or null.
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

class ListsWindowTest : public StractTest {
protected:
    ListsWindowTest() {
        RegisterSkControls();
        TRegistry().DeleteKey(kRegKey);
        // Two 16x16 pictures; tree.txt uses page.bmp for both chapters, so the tree is expected to
        // hold two icons, not three.
        fx.WriteFile("pics/book.bmp", PictureBytes(QSize(16, 16), Qt::red, "BMP"));
        fx.WriteFile("pics/page.bmp", PictureBytes(QSize(16, 16), Qt::blue, "BMP"));
        // Tab-indented lines are children of the line above; "Итог=всё" puts "=" in a caption so
        // favourite storage can be checked later.
        fx.WriteFile("tree.txt", Win1251::Encode("Книга;book;pics\\book.bmp\r\n"
                                                 "\tГлава 1;ch1;pics\\page.bmp\r\n"
                                                 "\tГлава 2;ch2;pics\\page.bmp\r\n"
                                                 "Итог=всё;sum\r\n"));
        fx.WriteFile("checks.txt", Win1251::Encode("Раздел\r\n\tУрок 1;l1\r\n\tУрок 2;l2\r\n"
                                                   "Тест;t\r\n"));
        fx.WriteFile("zoom.txt", Win1251::Encode("100%;1\r\n200%;2\r\n"));
        fx.WriteFile("zoom2.txt", Win1251::Encode("50%;h\r\n"));
    }
    ~ListsWindowTest() override { TRegistry().DeleteKey(kRegKey); }

    void Show() {
        form->show();
        // Lets the shown form finish its pending layout and paint events before the test sends
        // input.
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(ListsWindowTest, ClicksKeysAndCommandsReachTheHostAndFavouritesSurviveARebuild) {
    Build(kWindow);
    Show();
    auto* tree = qobject_cast<TSkTree*>(Widget("tr"));
    auto* checks = qobject_cast<TSkTreeEx*>(Widget("tx"));
    auto* combo = qobject_cast<TSkComboBox*>(Widget("cb"));
    auto* next = qobject_cast<TSkSpeedButton*>(Widget("nx"));
    auto* prev = qobject_cast<TSkSpeedButton*>(Widget("pv"));
    ASSERT_TRUE(tree && checks && combo && next && prev);
    EXPECT_EQ(tree->NextButton(), next);
    EXPECT_EQ(tree->PrevButton(), prev);
    // Three lines name pictures, but only two distinct files, and the test expects two icons.
    EXPECT_EQ(tree->IconCount(), 2);
    EXPECT_FALSE(tree->topLevelItem(0)->child(1)->icon(0).isNull());
    // Drops whatever the build sent, so later lists hold only what the test caused.
    hostCommands.clear();

    // The tree: a click, the buttons, a command, and back through the history menu.
    QTreeWidgetItem* book = tree->topLevelItem(0);
    Click(tree, book);
    // The first item is selected, so there is no previous item but there is a next one.
    EXPECT_FALSE(prev->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    // Expanded, so next steps into the children instead of to the next top-level item.
    tree->expandItem(book);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(tree->currentItem(), book->child(0));
    QTest::mouseClick(next, Qt::LeftButton);
    // Next, next, previous: ch1, ch2, then back to ch1.
    QTest::mouseClick(prev, Qt::LeftButton);
    // Selects the node by its value; "sum" is the last node, so next turns off, and this command
    // itself sends no "go*sum".
    Engine().ExecCommand("tree_go*tr*sum");
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
    EXPECT_FALSE(next->isEnabled());
    // Each move sends the tree's action and the node's value joined by "*".
    EXPECT_THAT(hostCommands, ElementsAre("go*book", "go*ch1", "go*ch2", "go*ch1"));
    TSkPopMenu* hist = Engine().GetPopMenu("hist");
    ASSERT_NE(hist, nullptr);
    Engine().ExecCommand("menu_show*hist");
    const QStringList back = Captions(*hist);
    ASSERT_FALSE(back.isEmpty());
    EXPECT_EQ(back.first(), "Глава 1");
    // The first back entry, "Глава 1", reselects that chapter and sends its command again.
    hist->ItemAt(0)->trigger();
    hist->hide();
    EXPECT_EQ(tree->currentItem(), book->child(0));
    EXPECT_EQ(hostCommands.last(), "go*ch1");
    // Favourites are added for ch1 and then for the last node.
    Engine().ExecCommand("tree_add_favorite*tr");
    tree->setCurrentItem(tree->topLevelItem(1));
    Engine().ExecCommand("tree_add_favorite*tr");

    // The check-box tree: one click sends once, Space toggles once and sends nothing.
    hostCommands.clear();
    QTreeWidgetItem* test = Find(checks, "Тест");
    ASSERT_NE(test, nullptr);
    Click(checks, test);
    // One click sends the item's command once.
    EXPECT_THAT(hostCommands, ElementsAre("pick*t"));
    checks->setFocus();
    Key(checks, Qt::Key_Space, " ");
    // Space checks the focused item, and the unchanged command list below shows it sent nothing.
    EXPECT_EQ(test->checkState(0), Qt::Checked);
    // "Раздел", written without a value, has no check box.
    EXPECT_FALSE(TSkTreeEx::HasCheckBox(Find(checks, "Раздел")));
    Engine().ExecCommand("treeex_check_all*tx");
    // Check-all reaches children of the collapsed section as well.
    EXPECT_EQ(Find(checks, "Урок 1")->checkState(0), Qt::Checked) << "closed branches too";
    EXPECT_EQ(test->checkState(0), Qt::Checked);
    // Selecting by value moves the current item to the second lesson and sends "pick*l2".
    Engine().ExecCommand("treeex_go*tx*l2");
    EXPECT_EQ(checks->currentItem(), Find(checks, "Урок 2"));
    Engine().ExecCommand("treeex_add_favorite*tx");
    EXPECT_THAT(hostCommands, ElementsAre("pick*t", "pick*l2"));

    // The combo: a choice by key sends its value, a load sends the first item's.
    hostCommands.clear();
    combo->setFocus();
    Key(combo, Qt::Key_Down);
    // Down moves to the second entry, whose value sends "zoom*2".
    EXPECT_EQ(combo->currentIndex(), 1);
    Engine().ExecCommand("combo_load*cb*zoom2.txt");
    // Loading replaces the items, then sends the first new item's value, "h".
    EXPECT_EQ(combo->count(), 1);
    EXPECT_THAT(hostCommands, ElementsAre("zoom*2", "zoom*h"));
    EXPECT_THAT(dialogs.Texts(), IsEmpty());

    // Favourites from both trees, "=" in a caption written as "-".
    const QStringList favourites({"Урок 2=l2", "Итог-всё=go*3", "Глава 1=go*1"});
    // Favourites are listed newest first as caption=command, with "=" in a caption stored as "-";
    // tree_ex stores the node's value and the tree stores a "go*" command.
    EXPECT_EQ(Engine().Favorites(), favourites);
    EXPECT_EQ(Captions(*Engine().GetPopMenu("fav")),
              QStringList({"Урок 2", "Итог-всё", "Глава 1"}));

    // Every control goes with its engine; the favourites come back.
    const QPointer<QWidget> gone[] = {tree, checks, combo, next, hist};
    engines.clear();
    // Runs deferred deletions before the pointers are checked.
    QApplication::processEvents();
    for (const auto& w : gone)
        EXPECT_TRUE(w.isNull());
    Build(kWindow);
    // The favourites return from the registry key set by reg_dat.
    EXPECT_EQ(Engine().Favorites(), favourites);
    hostCommands.clear();
    // Item 1 is the tree's stored "go*3"; the menu's glob_action "open" is put in front of it.
    Engine().GetPopMenu("fav")->ItemAt(1)->trigger();
    // What the window's own tree wrote keeps its node's place.
    EXPECT_THAT(hostCommands, ElementsAre("open*go*3"));
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

namespace {

// A list file of that many lines, "Пункт N" and a value, as sep separates them.
QByteArray ListLines(int count, const QString& separator) {
    // Line i is "Пункт i", then the separator, then i % 7, ending in CRLF.
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString("Пункт %1%2%3\r\n").arg(i).arg(separator).arg(i % 7);
    return Win1251::Encode(text);
}

// The lines whose text lies whole within the file's first limit bytes.
int WholeLines(const QByteArray& file, qint64 limit) {
    // Counts the lines whose text, not counting their line break, ends within limit bytes. With
    // "ab\r\n" and "cd\r\n" and limit 5: the first ends at 2 and counts, and the second ends at 4
    // + 2 = 6 > 5, so the result is 1.
    int whole = 0;
    qint64 end = 0;
    const QList<QByteArray> lines = file.split('\n');
    // Drops the empty piece after the file's final newline.
    for (const QByteArray& line : lines.mid(0, lines.size() - (file.endsWith('\n') ? 1 : 0))) {
        end += line.size() - (line.endsWith('\r') ? 1 : 0);
        if (end > limit) break;
        ++whole;
        end += line.endsWith('\r') ? 2 : 1;
    }
    return whole;
}

} // namespace

TEST_F(ListsWindowTest, ListFilesPastTheirLimitShowTheirFirstWholeLinesAndSaySoOnce) {
    const QString window = "[main]\ntype=form\nwidth=600\nheight=400\n"
                           "[lb]\ntype=list_box\nleft=10\ntop=10\nwidth=180\nheight=300\n"
                           "load=box.txt\n"
                           "[cb]\ntype=combo_box\nleft=200\ntop=10\nwidth=150\nheight=22\n"
                           "load=combo.txt\n"
                           "[tr]\ntype=tree\nleft=400\ntop=10\nwidth=180\nheight=300\n"
                           "load=tree.txt\n";
    // A few lines, and 100,000: past the 1 MiB a list file is read to.
    for (const int count : {3, 100000}) {
        SCOPED_TRACE(count);
        const QByteArray box = ListLines(count, "#;#");
        const QByteArray combo = ListLines(count, ";");
        const QByteArray tree = ListLines(count, ";");
        fx.WriteFile("box.txt", box);
        fx.WriteFile("combo.txt", combo);
        fx.WriteFile("tree.txt", tree);
        TLogCapture log;
        engines.clear();
        form = std::make_unique<TSkForm>();
        // Every count gets a fresh engine and form; each build's structure file has its own name.
        Build(window, QString("s%1.txt").arg(count));
        Show();
        auto* listBox = Get<TSkListBox>("lb");
        auto* comboBox = Get<TSkComboBox>("cb");
        auto* treeView = Get<TSkTree>("tr");
        ASSERT_TRUE(listBox && comboBox && treeView);

        // The byte limit a list file is read to, from ReadLimits.
        const qint64 limit = ReadLimits::ListFile.Bytes;
        const int boxItems = WholeLines(box, limit), comboItems = WholeLines(combo, limit);
        if (count > 3) {
            // At 100,000 lines only part fits within the limit, and more than 60,000 must.
            EXPECT_GT(boxItems, 60000);
            EXPECT_LT(boxItems, count);
        } else {
            EXPECT_EQ(boxItems, count);
        }
        ASSERT_EQ(listBox->count(), boxItems);
        // The last item shown is the last whole line, with its value from after "#;#".
        EXPECT_EQ(listBox->item(boxItems - 1)->text(), QString("Пункт %1").arg(boxItems - 1));
        EXPECT_EQ(listBox->ValueAt(boxItems - 1), QString::number((boxItems - 1) % 7));
        ASSERT_EQ(comboBox->count(), comboItems);
        EXPECT_EQ(comboBox->itemText(comboItems - 1), QString("Пункт %1").arg(comboItems - 1));
        // The tree shows as many top-level nodes as there are whole lines.
        EXPECT_EQ(treeView->topLevelItemCount(), WholeLines(tree, limit));

        QStringList said;
        if (count > 3)
            for (const char* file : {"box.txt", "combo.txt", "tree.txt"})
                said << QString("list file: \"%1\" is longer than 1048576 bytes: only its first "
                                "bytes are read")
                            .arg(file);
        // Joined strings are compared, so every cut file must warn exactly once, in this order; a
        // file within the limit must not warn.
        EXPECT_EQ(log.Warnings.join("\n").toStdString(), said.join("\n").toStdString());
    }
}
