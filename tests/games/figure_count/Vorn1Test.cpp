// vorn_1, the figure-counting game: the figure pictures, and whole games
// played through the real windows of the program.

#include "archive/uUtils.h"
#include "controls/skButton.h"
#include "controls/skCheckBox.h"
#include "controls/skControls.h"
#include "controls/skEditBox.h"
#include "controls/skLabel.h"
#include "controls/skListView.h"
#include "controls/skPanel.h"
#include "controls/skTrackBar.h"
#include "games/figure_count/uFigureCount.h"
#include "games/figure_count/uFigures.h"
#include "games/figure_count/uMain.h"
#include "platform/Random.h"
#include "platform/testing/SeamDoubles.h"
#include "support/GameFixture.h"
#include "support/PlainTexts.h"
#include "tools/packdat/PackWriter.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace {

QColor Rgb(TColor c) {
    return ColorToQColor(c);
}

} // namespace

TEST(GameTimeText, GoesOnPastADay) {
    EXPECT_EQ(GameTimeText(7), "00:00:07");
    EXPECT_EQ(GameTimeText(86399), "23:59:59");
    EXPECT_EQ(GameTimeText(90061), "25:01:01");
}

// --- the pictures ---------------------------------------------------------------------

TEST(FigurePictures, ColoursByDigit) {
    const TColor expected[] = {0x000000, 0x0000FF, 0x00FFFF, 0xFF0000, 0x00FF00, 0x000000};
    for (int digit = 0; digit < 6; ++digit)
        EXPECT_EQ(FigureColor(digit), expected[digit]) << digit;
    EXPECT_EQ(FigureColor(-1), 0x000000);
}

TEST(FigurePictures, AFigureIsOutlinedAndFilledInItsColours) {
    struct {
        const char* Code;
        QPoint Point;
        TColor Color;
    } cases[] = {
        // A red-outlined yellow circle.
        {"312", {45, 45}, 0x00FFFF},
        {"312", {45, 8}, 0x0000FF},
        {"312", {10, 10}, 0xFFFFFF}, // outside the circle's curve
        // A green-outlined blue wide rectangle: 7..82 across, 20..69 down.
        {"143", {45, 45}, 0xFF0000},
        {"143", {45, 20}, 0x00FF00},
        {"143", {8, 45}, 0x00FF00},
        {"143", {45, 12}, 0xFFFFFF},
        // A tall black square-cornered rectangle on the default colours.
        {"200", {45, 45}, 0x000000},
        {"200", {12, 45}, 0xFFFFFF},
        // Triangle pointing up, yellow outline, red fill: the base at the bottom.
        {"721", {45, 70}, 0x0000FF},
        {"721", {45, 83}, 0x00FFFF},
        {"721", {12, 20}, 0xFFFFFF},
        // Triangle pointing right: its point at (83, 45).
        {"904", {80, 45}, 0x000000},
        {"904", {30, 45}, 0x00FF00},
        {"904", {80, 15}, 0xFFFFFF},
        // An unknown form digit draws the square.
        {"x11", {45, 45}, 0x0000FF},
        {"x11", {7, 7}, 0x0000FF},
    };
    for (const auto& c : cases) {
        const QImage picture = DrawFigure(QString::fromLatin1(c.Code));
        ASSERT_EQ(picture.size(), QSize(90, 90));
        EXPECT_EQ(picture.pixelColor(c.Point), Rgb(c.Color))
            << c.Code << " at " << c.Point.x() << "," << c.Point.y();
    }
    EXPECT_EQ(DrawFigure(QStringLiteral("143")).pixelColor(1, 1), QColor(Qt::white));
}

// --- the program, through its windows -------------------------------------------------

namespace {

class Vorn1Test : public ::testing::Test, protected TGameFolder {
protected:
    Vorn1Test() : TGameFolder(VORN1_INTERFACE, "records2.txt") {
        realSleep = TfrmMain::Sleep;
        TfrmMain::Sleep = [this](int ms) {
            sleeps << ms;
            if (duringPause) duringPause();
        };
        RandSeed(5);
        form = std::make_unique<TfrmMain>();
        form->FormCreate();
    }
    ~Vorn1Test() override {
        form.reset();
        TfrmMain::Sleep = realSleep;
    }

    TSkSpeedButton* Button(const char* name) { return GetSpeedButton(*form->MainEngine, name); }

    // New game, start, and the study time run out: the answer is asked for.
    void PlayToTheAnswer() {
        QTest::mouseClick(Button("but_new_game"), Qt::LeftButton);
        QTest::mouseClick(Button("but_start"), Qt::LeftButton);
        for (int tick = 0; tick < form->TimeBar->Position(); ++tick)
            form->TimerTimer();
    }

    void Type(const QString& count) {
        form->FigureEdit->clear();
        QTest::keyClicks(form->FigureEdit, count);
    }

    // Writes name from the end dialog; keeps what the dialog showed.
    void AnswerEndDialog(const QString& name) {
        dialogs.OnModal = WriteNameAtTheEnd(
            name, nullptr,
            [this](QWidget* window) {
                if (onRecords) onRecords(window);
            },
            [this, name](QWidget* end) {
                endMessage = Child<TSkLabel>(end, "label_message")->text();
                auto* count = Child<TSkLabel>(end, "label_time");
                endCount = count->isHidden() ? QStringLiteral("(hidden)") : count->text();
                return !name.isEmpty();
            });
    }

    TRecordingDialogs dialogs;
    std::unique_ptr<TfrmMain> form;
    std::function<void(int)> realSleep;
    QList<int> sleeps;
    std::function<void()> duringPause;
    std::function<void(QWidget*)> onRecords;
    QString endMessage;
    QString endCount;
};

} // namespace

TEST_F(Vorn1Test, StartsWithNoBoardAndTheStudyTimeOfTwoSeconds) {
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_TRUE(form->Ready);
    ASSERT_TRUE(form->Pole);
    EXPECT_TRUE(form->Pole->isHidden());
    EXPECT_EQ(form->Pole->Cells.Count(), 0);
    EXPECT_EQ(form->TimeBar->Position(), 2);
    EXPECT_EQ(form->TimeBar->minimum(), 1);
    EXPECT_EQ(form->TimeBar->maximum(), 10);
    EXPECT_EQ(form->TimeLabel->text(), "00:00:02");
    EXPECT_FALSE(form->StartPanel->isHidden());
    EXPECT_TRUE(form->ResultPanel->isHidden());
    EXPECT_TRUE(form->FormBox->isChecked());
    EXPECT_TRUE(form->ColorBox->isChecked());
    // No sample yet, so nothing to start.
    EXPECT_TRUE(form->StartButton->isHidden());

    form->TimeBar->SetPosition(9);
    EXPECT_EQ(form->TimeLabel->text(), "00:00:09");
}

TEST_F(Vorn1Test, AWholeGameFromTheSampleToTheRecords) {
    form->show();
    QTest::mouseClick(Button("but_new_game"), Qt::LeftButton);
    ASSERT_EQ(form->Pole->Cells.Count(), 36);
    EXPECT_TRUE(form->StartPanel->isHidden());
    EXPECT_FALSE(form->Pole->isHidden());
    EXPECT_EQ(form->Pole->size(), QSize(575, 575)); // the window fits the grid
    const QString sample = form->Game.SampleCode;
    EXPECT_EQ(sample, form->Pole->Cells.Items(0).Text);

    // The sample alone, centred, with every cell hidden.
    const TFigure figure = FigureCode::Parse(sample);
    QImage board = form->Pole->grab().toImage();
    EXPECT_EQ(board.pixelColor(287, 287), Rgb(FigureColor(figure.Brush)));
    EXPECT_EQ(board.pixelColor(50, 50), QColor(Qt::white));

    // A second new game does not move the window's size.
    const QSize window = form->size();
    QTest::mouseClick(Button("but_new_game"), Qt::LeftButton);
    EXPECT_EQ(form->size(), window);
    const QString sample2 = form->Game.SampleCode;
    const int equal = form->Game.EqualCount();
    ASSERT_GE(equal, 1);

    // The study: every figure on show, the track bar off, the clock running.
    QTest::mouseClick(Button("but_start"), Qt::LeftButton);
    EXPECT_EQ(sleeps, QList<int>({700, 500}));
    EXPECT_TRUE(Button("but_new_game")->isEnabled());
    EXPECT_TRUE(form->StartButton->isHidden());
    EXPECT_FALSE(form->TimeBar->isEnabled());
    EXPECT_TRUE(form->Timer.isActive());
    EXPECT_EQ(form->Game.SampleCode, sample2);
    EXPECT_EQ(form->Game.EqualCount(), equal);
    board = form->Pole->grab().toImage();
    EXPECT_EQ(board.pixelColor(50, 50),
              Rgb(FigureColor(FigureCode::Parse(form->Pole->Cells.Items(0).Text).Brush)));

    form->TimerTimer();
    EXPECT_EQ(form->TimeLabel->text(), "00:00:01");
    EXPECT_FALSE(form->Pole->isHidden());
    form->TimerTimer();
    EXPECT_FALSE(form->Timer.isActive());
    EXPECT_TRUE(form->Pole->isHidden());
    EXPECT_FALSE(form->ResultPanel->isHidden());
    EXPECT_EQ(form->focusWidget(), form->FigureEdit.data());
    // The answer card sits in the middle of the board's place.
    const QWidget* place = form->ResultPanel->parentWidget();
    EXPECT_EQ(form->ResultPanel->x(), (place->width() - form->ResultPanel->width()) / 2);
    EXPECT_EQ(form->ResultPanel->y(), (place->height() - form->ResultPanel->height()) / 2);

    // Two too many: the result and the record.
    AnswerEndDialog(QString::fromUtf8(" Маша "));
    Type(QString::number(equal + 2));
    QTest::mouseClick(Child<TSkButton>(form.get(), "but_test"), Qt::LeftButton);
    EXPECT_EQ(endMessage, QString::fromUtf8("Вы насчитали больше фигур, чем было на поле."));
    EXPECT_EQ(endCount, QString::fromUtf8("Ошибка: 2"));
    EXPECT_EQ(RecordLines(),
              QStringList({QString::fromUtf8("Имя[160]&&Время[90]&&Разница[90]&&Дата[110]"),
                           QString::fromUtf8("Маша&&00:00:02&&2&&12.12.2026")}));

    // Back at a new sample; the answer box keeps the last number.
    EXPECT_FALSE(form->StartButton->isHidden());
    EXPECT_TRUE(form->ResultPanel->isHidden());
    EXPECT_FALSE(form->Pole->isHidden());
    EXPECT_TRUE(form->TimeBar->isEnabled());
    EXPECT_EQ(form->Game.Difference, 0);
    EXPECT_FALSE(form->Pole->Cells.Items(0).Shown);
    EXPECT_EQ(form->FigureEdit->text(), QString::number(equal + 2));

    // The records dialog lists the result.
    int rows = -1;
    onRecords = [&](QWidget* window) {
        auto* list = Child<TSkListView>(window, "lv_record");
        ASSERT_NE(list, nullptr);
        rows = list->topLevelItemCount();
        EXPECT_EQ(list->topLevelItem(0)->text(2), "2");
    };
    form->MainEngine->ExecCommand("show_record");
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
}

TEST_F(Vorn1Test, TheEndTextsFollowTheSignOfTheMissAndTheTimeIsTheSettingOne) {
    form->TimeBar->SetPosition(7);
    QTest::mouseClick(Button("but_new_game"), Qt::LeftButton);
    QTest::mouseClick(Button("but_start"), Qt::LeftButton);
    form->TimerTimer(); // answered before the time is up
    const int equal = form->Game.EqualCount();
    AnswerEndDialog(QString::fromUtf8("Петя"));
    form->FigureEdit->setText(QString::number(equal - 1));
    form->MainEngine->ExecCommand("test_figur");
    EXPECT_EQ(endMessage, QString::fromUtf8("Вы насчитали меньше фигур, чем было на поле."));
    EXPECT_EQ(endCount, QString::fromUtf8("Ошибка: 1"));
    EXPECT_FALSE(form->Timer.isActive());

    PlayToTheAnswer();
    AnswerEndDialog(QString::fromUtf8("Петя"));
    form->FigureEdit->setText(QString::number(form->Game.EqualCount()));
    form->MainEngine->ExecCommand("test_figur");
    EXPECT_EQ(endMessage, QString::fromUtf8("Верно! Вы сосчитали все такие фигуры."));
    EXPECT_EQ(endCount, "(hidden)");

    const QStringList lines = RecordLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QString::fromUtf8("Петя&&00:00:07&&-1&&12.12.2026"));
    EXPECT_EQ(lines[2], QString::fromUtf8("Петя&&00:00:07&&0&&12.12.2026"));
}

TEST_F(Vorn1Test, ACountThatIsNoNumberIsToldAndTheAnswerStaysOpen) {
    PlayToTheAnswer();
    QStringList told;
    dialogs.OnModal = [&](QWidget* window) {
        if (auto* label = Child<TSkLabel>(window, "label_messge")) told << label->text();
        return mrOk;
    };
    for (const char* typed : {"99999999999", "1a"}) {
        told.clear();
        form->FigureEdit->setText(typed); // code may put what the keys cannot
        form->MainEngine->ExecCommand("test_figur");
        EXPECT_EQ(told, QStringList({FigureCountText::NotANumber})) << typed;
        EXPECT_FALSE(form->ResultPanel->isHidden());
        EXPECT_TRUE(form->Pole->isHidden());
        EXPECT_TRUE(form->StartButton->isHidden());
    }
    // An empty answer does nothing at all.
    told.clear();
    form->FigureEdit->setText("  ");
    QTest::mouseClick(Child<TSkButton>(form.get(), "but_test"), Qt::LeftButton);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(dialogs.ModalWindows.size(), 2);
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_FALSE(form->ResultPanel->isHidden());
}

TEST_F(Vorn1Test, TheCountTakesDigitsAndStillEdits) {
    PlayToTheAnswer();
    TSkEditBox* edit = form->FigureEdit;
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, "1a-2 b");
    EXPECT_EQ(edit->text(), "12");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "1");
    QTest::keyClicks(edit, "45");
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "45");

    // Letters cannot be pasted in either.
    QGuiApplication::clipboard()->setText("x7");
    edit->paste();
    EXPECT_EQ(edit->text(), "45");
    QGuiApplication::clipboard()->setText("7");
    edit->paste();
    EXPECT_EQ(edit->text(), "745");

    // Enter in the box checks the count.
    AnswerEndDialog(QString());
    edit->setText(QString::number(form->Game.EqualCount()));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialogs.ModalWindows.size(), 1);
    EXPECT_FALSE(form->StartButton->isHidden());
}

TEST_F(Vorn1Test, StartIsOfferedOnlyOnceANewGameHasShownASample) {
    // Sent before any sample (a hot key), the start does nothing.
    form->MainEngine->ExecCommand("start_game");
    EXPECT_EQ(form->Pole->Cells.Count(), 0);
    EXPECT_TRUE(form->Pole->isHidden());
    EXPECT_FALSE(form->Timer.isActive());
    EXPECT_TRUE(form->StartButton->isHidden());
    EXPECT_FALSE(form->StartPanel->isHidden());

    form->MainEngine->ExecCommand("new_game");
    EXPECT_FALSE(form->StartButton->isHidden());
    EXPECT_FALSE(form->Pole->Cells.Items(0).Shown); // the sample
    QTest::mouseClick(form->StartButton, Qt::LeftButton);
    ASSERT_EQ(form->Pole->Cells.Count(), 36);
    EXPECT_FALSE(form->Pole->isHidden());
    EXPECT_TRUE(form->Pole->Cells.Items(0).Shown);
    EXPECT_TRUE(form->Pole->Cells.Items(35).Shown);
    EXPECT_FALSE(form->Game.SampleCode.isEmpty());
    EXPECT_TRUE(form->Timer.isActive());
    EXPECT_TRUE(form->StartButton->isHidden());
    EXPECT_TRUE(form->StartPanel->isHidden());
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
}

TEST_F(Vorn1Test, TheSampleIsFixedWithTheBoardEvenWhenItWasNeverPainted) {
    // The window never shows, so the sample is never painted.
    ASSERT_FALSE(form->isVisible());
    form->MainEngine->ExecCommand("new_game");
    const QString sample = form->Pole->Cells.Items(0).Text;
    form->MainEngine->ExecCommand("start_game");
    EXPECT_EQ(form->Game.SampleCode, sample);
    form->FigureEdit->setText(QString::number(form->Game.Codes.count(sample)));
    AnswerEndDialog(QString());
    form->MainEngine->ExecCommand("test_figur");
    EXPECT_EQ(endMessage, QString::fromUtf8("Верно! Вы сосчитали все такие фигуры."));
}

TEST_F(Vorn1Test, StartingAgainFromTheAnswerShowsTheBoardForAFullStudyTime) {
    form->TimeBar->SetPosition(3);
    PlayToTheAnswer();
    ASSERT_TRUE(form->Pole->isHidden());
    QStringList codes = form->Game.Codes;
    form->MainEngine->ExecCommand("start_game");
    EXPECT_FALSE(form->Pole->isHidden());
    EXPECT_TRUE(form->ResultPanel->isHidden());
    EXPECT_EQ(form->Game.SecondsLeft, 3);
    EXPECT_EQ(form->TimeLabel->text(), "00:00:03");
    QStringList reshuffled = form->Game.Codes;
    codes.sort();
    reshuffled.sort();
    EXPECT_EQ(reshuffled, codes); // the same figures
}

TEST_F(Vorn1Test, CommandsDuringThePauseAfterAStartAreIgnored) {
    form->MainEngine->ExecCommand("new_game");
    bool buttonOff = false;
    duringPause = [&] {
        if (sleeps.size() != 1) return;
        buttonOff = !Button("but_new_game")->isEnabled();
        // What the user does in the pause arrives in its one message pass.
        QMetaObject::invokeMethod(
            form.get(), [this] { form->MainEngine->ExecCommand("new_game"); },
            Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            form.get(), [this] { form->MainEngine->ExecCommand("show_record"); },
            Qt::QueuedConnection);
    };
    QTest::mouseClick(Button("but_start"), Qt::LeftButton);
    EXPECT_TRUE(buttonOff);
    EXPECT_EQ(sleeps, QList<int>({700, 500}));
    // Still studying: the new game and the records were dropped.
    EXPECT_TRUE(form->Pole->Cells.Items(0).Shown);
    EXPECT_TRUE(form->Timer.isActive());
    EXPECT_TRUE(form->StartButton->isHidden());
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
    EXPECT_TRUE(Button("but_new_game")->isEnabled());

    // After the pause the commands work again.
    form->MainEngine->ExecCommand("new_game");
    EXPECT_FALSE(form->Pole->Cells.Items(0).Shown);
    EXPECT_FALSE(form->Timer.isActive());
}

namespace {

// Counts the board's paints and notes whether its figures were on show then.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(TGamePole& pole) : m_pole(pole) { pole.installEventFilter(this); }
    int Paints = 0;
    bool FiguresShown = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            FiguresShown = m_pole.Cells.Count() > 0 && m_pole.Cells.Items(0).Shown;
        }
        return false;
    }

private:
    TGamePole& m_pole;
};

} // namespace

TEST_F(Vorn1Test, TheBoardIsPaintedAtOnceNotAfterThePause) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TPaintWatch watch(*form->Pole);
    // The sample is on the screen as soon as the new game's click returns.
    QTest::mouseClick(Button("but_new_game"), Qt::LeftButton);
    EXPECT_GE(watch.Paints, 1);
    EXPECT_FALSE(watch.FiguresShown);

    QCoreApplication::processEvents();
    watch.Paints = 0;
    int paintsBeforeThePause = -1;
    bool figuresShownBeforeThePause = false;
    duringPause = [&] {
        if (sleeps.size() != 1) return;
        paintsBeforeThePause = watch.Paints;
        figuresShownBeforeThePause = watch.FiguresShown;
    };
    QTest::mouseClick(Button("but_start"), Qt::LeftButton);
    EXPECT_GE(paintsBeforeThePause, 1);
    EXPECT_TRUE(figuresShownBeforeThePause);
}

TEST_F(Vorn1Test, ThePauseKeepsTheWindowAnsweringForItsWholeLength) {
    int beats = 0;
    QTimer beat;
    beat.setInterval(10);
    QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
    beat.start();
    QElapsedTimer took;
    took.start();
    realSleep(150);
    EXPECT_GE(took.elapsed(), 149);
    // Not a wait of its own: a loaded machine may stretch it, never tenfold.
    EXPECT_LT(took.elapsed(), 5000);
    // Fifteen are due; a busy machine may drop some, a blocked loop has none.
    EXPECT_GE(beats, 3);
}

namespace {

// Eats the application's quit events and counts them.
class TQuitWatch : public QObject {
public:
    TQuitWatch() { qApp->installEventFilter(this); }
    int Quits = 0;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (target != qApp || event->type() != QEvent::Quit) return false;
        ++Quits;
        return true;
    }
};

} // namespace

TEST_F(Vorn1Test, AQuitAskedForJustBeforeThePauseStillArrives) {
    // Closing the last window in the pause's message pass posts the quit;
    // the pause must not drop it, or the program runs on with no window.
    TQuitWatch watch;
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    realSleep(20);
    EXPECT_EQ(watch.Quits, 1);
}

TEST_F(Vorn1Test, OneOfTheTwoOptionsAlwaysStaysChecked) {
    // Unchecking the forms checks the colours, and the start waits for a new game.
    form->FormBox->click();
    EXPECT_FALSE(form->FormBox->isChecked());
    EXPECT_TRUE(form->ColorBox->isChecked());
    EXPECT_TRUE(form->StartButton->isHidden());
    form->ColorBox->click();
    EXPECT_FALSE(form->ColorBox->isChecked());
    EXPECT_TRUE(form->FormBox->isChecked());

    // Only the forms vary: every figure has the base colours.
    form->MainEngine->ExecCommand("new_game");
    EXPECT_FALSE(form->StartButton->isHidden());
    const QString colours = form->Game.Codes[0].mid(1);
    for (const QString& code : form->Game.Codes)
        EXPECT_EQ(code.mid(1), colours) << code.toStdString();

    // With both boxes off, each command checks the other box.
    {
        const QSignalBlocker a(form->FormBox), b(form->ColorBox);
        form->FormBox->setChecked(false);
        form->ColorBox->setChecked(false);
    }
    form->MainEngine->ExecCommand("if_sel_a");
    EXPECT_TRUE(form->ColorBox->isChecked());
    EXPECT_FALSE(form->FormBox->isChecked());
    {
        const QSignalBlocker a(form->FormBox), b(form->ColorBox);
        form->ColorBox->setChecked(false);
    }
    form->MainEngine->ExecCommand("if_sel_b");
    EXPECT_TRUE(form->FormBox->isChecked());
    EXPECT_FALSE(form->ColorBox->isChecked());
}

// A bad number in either structure file cuts the start-up short: the game
// then takes no command at all, and nothing a player clicks crashes it.
class Vorn1BadData : public ::testing::TestWithParam<QList<TDamage>> {};

TEST_P(Vorn1BadData, AStartUpCutShortTakesNoCommandAtAll) {
    const TGameFolder folder(VORN1_INTERFACE, "records2.txt", GetParam());
    TRecordingDialogs dialogs;
    TfrmMain form;
    form.FormCreate();
    form.show();
    ASSERT_TRUE(form.MainEngine);
    EXPECT_FALSE(form.Ready);
    TryEverything(form, {"but_new_game", "but_start", "but_test"},
                  {"new_game", "start_game", "test_figur", "showdlgendgame", "no_such_command",
                   "show_record"});
    EXPECT_TRUE(!form.Pole || form.Pole->Cells.Count() == 0);
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Damages, Vorn1BadData,
                         ::testing::ValuesIn(StartUpDamages(QStringLiteral("width=420"))),
                         StartUpDamageName);

// Every window of the program with markup in each caption, title and hint of
// its structure files, and in its messages: all show it as written.
TEST(Vorn1Windows, ShowTheTextsOfTheirFilesAsWritten) {
    ExpectEveryWindowShowsItsTextsAsWritten(VORN1_INTERFACE, "records2.txt",
                                            [] { return std::make_unique<TfrmMain>(); });
}
