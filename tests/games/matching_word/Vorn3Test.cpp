// vorn_3, the matching-word game: the word lists from the archive, the
// renderings, and whole games played through the real windows of the
// program.

#include "archive/uUtils.h"
#include "controls/skButton.h"
#include "controls/skLabel.h"
#include "controls/skListView.h"
#include "controls/skPanel.h"
#include "controls/skTrackBar.h"
#include "games/matching_word/uMain.h"
#include "games/matching_word/uMatchingWord.h"
#include "games/matching_word/uWordPole.h"
#include "platform/Random.h"
#include "platform/Win1251.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"
#include "support/GameFixture.h"
#include "support/PlainTexts.h"
#include "tools/packdat/PackWriter.h"

#include <QFile>
#include <QFontMetrics>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Converts a TColor constant to the QColor that pixels read back from a QImage are compared with.
QColor Rgb(TColor c) {
    return ColorToQColor(c);
}

} // namespace

// Hours do not wrap at 24 (90061 s is 25 h 1 min 1 s), and a negative count is clamped to
// 00:00:00.
TEST(GameTimeText, GoesOnPastADayAndNeverBelowZero) {
    EXPECT_EQ(GameTimeText(1), "00:00:01");
    EXPECT_EQ(GameTimeText(86399), "23:59:59");
    EXPECT_EQ(GameTimeText(90061), "25:01:01");
    EXPECT_EQ(GameTimeText(-3), "00:00:00");
}

// --- the word lists ----------------------------------------------------------------------------

TEST(WordList, TheDiskListServesWhenThePackedOneHasNoWord) {
    // The archive's 5.txt holds only blank lines and its 4.txt holds one word, so the first check
    // shows that a list of blank lines gives no usable word.
    TArchiveFixture fixture;
    TRecordingDialogs dialogs;
    ASSERT_TRUE(fixture.Open({TextEntry("data\\5.txt", "\r\n  \r\n\r\n"),
                              TextEntry("data\\4.txt", QString::fromUtf8("луна\r\n"))}));
    EXPECT_TRUE(TMatchingWord::UsableWords(LoadWordList("data\\5.txt")).isEmpty());

    // Disk files are written with forward slashes and Win-1251 bytes, while LoadWordList is given
    // backslashed names. 5.txt then comes from disk because the packed one has no word, and 4.txt
    // stays the packed "луна" even though the disk copy holds "кот".
    fixture.WriteFile("data/5.txt", Win1251::Encode(QString::fromUtf8("\r\nкошка\r\n")));
    fixture.WriteFile("data/4.txt", Win1251::Encode(QString::fromUtf8("кот\r\n")));
    EXPECT_EQ(TMatchingWord::UsableWords(LoadWordList("data\\5.txt")),
              QStringList{QString::fromUtf8("кошка")});
    // A packed list with a word is the one used.
    EXPECT_EQ(TMatchingWord::UsableWords(LoadWordList("data\\4.txt")),
              QStringList{QString::fromUtf8("луна")});
    // Neither list raises a message, not even the one that falls back to disk.
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// --- the renderings --------------------------------------------------------------------------

namespace {

// The columns of the picture that hold the colour, as [first, last]; -1 when none.
std::pair<int, int> ColumnsOf(const QImage& picture, const QColor& color) {
    // Both ends start at -1, so a colour that never appears gives {-1, -1}.
    int first = -1, last = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixelColor(x, y) == color) {
                if (first < 0) first = x;
                last = x;
                // One matching pixel is enough to mark the column, so the scan moves on to the
                // next x.
                break;
            }
    return {first, last};
}

} // namespace

TEST(WordVariant, EachLetterIsWrittenInItsColourLeftToRightAndTheCodeDecidesThePicture) {
    const QString word = QString::fromUtf8("шум");
    // The code string decides how the word is drawn; the checks below change one character of it
    // at a time.
    const QImage picture = DrawWordVariant(word, "917302");
    // Each rendering is 370 by 45, the picture size the board's cells use.
    EXPECT_EQ(picture.size(), QSize(370, 45));
    const auto navy = ColumnsOf(picture, Rgb(0x800000));
    const auto red = ColumnsOf(picture, Rgb(0x0000FF));
    const auto teal = ColumnsOf(picture, Rgb(0x808000));
    ASSERT_GE(navy.first, 0);
    ASSERT_GE(red.first, 0);
    ASSERT_GE(teal.first, 0);
    // The letters are drawn in three different colours. Each colour's last column coming before
    // the next colour's first column shows they run left to right without overlapping.
    EXPECT_LT(navy.second, red.first);
    EXPECT_LT(red.second, teal.first);
    // The first letter starts where the word, centred in bold with 5 pixels
    // a letter, starts.
    const int x0 = (370 - QFontMetrics(WordFont(1)).horizontalAdvance(word) - 15) / 2;
    EXPECT_NEAR(navy.first, x0, 4);

    // Drawing is repeatable: the same word and code give an identical image.
    EXPECT_EQ(DrawWordVariant(word, "917302"), picture);
    EXPECT_NE(DrawWordVariant(word, "917002"), picture); // only the second letter's style differs
    // A change in the last character also changes the picture.
    EXPECT_NE(DrawWordVariant(word, "917300"), picture);
}

TEST(WordVariant, EveryWordOfEveryListFitsItsCellInTheWidestStyle) {
    // Every letter of every list must come from this set of the lower-case Cyrillic alphabet.
    const QString letters = QString::fromUtf8("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    const QFontMetrics bold(WordFont(1));
    // Lists 3 to 11 match the range the levels bar offers; they are read from the interface
    // folder, not from an archive.
    for (int n = 3; n <= 11; ++n) {
        QFile file(QStringLiteral(VORN3_INTERFACE "/data/%1.txt").arg(n));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << n;
        const QStringList words =
            QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Each list needs at least 40 words, and converting it to a set must keep its size, so no
        // word appears twice.
        EXPECT_GE(words.size(), 40) << n;
        EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), words.size()) << n;
        for (const QString& word : words) {
            const std::string shown = word.toStdString();
            // The word's length must equal the number in its file name; QString::size counts
            // UTF-16 units, one per Cyrillic letter.
            ASSERT_EQ(word.size(), n) << shown;
            // From the centring of DrawWordVariant on, each letter in the
            // widest of its four styles, and the ink of italic letters too.
            int x = (WordCellWidth - bold.horizontalAdvance(word) - 5 * n) / 2;
            int left = WordCellWidth, right = 0;
            for (const QChar c : word) {
                EXPECT_TRUE(letters.contains(c)) << shown;
                int advance = 0;
                for (int style = 0; style < 4; ++style) {
                    const QFontMetrics metrics(WordFont(style));
                    const QRect ink = metrics.boundingRect(c);
                    left = qMin(left, x + ink.left());
                    // The right edge takes the larger of the ink's right side and the advance,
                    // because an italic glyph's ink can reach past its advance.
                    right = qMax(right, x + qMax(ink.right() + 1, metrics.horizontalAdvance(c)));
                    advance = qMax(advance, metrics.horizontalAdvance(c));
                }
                // Each step takes the widest advance of the four styles plus a 6-pixel gap, so the
                // estimate covers any mix of styles across the letters.
                x += advance + 6;
            }
            // Both ends must stay inside the cell width, and the bold font's height must fit the
            // cell height.
            EXPECT_GE(left, 0) << shown;
            EXPECT_LE(right, WordCellWidth) << shown;
            EXPECT_LE(bold.height(), WordCellHeight);
        }
    }
}

// --- whole games through the windows -------------------------------------------------------

namespace {

// TGameFolder prepares the program folder with the interface and the "records4.txt" records file.
// Seeding the generator with 11 makes the target and the codes repeat from run to run. The
// window's first size is kept so that later checks can prove it never grows.
class Vorn3Test : public ::testing::Test, protected TGameFolder {
protected:
    Vorn3Test() : TGameFolder(VORN3_INTERFACE, "records4.txt") {
        RandSeed(11);
        form = std::make_unique<TfrmMain>();
        form->FormCreate();
        form->show();
        startSize = form->size();
    }
    // Releasing the form in the destructor body ends it while the dialog recorder and the folder
    // still exist.
    ~Vorn3Test() override { form.reset(); }

    TSkSpeedButton* StartButton() { return GetSpeedButton(*form->MainEngine, "but_start"); }

    // The midpoint of the cell's rectangle, in the board's own coordinates, is used as the click
    // point.
    QPoint CellCentre(int i) const {
        const TAreaRec& cell = form->Pole->Cells.Items(i);
        return QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    }
    // Returns the first index that is neither the target nor skip, so WrongCell(WrongCell()) gives
    // a second, different wrong cell; it returns -1 only if no such index exists below
    // VariantCount.
    int WrongCell(int skip = -1) const {
        for (int i = 0; i < TMatchingWord::VariantCount; ++i)
            if (i != form->Game.TargetIndex && i != skip) return i;
        return -1;
    }
    void ClickCell(int i) { QTest::mouseClick(form->Pole, Qt::LeftButton, {}, CellCentre(i)); }

    // Answers the end dialog by writing name.
    void WriteName(const QString& name) {
        // WriteNameAtTheEnd answers the end dialog with name and stores the dialog's label in
        // endLabel. Any records window is passed on to onRecords, which may still be empty when
        // the dialog opens, hence the check.
        dialogs.OnModal = WriteNameAtTheEnd(name, &endLabel, [this](QWidget* window) {
            if (onRecords) onRecords(window);
        });
    }

    // As a member, dialogs is built before the constructor body creates the form, so messages
    // raised during FormCreate are recorded.
    TRecordingDialogs dialogs;
    std::unique_ptr<TfrmMain> form;
    QSize startSize;
    QString endLabel;
    std::function<void(QWidget*)> onRecords;
};

} // namespace

TEST_F(Vorn3Test, StartsWithTheSettingsAndNewGameMakesItReady) {
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
    // With no setting touched, the time bar starts at 5 seconds and the levels bar at 3 letters.
    EXPECT_EQ(form->TimeLabel->text(), "00:00:05");
    EXPECT_EQ(form->MesLabel->text(), QString::fromUtf8("Букв в слове: 3"));
    EXPECT_EQ(form->LevelsBar->minimum(), 3);
    EXPECT_EQ(form->LevelsBar->maximum(), 11);
    EXPECT_EQ(form->TimeBar->minimum(), 1);
    EXPECT_EQ(form->TimeBar->maximum(), 10);
    // Until the first new game, the start button and the game panel stay hidden, although the
    // board already exists.
    EXPECT_TRUE(StartButton()->isHidden());
    EXPECT_TRUE(form->GamePanel->isHidden());
    ASSERT_NE(form->Pole, nullptr);

    // Commands are run by name through the engine, as the buttons would run them.
    form->MainEngine->ExecCommand("new_game");
    EXPECT_FALSE(StartButton()->isHidden());
    EXPECT_EQ(form->ErrorsLabel->text(), QString::fromUtf8("Ошибок: 0"));
    // Either bar hides the start until the next new game.
    form->LevelsBar->SetPosition(7);
    EXPECT_TRUE(StartButton()->isHidden());
    EXPECT_EQ(form->MesLabel->text(), QString::fromUtf8("Букв в слове: 7"));
    form->MainEngine->ExecCommand("new_game");
    form->TimeBar->SetPosition(9);
    EXPECT_TRUE(StartButton()->isHidden());
    EXPECT_EQ(form->TimeLabel->text(), "00:00:09");
}

TEST_F(Vorn3Test, AWholeGameShowsTheTargetAloneThenAllSevenAndEndsInTheRecords) {
    // Five letters and a one-second study, so a single TimerTimer call ends the study.
    form->LevelsBar->SetPosition(5);
    form->TimeBar->SetPosition(1);
    form->MainEngine->ExecCommand("new_game");
    QTest::mouseClick(StartButton(), Qt::LeftButton);

    // Study: the board holds seven renderings of a five-letter word, shows the target only.
    ASSERT_FALSE(form->GamePanel->isHidden());
    EXPECT_TRUE(form->StartPanel->isHidden());
    EXPECT_FALSE(form->LevelsBar->isEnabled());
    EXPECT_TRUE(form->Timer.isActive());
    EXPECT_EQ(form->Game.WordLength, 5);
    EXPECT_EQ(form->Game.Word.size(), 5);
    ASSERT_EQ(form->Pole->Cells.Count(), 7);
    // A cell's Text is its rendering code, so seven distinct codes mean seven different
    // renderings.
    QSet<QString> codes;
    for (int i = 0; i < 7; ++i)
        codes << form->Pole->Cells.Items(i).Text;
    EXPECT_EQ(codes.size(), 7);
    const int target = form->Game.TargetIndex;
    // The target cell carries the game's TargetCode.
    EXPECT_EQ(form->Pole->Cells.Items(target).Text, form->Game.TargetCode);
    // 380 is the 370-pixel picture plus a 5-pixel margin on each side. Rows step by 50 from a top
    // of 5, so row 6 starts at 305, ends at 350, and the 5-pixel margin gives 355.
    EXPECT_EQ(form->Pole->size(), QSize(380, 355));
    EXPECT_EQ(form->Pole->Cells.Items(6).Top, 5 + 50 * 6);

    // During the study the target's picture sits in row 1's place (y 50) whatever its index, and
    // the band above it stays plain white.
    QImage shown = form->Pole->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(5, 50, 370, 45), form->Pole->Picture(target));
    QImage white(380, 50, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(shown.copy(0, 0, 380, 50), white);
    // A click during the study opens no dialog, even on the target.
    ClickCell(target); // not yet
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
    // Each text of the board belongs to its state: memorise now, no click hint.
    EXPECT_FALSE(form->TaskLabel->isHidden());
    EXPECT_TRUE(form->HintLabel->isHidden());

    // One tick of a one-second study reveals all seven.
    form->TimerTimer();
    EXPECT_EQ(form->TimeLabel->text(), "00:00:00");
    EXPECT_FALSE(form->Timer.isActive());
    EXPECT_TRUE(form->TaskLabel->isHidden());
    EXPECT_FALSE(form->HintLabel->isHidden());
    EXPECT_EQ(form->HintLabel->text(),
              QString::fromUtf8("Щёлкните по написанию, которое вы запомнили"));
    shown = form->Pole->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // After the reveal, each cell shows its own picture at its own place.
    for (int i = 0; i < 7; ++i) {
        const TAreaRec& cell = form->Pole->Cells.Items(i);
        EXPECT_EQ(shown.copy(cell.Left, cell.Top, 370, 45), form->Pole->Picture(i)) << i;
    }

    // Two wrong clicks, a click in a gap, then the right one.
    ClickCell(WrongCell());
    EXPECT_EQ(form->ErrorsLabel->text(), QString::fromUtf8("Ошибок: 1"));
    // Row 0 ends at 50 and row 1 starts at 55, so y 52 hits no cell and counts no error.
    QTest::mouseClick(form->Pole, Qt::LeftButton, {}, QPoint(100, 52)); // between rows 0 and 1
    EXPECT_EQ(form->Game.Errors, 1);
    ClickCell(WrongCell(WrongCell()));
    EXPECT_EQ(form->ErrorsLabel->text(), QString::fromUtf8("Ошибок: 2"));
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());

    // The name goes in with spaces around it and is written trimmed.
    WriteName(QString::fromUtf8("  Оля "));
    ClickCell(target);
    EXPECT_EQ(endLabel, QString::fromUtf8("Ошибок: 2"));
    // The records file holds a header of column names with widths in brackets, joined by "&&",
    // then one line per game: name, time, letters, errors and date. The time 00:00:01 is the
    // one-second study.
    EXPECT_EQ(
        RecordLines(),
        QStringList({QString::fromUtf8("Имя[160]&&Время[90]&&Букв[70]&&Ошибок[90]&&Дата[110]"),
                     QString::fromUtf8("Оля&&00:00:01&&5&&2&&12.12.2026")}));
    // Ready again, in a window that kept its size all along.
    EXPECT_FALSE(form->StartPanel->isHidden());
    EXPECT_TRUE(form->GamePanel->isHidden());
    EXPECT_FALSE(StartButton()->isHidden());
    EXPECT_TRUE(form->LevelsBar->isEnabled());
    EXPECT_EQ(form->ErrorsLabel->text(), QString::fromUtf8("Ошибок: 0"));
    EXPECT_EQ(form->size(), startSize);

    int rows = -1;
    // Runs when show_record opens the records window; it reads the number of rows and the letters
    // and errors columns of the first row.
    onRecords = [&](QWidget* window) {
        auto* list = Child<TSkListView>(window, "lv_record");
        ASSERT_NE(list, nullptr);
        rows = list->topLevelItemCount();
        EXPECT_EQ(list->topLevelItem(0)->text(2), "5");
        EXPECT_EQ(list->topLevelItem(0)->text(3), "2");
    };
    form->MainEngine->ExecCommand("show_record");
    EXPECT_EQ(rows, 1);

    // A second game in the same window: it does not grow.
    form->MainEngine->ExecCommand("start_game");
    EXPECT_EQ(form->size(), startSize);
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
}

TEST_F(Vorn3Test, WhileAnAnswerIsShownItsFrameStaysAndCommandsAndClicksAreDropped) {
    form->TimeBar->SetPosition(1);
    form->MainEngine->ExecCommand("start_game");
    form->TimerTimer();
    const int target = form->Game.TargetIndex;
    const int wrong = WrongCell();
    // The wrong cell's rectangle is copied so its frame pixel can be read during and after the
    // answer.
    const TAreaRec cell = form->Pole->Cells.Items(wrong);

    // What arrives during the pause: a new game, an exit, and a click on the target.
    QColor frame;
    // The zero-delay timer fires while the wrong answer is on show, inside the ClickCell call
    // below. There it samples the pixel 2 above and 2 left of the wrong cell, then sends a new
    // game, an exit and a click on the target.
    QTimer::singleShot(0, [&] {
        frame = form->Pole->grab().toImage().pixelColor(cell.Left - 2, cell.Top - 2);
        form->MainEngine->ExecCommand("new_game");
        form->MainEngine->ExecCommand("pr_exit");
        QTest::mouseClick(form->Pole, Qt::LeftButton, {}, CellCentre(target));
    });
    ClickCell(wrong);
    // The wrong cell was framed in 0x0000FF during the pause, and nothing sent in the pause took
    // effect: the window is still visible, the game is still shown, there is one error and no
    // dialog.
    EXPECT_EQ(frame, Rgb(0x0000FF));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->GamePanel->isHidden());
    EXPECT_TRUE(form->Game.Revealed);
    EXPECT_EQ(form->Game.Errors, 1);
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
    // The frame is gone once the answer is over, and the game answers again.
    EXPECT_EQ(form->Pole->grab().toImage().pixelColor(cell.Left - 2, cell.Top - 2), Qt::white);

    // This time the pixel sampled is 2 above the middle of the target cell, while the right answer
    // is on show.
    QTimer::singleShot(0, [&] {
        frame = form->Pole->grab().toImage().pixelColor(CellCentre(target).x(),
                                                        form->Pole->Cells.Items(target).Top - 2);
    });
    // Cancelling the end dialog closes it without a name, so no record line is written.
    dialogs.OnModal = [](QWidget*) { return mrCancel; };
    ClickCell(target);
    // A right answer is framed in 0x008000.
    EXPECT_EQ(frame, Rgb(0x008000));
    EXPECT_EQ(dialogs.ModalWindows.size(), 1);
    EXPECT_TRUE(form->GamePanel->isHidden());
    EXPECT_TRUE(RecordLines().isEmpty()); // closed without a name
}

TEST_F(Vorn3Test, NewGameDuringTheStudyStopsItAndAMissingListLeavesTheGameReady) {
    form->MainEngine->ExecCommand("start_game");
    ASSERT_TRUE(form->Timer.isActive());
    // A new game during the study stops the timer and hides the game panel.
    form->MainEngine->ExecCommand("new_game");
    EXPECT_FALSE(form->Timer.isActive());
    EXPECT_TRUE(form->GamePanel->isHidden());

    // With the default 3 letters, the game now looks for nowhere\3.txt.
    form->Game.WordFolder = QStringLiteral("nowhere\\");
    form->MainEngine->ExecCommand("start_game");
    // Two messages arrive in order, the missing file and then the list with no word. After them
    // the game is back at its start panel, ready for another try.
    EXPECT_EQ(dialogs.Texts().join(u'|').toStdString(),
              "Не найден файл \r\nnowhere\\3.txt|"
              "Нет слов для игры: в списке nowhere\\3.txt нет ни одного слова.");
    EXPECT_FALSE(form->Timer.isActive());
    EXPECT_TRUE(form->GamePanel->isHidden());
    EXPECT_FALSE(form->StartPanel->isHidden());
    EXPECT_FALSE(StartButton()->isHidden());
    EXPECT_TRUE(form->LevelsBar->isEnabled());
}

// --- a start-up cut short by bad data --------------------------------------------------

class Vorn3BadData : public ::testing::TestWithParam<QList<TDamage>> {};

TEST_P(Vorn3BadData, LeavesAGameWhoseCommandsAndClicksNeverCrash) {
    // Each case builds the folder with its own list of damages to the start-up data.
    const TGameFolder folder(VORN3_INTERFACE, "records4.txt", GetParam());
    TRecordingDialogs dialogs;
    TfrmMain form;
    form.FormCreate();
    form.show();
    ASSERT_TRUE(form.MainEngine);
    // With start-up cut short, at least one of EndDialog and TimeBar was never set up.
    EXPECT_FALSE(form.EndDialog && form.TimeBar); // cut short before the game's set-up
    // TryEverything presses the named buttons and runs the named commands on the half-built form.
    TryEverything(form, {"but_new", "but_start"}, {"new_game", "start_game", "showdlgendgame"});
    // vorn_3 ends a game with a click on the board: on every cell there is.
    if (form.Pole)
        for (int i = 0; i < form.Pole->Cells.Count(); ++i)
            form.PoleMouseDown(form.Pole->Cells.Items(i).Left, form.Pole->Cells.Items(i).Top);
    // None of the buttons, commands or board clicks opened a modal window.
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
}

// Each damage list from StartUpDamages becomes one case, named by StartUpDamageName.
INSTANTIATE_TEST_SUITE_P(Damages, Vorn3BadData,
                         ::testing::ValuesIn(StartUpDamages(QStringLiteral("width=400"))),
                         StartUpDamageName);

// Every window of the program with markup in each caption, title and hint of
// its structure files, and in its messages: all show it as written.
TEST(Vorn3Windows, ShowTheTextsOfTheirFilesAsWritten) {
    // The factory builds a fresh main form each time a window is checked.
    ExpectEveryWindowShowsItsTextsAsWritten(VORN3_INTERFACE, "records4.txt",
                                            [] { return std::make_unique<TfrmMain>(); });
}
