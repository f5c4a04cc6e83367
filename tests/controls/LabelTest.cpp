/*
 * Tests TSkLabel: the cut mode, which shortens the caption to whole words plus "..." to fit the
 * width while keeping the full caption; the keys of a label section; the url look; the label
 * command; and dragging a moving form. LabelCutTest works on a standalone label with a 40 px font.
 * LabelTest builds through the StractTest fixture onto a TDragForm that records drags. In cut
 * mode, SetText, a resize and a font change each measure the shown text again from the full
 * caption.
 */
#include "controls/skControls.h"
#include "controls/skLabel.h"
#include "engine/skSkin.h"
#include "platform/Graphics.h"
#include "support/StractFixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class LabelTest : public StractTest {
protected:
    // The fixture's form is replaced with a TDragForm before any build, so a press on a label can
    // show up in Dragged.
    LabelTest() {
        RegisterSkControls();
        form = std::make_unique<TDragForm>();
        form->setObjectName("form");
    }

    // formKeys go into the [main] section ahead of the label. The form is shown so that sizes are
    // real. Gives nullptr if lbl is not a TSkLabel.
    TSkLabel* BuildLabel(const QString& keys, const QString& formKeys = QString()) {
        Build("[main]\ntype=form\n" + formKeys + "[lbl]\ntype=label\n" + keys);
        form->show();
        return qobject_cast<TSkLabel*>(Widget("lbl"));
    }
};

// A label with a font far from the default one, so that a cut measured with
// any other font comes out differently.
class LabelCutTest : public ::testing::Test {
protected:
    LabelCutTest() {
        // A 40 px font is set and cut mode is switched on before any text is set.
        QFont big = label.font();
        big.setPixelSize(40);
        label.setFont(big);
        label.move(0, 0);
        label.show();
        label.SetCutLength(true);
    }

    // The width of text in the label's own font.
    int Width(const QString& text) const {
        return QFontMetrics(label.font()).horizontalAdvance(text);
    }
    // Shows text in a label of that width; what the label shows.
    QString Shown(const QString& text, int width) {
        label.resize(width, 60);
        label.SetText(text);
        return label.text();
    }

    TSkLabel label;
};

TEST_F(LabelCutTest, DropsWholeWordsFromTheEndMeasuredWithItsOwnFont) {
    const QString three = QStringLiteral("alpha beta gamma");
    // Guards the premise: the label's font must measure more than twice the application font's
    // width.
    ASSERT_GT(Width(three), QFontMetrics(QApplication::font()).horizontalAdvance(three) * 2);
    // At exactly the width of "alpha beta..." two words stay. One pixel less drops beta too. A
    // single word too wide for the label leaves only "...".
    EXPECT_EQ(Shown(three, Width("alpha beta...")), "alpha beta...");
    EXPECT_EQ(Shown(three, Width("alpha beta...") - 1), "alpha...");
    EXPECT_EQ(Shown(three, Width(three)), three) << "as wide as the label is shown whole";
    EXPECT_EQ(Shown(QStringLiteral("Превосходно"), Width("...") + 2), "...");
    // Blanks before the dropped word stay.
    EXPECT_EQ(Shown(QStringLiteral("alpha  beta"), Width("alpha ...")), "alpha ...");
    // The full caption keeps the original text, double blank included.
    EXPECT_EQ(label.FullCaption(), QStringLiteral("alpha  beta"));
}

TEST_F(LabelCutTest, TooNarrowForTheEllipsisKeepsWhatItShowed) {
    EXPECT_EQ(Shown(QStringLiteral("first"), 500), "first");
    // The width is below that of "...", so the shown text stays "first" while the full caption is
    // updated.
    EXPECT_EQ(Shown(QStringLiteral("second text"), Width("...") - 1), "first");
    EXPECT_EQ(label.FullCaption(), "second text");
}

TEST_F(LabelCutTest, ResizeAndTheSwitchShowTheFullCaptionAgain) {
    const QString three = QStringLiteral("alpha beta gamma");
    EXPECT_EQ(Shown(three, Width("alpha...")), "alpha...");
    // A resize measures again from the full caption, so widening brings beta back.
    label.resize(Width("alpha beta..."), 60);
    EXPECT_EQ(label.text(), "alpha beta...");
    label.resize(Width("alpha..."), 60);
    EXPECT_EQ(label.text(), "alpha...");
    // Switching cut mode off shows the full caption. Switching it on cuts again to the current
    // width.
    label.SetCutLength(false);
    EXPECT_EQ(label.text(), three);
    label.SetCutLength(true);
    EXPECT_EQ(label.text(), "alpha...");
    label.SetText(QString());
    EXPECT_EQ(label.text(), "");
    // A larger font is measured again at once.
    label.SetText("alpha beta");
    label.resize(Width("alpha beta"), 60);
    // The label was sized for the 40 px text, so a 60 px font makes the text too wide at once.
    QFont bigger = label.font();
    bigger.setPixelSize(60);
    label.setFont(bigger);
    EXPECT_TRUE(label.text().endsWith("...")) << label.text().toStdString();
}

TEST_F(LabelCutTest, ATextWrittenIntoTheLabelFromOutsideSurvivesAResize) {
    // setText of QLabel bypasses SetText. With cut mode off, the narrow and then wide resizes
    // leave that text as written.
    label.SetCutLength(false);
    label.setText(QStringLiteral("Заголовок страницы, длинный"));
    label.resize(Width("...") + 5, 60);
    label.resize(500, 60);
    EXPECT_EQ(label.text(), QStringLiteral("Заголовок страницы, длинный"));
}

TEST_F(LabelTest, KeysOfALabel) {
    // The font value reads name*size*colour*style, with b for bold. text_align=right gives
    // AlignRight with AlignTop. skin keeps only the part before "*".
    TSkLabel* lbl = BuildLabel("width=300\nheight=40\ncaption=Время: 10\nhint=Подсказка\n"
                               "action=show_time\nfont=DejaVu Sans*14*#FF0000*b\n"
                               "text_align=right\nword_wrap=1\nskin=big*ignored\n");
    ASSERT_TRUE(lbl);
    EXPECT_EQ(lbl->text(), "Время: 10");
    EXPECT_EQ(lbl->textFormat(), Qt::PlainText);
    EXPECT_EQ(lbl->toolTip(), "Подсказка");
    EXPECT_EQ(lbl->Action, "show_time");
    EXPECT_EQ(lbl->font().pointSize(), 14);
    EXPECT_TRUE(lbl->font().bold());
    EXPECT_EQ(lbl->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(lbl->alignment(), Qt::AlignRight | Qt::AlignTop);
    EXPECT_TRUE(lbl->wordWrap());
    // AutoSize is off, so width and height set the size, 300x40.
    EXPECT_FALSE(lbl->AutoSize());
    EXPECT_EQ(SkinObject(lbl), "big");
    EXPECT_EQ(lbl->size(), QSize(300, 40));
    EXPECT_EQ(GetLabel(Engine(), "LBL"), lbl);
}

TEST_F(LabelTest, CutLengthKeyAndAutoSize) {
    // 60 px is too narrow for the caption, so the shown text is cut while the full caption is
    // kept.
    TSkLabel* cut = BuildLabel("width=60\ncaption=один два три\ncut_length=1\n");
    EXPECT_TRUE(cut->CutLength());
    EXPECT_EQ(cut->FullCaption(), "один два три");
    EXPECT_NE(cut->text(), "один два три");

    TSkLabel sized;
    // With AutoSize on, SetText resizes the label to its size hint.
    sized.SetAutoSize(true);
    sized.SetText("Hello, world");
    EXPECT_EQ(sized.size(), sized.sizeHint());
    EXPECT_EQ(SkinObject(qobject_cast<TSkLabel*>(Widget("lbl"))), "default");
}

TEST_F(LabelTest, UrlLookOnAndOff) {
    // url=1 gives an underline only, blue and the pointing-hand cursor, dropping bold and italic.
    // With url set but not true, the label loses the font's style, colour and any cursor, even
    // crHandPoint.
    Build("[main]\ntype=form\n"
          "[link]\ntype=label\nfont=**#00FF00*bi\nurl=1\n"
          "[plain]\ntype=label\nfont=**#00FF00*bu\ncursor=crHandPoint\nurl=0\n"
          "[untold]\ntype=label\nfont=**#00FF00*b\nurl=maybe\n");
    auto* link = qobject_cast<TSkLabel*>(Widget("link"));
    EXPECT_TRUE(link->font().underline());
    EXPECT_FALSE(link->font().bold() || link->font().italic());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    for (const char* name : {"plain", "untold"}) {
        auto* label = qobject_cast<TSkLabel*>(Widget(name));
        EXPECT_FALSE(label->font().underline() || label->font().bold()) << name;
        EXPECT_EQ(label->palette().color(QPalette::WindowText),
                  QGuiApplication::palette().color(QPalette::WindowText))
            << name;
        EXPECT_FALSE(label->testAttribute(Qt::WA_SetCursor)) << name;
    }
}

TEST_F(LabelTest, LabelCommandSetsTheFullCaption) {
    TSkLabel* lbl = BuildLabel("caption=old\n");
    // "//" separates commands. LBL finds lbl despite the case, and nope raises one report. The
    // label command sends nothing to the host.
    Engine().ExecCommand("label*LBL*Счёт: 10//label*nope*x");
    EXPECT_EQ(lbl->text(), "Счёт: 10");
    EXPECT_EQ(lbl->FullCaption(), "Счёт: 10");
    EXPECT_THAT(hostCommands, IsEmpty());
    EXPECT_THAT(dialogs.Texts(), ElementsAre(QStringLiteral(
                                     "struct_main.txt\r\nGetComponent. Не найден контрол: nope")));
    // A label command without a text part clears the caption.
    Engine().ExecCommand("label*lbl");
    EXPECT_EQ(lbl->text(), "");
}

TEST_F(LabelTest, ALabelDragsAMovingWindow) {
    for (const bool moving : {true, false}) {
        // Engines and form are rebuilt each round so that the second build starts fresh.
        engines.clear();
        form = std::make_unique<TDragForm>();
        TSkLabel* lbl =
            BuildLabel("width=50\nheight=20\ncaption=drag\n", moving ? "moving=1\n" : "");
        // A left press at (5,5). Dragged lists the label only when the form has moving=1.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), lbl->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lbl, &press);
        EXPECT_EQ(static_cast<TDragForm*>(form.get())->Dragged,
                  moving ? QStringList{"lbl"} : QStringList{})
            << moving;
    }
}

} // namespace
