// The launcher with fake game programs: small scripts that leave a mark.

#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "launcher/uMain.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        RegisterSkControls();
        fx.WriteFile("struct_main.txt", "[main]\ntype=form\nconst=const.txt\n");
        fx.WriteFile("const.txt", "prog_1=game\nprog_2=\nprog_3=../game\nprog_4=missing\n");
        // The game notes how it was started, then ends by itself.
        Script("game", "echo \"$0|$(pwd)\" >> \"$MARK\"\nsleep 0.3\n");
        qputenv("MARK", fx.Path("mark.txt").toUtf8());
        form = std::make_unique<TfrmMain>();
        form->FormCreate();
        form->show();
    }

    void Script(const QString& name, const QString& body) {
        const QString path = name + u'/' + name;
        fx.WriteFile(path, ("#!/bin/sh\n" + body).toUtf8());
        QFile::setPermissions(fx.Path(path),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void Run(const QString& text) {
        RHelpAction action;
        action.Command = text;
        form->DoCommand(action);
    }

    QStringList Marks() const {
        QFile file(fx.Path("mark.txt"));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                   : QStringList();
    }

    TArchiveFixture fx;
    TRecordingDialogs dialogs;
    std::unique_ptr<TfrmMain> form;
};

} // namespace

TEST_F(LauncherTest, ATaskStartsItsProgramHidesTheWindowAndWaits) {
    bool hiddenWhileRunning = false;
    bool otherTaskStarted = false;
    QTimer::singleShot(100, [&] {
        hiddenWhileRunning = form->isHidden() && form->Running();
        Run("task1"); // a second game while one runs is ignored
        otherTaskStarted = Marks().size() > 1;
    });
    Run("task1//task1");
    EXPECT_TRUE(hiddenWhileRunning);
    EXPECT_FALSE(otherTaskStarted);
    EXPECT_FALSE(form->isHidden());
    EXPECT_FALSE(form->Running());
    // Started once, by its path in the launcher's folder, in the launcher's folder.
    EXPECT_EQ(Marks(),
              QStringList({fx.Path("game/game") + u'|' + QDir(fx.Folder()).canonicalPath()}));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(LauncherTest, AProgramThatCannotStartGivesTheMessageAndTheWindowBack) {
    // Empty, climbing out of the folder, and missing.
    for (const char* task : {"task2", "task3", "task4"}) {
        Run(task);
        EXPECT_FALSE(form->isHidden()) << task;
    }
    EXPECT_EQ(dialogs.Texts(), QStringList(3, "CreateProcess failed."));
    EXPECT_TRUE(Marks().isEmpty());
}

TEST_F(LauncherTest, AGameThatCrashesStillBringsTheWindowBack) {
    Script("game", "kill -SEGV $$\n");
    Run("task1");
    EXPECT_FALSE(form->isHidden());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(LauncherTest, OtherCommandsDoNothingAtAll) {
    Run("task5");
    Run("Start*1");
    form->MainEngine->ExecCommand("new_game");
    EXPECT_TRUE(Marks().isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_FALSE(form->isHidden());
}
