/*
 * Tests the combo box control built from structure files: how a list file becomes captions and
 * values, which section keys the build applies, and when a change of selection is sent to the host
 * as a command. Each test builds a form through the fixture, then drives the combo with direct
 * index changes or synthetic key and wheel events, and checks hostCommands and dialogs.Messages.
 * The order of keys matters: a load that follows the action sends the first item while building,
 * and a load before it sends nothing. Lookups by name and by action, and the message for a control
 * that is not found, are checked against the dialog texts.
 */
#include "controls/skComboBox.h"
#include "controls/skControls.h"
#include "engine/skSkin.h"
#include "platform/Exceptions.h"
#include "platform/Win1251.h"
#include "support/StractFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Every body is appended to this form section, so each structure starts with its form.
const QString kForm = QStringLiteral("[main]\ntype=form\n");

class ComboBoxTest : public StractTest {
protected:
    ComboBoxTest() { RegisterSkControls(); }

    TSkStract& BuildBody(const QString& body) { return Build(kForm + body); }
    // qobject_cast gives nullptr when the named widget is not a TSkComboBox, which the ASSERT_NE
    // checks rely on.
    TSkComboBox* Combo(const QString& name) { return qobject_cast<TSkComboBox*>(Widget(name)); }
    void WriteList(const QString& name, const QString& text) {
        // List files are written in Windows-1251, so the Cyrillic captions reach LoadListFile in
        // that encoding.
        fx.WriteFile(name, Win1251::Encode(text));
    }
    static QStringList Captions(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Reads the item data as strings, so an item added without data shows up as "".
    static QStringList Values(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemData(i).toString();
        return out;
    }
};

// Press and release go straight to the widget through sendEvent, synchronously; autoRepeat marks
// both events.
void Key(QWidget* w, int key, const QString& text = QString(), bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(w, &release);
}

// ASCII letters map to Qt::Key_A onward ('b' gives Key_A + 1); any other character, Cyrillic
// included, is sent as key 0 carrying only its text.
void Type(QWidget* w, const QString& text) {
    for (const QChar c : text)
        Key(w, c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toLower().unicode() - 'a') : 0,
            QString(c));
}

void Wheel(QWidget* w, int delta) {
    const QPointF at(5, 5);
    // A delta of 120 is one wheel notch; the point 5,5 is inside the widget and mapped to global
    // coordinates.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

TEST_F(ComboBoxTest, ListFileSyntax) {
    const struct {
        const char* What;
        const char* Text;
        QStringList Captions;
        QStringList Values;
    } cases[] = {
        {"empty captions add no item, only the first ; splits",
         "a;1\r\n\r\n;2\r\nb;x;y\r\n",
         {"a", "b"},
         {"1", "x;y"}},
        {"a line without ; is all caption",
         "Первый\r\nвторой;\r\n",
         {"Первый", "второй"},
         {"", ""}},
    };
    for (const auto& c : cases) {
        WriteList("list.txt", QString::fromUtf8(c.Text));
        auto* combo = new TSkComboBox;
        // The combo has no parent here, so the unique_ptr frees it at the end of each pass.
        std::unique_ptr<TSkComboBox> owner(combo);
        combo->LoadListFile("list.txt");
        EXPECT_EQ(Captions(combo), c.Captions) << c.What;
        EXPECT_EQ(Values(combo), c.Values) << c.What;
        // Loading a file selects nothing by itself.
        EXPECT_EQ(combo->currentIndex(), -1) << c.What;
        EXPECT_EQ(combo->SelectedValue(), "") << c.What;
    }
}

TEST_F(ComboBoxTest, KeysSetTheComboAndALoadBeforeTheActionSendsNothing) {
    WriteList("lists/zoom.txt", "Страница;fit\r\nШирина;width\r\n");
    fx.WriteFile("combo.skn", "TSkComboBox { color: #00ff00; }");
    // The backslash path, count_line, read_only and skin=object*file are all checked below; the
    // second combo names the same skin file with no object.
    BuildBody("[zoom]\ntype=combo_box\nload=lists\\zoom.txt\naction=zoom*insert\n"
              "count_line=12\nread_only=1\nskin=dark*combo.skn\n"
              "[free]\ntype=combo_box\nskin=*combo.skn\n");
    auto* zoom = Combo("zoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->currentIndex(), 0);
    EXPECT_EQ(zoom->SelectedValue(), "fit");
    EXPECT_EQ(zoom->maxVisibleItems(), 12);
    EXPECT_TRUE(zoom->ReadOnly());
    EXPECT_FALSE(zoom->isEditable());
    EXPECT_EQ(zoom->Action, "zoom*insert");
    EXPECT_EQ(SkinObject(zoom), "dark");
    EXPECT_TRUE(zoom->styleSheet().contains("#00ff00"));

    auto* free = Combo("free");
    EXPECT_FALSE(free->ReadOnly());
    EXPECT_TRUE(free->isEditable());
    EXPECT_EQ(free->currentText(), "");
    EXPECT_EQ(free->currentIndex(), -1);
    EXPECT_EQ(SkinObject(free), "default");
    // Only the first control naming combo.skn receives its style sheet; the second falls back to
    // the "default" skin object.
    EXPECT_TRUE(free->styleSheet().isEmpty()) << "the skin file links only its first control";
    EXPECT_THAT(hostCommands, IsEmpty());
}

TEST_F(ComboBoxTest, ALoadAfterTheActionSendsTheFirstItemWhileBuilding) {
    WriteList("l.txt", "a;1\r\nb;2\r\n");
    const struct {
        const char* Keys;
        QStringList Sent;
    } cases[] = {
        {"action=pick*insert\nload=l.txt\n", {"pick*1"}},
        {"read_only=1\naction=pick*insert\nload=l.txt\n", {"pick*1"}},
        {"load=l.txt\naction=pick*insert\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        // Each case starts from no engines and no commands, so the form is built anew.
        engines.clear();
        hostCommands.clear();
        BuildBody(QStringLiteral("[c]\ntype=combo_box\n") + c.Keys);
        EXPECT_EQ(hostCommands, c.Sent);
        EXPECT_EQ(Combo("c")->currentIndex(), 0);
        // And the user's choice afterwards, as ever.
        Combo("c")->setCurrentIndex(1);
        // After the build, a choice by the user sends in every case, whatever the key order.
        EXPECT_EQ(hostCommands, c.Sent + QStringList({"pick*2"}));
    }
}

TEST_F(ComboBoxTest, CountLineThatIsNoNumberEndsTheBuild) {
    // The conversion error is not caught inside Build; it reaches the test.
    EXPECT_THROW(BuildBody("[c]\ntype=combo_box\ncount_line=many\n"), EConvertError);
}

TEST_F(ComboBoxTest, AnEmptyOrMissingFileKeepsTheItems) {
    WriteList("one.txt", "a;1\r\nb;2\r\n");
    WriteList("empty.txt", "");
    BuildBody("[c]\ntype=combo_box\nload=one.txt\n");
    auto* c = Combo("c");
    c->LoadListFile("empty.txt");
    c->LoadListFile("missing.txt");
    EXPECT_EQ(Captions(c), QStringList({"a", "b"}));
    EXPECT_EQ(Values(c), QStringList({"1", "2"}));
    // Only the missing file is reported; the empty one passes silently and both leave the items
    // unchanged.
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Texts()[0].startsWith("Не найден файл"));
}

TEST_F(ComboBoxTest, ItemsAddedOutsideComboAddItemCarryNoValue) {
    TSkComboBox c;
    // An empty caption adds no item, even with a value.
    ComboAddItem(&c, "", "lost");
    EXPECT_EQ(c.count(), 0);
    ComboAddItem(&c, "a", "1");
    // addItem outside ComboAddItem stores no data, so this item's value reads as "".
    c.addItem("100%");
    c.setCurrentIndex(1);
    EXPECT_EQ(c.SelectedValue(), "");
    c.setCurrentIndex(0);
    EXPECT_EQ(c.SelectedValue(), "1");
    ComboClearItems(&c);
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.SelectedValue(), "");
}

TEST_F(ComboBoxTest, ChangeSendsTheValueInPlaceOfInsertAndNoSelectionSendsNothing) {
    WriteList("l.txt", "a;1\r\nb;x;y\r\nc\r\n");
    for (const bool readOnly : {true, false}) {
        hostCommands.clear();
        engines.clear();
        BuildBody(QStringLiteral("[with]\ntype=combo_box\nload=l.txt\naction=pick*insert*end\n"
                                 "read_only=%1\n"
                                 "[plain]\ntype=combo_box\nload=l.txt\naction=pick*fixed\n"
                                 "read_only=%1\n")
                      .arg(readOnly));
        auto* with = Combo("with");
        auto* plain = Combo("plain");
        with->setCurrentIndex(1);
        with->setCurrentIndex(2);
        with->setCurrentIndex(-1);
        plain->setCurrentIndex(1);
        plain->setCurrentIndex(-1);
        EXPECT_THAT(hostCommands, ElementsAre("pick*x;y*end", "pick*end", "pick*fixed"))
            << "read only " << readOnly;
    }
}

TEST_F(ComboBoxTest, TheWheelChangesNothingInEitherKind) {
    WriteList("l.txt", "a;1\r\nb;2\r\nc;3\r\n");
    BuildBody("[ro]\ntype=combo_box\nload=l.txt\naction=pick*insert\nread_only=1\n"
              "[ed]\ntype=combo_box\nload=l.txt\naction=pick*insert\n");
    // The form is shown so the wheel events reach visible widgets.
    form->show();
    for (const char* name : {"ro", "ed"}) {
        auto* c = Combo(name);
        c->setCurrentIndex(1);
        hostCommands.clear();
        Wheel(c, 120);
        Wheel(c, -120);
        EXPECT_EQ(c->currentIndex(), 1) << name;
        EXPECT_THAT(hostCommands, IsEmpty()) << name;
    }
}

TEST_F(ComboBoxTest, ReadOnlyComboDropsTypedCharactersButKeepsItsArrows) {
    WriteList("l.txt", "alpha;1\r\nbeta;2\r\nbravo;3\r\n");
    BuildBody("[ro]\ntype=combo_box\nload=l.txt\naction=pick*insert\nread_only=1\n");
    form->show();
    auto* c = Combo("ro");
    // Typed letters are dropped: "b" does not jump to beta, and nothing is sent.
    Type(c, "b");
    EXPECT_EQ(c->currentIndex(), 0);
    EXPECT_THAT(hostCommands, IsEmpty());
    // An arrow key moves and sends, unlike in the editable combo.
    Key(c, Qt::Key_Down);
    EXPECT_EQ(c->currentIndex(), 1);
    EXPECT_THAT(hostCommands, ElementsAre("pick*2"));
}

TEST_F(ComboBoxTest, EditableComboSendsOnEnterOnlyForAnItemOfThatCaption) {
    WriteList("l.txt", "Alpha;1\r\nЗона;2\r\nBravo;3\r\n");
    BuildBody("[ed]\ntype=combo_box\nload=l.txt\naction=pick*insert\n");
    form->show();
    auto* c = Combo("ed");
    ASSERT_NE(c->lineEdit(), nullptr);

    c->lineEdit()->clear();
    Type(c, "bravo");
    EXPECT_EQ(c->currentText(), "bravo") << "the typed text stays as typed";
    EXPECT_THAT(hostCommands, IsEmpty()) << "typing sends nothing";
    // Enter finds "Bravo" from "bravo": Latin case is ignored when matching captions.
    Key(c, Qt::Key_Return, "\r");
    EXPECT_EQ(c->currentIndex(), 2);
    EXPECT_THAT(hostCommands, ElementsAre("pick*3")) << "Latin case aside";

    hostCommands.clear();
    // The same Enter with autoRepeat set sends nothing.
    Key(c, Qt::Key_Return, "\r", true);
    EXPECT_THAT(hostCommands, IsEmpty()) << "an auto-repeated Enter sends nothing";

    const struct {
        const char* Typed;
        const char* Why;
    } misses[] = {{"brav", "no item of that caption"}, {"зона", "Cyrillic case counts"}};
    for (const auto& m : misses) {
        c->lineEdit()->setText(QString::fromUtf8(m.Typed));
        Key(c, Qt::Key_Enter, "\r");
        EXPECT_THAT(hostCommands, IsEmpty()) << m.Why;
        EXPECT_EQ(c->currentIndex(), 2) << m.Why;
    }

    // The arrows move through the items as typing does: silently.
    Key(c, Qt::Key_Up);
    EXPECT_EQ(c->currentIndex(), 1);
    EXPECT_THAT(hostCommands, IsEmpty()) << "an arrow key sends nothing";

    // A choice from the list still sends, after typing as before it.
    Type(c, "x");
    // A change of index made in code still sends, here "pick*1".
    c->setCurrentIndex(0);
    EXPECT_THAT(hostCommands, ElementsAre("pick*1"));
}

TEST_F(ComboBoxTest, ComboLoadSendsTheFirstItemAndAMissingComboIsReported) {
    WriteList("one.txt", "a;1\r\nb;2\r\n");
    WriteList("two.txt", "c;3\r\nd;4\r\n");
    BuildBody("[c]\ntype=combo_box\nload=one.txt\naction=pick*insert\nread_only=1\n");
    auto* c = Combo("c");
    c->setCurrentIndex(1);
    hostCommands.clear();
    // The command takes the combo name and file: it replaces the items, selects the first and
    // sends its value, even for a read-only combo.
    Engine().ExecCommand("combo_load*c*two.txt");
    EXPECT_EQ(Captions(c), QStringList({"c", "d"}));
    EXPECT_EQ(c->currentIndex(), 0);
    EXPECT_THAT(hostCommands, ElementsAre("pick*3"));

    hostCommands.clear();
    // The text after "//" still runs when the combo is missing, so "after" reaches the host after
    // the message.
    Engine().ExecCommand("combo_load*nope*two.txt//after");
    ASSERT_EQ(dialogs.Messages.size(), 1);
    // The message starts with the structure's file name, then a line break, then the missing name.
    EXPECT_EQ(dialogs.Texts()[0], "struct_main.txt\r\nGetComponent. Не найден контрол: nope");
    EXPECT_THAT(hostCommands, ElementsAre("after"));
}

TEST_F(ComboBoxTest, LookupsByNameAndByAction) {
    BuildBody("[first]\ntype=combo_box\naction=Zoom*1\n"
              "[second]\ntype=combo_box\naction=zoom\n"
              "[third]\ntype=combo_box\naction=select_page\n"
              "[btn]\ntype=button\n");
    // Names match whatever their case.
    EXPECT_EQ(GetComboBox(Engine(), "FIRST"), Combo("first"));
    // "ZOOM" finds "first" by the part of its action before "*", ignoring case, ahead of "second",
    // whose action is plain "zoom".
    EXPECT_EQ(FindComboByAction(Engine(), "ZOOM"), Combo("first"));
    EXPECT_EQ(FindComboByAction(Engine(), "select_page"), Combo("third"));
    // A query holding "*" matches no combo.
    EXPECT_EQ(FindComboByAction(Engine(), "zoom*1"), nullptr);
    EXPECT_THAT(dialogs.Messages, IsEmpty());
    // A control that exists but is no combo is reported like a missing one.
    EXPECT_EQ(GetComboBox(Engine(), "btn"), nullptr);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Texts()[0], "struct_main.txt\r\nGetComponent. Не найден контрол: btn");
}

TEST_F(ComboBoxTest, FindComboByActionWithoutCombosIsSilent) {
    BuildBody("[btn]\ntype=button\naction=zoom\n");
    EXPECT_EQ(FindComboByAction(Engine(), "zoom"), nullptr);
    // Finding nothing by action shows no message, unlike a lookup by name.
    EXPECT_THAT(dialogs.Messages, IsEmpty());
}

} // namespace

namespace {

TEST_F(ComboBoxTest, TheArrowTheSkinsDrawIsInTheProgram) {
    // The arrow image is read from the Qt resource system and must carry an alpha channel.
    const QImage arrow(QStringLiteral(":/controls/images/combo_arrow.png"));
    ASSERT_FALSE(arrow.isNull());
    EXPECT_TRUE(arrow.hasAlphaChannel());
}

} // namespace
