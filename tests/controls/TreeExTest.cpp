/*
 * Tests the extended tree control, which builds items with optional check boxes and action records
 * from indented text lines, sends the selected item's action to the host, and takes colours from
 * keys or the window's skin. Shape and Actions turn a tree into one string and one list, so each
 * case compares against a literal. Key and Mouse deliver synthetic events synchronously, to the
 * tree or to its viewport. Shown builds and shows a form and processes events first, because
 * clicks are aimed at item rectangles that exist only after layout. Tests clear hostCommands just
 * before the step whose sends they check.
 */
#include "controls/skControls.h"
#include "controls/skTreeViewEx.h"
#include "engine/skPopMenu.h"
#include "platform/Registry.h"
#include "platform/Win1251.h"
#include "support/StractFixture.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Every body is appended to this form section, so each control built has a form to live on.
const QString kForm = QStringLiteral("[main]\ntype=form\n");

// "caption[+ for a box](children)", items joined by ",".
QString Shape(QTreeWidgetItem* item) {
    // A leaf prints no parentheses, so "A+" is a boxed leaf. A boxed A over a boxed B over a boxed
    // C prints "A+(B+(C+))".
    QString out = item->text(0);
    if (TSkTreeEx::HasCheckBox(item)) out += u'+';
    if (item->childCount() == 0) return out;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << Shape(item->child(i));
    return out + u'(' + children.join(u',') + u')';
}

// Top-level items are joined by commas, so an empty caption-only item at the end shows only as a
// trailing comma, as in "A(B+),".
QString Shape(const TSkTreeEx& tree) {
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top << Shape(tree.topLevelItem(i));
    return top.join(u',');
}

// Records come in record order, not item order, and one item can own several records: a deeper
// merged line gives "A:a" and then "A:x".
QStringList Actions(const TSkTreeEx& tree) {
    QStringList out;
    for (const auto& record : tree.Records())
        out << record.Item->text(0) + u':' + record.Action;
    return out;
}

// Press and release are both sent, so the tree gets the key whichever half it reacts to. sendEvent
// returns only after the handler has run, so the effect can be checked on the next line.
void Key(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void Mouse(TSkTreeEx* tree, QTreeWidgetItem* item, QEvent::Type type) {
    // On the caption, past the check box.
    const QRect rect = tree->visualItemRect(item);
    // Two pixels inside the right edge of the item rectangle, well away from the check box, so a
    // press selects the item instead of toggling it.
    const QPointF at(rect.right() - 2, rect.center().y());
    // A release reports no buttons still held, as a real release does, while a press or double
    // click reports the left button held.
    QMouseEvent e(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    // Item views take mouse input on their viewport, so events sent to the tree widget itself
    // would not reach item handling.
    QApplication::sendEvent(tree->viewport(), &e);
}

void Click(TSkTreeEx* tree, QTreeWidgetItem* item) {
    Mouse(tree, item, QEvent::MouseButtonPress);
    Mouse(tree, item, QEvent::MouseButtonRelease);
}

class TreeExTest : public StractTest {
protected:
    // Registers the control types so that bodies naming "tree_ex" or "pop_menu" can be built.
    TreeExTest() { RegisterSkControls(); }

    TSkStract& BuildBody(const QString& body) { return Build(kForm + body); }
    // qobject_cast gives nullptr when the named widget is not a TSkTreeEx.
    TSkTreeEx* Tree(const QString& name = "t") { return qobject_cast<TSkTreeEx*>(Widget(name)); }
    void WriteTree(const QString& name, const QString& text) {
        fx.WriteFile(name, Win1251::Encode(text));
    }
    // A shown tree "t" with check boxes over tree.txt, with the action "open*insert".
    TSkTreeEx* Shown(const QString& text, const QString& keys = {}) {
        WriteTree("tree.txt", text);
        // check=1 comes before load=, which is what gives the items boxes; anything in keys is
        // read after the load.
        BuildBody("[t]\ntype=tree_ex\naction=open\ncheck=1\nload=tree.txt\n" + keys);
        form->resize(300, 200);
        form->show();
        auto* tree = Tree();
        // The tree gets a fixed 200x150 inside the 300x200 form, and processEvents lets layout run
        // so that visualItemRect returns real rows.
        tree->setGeometry(0, 0, 200, 150);
        QApplication::processEvents();
        return tree;
    }
    QTreeWidgetItem* Item(const QString& caption) {
        // MatchRecursive also finds items inside collapsed branches. The first match is returned,
        // or nullptr when no caption matches exactly.
        const auto found = Tree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
};

TEST_F(TreeExTest, TreeFileSyntax) {
    // In the third case " \tY" counts two levels, as "\t\t" does, so it also merges into A; having
    // no action, it adds no record.
    const struct {
        const char* What;
        const char* Text;
        const char* Shape;
        QStringList Actions;
    } cases[] = {
        {"levels: a child, a grandchild, back to the top",
         "A;a\r\n\tB;b\r\n\t\tC;c\r\nD;d\r\n",
         "A+(B+(C+)),D+",
         {"A:a", "B:b", "C:c", "D:d"}},
        {"a caption-only parent has neither box nor record",
         "Chapter\r\n\tPage;p1\r\n",
         "Chapter(Page+)",
         {"Page:p1"}},
        {"a line two levels deeper lends its action to the item above",
         "A;a\r\n\t\tX;x\r\n \tY\r\n",
         "A+",
         {"A:a", "A:x"}},
        {"a first line two tabs deep is still top level, one tab is its child",
         "\t\tA;a\r\n\tB\r\n",
         "A+(B)",
         {"A:a"}},
        {"the action is kept as written, further ; included", "A; a;b \r\n", "A+", {"A: a;b "}},
        {"spaces indent as tabs do; an empty line is a caption-only item",
         "A\r\n B;b\r\n\r\n",
         "A(B+),",
         {"B:b"}},
    };
    for (const auto& c : cases) {
        TSkTreeEx tree;
        // Set before any lines are read, because boxes are given only while items are built.
        tree.ShowCheckboxes = true;
        // mid(0, -1) keeps every element, including the empty one after the final "\r\n". The
        // expectations are checked after the file load below, so that load must replace these
        // items rather than add to them.
        tree.BuildFromLines(QString::fromUtf8(c.Text).split(QStringLiteral("\r\n")).mid(0, -1));
        WriteTree("t.txt", QString::fromUtf8(c.Text));
        tree.LoadTreeFile("t.txt");
        EXPECT_EQ(Shape(tree), c.Shape) << c.What;
        EXPECT_EQ(Actions(tree), c.Actions) << c.What;
    }
}

// Actions are compared as written, spaces included, so " a" is not found by "a". Case folds only
// for ASCII: "x" finds C, whose "X" comes before D's "x", while "ä" does not find "Ä".
TEST_F(TreeExTest, FindItemByActionKeepsTheSpacesAndTheFirstRecordWins) {
    TSkTreeEx tree;
    EXPECT_EQ(tree.FindItemByAction("a"), nullptr) << "an empty tree";
    tree.BuildFromLines({"A; a", "B;Ä", "C;X", "D;x"});
    EXPECT_EQ(tree.FindItemByAction("a"), nullptr);
    EXPECT_EQ(tree.FindItemByAction(" A")->text(0), "A");
    EXPECT_EQ(tree.FindItemByAction("x")->text(0), "C");
    EXPECT_EQ(tree.FindItemByAction("ä"), nullptr) << "only Latin letters fold their case";
}

// The check key takes effect only if it is read before load=. check=0 and a missing check give the
// same boxless items, and actions are recorded either way.
TEST_F(TreeExTest, CheckBeforeLoadGivesBoxesAfterItGivesNone) {
    WriteTree("tree.txt", "A;a\r\n\tB;b\r\nC\r\n");
    BuildBody("[before]\ntype=tree_ex\ncheck=1\nload=tree.txt\n"
              "[after]\ntype=tree_ex\nload=tree.txt\ncheck=1\n"
              "[none]\ntype=tree_ex\nload=tree.txt\n"
              "[off]\ntype=tree_ex\ncheck=0\nload=tree.txt\n");
    EXPECT_EQ(Shape(*Tree("before")), "A+(B+),C");
    EXPECT_EQ(Shape(*Tree("after")), "A(B),C") << "check after load changes no item";
    EXPECT_EQ(Shape(*Tree("none")), "A(B),C") << "no check, no boxes";
    EXPECT_EQ(Shape(*Tree("off")), "A(B),C");
    EXPECT_EQ(Actions(*Tree("off")), QStringList({"A:a", "B:b"}));
    // Building and loading the trees must not send any command to the host.
    EXPECT_THAT(hostCommands, IsEmpty()) << "loading sends nothing";
}

// A "$" colour has red in its lowest byte, so "$0000FF00" becomes "#00ff00". bordur=0 gives a
// borderless style.
TEST_F(TreeExTest, ColourKeysWinOverTheSkinAndTheHorizontalStepIsTheFontSize) {
    BuildBody("[t]\ntype=tree_ex\ncolor_bg=#102030\ncolor_scroll=$0000FF00\nbordur=0\n"
              "min_width=40\nmin_height=30\n");
    auto* tree = Tree();
    EXPECT_THAT(
        tree->styleSheet().toStdString(),
        ::testing::AllOf(::testing::HasSubstr("TSkTreeEx { background: #102030; }"),
                         ::testing::HasSubstr("TSkTreeEx QScrollBar { background: #00ff00; }"),
                         ::testing::HasSubstr("border: none")));
    EXPECT_EQ(tree->minimumSize(), QSize(40, 30));
    QFont font = tree->font();
    font.setPointSize(17);
    tree->setFont(font);
    // Once the font is set to 17 points, one horizontal scroll step is 17 pixels.
    EXPECT_EQ(tree->horizontalScrollBar()->singleStep(), 17);
    // A colour name that is neither "#" nor "$" form makes the build throw EConvertError.
    EXPECT_THROW(BuildBody("[t]\ntype=tree_ex\ncolor_bg=blue\n"), EConvertError);
}

// The first click on B changes the selection and sends "open*b" once. A second click on the
// already selected B sends it again.
TEST_F(TreeExTest, OneClickOnANewItemSendsOnceAClickOnTheSelectedOneSendsAgain) {
    auto* tree = Shown("A;a\r\nB;b\r\nC\r\n");
    Click(tree, Item("B"));
    EXPECT_THAT(hostCommands, ElementsAre("open*b"));
    Click(tree, Item("B"));
    EXPECT_THAT(hostCommands, ElementsAre("open*b", "open*b"));
    hostCommands.clear();
    Click(tree, Item("C"));
    EXPECT_THAT(hostCommands, IsEmpty()) << "an item without an action sends nothing";
    // With the actionless C selected there is no action to report.
    EXPECT_EQ(tree->SelectedAction(), "");
}

TEST_F(TreeExTest, ArrowKeysSendSpaceTogglesABoxOnceAndSendsNothing) {
    auto* tree = Shown("A;a\r\nB;b\r\nC\r\n");
    tree->setFocus();
    tree->setCurrentItem(Item("A"));
    // Cleared after selecting A, so that only the sends caused by the keys below are counted.
    hostCommands.clear();
    // Down moves from A to B and sends B's action, but leaves B's box unchecked.
    Key(tree, Qt::Key_Down);
    EXPECT_THAT(hostCommands, ElementsAre("open*b"));
    EXPECT_EQ(Item("B")->checkState(0), Qt::Unchecked);
    Key(tree, Qt::Key_Space, " ");
    EXPECT_EQ(Item("B")->checkState(0), Qt::Checked) << "toggled once, not twice";
    Key(tree, Qt::Key_Space, " ");
    EXPECT_EQ(Item("B")->checkState(0), Qt::Unchecked);
    // Down moves to C, which has no action, so nothing is sent; Space on C then toggles nothing
    // and adds no box.
    Key(tree, Qt::Key_Down);
    Key(tree, Qt::Key_Space, " ");
    EXPECT_FALSE(TSkTreeEx::HasCheckBox(Item("C"))) << "a plain item gets no box";
    // Neither Space press nor the move to C added a send.
    EXPECT_THAT(hostCommands, ElementsAre("open*b"));

    // The double click toggles too, and opens no branch.
    tree->setCurrentItem(Item("A"));
    // A double click on the current A checks its box.
    Mouse(tree, Item("A"), QEvent::MouseButtonDblClick);
    EXPECT_EQ(Item("A")->checkState(0), Qt::Checked);
}

// Expanding A collapses A1 below it; expanding B collapses A. Expanding A1 inside the collapsed A
// leaves B open. Making A current expands A and so collapses B.
TEST_F(TreeExTest, ExpandingATopLevelItemClosesTheOthersAndSelectingExpands) {
    auto* tree = Shown("A;a\r\n\tA1;a1\r\n\t\tA2\r\nB;b\r\n\tB1;b1\r\n");
    tree->expandItem(Item("A1"));
    tree->expandItem(Item("A"));
    EXPECT_TRUE(Item("A")->isExpanded());
    EXPECT_FALSE(Item("A1")->isExpanded()) << "the opening branch is closed below it";
    tree->expandItem(Item("B"));
    EXPECT_FALSE(Item("A")->isExpanded());
    EXPECT_TRUE(Item("B")->isExpanded());
    tree->expandItem(Item("A1"));
    EXPECT_TRUE(Item("B")->isExpanded()) << "a deeper item closes nothing";

    tree->setCurrentItem(Item("A"));
    EXPECT_TRUE(Item("A")->isExpanded());
    EXPECT_FALSE(Item("B")->isExpanded());
}

// A row is the item's from the left edge to the right: no expand button at any
// level, and a press anywhere on it selects the item and highlights the row.
TEST_F(TreeExTest, AWholeRowSelectsAndIsHighlightedWithNoButtonAtAnyLevel) {
    // "$00FF0000" has blue in its third byte from the bottom, so the selected row is pure blue.
    auto* tree = Shown("A;a\r\n\tB;b\r\n\t\tC;c\r\nD;d\r\n", "color_bg_select=$00FF0000\n");
    tree->expandItem(Item("A"));
    tree->expandItem(Item("B"));
    QApplication::processEvents();
    QTreeWidgetItem* b = Item("B");
    const QRect row = tree->visualItemRect(b);
    const QImage before = tree->viewport()->grab().toImage();
    // The bottom-right corner lies below the last row, so it shows the empty background.
    const QColor background = before.pixelColor(before.width() - 2, before.height() - 2);
    // B has children: Qt would draw its arrow left of the row.
    const QRect branch(0, row.top(), row.left(), row.height());
    // Every pixel left of B's indented row equals the background, so no expand arrow is drawn
    // there.
    EXPECT_EQ(CountPixels(before, branch, background), branch.width() * branch.height());

    // The row follows the tree's width when the window makes it wider.
    for (const int treeWidth : {200, 280}) {
        tree->resize(treeWidth, 150);
        QApplication::processEvents();
        const int width = tree->viewport()->width();
        // One press near the right end of the viewport and one at x=2, in the indent left of B's
        // item rectangle; both must select B.
        for (const int x : {width - 3, 2}) {
            SCOPED_TRACE(testing::Message() << treeWidth << " at " << x);
            // D is made current before each press, so the press on B is a change of selection and
            // sends each time.
            tree->setCurrentItem(Item("D"));
            hostCommands.clear();
            const QPointF at(x, row.center().y());
            for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
                QApplication::sendEvent(tree->viewport(), &e);
            }
            EXPECT_EQ(tree->currentItem(), b);
            EXPECT_THAT(hostCommands, ElementsAre("open*b"));
        }
        // The style shades the selected cell a little: blue, not the background.
        const QColor end =
            tree->viewport()->grab().toImage().pixelColor(width - 12, row.center().y());
        // Red and green below 32 allow for the style's slight shading while still requiring pure
        // blue.
        EXPECT_TRUE(end.blue() == 255 && end.red() < 32 && end.green() < 32)
            << end.name().toStdString();
    }
}

// A command is "keyword*control*argument", and "//" separates several commands in one string,
// which run in order.
TEST_F(TreeExTest, EveryKeywordAndAMissingTreeIsReportedWhileTheTextGoesOn) {
    auto* tree = Shown("A;a\r\n\tA1;a1\r\nB;b\r\nC\r\n");
    hostCommands.clear();
    Engine().ExecCommand("treeex_go*t*B");
    EXPECT_EQ(tree->currentItem(), Item("B"));
    EXPECT_THAT(hostCommands, ElementsAre("open*b"));

    // From B, prev goes to A and leaves A collapsed, and sends "open*a".
    Engine().ExecCommand("treeex_prev*t");
    EXPECT_EQ(tree->currentItem(), Item("A"));
    EXPECT_FALSE(Item("A")->isExpanded()) << "stepping opens no branch";
    // From A, next skips A1 inside the collapsed A and goes to B, sending "open*b". Next reaches
    // C, which sends nothing, and the last next stays on C.
    Engine().ExecCommand("treeex_next*t//treeex_next*t//treeex_next*t");
    EXPECT_EQ(tree->currentItem(), Item("C")) << "the last item stays";
    EXPECT_THAT(hostCommands, ElementsAre("open*b", "open*a", "open*b"));

    // Every boxed item is checked, A1 in the closed branch too; C has no box and gains none.
    Engine().ExecCommand("treeex_check_all*t");
    EXPECT_EQ(Shape(*tree), "A+(A1+),B+,C");
    EXPECT_EQ(Item("A1")->checkState(0), Qt::Checked) << "closed branches too";
    Engine().ExecCommand("treeex_un_check_all*t");
    EXPECT_EQ(Item("A1")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Item("B")->checkState(0), Qt::Unchecked);

    Engine().ExecCommand("treeex_show_or_hide*t");
    EXPECT_TRUE(tree->isHidden());
    Engine().ExecCommand("treeex_show_or_hide*t");
    EXPECT_FALSE(tree->isHidden());
    EXPECT_THAT(dialogs.Messages, IsEmpty());

    // Each keyword against an unknown control shows exactly one message, while the command after
    // "//" still runs and sends "after".
    for (const char* keyword :
         {"treeex_go", "treeex_next", "treeex_prev", "treeex_check_all", "treeex_un_check_all",
          "treeex_show_or_hide", "treeex_add_favorite"}) {
        dialogs.Messages.clear();
        hostCommands.clear();
        Engine().ExecCommand(QString::fromLatin1(keyword) + "*nope*a//after");
        ASSERT_EQ(dialogs.Messages.size(), 1) << keyword;
        EXPECT_EQ(dialogs.Texts()[0], "struct_main.txt\r\nGetComponent. Не найден контрол: nope");
        EXPECT_THAT(hostCommands, ElementsAre("after")) << keyword;
    }
}

TEST_F(TreeExTest, GoToAnUnknownActionClearsTheSelectionAndScrollsNothing) {
    QString text;
    // Forty rows are far taller than the 150 pixel tree, so selecting N30 must scroll.
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("N%1;n%1\r\n").arg(i);
    auto* tree = Shown(text);
    Engine().ExecCommand("treeex_go*t*N30");
    ASSERT_EQ(tree->currentItem(), Item("N30"));
    const int scrolled = tree->verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0);
    hostCommands.clear();
    // An unknown action clears the current item and the selection, sends nothing and keeps the
    // scroll position.
    Engine().ExecCommand("treeex_go*t*none");
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
    EXPECT_THAT(hostCommands, IsEmpty());
}

TEST_F(TreeExTest, AFavouriteWritesEqualsInTheCaptionAsADash) {
    // The key is deleted before and after, so no favourites are carried in from or out to other
    // runs.
    TRegistry().DeleteKey("Software\\Velmora\\TreeExTest");
    WriteTree("tree.txt", "a=b;x=1\r\nnode 1;p1\r\nnode 12;p12\r\nplain\r\n");
    BuildBody("reg_dat=Software\\Velmora\\TreeExTest\n[m]\ntype=pop_menu\nfavorite=1\nglob_action="
              "open*insert\n"
              "[t]\ntype=tree_ex\nload=tree.txt\n");
    auto* tree = Tree();
    // plain has no action and adds no favourite. The newest added comes first, and the entry keeps
    // the raw action, without the menu's glob_action.
    for (const char* caption : {"a=b", "node 12", "node 1", "plain"}) {
        tree->setCurrentItem(Item(caption));
        Engine().ExecCommand("treeex_add_favorite*t");
    }
    // Each entry is "caption=action": the "=" in the caption "a=b" is written as "-", while the
    // action "x=1" keeps its own "=".
    EXPECT_THAT(Engine().Favorites(), ElementsAre("node 1=p1", "node 12=p12", "a-b=x=1"));
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
    TRegistry().DeleteKey("Software\\Velmora\\TreeExTest");
}

TEST_F(TreeExTest, EverySkinColoursTheScrollBarsAndColorScrollWinsOverIt) {
    QString text;
    // Sixty lines, each wider than the tree, so both the vertical and the horizontal scroll bar
    // must appear.
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Строка номер %1 с длинным текстом, шире дерева;n%1\r\n").arg(i);
    const QString root = QStringLiteral(VELMORA_SOURCE);
    const QStringList skins = {
        "games/figure_count/files/skins/vorn1.qss", "games/numbers_order/files/skins/vorn2.qss",
        "games/matching_word/files/skins/vorn3.qss", "games/hidden_words/files/skins/vorn4.qss",
        "launcher/files/skins/run.qss"};
    for (const QString& skin : skins) {
        QFile file(root + u'/' + skin);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << skin.toStdString();
        const QString sheet = QString::fromUtf8(file.readAll());
        // Each skin sheet must set a six-digit track colour for the tree's vertical scroll bar;
        // that colour is captured as the expected one.
        const QRegularExpressionMatch track =
            QRegularExpression(R"(TSkTreeEx QScrollBar:vertical \{ background: (#[0-9a-f]{6});)")
                .match(sheet);
        ASSERT_TRUE(track.hasMatch()) << skin.toStdString();
        for (const bool own : {false, true}) {
            // A fresh engine and form for each run, so the controls of the previous build are gone
            // before Shown builds again.
            engines.clear();
            form = std::make_unique<TSkForm>();
            auto* tree = Shown(text, own ? "color_scroll=$0000FF00\n" : "");
            // The skin reaches the tree through its window's sheet.
            form->setStyleSheet(sheet);
            QApplication::processEvents();
            // With color_scroll the key's green is expected on both bars; without it, the skin's
            // captured colour is expected on both.
            const QColor expected = own ? QColor(0, 255, 0) : QColor(track.captured(1));
            for (QScrollBar* bar : {tree->verticalScrollBar(), tree->horizontalScrollBar()}) {
                ASSERT_TRUE(bar->isVisible()) << skin.toStdString();
                const QImage image = bar->grab().toImage();
                // The far end of the track, past the handle at the start.
                EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), expected)
                    << skin.toStdString() << " own colour " << own;
            }
        }
    }
}

} // namespace
