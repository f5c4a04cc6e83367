// vorn_2, the numbers-in-order game: its cell picture and board, and whole
// games through the real windows of the program, packed from its interface
// folder into a temporary program folder.

#include "archive/gPack.h"
#include "controls/skButton.h"
#include "controls/skEditBox.h"
#include "controls/skLabel.h"
#include "controls/skListView.h"
#include "controls/skPanel.h"
#include "controls/skTrackBar.h"
#include "games/numbers_order/uDrawNumber.h"
#include "games/numbers_order/uMain.h"
#include "games/numbers_order/uNumbersOrder.h"
#include "platform/Random.h"
#include "platform/testing/SeamDoubles.h"
#include "support/GameFixture.h"
#include "support/PlainTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>
namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// --- the cell picture and the board ------------------------------------------------------

TEST(NumbersOrderBoard, ACellIsANumberInAThreePixelFrame) {
    // DrawNumber gives a 90 by 90 image for one cell.
    const QImage picture = DrawNumber("42");
    ASSERT_EQ(picture.size(), QSize(90, 90));
    // Points within three pixels of any edge (0..2 and 87..89) are black, so the frame is three
    // pixels wide.
    for (const QPoint p :
         {QPoint(0, 0), QPoint(2, 2), QPoint(89, 89), QPoint(87, 45), QPoint(45, 2), QPoint(2, 60)})
        EXPECT_EQ(picture.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
    // Points just inside the frame, at 3 and 86, are white.
    for (const QPoint p : {QPoint(3, 3), QPoint(86, 86), QPoint(10, 45), QPoint(45, 10)})
        EXPECT_EQ(picture.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();

    // The dark pixels of the number sit in the middle of the white square.
    int left = 90, right = -1, top = 90, bottom = -1;
    // Scans only the white interior 3..86, counting a pixel as dark when its grey level is under
    // 128.
    for (int y = 3; y < 87; ++y)
        for (int x = 3; x < 87; ++x)
            if (qGray(picture.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left);
    EXPECT_GT(right - left, 15); // two digits, not a dot
    // The left and right margins of the digits match within 3 pixels; top and bottom are held to a
    // looser 8.
    EXPECT_NEAR(left - 3, 86 - right, 3);
    EXPECT_NEAR(top - 3, 86 - bottom, 8);
    // A different number gives a different picture.
    EXPECT_NE(DrawNumber("7"), picture);
}

TEST(NumbersOrderBoard, TwelveCellsMakeThreeRowsOfFour) {
    // The board is used alone, with no window; CellPainter draws each cell's picture.
    TGamePole pole;
    pole.CellPainter = DrawNumber;
    QList<QSize> reported;
    // Collects each grid size the board reports.
    pole.OnGridResize = [&](int w, int h) { reported << QSize(w, h); };
    // 385 by 290 holds the grid exactly: 5 + 95 × 4 = 385 and 5 + 95 × 3 = 290, a 90-pixel cell
    // plus a 5-pixel gap each step.
    pole.resize(385, 290);
    TNumbersOrder game;
    game.SetLevel(2);
    game.NumberBoard();
    pole.Rows = game.Rows;
    pole.Cols = game.Cols;
    pole.CellCount = game.CellCount;
    pole.Codes = game.Codes;
    pole.BuildCells();
    // BuildCells reports the grid size once, and here it equals the board's size.
    EXPECT_EQ(reported, QList<QSize>({QSize(385, 290)}));
    ASSERT_EQ(pole.Cells.Count(), 12);
    for (int i = 0; i < 12; ++i) {
        const TAreaRec& cell = pole.Cells.Items(i);
        EXPECT_EQ(cell.Text, QString::number(i + 1));
        // Cell i sits at column i % 4 and row i / 4, on a 95-pixel step after a 5-pixel margin.
        EXPECT_EQ(QRect(cell.Left, cell.Top, cell.Right - cell.Left, cell.Bottom - cell.Top),
                  QRect(5 + 95 * (i % 4), 5 + 95 * (i / 4), 90, 90));
    }
}

TEST(NumbersOrderBoard, BuildingFromNoCodeOnlyClearsTheBoard) {
    TGamePole pole;
    pole.CellPainter = DrawNumber;
    int reports = 0;
    pole.OnGridResize = [&](int, int) { ++reports; };
    pole.BuildCells(); // the board before the first new game: nothing to size
    EXPECT_EQ(pole.Cells.Count(), 0);
    EXPECT_EQ(reports, 0);

    pole.Rows = pole.Cols = 2;
    pole.Codes = {"1", "2", "3", "4"};
    pole.BuildCells();
    ASSERT_EQ(pole.Cells.Count(), 4);
    // Emptying Codes and building again clears the board without a second size report.
    pole.Codes.clear();
    pole.BuildCells();
    EXPECT_EQ(pole.Cells.Count(), 0);
    EXPECT_EQ(reports, 1);
}

// --- the program --------------------------------------------------------------------

namespace {

class Vorn2Test : public ::testing::Test, protected TGameFolder {
protected:
    // Uses the "records3.txt" records file, and the fixed seed keeps the numbers the same from run
    // to run.
    Vorn2Test() : TGameFolder(VORN2_INTERFACE, "records3.txt") {
        RandSeed(11);
        form = std::make_unique<TfrmMain>();
        form->FormCreate();
        form->show();
    }
    ~Vorn2Test() override { form.reset(); }

    TSkStract& Engine() { return *form->MainEngine; }

    // Collects the texts of the board's cells in order.
    QStringList BoardTexts() const {
        QStringList texts;
        for (int i = 0; i < form->Pole->Cells.Count(); ++i)
            texts << form->Pole->Cells.Items(i).Text;
        return texts;
    }

    // The end dialog writes the result under name; the records dialog, when
    // one is shown, goes to onRecords.
    void AnswerDialogs(const QString& name) {
        // The last callback stores what the answer box holds when the end dialog appears, so a
        // test can see which answer the player is shown.
        dialogs.OnModal = WriteNameAtTheEnd(
            name, &endLabel,
            [this](QWidget* window) {
                if (onRecords) onRecords(window);
            },
            [this](QWidget*) {
                answerAtTheEnd = form->AnswerEdit->text();
                return true;
            });
    }

    TRecordingDialogs dialogs;
    std::unique_ptr<TfrmMain> form;
    QString endLabel;
    QString answerAtTheEnd;
    std::function<void(QWidget*)> onRecords;
};

} // namespace

TEST_F(Vorn2Test, StartsWithoutABoardAndTheFirstLevelShown) {
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
    // Level 0 is the first level, 4 numbers.
    EXPECT_EQ(form->InfoLabel->text(), Utf8("Чисел на поле: 4"));
    EXPECT_EQ(form->LevelBar->minimum(), 0);
    EXPECT_EQ(form->LevelBar->maximum(), 5);
    EXPECT_TRUE(form->StartButton->isHidden());
    EXPECT_FALSE(form->StartPanel->isHidden());
    EXPECT_TRUE(form->GamePanel->isHidden());
    EXPECT_TRUE(form->ResultPanel->isHidden());
    ASSERT_TRUE(form->Pole);
    EXPECT_EQ(form->Pole->Cells.Count(), 0);
}

TEST_F(Vorn2Test, ANewGamePreviewsTheLevelAndTheWindowFitsTheGrid) {
    form->LevelBar->SetPosition(5);
    EXPECT_EQ(form->InfoLabel->text(), Utf8("Чисел на поле: 36"));
    // Pressing but_new previews level 5 as the numbers 1 to 36 in order.
    QTest::mouseClick(GetSpeedButton(Engine(), "but_new"), Qt::LeftButton);
    EXPECT_FALSE(form->StartButton->isHidden());
    EXPECT_TRUE(form->StartPanel->isHidden());
    EXPECT_FALSE(form->GamePanel->isHidden());
    EXPECT_EQ(form->TimeLabel->text(), "00:00:00");
    QStringList oneTo36;
    for (int n = 1; n <= 36; ++n)
        oneTo36 << QString::number(n);
    EXPECT_EQ(BoardTexts(), oneTo36);
    // The window grew until the board holds the grid exactly, and it stays
    // that size game after game.
    EXPECT_EQ(form->Pole->size(), QSize(575, 575));
    const QSize window = form->size();
    Engine().ExecCommand("new_game");
    Engine().ExecCommand("new_game");
    EXPECT_EQ(form->size(), window);
    EXPECT_EQ(form->Pole->size(), QSize(575, 575));
    // Shrunk by hand to the structure's minimum, it keeps every row and column.
    form->resize(780, 600);
    EXPECT_EQ(form->size(), window);
    EXPECT_EQ(form->Pole->size(), QSize(575, 575));

    // A smaller level keeps the window's least size; the grid is centred in it.
    form->LevelBar->SetPosition(2);
    EXPECT_TRUE(form->StartButton->isHidden()); // waits for the next new game
    Engine().ExecCommand("new_game");
    // The least size stays 780 by 600 after a smaller level; the window does not shrink back.
    EXPECT_EQ(form->minimumSize(), QSize(780, 600));
    EXPECT_EQ(BoardTexts().join(' '), "1 2 3 4 5 6 7 8 9 10 11 12");
    const TAreaRec& first = form->Pole->Cells.Items(0);
    // The 385 by 290 grid of level 2 is centred in the larger board, plus its 5-pixel margin.
    EXPECT_EQ(first.Left, (form->Pole->width() - 385) / 2 + 5);
    EXPECT_EQ(first.Top, (form->Pole->height() - 290) / 2 + 5);
    EXPECT_GE(form->Pole->width(), 385);
}

TEST_F(Vorn2Test, StartBeforeAnyNewGameMakesTheBoardFirst) {
    // The scripted answers 41, 6, 18, 2 give the numbers 42, 7, 19, 3.
    TScriptedRandom script({41, 6, 18, 2});
    // start_game with no new_game before it builds the board first, then starts the clock.
    Engine().ExecCommand("start_game");
    EXPECT_EQ(BoardTexts(), QStringList({"42", "7", "19", "3"}));
    EXPECT_EQ(form->Game.CellCount, 4);
    EXPECT_TRUE(form->Timer.isActive());
    EXPECT_FALSE(form->ResultPanel->isHidden());
    EXPECT_TRUE(form->StartButton->isHidden());
    EXPECT_FALSE(form->LevelBar->isEnabled());
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();

    // The answer row, hidden until now, fits beside its button.
    const QRect edit = form->AnswerEdit->geometry();
    const QRect button = GetSpeedButton(Engine(), "but_test")->geometry();
    EXPECT_GT(edit.width(), 150);
    EXPECT_LT(edit.right(), button.left());
    EXPECT_LE(button.right(), form->ResultPanel->width() - 20);
}

TEST_F(Vorn2Test, AWholeRightGameEndsInTheRecords) {
    form->LevelBar->SetPosition(3);
    Engine().ExecCommand("new_game");
    // Stale text in the box is cleared when the game starts.
    form->AnswerEdit->setText("stale");
    QTest::mouseClick(form->StartButton, Qt::LeftButton);
    EXPECT_TRUE(form->AnswerEdit->text().isEmpty());
    ASSERT_EQ(BoardTexts().size(), 16);
    // 65 ticks of one second each show as 00:01:05.
    for (int tick = 0; tick < 65; ++tick)
        form->TimerTimer();
    EXPECT_EQ(form->TimeLabel->text(), "00:01:05");

    // Typed as a player would, with a stray doubled space the box refuses.
    const QString right = TNumbersOrder::RightAnswerOf(form->Game.Codes);
    // A leading space and every space doubled. The filter refuses the leading one, since the start
    // counts as following a space, and the second of each pair, which leaves exactly the trimmed
    // answer.
    QTest::keyClicks(form->AnswerEdit, QStringLiteral(" ") + right.trimmed().replace(" ", "  "));
    EXPECT_EQ(form->AnswerEdit->text(), right.trimmed());

    AnswerDialogs(Utf8(" Аня "));
    QTest::mouseClick(GetSpeedButton(Engine(), "but_test"), Qt::LeftButton);
    EXPECT_EQ(endLabel, Utf8("Верно"));
    // At the end the box shows RightAnswer, trailing space included.
    EXPECT_EQ(answerAtTheEnd, right);
    EXPECT_EQ(RecordLines(),
              QStringList({Utf8("Имя[160]&&Время[90]&&Чисел[70]&&Результат[100]&&Дата[110]"),
                           Utf8("Аня&&00:01:05&&16&&Верно&&12.12.2026")}));

    // Back to the preview of the same level.
    EXPECT_FALSE(form->Timer.isActive());
    EXPECT_EQ(form->TimeLabel->text(), "00:00:00");
    EXPECT_TRUE(form->ResultPanel->isHidden());
    EXPECT_FALSE(form->StartButton->isHidden());
    EXPECT_TRUE(form->LevelBar->isEnabled());
    EXPECT_EQ(BoardTexts().last(), "16");
    // After the game the box still holds the right answer.
    EXPECT_EQ(form->AnswerEdit->text(), right);

    // The records dialog lists the game.
    QStringList row;
    // Reads every column of the one row the records window lists.
    onRecords = [&](QWidget* window) {
        auto* list = Child<TSkListView>(window, "lv_record");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        for (int c = 0; c < list->columnCount(); ++c)
            row << list->topLevelItem(0)->text(c);
    };
    Engine().ExecCommand("show_record");
    EXPECT_EQ(row, QStringList({Utf8("Аня"), "00:01:05", "16", Utf8("Верно"), "12.12.2026"}));
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
}

TEST_F(Vorn2Test, AWrongOrderIsAnErrorAndEnterChecksToo) {
    TScriptedRandom script({41, 6, 18, 2});
    // A command string with "//" runs only its first command, so this is just a new game and the
    // clock stays off.
    Engine().ExecCommand("new_game//start_game"); // only the first command counts
    EXPECT_FALSE(form->Timer.isActive());
    Engine().ExecCommand("start_game");
    form->TimerTimer();
    form->AnswerEdit->setText("3 7 42 19");
    AnswerDialogs(Utf8("Петя"));
    // Return in the answer box runs the check just as the test button does.
    QTest::keyClick(form->AnswerEdit, Qt::Key_Return);
    EXPECT_EQ(endLabel, Utf8("Ошибка"));
    // The box then shows the right order, not what was typed.
    EXPECT_EQ(answerAtTheEnd, "3 7 19 42 ");
    EXPECT_EQ(RecordLines().value(1), Utf8("Петя&&00:00:01&&4&&Ошибка&&12.12.2026"));
}

TEST_F(Vorn2Test, ABlankAnswerChecksNothing) {
    Engine().ExecCommand("start_game");
    // A blank answer runs no check: no dialog opens and the clock goes on.
    form->AnswerEdit->setText("   ");
    Engine().ExecCommand("test_figur");
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
    EXPECT_TRUE(form->Timer.isActive());
}

TEST_F(Vorn2Test, TheClockGoesOnPastADay) {
    TScriptedRandom script({41, 6, 18, 2});
    Engine().ExecCommand("start_game");
    // Elapsed is set one second short of a day, so the next tick shows 24:00:00 and the hours keep
    // counting.
    form->Game.Elapsed = 86399;
    form->TimerTimer();
    EXPECT_EQ(form->TimeLabel->text(), "24:00:00");
    form->TimerTimer();
    EXPECT_EQ(form->TimeLabel->text(), "24:00:01");
    form->AnswerEdit->setText("3 7 19 42");
    AnswerDialogs(Utf8("Соня"));
    Engine().ExecCommand("test_figur");
    EXPECT_EQ(endLabel, Utf8("Верно"));
    EXPECT_EQ(RecordLines().value(1), Utf8("Соня&&24:00:01&&4&&Верно&&12.12.2026"));
}

TEST_F(Vorn2Test, TheAnswerBoxTakesDigitsSingleSpacesAndEditingKeys) {
    Engine().ExecCommand("start_game");
    TSkEditBox* edit = form->AnswerEdit;
    // The leading space, the second space, the letter and the minus are refused, leaving "12 34".
    QTest::keyClicks(edit, " 12  3a-4");
    EXPECT_EQ(edit->text(), "12 34");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "12 3");
    // Home, then Delete, removes the first digit.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "2 3");

    // Space after a space does nothing; after a digit it types one, even
    // where a space follows.
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(edit->text(), "2 3");
    edit->setCursorPosition(1);
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(edit->text(), "2  3");

    // Pasting takes digits and spaces, never letters.
    edit->setText("5");
    edit->setCursorPosition(1);
    // A pasted text is taken whole or not at all: one letter refuses all of "ab 7".
    QApplication::clipboard()->setText("ab 7");
    edit->paste();
    EXPECT_EQ(edit->text(), "5");
    QApplication::clipboard()->setText(" 7 8");
    edit->paste();
    EXPECT_EQ(edit->text(), "5 7 8");
    // Ctrl+V is no way round the filter.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "5 7 8");
}

// --- a start-up cut short by bad data --------------------------------------------------

class Vorn2BadData : public ::testing::TestWithParam<QList<TDamage>> {};

TEST_P(Vorn2BadData, LeavesAGameWhoseChecksAndCommandsNeverCrash) {
    // Each case builds the folder with its own list of damages to the start-up data.
    const TGameFolder folder(VORN2_INTERFACE, "records3.txt", GetParam());
    TRecordingDialogs dialogs;
    TfrmMain form;
    form.FormCreate();
    form.show();
    ASSERT_TRUE(form.MainEngine);
    // With start-up cut short, at least one of EndDialog and LevelBar was never set up.
    EXPECT_FALSE(form.EndDialog && form.LevelBar); // cut short before the game's set-up
    // When the answer box exists, it gets an answer so that but_test and test_figur have something
    // to check.
    if (auto* edit = Child<QLineEdit>(&form, "ed_figur")) edit->setText("1 2 3");
    TryEverything(form, {"but_new", "but_start", "but_test"},
                  {"new_game", "start_game", "test_figur", "showdlgendgame"});
    // None of the buttons or commands opened a modal window.
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
}

// Each damage list from StartUpDamages becomes one case, named by StartUpDamageName.
INSTANTIATE_TEST_SUITE_P(Damages, Vorn2BadData,
                         ::testing::ValuesIn(StartUpDamages(QStringLiteral("width=400"))),
                         StartUpDamageName);

// Every window of the program with markup in each caption, title and hint of
// its structure files, and in its messages: all show it as written.
TEST(Vorn2Windows, ShowTheTextsOfTheirFilesAsWritten) {
    // The factory builds a fresh main form each time a window is checked.
    ExpectEveryWindowShowsItsTextsAsWritten(VORN2_INTERFACE, "records3.txt",
                                            [] { return std::make_unique<TfrmMain>(); });
}
