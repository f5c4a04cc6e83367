// The records as a player of vorn_4 meets them when something goes wrong:
// a records file that cannot be read or written, a name the file cannot
// hold, the program ended from the records dialog, and the list's columns
// across a delete.

#include "controls/skButton.h"
#include "controls/skEditBox.h"
#include "controls/skListView.h"
#include "games/hidden_words/uEndGame.h"
#include "games/hidden_words/uMain.h"
#include "games/hidden_words/uRecords.h"
#include "platform/Random.h"
#include "platform/testing/SeamDoubles.h"
#include "support/GameFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets a shown vorn_4 main window over a game folder set up by TGameFolder with the
// records file records1.txt, and a TRecordingDialogs whose OnModal answers every modal window the
// test opens.
class RecordsDialogTest : public ::testing::Test, protected TGameFolder {
protected:
    RecordsDialogTest() : TGameFolder(VORN4_INTERFACE, "records1.txt") {
        // A fixed seed makes every run draw the same words for the games played here.
        RandSeed(7);
        form = std::make_unique<TfrmMain>();
        // The window is built in two steps, FormCreate after the constructor, and is shown before
        // any test clicks it.
        form->FormCreate();
        form->show();
    }
    ~RecordsDialogTest() override {
        // The window goes first, then the folder BlockTheRecordsFile may have left at the records
        // path; where no folder is there, removeRecursively deletes nothing.
        form.reset();
        QDir(RecordsFilePath("records1.txt")).removeRecursively();
    }

    // Plays one game to its end dialog, where the player writes name.
    void PlayAndWrite(const QString& name) {
        // Ten timer ticks run the clock down from its start of ten seconds, so the game reaches
        // its answer state before the check.
        QTest::mouseClick(GetSpeedButton(*form->MainEngine, "but_start"), Qt::LeftButton);
        for (int tick = 0; tick < 10; ++tick)
            form->TimerTimer();
        // No label pointer is given, since these tests do not look at the end dialog's text.
        dialogs.OnModal = WriteNameAtTheEnd(name, nullptr);
        form->MainEngine->ExecCommand("pr_test");
    }

    // A folder where the records file should be: neither read nor written.
    static void BlockTheRecordsFile() {
        // Making the child creates the records path itself as a folder with something in it; a
        // later test checks that the child is still there.
        ASSERT_TRUE(QDir().mkpath(RecordsFilePath("records1.txt") + "/inside"));
    }

    TRecordingDialogs dialogs;
    std::unique_ptr<TfrmMain> form;
};

} // namespace

TEST_F(RecordsDialogTest, AFileThatCannotBeReadOpensTheDialogEmptyAndSaysSo) {
    BlockTheRecordsFile();
    int shown = 0;
    // Only the records dialog has lv_record, so the message box that follows is answered without
    // being counted.
    dialogs.OnModal = [&](QWidget* window) {
        auto* list = Child<TSkListView>(window, "lv_record");
        if (!list) return int(mrCancel);
        ++shown;
        // The five columns are there even though nothing could be read.
        EXPECT_EQ(list->columnCount(), 5) << "the header list's columns";
        EXPECT_EQ(list->topLevelItemCount(), 0);
        return int(mrCancel);
    };
    form->MainEngine->ExecCommand("show_record");
    EXPECT_EQ(shown, 1);
    // One message only: the read-failure text followed by the full records path.
    EXPECT_EQ(dialogs.Texts(),
              QStringList({QString::fromUtf8("Не удалось прочитать файл рекордов: ") +
                           RecordsFilePath("records1.txt")}));
}

TEST_F(RecordsDialogTest, AResultThatCannotBeWrittenIsSaidToThePlayer) {
    BlockTheRecordsFile();
    PlayAndWrite(QString::fromUtf8("Аня"));
    EXPECT_EQ(dialogs.Texts(),
              QStringList({QString::fromUtf8("Не удалось записать файл рекордов: ") +
                           RecordsFilePath("records1.txt")}));
    // The failed write left the folder and its content where they were.
    EXPECT_TRUE(QFileInfo(RecordsFilePath("records1.txt") + "/inside").isDir());
}

TEST_F(RecordsDialogTest, TheNameBoxTakesOnlyWhatTheFileCanHoldSoTheNameIsSavedAsSeen) {
    QString seen;
    QTest::mouseClick(GetSpeedButton(*form->MainEngine, "but_start"), Qt::LeftButton);
    for (int tick = 0; tick < 10; ++tick)
        form->TimerTimer();
    dialogs.OnModal = [&](QWidget* window) {
        if (auto* end = qobject_cast<TfrmEndGame*>(window)) {
            QTest::mouseClick(Child<TSkButton>(end, "but_write"), Qt::LeftButton);
        } else if (auto* edit = Child<TSkEditBox>(window, "ed_name")) {
            // Of Z, o, ë, space, 日, 本, space, А, н, я the box keeps Z, o, both spaces and Аня,
            // giving "Zo  Аня" with two spaces.
            for (const QChar c : QString::fromUtf8("Zoë 日本 Аня")) {
                // The character typed travels in the event's text, not in its key code.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
            }
            QGuiApplication::clipboard()->setText(QString::fromUtf8("日本"));
            // A paste made only of such characters adds nothing.
            edit->paste();
            seen = edit->text();
            QTest::mouseClick(Child<TSkButton>(window, "but_ok"), Qt::LeftButton);
        }
        return int(mrCancel);
    };
    form->MainEngine->ExecCommand("pr_test");
    EXPECT_EQ(seen, QString::fromUtf8("Zo  Аня"));
    ASSERT_EQ(RecordLines().size(), 2);
    // The name is stored exactly as the box showed it, followed by the && separator.
    EXPECT_TRUE(RecordLines()[1].startsWith(QString::fromUtf8("Zo  Аня&&")));
    // No message at all, so neither a read nor the write failed.
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
}

TEST_F(RecordsDialogTest, EndingTheProgramFromTheRecordsDialogClosesTheDialogToo) {
    bool asked = false;
    dialogs.OnModal = [&](QWidget* window) {
        asked = true;
        // The program is ended through the records dialog's own engine while that dialog is still
        // modal.
        form->RecordsEngine->ExecCommand("pr_exit");
        // A window still up would keep the program running.
        EXPECT_TRUE(window->isHidden());
        EXPECT_TRUE(form->isHidden());
        return int(mrCancel);
    };
    form->MainEngine->ExecCommand("show_record");
    EXPECT_TRUE(asked);
}

TEST_F(RecordsDialogTest, ADeleteKeepsTheColumnWidthsAndTheLastColumnFilling) {
    PlayAndWrite(QString::fromUtf8("Первый"));
    PlayAndWrite(QString::fromUtf8("Второй"));
    // The header line and one line per game.
    ASSERT_EQ(RecordLines().size(), 3);
    int widthAfter = 0;
    int filled = 0;
    int view = -1;
    dialogs.OnModal = [&](QWidget* window) {
        // The box with label_messge is the question asked before the delete; yes confirms it.
        if (Child<QWidget>(window, "label_messge")) {
            QTest::mouseClick(Child<TSkButton>(window, "but_yes"), Qt::LeftButton);
            return int(mrCancel);
        }
        auto* list = Child<TSkListView>(window, "lv_record");
        if (!list) return int(mrCancel);
        list->header()->resizeSection(0, 220); // as the player drags it
        // Item 0 is the first record; the header line is not an item.
        list->setCurrentItem(list->topLevelItem(0));
        QTest::mouseClick(Child<TSkButton>(window, "but_del"), Qt::LeftButton);
        EXPECT_EQ(list->topLevelItemCount(), 1);
        widthAfter = list->columnWidth(0);
        for (int i = 0; i < list->columnCount(); ++i)
            filled += list->columnWidth(i);
        // After the delete, column 0 has kept the dragged 220, and the columns together are
        // exactly as wide as the viewport, so the last one stretched to fill it.
        view = list->viewport()->width();
        return int(mrCancel);
    };
    form->MainEngine->ExecCommand("show_record");
    // The file lost one record and kept its header.
    EXPECT_EQ(RecordLines().size(), 2);
    EXPECT_EQ(widthAfter, 220);
    EXPECT_EQ(filled, view);
}
