// vorn_4 as a player meets it: the real structure files of the program,
// packed into a temporary program folder, played through the real windows.

#include "archive/gPack.h"
#include "controls/skButton.h"
#include "controls/skEditBox.h"
#include "controls/skLabel.h"
#include "controls/skListView.h"
#include "controls/skPanel.h"
#include "controls/skTrackBar.h"
#include "games/hidden_words/uEndGame.h"
#include "games/hidden_words/uMain.h"
#include "games/hidden_words/uRecords.h"
#include "platform/Random.h"
#include "platform/testing/SeamDoubles.h"
#include "support/GameFixture.h"
#include "support/PlainTexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

// As in the records dialog tests, a shown vorn_4 main window over its game folder, with modal
// windows answered through dialogs.OnModal, here mostly set by AnswerDialogs.
class Vorn4Test : public ::testing::Test, protected TGameFolder {
protected:
    Vorn4Test() : TGameFolder(VORN4_INTERFACE, "records1.txt") {
        // The fixed seed gives the same words and rows on every run.
        RandSeed(7);
        form = std::make_unique<TfrmMain>();
        form->FormCreate();
        form->show();
    }
    ~Vorn4Test() override { form.reset(); }

    // Plays one game to the answer state and types every hidden word but the first.
    void PlayToTheCheck() {
        QTest::mouseClick(GetSpeedButton(*form->MainEngine, "but_start"), Qt::LeftButton);
        for (int tick = 0; tick < 10; ++tick)
            form->TimerTimer();
        // With the first word left out, the check counts one missed word, the "1" seen at the end
        // of a whole game.
        QStringList typed = form->Game.GameWords.mid(1);
        for (QString& w : typed)
            w = QStringLiteral("  ") + w.toUpper();
        // One word per line of the answer box.
        form->AnswerEdit->setPlainText(typed.join(u'\n'));
    }

    // Answers the end dialog by writing name, and a question by its answer.
    void AnswerDialogs(const QString& name, const char* questionButton = "but_yes") {
        // WriteNameAtTheEnd writes the name in the end dialog and copies its label into endLabel;
        // every other modal window goes to the lambda.
        dialogs.OnModal =
            WriteNameAtTheEnd(name, &endLabel, [this, questionButton](QWidget* window) {
                // label_messge marks a yes/no question, answered with questionButton; any other
                // window is the records dialog, handed to onRecords when one is set.
                if (Child<QWidget>(window, "label_messge"))
                    QTest::mouseClick(Child<TSkButton>(window, questionButton), Qt::LeftButton);
                else if (onRecords)
                    onRecords(window);
            });
    }

    TRecordingDialogs dialogs;
    std::unique_ptr<TfrmMain> form;
    // The end dialog's label: the number of words missed.
    QString endLabel;
    std::function<void(QWidget*)> onRecords;
};

} // namespace

TEST_F(Vorn4Test, StartsInTheWaitingStateWithItsTexts) {
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
    // The clock starts at ten seconds.
    EXPECT_EQ(form->TimeLabel->text(), "00:00:10");
    EXPECT_EQ(form->LevelLabel->text(), QString::fromUtf8("Строк с буквами: 4"));
    EXPECT_EQ(form->CurrentRows, 4);
    EXPECT_FALSE(form->StartLabel->isHidden());
    EXPECT_TRUE(form->RowsLabel->isHidden());
    EXPECT_TRUE(form->CheckButton->isHidden());
    // The word list is already loaded while the game waits.
    EXPECT_GT(form->Game.WordList.size(), 150);
}

TEST_F(Vorn4Test, AGameShowsRowsOfOneWidthAndTheClockRunsDownToTheAnswer) {
    form->RowsBar->SetPosition(3);
    // Bar position 3 sets 6 rows.
    EXPECT_EQ(form->CurrentRows, 6);
    QTest::mouseClick(GetSpeedButton(*form->MainEngine, "but_start"), Qt::LeftButton);
    ASSERT_EQ(form->Game.Rows.size(), 6);
    const QFontMetrics metrics(form->RowsLabel->font());
    // Rows are measured in pixels with the label's own font, so equal advances mean the rows line
    // up as one block.
    const int width = metrics.horizontalAdvance(form->Game.Rows[0]);
    for (const QString& row : form->Game.Rows) {
        EXPECT_EQ(metrics.horizontalAdvance(row), width) << row.toStdString();
        // Only lower-case Cyrillic letters from а to ю.
        for (const QChar c : row)
            EXPECT_TRUE(c >= u'а' && c <= u'ю') << row.toStdString();
    }
    // Starting again and changing the number of rows are both off while a game runs.
    EXPECT_FALSE(GetSpeedButton(*form->MainEngine, "but_start")->isEnabled());
    EXPECT_FALSE(form->RowsBar->isEnabled());
    EXPECT_TRUE(form->Timer.isActive());

    // Nine ticks leave one second; the tenth stops the timer and swaps the rows for the answer box
    // and the check button.
    for (int tick = 0; tick < 9; ++tick)
        form->TimerTimer();
    EXPECT_EQ(form->TimeLabel->text(), "00:00:01");
    EXPECT_TRUE(form->AnswerEdit->isHidden());
    form->TimerTimer();
    EXPECT_FALSE(form->Timer.isActive());
    EXPECT_TRUE(form->RowsLabel->isHidden());
    EXPECT_FALSE(form->AnswerEdit->isHidden());
    EXPECT_FALSE(form->CheckButton->isHidden());
}

TEST_F(Vorn4Test, TheRowsFollowTheWindowWhenItChangesSizeDuringTheStudy) {
    form->RowsBar->SetPosition(5);
    QTest::mouseClick(GetSpeedButton(*form->MainEngine, "but_start"), Qt::LeftButton);
    const auto centred = [this] {
        const QRect rows = form->RowsLabel->geometry();
        // Five pixels of margin on each side, and centred vertically to within two pixels.
        EXPECT_EQ(rows.left(), 5);
        EXPECT_EQ(rows.width(), form->Panel->width() - 10);
        EXPECT_NEAR(rows.center().y(), form->Panel->height() / 2, 2);
        // Whole: every row fits the label's width.
        const QFontMetrics metrics(form->RowsLabel->font());
        EXPECT_LE(metrics.horizontalAdvance(form->Game.Rows[0]), rows.width());
    };
    centred();
    const QSize built = form->size();
    // Larger, back to the built size, then slightly larger, so both growing and shrinking are
    // followed.
    for (const QSize size : {built + QSize(300, 200), built, built + QSize(40, 10)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        form->resize(size);
        // Lets the resize events reach the window before the layout is checked.
        QCoreApplication::processEvents();
        centred();
    }
}

TEST_F(Vorn4Test, AWholeGameEndsInTheRecordsAndCanBeDeletedThere) {
    PlayToTheCheck();
    // A name with spaces around it and with &&, the field separator, inside it.
    AnswerDialogs(QString::fromUtf8(" Аня&&Ко "));
    QTest::mouseClick(form->CheckButton, Qt::LeftButton);

    EXPECT_EQ(endLabel, "1");
    // The header has five fields; the record holds the name trimmed and with && broken to "& &",
    // the time, 4 rows, 1 word missed and the date.
    EXPECT_EQ(
        RecordLines(),
        QStringList({QString::fromUtf8("Имя[160]&&Время[90]&&Строк[70]&&Пропущено[100]&&Дата[110]"),
                     QString::fromUtf8("Аня& &Ко&&00:00:10&&4&&1&&12.12.2026")}));
    EXPECT_FALSE(form->StartLabel->isHidden()); // back to waiting
    EXPECT_TRUE(form->AnswerEdit->isHidden());

    // The records dialog lists the row; deleting it asks first.
    int rows = -1;
    onRecords = [&](QWidget* window) {
        auto* list = Child<TSkListView>(window, "lv_record");
        ASSERT_NE(list, nullptr);
        rows = list->topLevelItemCount();
        EXPECT_EQ(list->topLevelItem(0)->text(0), QString::fromUtf8("Аня& &Ко"));
        list->setCurrentItem(list->topLevelItem(0));
        // The delete asks its question first, which AnswerDialogs answers with but_yes.
        QTest::mouseClick(Child<TSkButton>(window, "but_del"), Qt::LeftButton);
        EXPECT_EQ(list->topLevelItemCount(), 0);
    };
    form->MainEngine->ExecCommand("show_record");
    EXPECT_EQ(rows, 1);
    // Only the header line is left in the file.
    EXPECT_EQ(RecordLines().size(), 1);
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
}

TEST_F(Vorn4Test, TwoResultsInARowAndClearingThroughTheQuestion) {
    PlayToTheCheck();
    AnswerDialogs(QString::fromUtf8("Первый"));
    // Checking through the pr_test command, rather than the button, also writes a record.
    form->MainEngine->ExecCommand("pr_test");
    PlayToTheCheck();
    AnswerDialogs(QString::fromUtf8("Второй"));
    form->MainEngine->ExecCommand("pr_test");
    const QStringList lines = RecordLines();
    ASSERT_EQ(lines.size(), 3);
    // The records follow the header in the order they were written.
    EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8("Первый&&")));
    EXPECT_TRUE(lines[2].startsWith(QString::fromUtf8("Второй&&")));

    // "No" keeps everything; "yes" removes the file.
    onRecords = [](QWidget* window) {
        QTest::mouseClick(Child<TSkButton>(window, "but_clear"), Qt::LeftButton);
    };
    // No end dialog comes here, so the name is empty; the question is answered with but_no.
    AnswerDialogs("", "but_no");
    form->MainEngine->ExecCommand("show_record");
    EXPECT_EQ(RecordLines().size(), 3);
    AnswerDialogs("", "but_yes");
    form->MainEngine->ExecCommand("show_record");
    // Yes removes the whole file, header included.
    EXPECT_FALSE(QFile::exists(RecordsFilePath("records1.txt")));
}

TEST_F(Vorn4Test, AnEmptyNameWritesNothingAndRecordsCommandsNeedTheirDialogs) {
    PlayToTheCheck();
    int nameDialogs = 0;
    dialogs.OnModal = [&](QWidget* window) {
        if (auto* end = qobject_cast<TfrmEndGame*>(window)) {
            QTest::mouseClick(Child<TSkButton>(end, "but_write"), Qt::LeftButton);
            // The second click opens the name dialog again, hence two name dialogs.
            QTest::mouseClick(Child<TSkButton>(end, "but_write"),
                              Qt::LeftButton); // again after no name
        } else if (auto* edit = Child<TSkEditBox>(window, "ed_name")) {
            ++nameDialogs;
            // A name of spaces only counts as empty.
            edit->setText("   ");
            QTest::mouseClick(Child<TSkButton>(window, "but_ok"), Qt::LeftButton);
            EXPECT_TRUE(window->isVisible()); // the empty name closes nothing
        }
        return mrCancel;
    };
    form->MainEngine->ExecCommand("pr_test");
    EXPECT_EQ(nameDialogs, 2);
    // No lines at all: not even the header was written.
    EXPECT_TRUE(RecordLines().isEmpty());

    // Without their dialogs these commands do nothing at all.
    form->EndDialog->EndEngine->ExecCommand("add_name");
    form->MainEngine->ExecCommand("clear_report_all//del_record");
    form->MainEngine->ExecCommand("del_record");
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
}

TEST_F(Vorn4Test, AnEarlyCheckStopsTheClockAndCountsEveryWordMissed) {
    QTest::mouseClick(GetSpeedButton(*form->MainEngine, "but_start"), Qt::LeftButton);
    ASSERT_TRUE(form->Timer.isActive());
    const int words = static_cast<int>(form->Game.GameWords.size());
    dialogs.OnModal = [&](QWidget* window) {
        // The clock is already stopped when the end dialog shows.
        EXPECT_FALSE(form->Timer.isActive());
        endLabel = Child<TSkLabel>(window, "label_time")->text();
        return mrCancel;
    };
    form->MainEngine->ExecCommand("pr_test");
    // No word was typed, so every word of the board counts as missed.
    EXPECT_EQ(endLabel, QString::number(words));
    EXPECT_FALSE(form->Timer.isActive());
}

TEST_F(Vorn4Test, UnknownCommandsAndObjectsAreNamedInAPlainBox) {
    form->MainEngine->ExecCommand("Fly*away//new_game");
    RHelpAction nothing;
    form->CreateControl(form->MainEngine->Page(), "gadget", {}, "x");
    // Two messages only: "fly" for the command line, and the unknown control type gadget.
    EXPECT_EQ(dialogs.Texts(),
              QStringList({"fly", QString::fromUtf8("Неизвестный контрол:gadget")}));
}

// --- a start-up cut short by bad data --------------------------------------------------

class Vorn4BadData : public ::testing::TestWithParam<QList<TDamage>> {};

TEST_P(Vorn4BadData, LeavesAGameWhoseChecksAndCommandsNeverCrash) {
    // The folder's files are damaged as the parameter says, so the set-up stops part way.
    const TGameFolder folder(VORN4_INTERFACE, "records1.txt", GetParam());
    TRecordingDialogs dialogs;
    TfrmMain form;
    form.FormCreate();
    form.show();
    ASSERT_TRUE(form.MainEngine);
    EXPECT_FALSE(form.EndDialog && form.TimeBar); // cut short before the game's set-up
    TryEverything(form, {"but_start", "but_test"},
                  {"new_game", "start_game", "pr_test", "showdlgendgame"});
    // No modal window opened, even though the check and the end-dialog commands were tried.
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Damages, Vorn4BadData,
                         ::testing::ValuesIn(StartUpDamages(QStringLiteral("width=400"))),
                         StartUpDamageName);

TEST(Vorn4BadValue, ARowsValueThatIsNoNumberStopsTheSetUpAndNothingCrashes) {
    // In const_main.txt, iNum_figur=2 becomes iNum_figur=x, a value that is not a number.
    const TGameFolder folder(VORN4_INTERFACE, "records1.txt",
                             {{"const_main.txt", "iNum_figur=2", "iNum_figur=x"}});
    TRecordingDialogs dialogs;
    TfrmMain form;
    form.FormCreate();
    form.show();
    // The set-up got far enough to build the end dialog and the rows bar.
    ASSERT_TRUE(form.EndDialog);
    ASSERT_TRUE(form.RowsBar);
    EXPECT_TRUE(form.Game.WordList.isEmpty()); // the set-up stopped at the rows bar
    TryEverything(form, {"but_start", "but_test"},
                  {"new_game", "start_game", "pr_test", "showdlgendgame"});
    // The dialog exists, so the check still shows the (empty) result.
    EXPECT_FALSE(dialogs.ModalWindows.isEmpty());
}

// Every window of the program with markup in each caption, title and hint of
// its structure files, and in its messages: all show it as written.
TEST(Vorn4Windows, ShowTheTextsOfTheirFilesAsWritten) {
    // Each window comes from a new TfrmMain made by the factory.
    ExpectEveryWindowShowsItsTextsAsWritten(VORN4_INTERFACE, "records1.txt",
                                            [] { return std::make_unique<TfrmMain>(); });
}
