// The launcher with its games run through the shell's double: no program
// is started, the double plays the time a game runs.

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "launcher/uMain.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"
#include "support/PlainTexts.h"
#include "tools/packdat/PackWriter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        RegisterSkControls();
        fx.WriteFile("struct_main.txt", "[main]\ntype=form\nconst=const.txt\n");
        fx.WriteFile("const.txt", "prog_1=game\nprog_2=\nprog_3=../game\nprog_4=missing\n");
        form = std::make_unique<TfrmMain>();
        form->FormCreate();
        form->show();
    }

    void Run(const QString& text) {
        RHelpAction action;
        action.Command = text;
        form->DoCommand(action);
    }

    TArchiveFixture fx;
    TRecordingDialogs dialogs;
    TRecordingShell shell;
    std::unique_ptr<TfrmMain> form;
};

} // namespace

TEST_F(LauncherTest, ATaskRunsItsProgramHiddenAndWaitsForIt) {
    bool hiddenWhileRunning = false;
    shell.WhileRunning = [&] {
        hiddenWhileRunning = form->isHidden() && form->Running();
        Run("task1"); // a second game while one runs is dropped
    };
    Run("task1//task2");
    EXPECT_TRUE(hiddenWhileRunning);
    EXPECT_FALSE(form->isHidden());
    EXPECT_FALSE(form->Running());
    // Run once, by its path in the launcher's folder, in the launcher's folder.
    ASSERT_EQ(shell.Runs.size(), 1);
    EXPECT_EQ(shell.Runs[0].Program, fx.Path("game/game"));
    EXPECT_TRUE(shell.Runs[0].Arguments.isEmpty());
    EXPECT_EQ(QDir(shell.Runs[0].WorkingFolder).canonicalPath(), QDir(fx.Folder()).canonicalPath());
    EXPECT_TRUE(shell.Started.isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(LauncherTest, AProgramThatCannotStartGivesTheMessageAndTheWindowBack) {
    shell.StartResult = false;
    // Empty and climbing out of the folder never reach the shell; a plain
    // name that the shell cannot start does.
    for (const char* task : {"task2", "task3", "task4"}) {
        Run(task);
        EXPECT_FALSE(form->isHidden()) << task;
        EXPECT_FALSE(form->Running()) << task;
    }
    EXPECT_EQ(dialogs.Texts(), QStringList(3, "CreateProcess failed."));
    ASSERT_EQ(shell.Runs.size(), 1);
    EXPECT_EQ(shell.Runs[0].Program, fx.Path("missing/missing"));
}

TEST_F(LauncherTest, OtherCommandsDoNothingAtAll) {
    Run("task5");
    Run("Start*1");
    form->MainEngine->ExecCommand("new_game");
    EXPECT_TRUE(shell.Runs.isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_FALSE(form->isHidden());
}

TEST(LauncherStart, WithoutItsMainStructureTheLauncherSaysSoOnceAndEnds) {
    RegisterSkControls();
    TArchiveFixture fx;
    fx.WriteFile("interface.dat", "damaged");
    TRecordingDialogs dialogs;
    TRecordingShell shell;
    TfrmMain form;
    form.FormCreate();
    EXPECT_EQ(dialogs.Texts(), QStringList({QString::fromUtf8("Неверная сигнатура архива")}));
    EXPECT_EQ(shell.Exits, QList<int>({1}));
    EXPECT_EQ(form.MainEngine, nullptr);
}

// The launcher's window with markup in each caption, title and hint of its
// structure: it shows them as written.
TEST(LauncherWindow, ShowsTheTextsOfItsFilesAsWritten) {
    RegisterSkControls();
    TArchiveFixture fx;
    TRecordingDialogs dialogs;
    QTemporaryDir marked;
    QString error;
    ASSERT_TRUE(PackFolder(MarkedUpCopy(LAUNCHER_INTERFACE, marked.path()),
                           fx.Path("interface.dat"), &error))
        << error.toStdString();
    ASSERT_TRUE(OpenPack(fx.Path("interface.dat")));
    TfrmMain form;
    form.FormCreate();
    form.show();
    EXPECT_EQ(form.windowTitle(), "<b>Игры для памяти и внимания");
    EXPECT_TRUE(ReadsNoMarkup(&form));
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
}
