/*
 * Tests the edit box, spin edit, check box and list box built from a form description. Each test
 * builds a body through the StractTest fixture and takes the control by name. It then drives the
 * control with Qt key, mouse or help events, or with direct calls. It checks the widget's state,
 * the commands gathered in hostCommands and the error texts gathered by dialogs. Press and Type
 * send key events straight to a widget, and sendEvent handles them at once, so each check sees the
 * result of the keys before it.
 */
#include "controls/skCheckBox.h"
#include "controls/skControls.h"
#include "controls/skEditBox.h"
#include "controls/skListBox.h"
#include "controls/skSpinEdit.h"
#include "engine/skSkin.h"
#include "platform/Exceptions.h"
#include "platform/Win1251.h"
#include "support/StractFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWindow>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Header section that every test body is appended to, so each test writes only its own control
// sections.
const QString kForm = QStringLiteral("[main]\ntype=form\n");

class InputsTest : public StractTest {
protected:
    // Control types are registered in the constructor, before any test builds a form, so the type=
    // keys of the bodies can be resolved.
    InputsTest() { RegisterSkControls(); }

    TSkStract& BuildBody(const QString& body) { return Build(kForm + body); }
    void WriteList(const QString& name, const QString& text) {
        // The list text is stored as Windows-1251 bytes rather than UTF-8.
        fx.WriteFile(name, Win1251::Encode(text));
    }
    // An error report of the engine as the recorder sees it.
    static QString Report(const QString& message) {
        // For example, Report("x") gives "struct_main.txt\r\nx": the description file's name, a
        // CRLF, then the message.
        return QStringLiteral("struct_main.txt\r\n") + message;
    }
};

// Sends a press and then a release of the same key with no modifiers. text is the character the
// key produces and stays empty for editing keys such as Left or Home.
void Press(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void Type(QWidget* w, const QString& text) {
    // Maps each character to a key code: a digit to Key_0 plus its value, a letter to Key_A plus
    // its offset from 'a' after lowering. For example, '3' gives Key_3 and 'c' gives Key_C. The
    // character itself travels as the event's text.
    for (const QChar c : text)
        Press(w,
              c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toLower().unicode() - 'a'),
              QString(c));
}

// --- edit box ----------------------------------------------------------------------

TEST_F(InputsTest, EditBoxKeysAndMinLinkOnlyToADigitBoxThatExists) {
    // min_link=NUM finds num despite the case. early names late before late is built, so its link
    // stays empty and a report is raised. textual names eb, whose only_number=yes reads as false,
    // so that link is dropped too.
    BuildBody("[num]\ntype=edit_box\nonly_number=1\n"
              "[eb]\ntype=edit_box\nhint=Имя игрока\naction=new_name*1\nonly_number=yes\n"
              "min_link=NUM\n"
              "[early]\ntype=edit_box\nmin_link=late\n"
              "[late]\ntype=edit_box\nonly_number=1\n"
              "[textual]\ntype=edit_box\nmin_link=eb\n");
    auto* num = Get<TSkEditBox>("num");
    auto* eb = Get<TSkEditBox>("eb");
    ASSERT_TRUE(num && eb);
    EXPECT_TRUE(num->NumberOnly());
    EXPECT_FALSE(eb->NumberOnly()) << "a text that is neither true nor false gives false";
    EXPECT_EQ(eb->toolTip(), "Имя игрока");
    EXPECT_EQ(eb->Action, "new_name*1");
    EXPECT_TRUE(eb->text().isEmpty());
    EXPECT_EQ(eb->MinLink(), num);
    EXPECT_EQ(Get<TSkEditBox>("early")->MinLink(), nullptr);
    EXPECT_EQ(Get<TSkEditBox>("textual")->MinLink(), nullptr) << "eb is not digits-only";
    // There is exactly one report. The link to a box that is not digits-only is dropped without
    // one.
    EXPECT_THAT(dialogs.Texts(),
                ElementsAre(Report(QStringLiteral("GetComponent. Не найден контрол: late"))));
    // The lookup by name ignores case.
    EXPECT_EQ(GetEditBox(Engine(), "EB"), eb);
}

TEST_F(InputsTest, EnterInAnEditBoxSendsItsActionWithoutTheText) {
    BuildBody("[eb]\ntype=edit_box\naction=check_word*insert\n");
    auto* eb = Get<TSkEditBox>("eb");
    // Typing "abc" fills the box but sends nothing.
    Type(eb, "abc");
    EXPECT_EQ(eb->text(), "abc");
    EXPECT_THAT(hostCommands, IsEmpty()) << "keys other than Enter send nothing";
    // Return and Enter each send the action once, unchanged, with nothing of the typed text added.
    Press(eb, Qt::Key_Return, "\r");
    Press(eb, Qt::Key_Enter, "\r");
    EXPECT_THAT(hostCommands, ElementsAre("check_word*insert", "check_word*insert"));
}

TEST_F(InputsTest, DigitBoxTakesDigitsAndEditingKeysAndRefusesOtherText) {
    BuildBody("[eb]\ntype=edit_box\nonly_number=1\n");
    auto* eb = Get<TSkEditBox>("eb");
    // The letter 'a' is dropped and the digits are kept.
    Type(eb, "1a23");
    EXPECT_EQ(eb->text(), "123");
    // Left puts the cursor between 2 and 3, so Backspace removes the 2 and leaves "13". Home then
    // Delete removes the 1.
    Press(eb, Qt::Key_Left);
    Press(eb, Qt::Key_Backspace);
    EXPECT_EQ(eb->text(), "13");
    Press(eb, Qt::Key_Home);
    Press(eb, Qt::Key_Delete);
    EXPECT_EQ(eb->text(), "3");

    QGuiApplication::clipboard()->setText("45");
    // The paste goes in at the cursor, which is at the start after Home and Delete: "45" + "3"
    // gives "453".
    eb->paste();
    EXPECT_EQ(eb->text(), "453");
    // A paste is refused whole if any character is not an ASCII digit: a letter after a digit, a
    // blank, a minus sign or a digit of another script.
    for (const char* refused : {"6x", " 7", "-8", "٣"}) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(refused));
        eb->paste();
        EXPECT_EQ(eb->text(), "453") << refused;
    }

    // With the digit rule off, "z" goes in at the cursor, which sits after the pasted "45".
    eb->SetNumberOnly(false);
    Type(eb, "z");
    EXPECT_EQ(eb->text(), "45z3");
}

TEST_F(InputsTest, EditBoxTakesOnlyWhatWindows1251CanHoldTypedOrPasted) {
    BuildBody("[eb]\ntype=edit_box\n");
    auto* eb = Get<TSkEditBox>("eb");
    // Only the text decides, since the key is always Key_A. Z, o, €, the blank and Ё exist in
    // Windows-1251 and are kept. ë, 日 and the emoji do not and are dropped.
    for (const char* c : {"Z", "o", "ë", "€", " ", "日", "Ё", "\U0001F600"})
        Press(eb, Qt::Key_A, QString::fromUtf8(c));
    EXPECT_EQ(eb->text(), "Zo€ Ё");

    QGuiApplication::clipboard()->setText("Пётр");
    eb->paste();
    EXPECT_EQ(eb->text(), "Zo€ ЁПётр");
    // A paste is refused whole when any character falls outside the code page, even if the rest
    // fits, as with "Zoë".
    for (const char* refused : {"Zoë", "日本", "a\U0001F600"}) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(refused));
        eb->paste();
        EXPECT_EQ(eb->text(), "Zo€ ЁПётр") << refused;
    }

    // Leaving digits-only mode brings the code page's rule back.
    eb->SetNumberOnly(true);
    eb->SetNumberOnly(false);
    // After the switch, 日 is dropped again while я goes in.
    Press(eb, Qt::Key_A, "日");
    Press(eb, Qt::Key_A, "я");
    EXPECT_EQ(eb->text(), "Zo€ ЁПётря");
}

// --- spin edit ---------------------------------------------------------------------

TEST_F(InputsTest, SpinEditKeysKeepTheValueInRangeAndSendNothingWhileBuilding) {
    // plain has no range keys and shows the defaults -1 to 1000000 with value 0. ranged has min
    // above max, and each key is applied in its turn.
    BuildBody("[plain]\ntype=spin_edit\n"
              "[ranged]\ntype=spin_edit\naction=level*insert\nmin=15\nmax=10\nhint=Уровень\n");
    auto* plain = Get<TSkSpinEdit>("plain");
    auto* ranged = Get<TSkSpinEdit>("ranged");
    ASSERT_TRUE(plain && ranged);
    EXPECT_EQ(plain->MinValue(), -1);
    EXPECT_EQ(plain->MaxValue(), 1000000);
    EXPECT_EQ(plain->value(), 0);
    // "min" raised it to 15, then "max" lowered it to 10.
    EXPECT_EQ(ranged->value(), 10);
    EXPECT_EQ(ranged->MaxValue(), 10);
    EXPECT_EQ(ranged->toolTip(), "Уровень");
    EXPECT_EQ(ranged->Action, "level*insert");
    // The value changed while building, yet no action was sent.
    EXPECT_THAT(hostCommands, IsEmpty());
}

TEST_F(InputsTest, SpinEditSendsItsTextOnceForEveryChangeAndOnceWhenClamped) {
    BuildBody("[spin]\ntype=spin_edit\naction=level*insert\n"
              "[fixed]\ntype=spin_edit\naction=level\n");
    auto* spin = Get<TSkSpinEdit>("spin");
    // Each setValue sends the action once with the new value in place of "insert". A value out of
    // range is clamped first and sent once as clamped, for example 2000000 gives "level*1000000".
    spin->setValue(7);
    spin->setValue(2000000);
    EXPECT_EQ(spin->value(), 1000000);
    spin->setValue(-5);
    EXPECT_EQ(spin->value(), -1);
    // An action without "*insert" is sent as it stands: "level".
    Get<TSkSpinEdit>("fixed")->setValue(3);
    EXPECT_THAT(hostCommands, ElementsAre("level*7", "level*1000000", "level*-1", "level"));
}

TEST_F(InputsTest, SpinEditBoundThatIsNoNumberEndsTheBuild) {
    // "ten" is no number, so max= throws EConvertError out of the build. The later section is
    // never created.
    EXPECT_THROW(BuildBody("[spin]\ntype=spin_edit\nmax=ten\n[after]\ntype=spin_edit\n"),
                 EConvertError);
    // Reports are switched off so that looking up the absent name adds no error text.
    Engine().ReportErrors = false;
    EXPECT_EQ(Engine().GetControl("after"), nullptr);
}

// --- check box ---------------------------------------------------------------------

TEST_F(InputsTest, CheckBoxKeysAndASetCheckIsAClick) {
    // plain shows its section name as its caption. check=1 at build acts as a click and sends
    // "sound*1". The enable_control names are stored in lower case.
    BuildBody("[plain]\ntype=check_box\n"
              "[sound]\ntype=check_box\ncaption=Звук\nhint=h\naction=sound\ncheck=1\n"
              "enable_control=Pic_A;PIC_b\n");
    auto* plain = Get<TSkCheckBox>("plain");
    auto* sound = Get<TSkCheckBox>("sound");
    EXPECT_EQ(plain->text(), "plain");
    EXPECT_FALSE(plain->isChecked());
    EXPECT_EQ(sound->text(), "Звук");
    EXPECT_EQ(sound->toolTip(), "h");
    EXPECT_TRUE(sound->isChecked());
    EXPECT_THAT(sound->EnableControls(), ElementsAre("pic_a", "pic_b"));
    EXPECT_THAT(hostCommands, ElementsAre("sound*1")) << "the check key clicks the box";
    // The lookup by name ignores case.
    EXPECT_EQ(GetCheckBox(Engine(), "SOUND"), sound);
}

TEST_F(InputsTest, EnableControlNamesAreSplitAtSemicolonsAndAppended) {
    // A single trailing semicolon adds no name, but an empty name between two semicolons is kept.
    // An empty value gives one empty name. Lowering also applies to Cyrillic.
    const struct {
        QString Value;
        QStringList Names;
    } cases[] = {
        {"a;B", {"a", "b"}}, {"a;", {"a"}},      {"a;;b", {"a", "", "b"}},
        {"", {""}},          {"Ёлка", {"ёлка"}},
    };
    for (const auto& c : cases) {
        TSkCheckBox box;
        box.SetEnableControl(c.Value);
        EXPECT_EQ(box.EnableControls(), c.Names) << c.Value.toStdString();
    }
    // A second SetEnableControl appends to the names already held rather than replacing them.
    TSkCheckBox box;
    box.SetEnableControl("a");
    box.SetEnableControl("b;c");
    EXPECT_THAT(box.EnableControls(), ElementsAre("a", "b", "c"));
}

TEST_F(InputsTest, CheckBoxSwitchesItsControlsBeforeItsActionAndReportsMissingNames) {
    // p1 and p2 start disabled. ghost names no control.
    BuildBody("[p1]\ntype=t_item\nenabled=0\n[p2]\ntype=t_item\nenabled=0\n"
              "[cb]\ntype=check_box\naction=show_pics*\nenable_control=P1;ghost;p2\n");
    QWidget* p1 = Widget("p1");
    QWidget* p2 = Widget("p2");
    QStringList seen;
    // Records, at the moment each action runs, whether both controls are already enabled. This
    // shows they are switched before the action is sent.
    Engine().OnAction = [&](RHelpAction& a) {
        seen << a.Command + (p1->isEnabled() && p2->isEnabled() ? " on" : " off");
    };
    auto* cb = Get<TSkCheckBox>("cb");
    // The click checks the box, so the trailing "*" of the action gets 1. setChecked(false) then
    // acts as a click too and sends 0.
    cb->click();
    EXPECT_TRUE(p1->isEnabled() && p2->isEnabled());
    cb->setChecked(false);
    EXPECT_FALSE(p1->isEnabled() || p2->isEnabled());
    EXPECT_THAT(seen, ElementsAre("show_pics*1 on", "show_pics*0 off"));
    const QString missing[] = {
        Report("GetControl. Не найден контрол: ghost"),
        Report("Проверте параметр enable_control для чекьокса cb"),
    };
    // Each switch raises the pair of reports for ghost, a failed lookup and then a hint at the
    // key, while p1 and p2 are still switched.
    EXPECT_THAT(dialogs.Texts(), ElementsAre(missing[0], missing[1], missing[0], missing[1]));
}

// --- list box ----------------------------------------------------------------------

TEST_F(InputsTest, ListBoxKeysAndListFileSyntax) {
    // Each line is caption#;#value. A line without the separator has an empty value, and an empty
    // line gives an empty item. Only the first separator splits, so "a.htm#;#b" stays whole. "#;#"
    // gives an empty caption and value. The final CRLF adds no sixth item.
    WriteList("lists/pages.txt", "Первая#;#first.htm\r\nВторая\r\n\r\nДве#;#a.htm#;#b\r\n#;#\r\n");
    // The load path uses a backslash. skin keeps only the part before "*". multiselect=1 gives
    // extended selection.
    BuildBody("[lb]\ntype=list_box\nload=lists\\pages.txt\nmultiselect=1\naction=html_load*page\n"
              "skin=blue*ignored\n"
              "[plain]\ntype=list_box\n");
    auto* lb = Get<TSkListBox>("lb");
    ASSERT_EQ(lb->count(), 5);
    const QStringList captions = {"Первая", "Вторая", "", "Две", ""};
    const QStringList values = {"first.htm", "", "", "a.htm#;#b", ""};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lb->item(i)->text(), captions[i]) << i;
        EXPECT_EQ(lb->ValueAt(i), values[i]) << i;
    }
    // Indexes past either end give an empty value rather than failing.
    EXPECT_EQ(lb->ValueAt(5), "");
    EXPECT_EQ(lb->ValueAt(-1), "");
    // No row is selected after loading.
    EXPECT_EQ(lb->ItemIndex(), -1);
    EXPECT_EQ(lb->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(lb->Action, "html_load*page");
    EXPECT_EQ(SkinObject(lb), "blue");

    auto* plain = Get<TSkListBox>("plain");
    // Without a skin key the skin object is "default".
    EXPECT_EQ(SkinObject(plain), "default");
    EXPECT_EQ(plain->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(InputsTest, ListBoxLoadReplacesItemsButAnEmptyOrMissingFileChangesNothing) {
    WriteList("one.txt", "a#;#1\r\nb#;#2\r\n");
    WriteList("two.txt", "c#;#3\r\n");
    WriteList("empty.txt", "");
    BuildBody("[lb]\ntype=list_box\nload=one.txt\n");
    auto* lb = Get<TSkListBox>("lb");
    // A row is selected first to show that the next load resets ItemIndex to -1.
    lb->setCurrentRow(1);
    lb->LoadListFile("two.txt");
    EXPECT_EQ(lb->count(), 1);
    EXPECT_EQ(lb->ValueAt(0), "3");
    EXPECT_EQ(lb->ValueAt(1), "") << "the records of the old items are gone";
    EXPECT_EQ(lb->ItemIndex(), -1);

    // Neither the empty file nor the missing one changes the items. Only the missing one raises a
    // report.
    lb->LoadListFile("empty.txt");
    lb->LoadListFile("missing.txt");
    ASSERT_EQ(lb->count(), 1);
    EXPECT_EQ(lb->item(0)->text(), "c");
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Texts()[0].startsWith("Не найден файл"));
}

TEST_F(InputsTest, ListBoxDoubleClickSendsTheSelectedValue) {
    WriteList("pages.txt", "Первая#;#first.htm\r\nВторая\r\n");
    BuildBody("[lb]\ntype=list_box\nload=pages.txt\naction=html_load*page\nwidth=200\n"
              "height=100\n");
    // The form is shown so that visualItemRect gives real geometry.
    form->show();
    auto* lb = Get<TSkListBox>("lb");
    const QPoint at = lb->visualItemRect(lb->item(0)).center();
    // The sequence Qt delivers for a double click: the first press selects row 0, then the
    // double-click event follows.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, lb->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(lb->viewport(), &e);
    }
    EXPECT_EQ(lb->ItemIndex(), 0);
    // One command only: the action, a "*" and the selected row's value.
    EXPECT_THAT(hostCommands, ElementsAre("html_load*page*first.htm"));
}

TEST_F(InputsTest, ListBoxValueRule) {
    WriteList("pages.txt", "Первая#;#first.htm\r\nВторая\r\n");
    BuildBody("[lb]\ntype=list_box\nload=pages.txt\n");
    auto* lb = Get<TSkListBox>("lb");
    const struct {
        QString Action;
        int Row;
        QStringList Sent;
    } cases[] = {
        {"html_load*page", 0, {"html_load*page*first.htm"}},
        {"html_load*page*", 0, {"html_load*page*first.htm"}},
        {"html_load*page*insert", 0, {"html_load*page*first.htm"}},
        {"html_load*page", -1, {}},
        {"html_load*page", 1, {}}, // an item without a value
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        hostCommands.clear();
        lb->Action = c.Action;
        lb->setCurrentRow(c.Row);
        // ControlClick is called directly, with no mouse events.
        Engine().ControlClick(lb);
        EXPECT_EQ(hostCommands, c.Sent) << c.Action.toStdString() << " row " << c.Row;
    }
}

// The tip of a wide item shows its text as written, on one line, lying over
// the item (not below the pointer, over the next rows) and letting the
// mouse through to it; an item that fits leaves the box's own hint.
TEST_F(InputsTest, ListBoxShowsTheWholeTextOfAWideItemOnOneLineOverIt) {
    // This caption is wider than the 120 px list.
    const QString wide = QStringLiteral("Очень длинное название страницы, шире списка");
    // An item that looks like markup shows as written.
    const QString marked =
        QStringLiteral("<img src=\"x.png\"><b>Жирно</b> и тоже шире списка, чем он сам");
    WriteList("pages.txt", "Коротко#;#a\r\n" + wide + "#;#b\r\n" + marked + "#;#c\r\n");
    BuildBody("[lb]\ntype=list_box\nload=pages.txt\nwidth=120\nheight=100\n");
    form->show();
    auto* lb = Get<TSkListBox>("lb");
    lb->setToolTip("Список страниц");
    // Hides any tip first, then sends a ToolTip help event at the centre of the row to the
    // viewport. Returns the tip's text, or an empty string when no tip is visible.
    auto hintAt = [&](int row) {
        QToolTip::hideText();
        const QPoint at = lb->visualItemRect(lb->item(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, lb->viewport()->mapToGlobal(at));
        QApplication::sendEvent(lb->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (int row : {1, 2}) {
        const QString text = lb->item(row)->text();
        SCOPED_TRACE(text.toStdString());
        hintAt(row);
        EXPECT_TRUE(TipShowsOneLine(text));
        const QLabel* tip = ShownTipLabel();
        ASSERT_TRUE(tip);
        const QPoint item =
            lb->viewport()->mapToGlobal(lb->visualItemRect(lb->item(row)).topLeft());
        // The tip lies 2 px left of and 1 px above the item's top-left corner, in global
        // coordinates.
        EXPECT_EQ(tip->pos(), item - QPoint(2, 1));
        ASSERT_TRUE(tip->windowHandle());
        EXPECT_TRUE(tip->windowHandle()->flags() & Qt::WindowTransparentForInput);
    }
    // Row 0 fits in the list, so the list's own hint is shown instead.
    EXPECT_EQ(hintAt(0), "Список страниц");
    QToolTip::hideText();
}

// Qt shows every tip in one window and reuses it while it is up: the next
// tip after an item's takes the mouse as any tip does, and the item's own
// still lets it through to the item.
TEST_F(InputsTest, OnlyAnItemsTipLetsTheMouseThrough) {
    const QString wide = QStringLiteral("Очень длинное название страницы, шире списка");
    WriteList("pages.txt", "Коротко#;#a\r\n" + wide + "#;#b\r\n");
    BuildBody("[lb]\ntype=list_box\nload=pages.txt\nwidth=120\nheight=100\n"
              "[ed]\ntype=edit_box\nhint=Имя игрока\ntop=120\nwidth=120\n");
    form->show();
    auto* lb = Get<TSkListBox>("lb");
    auto* ed = Get<TSkEditBox>("ed");
    lb->setToolTip("Список");
    const QPoint onItem = lb->visualItemRect(lb->item(1)).center();
    const QPoint onShortItem = lb->visualItemRect(lb->item(0)).center();
    const struct {
        // Each step gives the widget that receives the help event, the point, the expected tip
        // text and whether the tip window lets the mouse through.
        const char* Step;
        QWidget* Widget;
        QPoint At;
        QString Text;
        bool PassesTheMouse;
    } steps[] = {
        {"an item's tip", lb->viewport(), onItem, wide, true},
        {"an edit box's hint", ed, ed->rect().center(), "Имя игрока", false},
        {"the item's tip again", lb->viewport(), onItem, wide, true},
        {"the list's own hint", lb->viewport(), onShortItem, "Список", false},
    };
    // The tip is hidden only before the first step, so every later step reuses the window left up
    // by the step before.
    QToolTip::hideText();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Step);
        // While the last tip is still up, as when the mouse moves on.
        QHelpEvent help(QEvent::ToolTip, step.At, step.Widget->mapToGlobal(step.At));
        QApplication::sendEvent(step.Widget, &help);
        const QLabel* tip = ShownTipLabel();
        ASSERT_TRUE(tip && tip->windowHandle());
        EXPECT_EQ(ShownTipText(tip->text()), step.Text);
        // The input-transparent flag must be cleared again for a tip that is not an item's.
        EXPECT_EQ(tip->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput),
                  step.PassesTheMouse);
    }
    QToolTip::hideText();
}

} // namespace
