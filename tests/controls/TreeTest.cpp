/*
 * Tests the plain tree control: indented lines become nodes with actions and cached icons, nodes
 * can be found by action, and clicked nodes form a history that back, forward and a pop menu can
 * walk. It also covers the engine keywords, linked next and previous buttons, open blocks, size
 * and colour keys, and favourites. Shape reads each node's action through the record index stored
 * in its Qt::UserRole data. BuildTree writes tree.txt and builds the tree "t" with the action
 * "go". Click makes a node current and then emits itemClicked, so no widget needs to be shown or
 * laid out.
 */
#include "controls/skButton.h"
#include "controls/skControls.h"
#include "controls/skTreeView.h"
#include "engine/skGlobal.h"
#include "engine/skPopMenu.h"
#include "platform/Registry.h"
#include "platform/Win1251.h"
#include "support/LogCapture.h"
#include "support/StractFixture.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const QString kForm = QStringLiteral("[main]\ntype=form\n");

// The nodes as "caption(children)" in order, with each node's action after "=".
QString Shape(const QTreeWidgetItem* node, const TSkTree* tree) {
    QString out = node->text(0);
    // The node's UserRole data is an index into Records(); a node without a record has an invalid
    // QVariant, and an empty action is not printed.
    const QVariant record = node->data(0, Qt::UserRole);
    if (record.isValid() && !tree->Records().at(size_t(record.toInt()))->Action.isEmpty())
        out += "=" + tree->Records().at(size_t(record.toInt()))->Action;
    if (node->childCount() == 0) return out;
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << Shape(node->child(i), tree);
    return out + "(" + children.join(",") + ")";
}

QString Shape(const TSkTree* tree) {
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        top << Shape(tree->topLevelItem(i), tree);
    // Top-level nodes are joined by spaces, so an empty top-level node shows as a double space, as
    // in "A  B".
    return top.join(" ");
}

class TreeTest : public StractTest {
protected:
    TreeTest() { RegisterSkControls(); }

    void WriteText(const QString& name, const QString& text) {
        fx.WriteFile(name, Win1251::Encode(text));
    }
    TSkTree* Tree(const QString& name = "t") { return qobject_cast<TSkTree*>(Widget(name)); }
    // A tree "t" with action "go" over the file text.
    TSkTree* BuildTree(const QString& text, const QString& extra = {}) {
        WriteText("tree.txt", text);
        Build(kForm + "[t]\ntype=tree\naction=go\nload=tree.txt\n" + extra);
        return Tree();
    }
    // QTreeWidgetItemIterator walks every node in pre-order, collapsed ones included, and gives
    // nullptr past the end. With "a=b" over n1..n12, index 0 is "a=b", 1 is n1 and 12 is n12.
    static QTreeWidgetItem* Node(TSkTree* tree, int absolute) {
        QTreeWidgetItemIterator it(tree);
        for (int i = 0; *it && i < absolute; ++i)
            ++it;
        return *it;
    }
    void Click(TSkTree* tree, QTreeWidgetItem* node) {
        tree->setCurrentItem(node);
        // Emitting the signal directly triggers the tree's click handling without any mouse
        // geometry; setting the current node first matches what a real click does.
        emit tree->itemClicked(node, 0);
    }
};

TEST_F(TreeTest, TreeFileLayout) {
    const struct {
        const char* What;
        const char* Text;
        const char* Shape;
    } cases[] = {
        {"levels by tabs", "A\r\n\tB\r\n\t\tC\r\nD\r\n", "A(B(C)) D"},
        {"a line two levels deeper is merged into the one before", "A;a\r\n\t\tX;x\r\nB\r\n",
         "A=x B"},
        // A line relates to the tree level of the node that took the line
        // before, not to that line's indentation.
        {"a first line two tabs deep is top level, one tab then makes its child",
         "\t\tA\r\n\tC\r\n", "A(C)"},
        {"three tabs after a first line of two merges into it", "\t\tA;a\r\n\t\t\tB;b\r\n", "A=b"},
        {"spaces count as levels, mixed with tabs", "A\r\n B\r\n\t C;c\r\n \tD\r\n", "A(B(C=c,D))"},
        {"the caption keeps its inner spaces, the action is trimmed", "x y ;  act \t;\r\nno;\r\n",
         "x y =act no"},
        {"an empty line is an empty top-level node", "A\r\n\r\nB\r\n", "A  B"},
        {"a shallower line goes up to its level", "A\r\n\tB\r\n\t\tC\r\n\t\t\tD\r\n\tE\r\n",
         "A(B(C(D)),E)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case builds anew from cleared engines and messages, so one case's tree and dialogs
        // do not carry into the next.
        engines.clear();
        dialogs.Messages.clear();
        // In the caption case "x y ;  act \t;" keeps the caption "x y " with its trailing space,
        // trims the action to "act", and the empty field after the second ";" adds nothing; "no;"
        // has an empty action and prints bare.
        TSkTree* tree = BuildTree(QString::fromUtf8(c.Text));
        EXPECT_EQ(Shape(tree), QString::fromUtf8(c.Shape));
    }
}

TEST_F(TreeTest, MergedLineActionsAndLookups) {
    // X is two levels below A, so its line merges into A, and A ends with the merged action "x".
    TSkTree* tree = BuildTree("A;a\r\n\t\tX;x\r\nB;Bb\r\nC\r\n");
    EXPECT_EQ(tree->topLevelItemCount(), 3);
    QTreeWidgetItem* a = tree->topLevelItem(0);
    EXPECT_EQ(tree->FindNodeByAction("a"), a);
    // A merged node is found by its first action and by the merged one, and the match ignores
    // case: "X" finds "x" and "bB" finds "Bb".
    EXPECT_EQ(tree->FindNodeByAction("X"), a);
    EXPECT_EQ(tree->FindNodeByAction("bB"), tree->topLevelItem(1));
    EXPECT_EQ(tree->FindNodeByAction("none"), nullptr);
    EXPECT_EQ(tree->SelectedAction(), "");
    tree->setCurrentItem(a);
    EXPECT_EQ(tree->SelectedAction(), "x");
    tree->setCurrentItem(tree->topLevelItem(2));
    EXPECT_EQ(tree->SelectedAction(), "");
    // Tabs and spaces each count one level: "\t \tx y" is three levels deep with the text "x y".
    EXPECT_EQ(TSkTree::CountIndent("\t \tx y"), std::make_pair(3, QString("x y")));

    tree->ClearTree();
    // After ClearTree no lookup finds the old nodes.
    EXPECT_EQ(tree->FindNodeByAction("a"), nullptr);
}

TEST_F(TreeTest, IconsLoadOncePerNameAndAMissingOneIsReportedOncePerLoad) {
    fx.WriteFile("pics/Leaf.bmp", PictureBytes(QSize(16, 16), Qt::red, "BMP"));
    fx.WriteFile("pics/other.bmp", PictureBytes(QSize(16, 16), Qt::white, "BMP"));
    fx.WriteFile("i;j.bmp", PictureBytes(QSize(16, 16), Qt::blue, "BMP"));
    // Everything after the second ";" is the icon path, so F's icon is "i;j.bmp". Backslashes
    // work, and "PICS\\LEAF.BMP " matches "pics\\Leaf.bmp" regardless of case and trailing space,
    // so three pictures are cached for four named files.
    TSkTree* tree = BuildTree(
        "F;f;i;j.bmp\r\nA;a;pics\\Leaf.bmp\r\nB;b;PICS\\LEAF.BMP \r\nC;c;pics\\other.bmp\r\n"
        "D;d;pics\\gone.bmp\r\nE;e;pics\\gone.bmp\r\n");
    EXPECT_EQ(tree->IconCount(), 3);
    for (int i : {0, 1, 2, 3})
        EXPECT_FALSE(tree->topLevelItem(i)->icon(0).isNull()) << i;
    EXPECT_TRUE(tree->topLevelItem(4)->icon(0).isNull());
    EXPECT_TRUE(tree->topLevelItem(5)->icon(0).isNull());
    // gone.bmp is missing for D and for E, but one message box covers the whole load.
    EXPECT_EQ(dialogs.Messages.size(), 1);
    // White is see-through.
    const QImage other = tree->topLevelItem(3)->icon(0).pixmap(16, 16).toImage();
    // White pixels of an icon are made transparent, while the red picture keeps its colour.
    EXPECT_EQ(qAlpha(other.pixel(3, 3)), 0);
    const QImage leaf = tree->topLevelItem(1)->icon(0).pixmap(16, 16).toImage();
    EXPECT_EQ(leaf.pixelColor(3, 3), QColor(Qt::red));

    // Reloading keeps three cached icons and shows one more message, so the missing-icon report is
    // counted again for each load.
    tree->LoadTreeFile("tree.txt");
    EXPECT_EQ(tree->IconCount(), 3);
    EXPECT_EQ(dialogs.Messages.size(), 2);
}

// A file of distinct missing icons once showed a message box a line: 70,000
// boxes for a megabyte of them.
TEST_F(TreeTest, OnlyALoadsFirstMissingIconIsSaidInAMessageBoxAndTheRestInTheLog) {
    fx.WriteFile("leaf.bmp", PictureBytes(QSize(16, 16), Qt::red, "BMP"));
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("N%1;n%1;gone%1.bmp\r\n").arg(i);
    text += "L;l;leaf.bmp\r\n";
    TLogCapture log;
    TSkTree* tree = BuildTree(text);
    EXPECT_EQ(dialogs.Messages.size(), 1);
    // Only the first of the 500 missing icons gets a message box; the other 499 are written as one
    // log line.
    EXPECT_EQ(log.With("tree: 499 more icons not found").size(), 1);
    // An icon that is there still loads after them.
    EXPECT_EQ(tree->IconCount(), 1);
    // Node 500 is L, whose leaf.bmp still loads after all the missing ones.
    EXPECT_FALSE(tree->topLevelItem(500)->icon(0).isNull());
    EXPECT_TRUE(tree->topLevelItem(1)->icon(0).isNull());
    tree->LoadTreeFile("tree.txt");
    EXPECT_EQ(dialogs.Messages.size(), 2);
}

TEST_F(TreeTest, ADamagedIconEndsTheLoadAndTheNodesBeforeItStay) {
    fx.WriteFile("bad.bmp", "BM not a picture");
    WriteText("tree.txt", "A;a\r\n\tB;b;bad.bmp\r\nC;c\r\n");
    TSkTree tree;
    // A file that starts like a BMP but cannot be decoded makes LoadTreeFile throw
    // EInvalidGraphic.
    EXPECT_THROW(tree.LoadTreeFile("tree.txt"), EInvalidGraphic);
    // A and its child B were built before the damaged icon stays in the tree; C, after it, was
    // never read.
    EXPECT_EQ(Shape(&tree), "A=a(B=b)");
    QTreeWidgetItem* b = tree.FindNodeByAction("b");
    ASSERT_NE(b, nullptr);
    // B is still found by its action and still belongs to this tree.
    EXPECT_EQ(b->treeWidget(), &tree);
}

TEST_F(TreeTest, HistoryKeepsTheTwentyNewest) {
    QString text;
    for (int i = 0; i < 21; ++i)
        text += QStringLiteral("n%1;a%1\r\n").arg(i);
    TSkTree* tree = BuildTree(text);
    // Each click adds one entry, newest first, and only the twenty newest are kept, so n0, the
    // oldest, is dropped.
    for (int i = 0; i < 21; ++i)
        Click(tree, tree->topLevelItem(i));
    ASSERT_EQ(tree->HistoryCount(), 20);
    EXPECT_EQ(tree->HistoryCaptions().first(), "n20");
    EXPECT_EQ(tree->HistoryCaptions().last(), "n1");
    EXPECT_EQ(tree->HistoryNode(0), tree->topLevelItem(20));
    EXPECT_EQ(tree->HistoryNode(19), tree->topLevelItem(1));
    // Positions outside 0..19 give nullptr rather than a node.
    EXPECT_EQ(tree->HistoryNode(20), nullptr);
    EXPECT_EQ(tree->HistoryNode(-1), nullptr);
}

TEST_F(TreeTest, BackForwardAndAClickInBetween) {
    TSkTree* tree = BuildTree("A;a\r\nB;b\r\nC;c\r\nD;d\r\n");
    for (int i = 0; i < 3; ++i)
        Click(tree, tree->topLevelItem(i));
    hostCommands.clear();
    // Each back moves one entry older and sends that node's action: first B, then A, leaving
    // position 2.
    Engine().ExecCommand("tree_back*t//tree_back*t");
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(tree->HistoryPosition(), 2);
    EXPECT_EQ(tree->HistoryCount(), 3);
    EXPECT_THAT(hostCommands, ElementsAre("go*b", "go*a"));
    Engine().ExecCommand("tree_back*t"); // at the oldest: nothing
    EXPECT_EQ(tree->HistoryPosition(), 2);

    // A click made from position 2 puts D first and keeps all older entries, so the history grows
    // to four and the position returns to 0.
    Click(tree, tree->topLevelItem(3));
    EXPECT_EQ(tree->HistoryPosition(), 0);
    EXPECT_EQ(tree->HistoryCaptions(), QStringList({"D", "C", "B", "A"}));
    hostCommands.clear();
    Engine().ExecCommand("tree_forward*t");
    EXPECT_THAT(hostCommands, IsEmpty());
    // Going to entry 2 selects B and does not add a history entry.
    Engine().ExecCommand("tree_go_history*t*2");
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
    EXPECT_EQ(tree->HistoryCount(), 4);
}

TEST_F(TreeTest, ALoadEmptiesTheHistory) {
    TSkTree* tree = BuildTree("A;a\r\nB;b\r\n");
    Click(tree, tree->topLevelItem(0));
    Click(tree, tree->topLevelItem(1));
    tree->LoadTreeFile("tree.txt");
    EXPECT_EQ(tree->HistoryCount(), 0);
    EXPECT_EQ(tree->HistoryNode(0), nullptr);
    hostCommands.clear();
    // With an empty history, back and go_history do nothing and select nothing, while the command
    // after them still runs.
    Engine().ExecCommand("tree_back*t//tree_go_history*t*1//after");
    EXPECT_THAT(hostCommands, ElementsAre("after"));
    EXPECT_EQ(tree->currentItem(), nullptr);
}

TEST_F(TreeTest, HistoryMenuShowsTheTreesEntries) {
    WriteText("tree.txt", "A;a\r\nB;b\r\nC;c\r\n");
    // history_full=t ties the menu m to tree t's history.
    Build(kForm + "[m]\ntype=pop_menu\nglob_action=x\nhistory_full=t\n[t]\ntype=tree\naction="
                  "go\nload=tree.txt\n");
    TSkTree* tree = Tree();
    // Clicks on A, B, C and then B again give the history B, C, B, A, keeping the repeated B.
    for (int i : {0, 1, 2, 1})
        Click(tree, tree->topLevelItem(i));
    // One step back moves the position to entry 1, which the menu marks as checked.
    Engine().ExecCommand("tree_back*t");
    auto* menu = Engine().GetPopMenu("m");
    ASSERT_NE(menu, nullptr);
    Engine().ExecCommand("menu_show*m");
    QStringList captions, actions;
    int checked = -1;
    for (int i = 0; i < menu->ItemCount(); ++i) {
        captions << menu->ItemAt(i)->text();
        actions << menu->ItemAt(i)->Action;
        if (menu->ItemAt(i)->isChecked()) checked = i;
    }
    menu->hide();
    EXPECT_EQ(captions, QStringList({"B", "C", "B", "A"}));
    // Each menu item goes to its own history position; the first one goes to position 0.
    EXPECT_EQ(actions.first(), "tree_go_history*t*0");
    EXPECT_EQ(checked, 1);
}

TEST_F(TreeTest, SendsOfTheTree) {
    TSkTree* tree = BuildTree("A;a\r\nB\r\n");
    hostCommands.clear();
    // B has no action, so clicking it sends nothing.
    Click(tree, tree->topLevelItem(1));
    EXPECT_THAT(hostCommands, IsEmpty());
    Click(tree, tree->topLevelItem(0));
    EXPECT_THAT(hostCommands, ElementsAre("go*a"));

    hostCommands.clear();
    // An auto-repeated key release sends nothing; a release that is not a repeat sends the current
    // node's action.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(tree, &repeat);
    EXPECT_THAT(hostCommands, IsEmpty());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(tree, &release);
    EXPECT_THAT(hostCommands, ElementsAre("go*a"));

    engines.clear();
    hostCommands.clear();
    // In the action "load*insert*x" the field "insert" is replaced by the node's action, giving
    // "load*page.htm*x".
    tree = BuildTree("A;page.htm\r\n", "[u]\ntype=tree\naction=load*insert*x\nload=tree.txt\n");
    Click(Tree("u"), Tree("u")->topLevelItem(0));
    EXPECT_THAT(hostCommands, ElementsAre("load*page.htm*x"));
}

TEST_F(TreeTest, DoubleClickTogglesOneLevel) {
    TSkTree* tree = BuildTree("A\r\n\tB\r\n\t\tC\r\n");
    tree->resize(200, 200);
    tree->show();
    QTreeWidgetItem* a = tree->topLevelItem(0);
    const QPoint at = tree->visualItemRect(a).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &dbl);
    // A double click with no current node expands nothing.
    EXPECT_FALSE(a->isExpanded()); // nothing selected
    tree->setCurrentItem(a);
    QMouseEvent again(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &again);
    // With A current, a double click opens A by one level only; its child stays closed.
    EXPECT_TRUE(a->isExpanded());
    EXPECT_FALSE(a->child(0)->isExpanded());
}

TEST_F(TreeTest, NextPreviousAndTheirButtonsInBothOrders) {
    for (const char* order : {"buttons first", "tree first"}) {
        SCOPED_TRACE(order);
        engines.clear();
        WriteText("tree.txt", "A;a\r\n\tB;b\r\nC;c\r\n");
        const QString buttons = "[nx]\ntype=sp_button\nbut_next_tree=t\n"
                                "[pv]\ntype=sp_button\nbut_prev_tree=t\n";
        const QString treeFirst = "[t]\ntype=tree\naction=go\nload=tree.txt\n";
        const QString treeLast = "[t]\ntype=tree\naction=go\nload=tree.txt\nbut_next=nx\n"
                                 "but_prev=pv\n";
        const QString bare = "[nx]\ntype=sp_button\n[pv]\ntype=sp_button\n";
        // The links are set up either from the tree's keys or from the buttons' keys, with the
        // linked side built first or second, and must resolve the same way with no messages.
        Build(kForm + (QString(order) == "tree first" ? treeFirst + buttons : bare + treeLast));
        TSkTree* tree = Tree();
        auto* next = qobject_cast<TSkSpeedButton*>(Widget("nx"));
        auto* prev = qobject_cast<TSkSpeedButton*>(Widget("pv"));
        EXPECT_EQ(tree->NextButton(), next);
        EXPECT_EQ(tree->PrevButton(), prev);
        EXPECT_THAT(dialogs.Messages, IsEmpty());

        Click(tree, tree->topLevelItem(0));
        EXPECT_TRUE(next->isEnabled());
        // On the first visible node, previous is disabled and next is enabled.
        EXPECT_FALSE(prev->isEnabled());
        hostCommands.clear();
        // B is hidden under the collapsed A: the next visible node is C.
        Engine().ExecCommand("tree_next*t");
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
        EXPECT_FALSE(next->isEnabled());
        EXPECT_TRUE(prev->isEnabled());
        Engine().ExecCommand("tree_next*t//tree_prev*t");
        // From C, next has nowhere to go and sends nothing, then previous goes back to A and sends
        // "go*a".
        EXPECT_THAT(hostCommands, ElementsAre("go*c", "go*a"));
    }
}

TEST_F(TreeTest, EveryKeywordReportsAMissingTreeAndGoesOn) {
    BuildTree("A;a\r\n", "[b]\ntype=button\n");
    ExpectEachReportsAMissingControl({"tree_go", "tree_next", "tree_prev", "tree_back",
                                      "tree_forward", "tree_go_history", "tree_expand",
                                      "tree_collapse", "tree_show_or_hide", "tree_add_favorite",
                                      "tree_del_favorite"});
}

TEST_F(TreeTest, KeywordsOnTheTree) {
    TSkTree* tree = BuildTree("A;a\r\n\tB;b\r\n\t\tC;c\r\nD;d\r\n");
    tree->resize(200, 60);
    hostCommands.clear();
    Engine().ExecCommand("tree_go*t*C");
    EXPECT_EQ(tree->currentItem()->text(0), "C");
    // tree_go selects by action and, on this tree, sends nothing.
    EXPECT_THAT(hostCommands, IsEmpty());
    Engine().ExecCommand("tree_collapse*t");
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    Engine().ExecCommand("tree_expand*t");
    EXPECT_TRUE(tree->topLevelItem(0)->child(0)->isExpanded());

    const int scrolled = tree->verticalScrollBar()->value();
    Engine().ExecCommand("tree_go*t*unknown");
    // An unknown action clears the selection but leaves the scroll position where it was.
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);

    tree->move(7, 9);
    Engine().ExecCommand("tree_show_or_hide*t");
    EXPECT_TRUE(tree->isHidden());
    tree->move(50, 50);
    Engine().ExecCommand("tree_show_or_hide*t");
    EXPECT_FALSE(tree->isHidden());
    // Showing again restores the position the tree had when it was hidden, even though it was
    // moved while hidden.
    EXPECT_EQ(tree->pos(), QPoint(7, 9));
    EXPECT_THAT(dialogs.Messages, IsEmpty());
}

TEST_F(TreeTest, OpenBlockExpandsEverythingAndHidesTheButtons) {
    TSkTree* tree =
        BuildTree("A\r\n\tB\r\n\t\tC\r\n", "[o]\ntype=tree\nopen_block=1\nload=tree.txt\n");
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree->rootIsDecorated());
    TSkTree* open = Tree("o");
    // open_block expands every level at load; the plain tree stays collapsed with its root
    // decoration.
    EXPECT_TRUE(open->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(open->topLevelItem(0)->child(0)->isExpanded());
    EXPECT_FALSE(open->rootIsDecorated());
}

// An open block shows no expand button at any level, and the place of one is
// part of its row: a click there selects the node and sends its action.
TEST_F(TreeTest, OpenBlockShowsNoButtonAtAnyLevel) {
    BuildTree("A;a\r\n\tB;b\r\n\t\tC;c\r\n",
              "[o]\ntype=tree\naction=go\nopen_block=1\nload=tree.txt\n");
    form->resize(400, 300);
    form->show();
    for (const char* name : {"t", "o"}) {
        TSkTree* tree = Tree(name);
        tree->setGeometry(0, 0, 200, 200);
        // Both trees are expanded, so the plain tree has a reason to draw B's button.
        tree->expandAll();
    }
    QApplication::processEvents();
    // Pixels of B's branch area unlike the empty background right of C.
    const auto marks = [](TSkTree* tree) {
        const QImage image = tree->viewport()->grab().toImage();
        const QRect b = tree->visualItemRect(tree->topLevelItem(0)->child(0));
        const QRect branch(0, b.top(), b.left(), b.height());
        const QColor background = image.pixelColor(image.width() - 2, image.height() - 2);
        // marks counts pixels in the indent left of B's row that differ from the empty background.
        return branch.width() * branch.height() - CountPixels(image, branch, background);
    };
    ASSERT_GT(marks(Tree("t")), 0) << "the plain tree draws B's button";
    EXPECT_EQ(marks(Tree("o")), 0);

    TSkTree* open = Tree("o");
    QTreeWidgetItem* b = open->topLevelItem(0)->child(0);
    // Halfway into B's indent, where an expand button would sit.
    const QPoint at(open->visualItemRect(b).left() / 2, open->visualItemRect(b).center().y());
    hostCommands.clear();
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, open->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(open->viewport(), &e);
    }
    EXPECT_EQ(open->currentItem(), b);
    // B is selected, sends "go*b" and is expanded, as the open block keeps every node expanded.
    EXPECT_TRUE(b->isExpanded());
    EXPECT_THAT(hostCommands, ElementsAre("go*b"));
}

TEST_F(TreeTest, KeysOfSizeColourAndLinks) {
    BuildTree("A\r\n", "[s]\ntype=tree\nmax_width=200\nmax_height=300\nmin_height=20\n"
                       "color=$0000FF\ncolor_select=$00FF00\nbordur=1\n"
                       "font=Tahoma*9*$FF0000\nfont_select=Tahoma*14*$00FF00*b\n"
                       "[z]\ntype=tree\nmax_width=0\nmax_height=0\n");
    TSkTree* s = Tree("s");
    EXPECT_EQ(s->maximumSize(), QSize(200, 300));
    EXPECT_EQ(s->minimumHeight(), 20);
    // A maximum of 0 means no limit, so QWIDGETSIZE_MAX is used.
    EXPECT_EQ(Tree("z")->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(s->SelectColor(), QColor(0, 255, 0));
    // "$" colours have red in their lowest byte: color=$0000FF gives the background #ff0000, and
    // the font colour $FF0000 gives the text colour #0000ff.
    EXPECT_TRUE(s->styleSheet().contains("background: #ff0000"));
    EXPECT_TRUE(s->styleSheet().contains("color: #0000ff"));
    EXPECT_EQ(s->font().pointSize(), 9);
    // font_select follows "name*size*colour", and a trailing "*b" makes it bold.
    EXPECT_EQ(s->SelectFont().pointSize(), 14);
    EXPECT_TRUE(s->SelectFont().bold());
    EXPECT_EQ(s->SelectFontColor(), QColor(0, 255, 0));
    // bordur=1 gives a styled frame; without that key the tree has no frame.
    EXPECT_EQ(s->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(Tree()->frameShape(), QFrame::NoFrame);
}

class TreeFavoritesTest : public TreeTest {
protected:
    // The favourites key is deleted before and after each test, so every test starts with no
    // favourites and leaves none.
    void SetUp() override { TRegistry().DeleteKey("Software\\Velmora\\TreeTest"); }
    void TearDown() override { TRegistry().DeleteKey("Software\\Velmora\\TreeTest"); }
};

TEST_F(TreeFavoritesTest, FavoritesOfNodesByTheirPlace) {
    QString text = "a=b;x\r\n";
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("\tn%1;x%1\r\n").arg(i);
    WriteText("tree.txt", text);
    const QString file = "[main]\ntype=form\nreg_dat=Software\\Velmora\\TreeTest\n"
                         "[m]\ntype=pop_menu\nfavorite=1\nglob_action=open\n"
                         "[t]\ntype=tree\naction=go\nload=tree.txt\n";
    Build(file);
    TSkTree* tree = Tree();
    // With nothing selected, adding a favourite does nothing.
    Engine().ExecCommand("tree_add_favorite*t"); // nothing selected: nothing added
    EXPECT_THAT(Engine().Favorites(), IsEmpty());
    tree->setCurrentItem(tree->topLevelItem(0));
    Engine().ExecCommand("tree_add_favorite*t");
    tree->setCurrentItem(Node(tree, 1));
    Engine().ExecCommand("tree_add_favorite*t");
    tree->setCurrentItem(Node(tree, 12));
    Engine().ExecCommand("tree_add_favorite*t");
    // A favourite's action is "go*" with the node's pre-order place rather than its own action,
    // newest first, and the "=" in the caption "a=b" is written as "-".
    EXPECT_THAT(Engine().Favorites(), ElementsAre("n12=go*12", "n1=go*1", "a-b=go*0"));

    tree->setCurrentItem(Node(tree, 1));
    // Deleting removes the entry of the current node, n1, and keeps the others in their order.
    Engine().ExecCommand("tree_del_favorite*t");
    EXPECT_THAT(Engine().Favorites(), ElementsAre("n12=go*12", "a-b=go*0"));

    engines.clear();
    Build(file);
    // A new build from the same file reads the two remaining favourites back from the registry.
    EXPECT_THAT(Engine().Favorites(), ElementsAre("n12=go*12", "a-b=go*0"));
}

} // namespace

namespace {

// The selected row in the skin's colour, unless "color_select" names another;
// "color" beats the skin's background.
TEST_F(TreeTest, GrabShowsTheSkinOrTheKeyColours) {
    QWidget window;
    // The skin reaches the tree through the parent window's sheet, which sets the background and
    // the selection colour.
    window.setStyleSheet("TSkTree { background: #ffffff; selection-background-color: #123456; }");
    window.resize(220, 120);
    WriteText("tree.txt", "A;a\r\nB;b\r\n");
    // The window owns the tree and deletes it when the window goes out of scope.
    auto* tree = new TSkTree(&window);
    tree->setGeometry(0, 0, 200, 100);
    tree->LoadTreeFile("tree.txt");
    tree->setCurrentItem(tree->topLevelItem(1));
    window.show();
    const auto colourAt = [&](QTreeWidgetItem* node) {
        const QImage image = tree->viewport()->grab().toImage();
        const QRect row = tree->visualItemRect(node);
        // Three pixels inside the row's right edge, past the caption, so only the row's fill
        // colour is read.
        return image.pixelColor(row.right() - 3, row.center().y());
    };
    EXPECT_EQ(colourAt(tree->topLevelItem(1)), QColor("#123456"));
    EXPECT_EQ(colourAt(tree->topLevelItem(0)), QColor("#ffffff"));

    tree->SetSelectColor(QColor("#00ff00"));
    // The first colour replaces the skin's background; the empty second one is passed as a
    // default-constructed QColor.
    tree->SetColors(QColor("#ff0000"), {});
    EXPECT_EQ(colourAt(tree->topLevelItem(1)), QColor("#00ff00"));
    EXPECT_EQ(colourAt(tree->topLevelItem(0)), QColor("#ff0000"));
}

} // namespace
