#include "DispatchFixture.h"

#include "engine/skCommand.h"
#include "engine/skCommandArgs.h"
#include "engine/skStructDialogs.h"
#include "engine/uFORM.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <utility>

// The dispatcher: the loop, the hand-off to the host and the engine's own keywords.

namespace {

const QString kMain = "[main]\ntype=form\n[box]\ntype=t_item\n[btn]\ntype=t_ctl\n";

// A form's command callback: what a hot key or another window would use.
void SendToForm(QWidget* window, const QString& text) {
    RHelpAction action;
    action.Command = text;
    static_cast<TSkForm*>(window)->OnAction(action);
}

} // namespace

using DispatchTest = DispatchFixture;

TEST_F(DispatchTest, TheHostGetsTheFirstCommandItDoesNotKnowWithEverythingAfterIt) {
    const struct {
        const char* Text;
        QStringList Host;
        QStringList Notes;
    } cases[] = {
        {"new_game*5//t_note*x", {"new_game*5//t_note*x"}, {}},
        {"t_note*a//host_one*1//host_two", {"host_one*1//host_two"}, {"a|"}},
        {"New_Game*A**b", {"new_game*A*b"}, {}},
        {"host*1//T_Note*X**", {"host*1//T_Note*X**"}, {}},
        {"nil//t_note*a", {}, {"a|"}},
        {"nil//host", {"host"}, {}},
        {"T_NOTE*a**b*c//NIL", {}, {"a|b"}},
        {"", {}, {}},
    };
    Build(kMain);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        hostCommands.clear();
        Notes().clear();
        Engine().ExecCommand(c.Text);
        EXPECT_EQ(hostCommands, c.Host);
        EXPECT_EQ(Notes(), c.Notes);
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(DispatchTest, WithoutAHostUnknownCommandsAreSkippedAndTheRestRuns) {
    Build(kMain).OnAction = nullptr;
    Engine().ExecCommand("unknown*1//t_note*a//other//t_note*b");
    EXPECT_EQ(Notes(), QStringList({"a|", "b|"}));
}

TEST_F(DispatchTest, TheHostSeesTheRecordOfTheDispatchAsMenuShowFilledItIn) {
    // Buttons, searched before speed buttons.
    const TScopedType buttons(TestControlType("button", srButton));
    const TScopedType speedButtons(TestControlType("sp_button", srButton, 1));
    Build("[main]\ntype=form\n[menu]\ntype=pop_menu\ncaption=item\naction=nil\n[spb]\ntype=sp_"
          "button\n");
    form->setGeometry(100, 100, 400, 300);
    form->show();
    QList<RHelpAction> received;
    Engine().OnAction = [&](RHelpAction& a) { received << a; };

    // From a hot key: no position, and no button of that name, so the
    // speed button places the menu after the button lookup's report.
    Engine().ExecCommand("menu_show*menu*SPB//host*1");
    auto* spb = Widget("spb");
    auto* menu = qobject_cast<QMenu*>(Engine().GetControl("menu"));
    const QPoint origin = spb->mapToGlobal(QPoint(0, 0));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].Command, "host*1");
    EXPECT_EQ(received[0].Height, spb->height());
    EXPECT_EQ(received[0].X, origin.x());
    EXPECT_EQ(received[0].Y, origin.y());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), origin + QPoint(0, spb->height()));
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_EQ(dialogs.Texts()[0], "struct_main.txt\r\nGetComponent. Не найден контрол: SPB");
    menu->hide();

    // A position the command came with is kept.
    RHelpAction sent;
    sent.Command = "menu_show*menu*spb";
    sent.X = 30;
    sent.Y = 40;
    sent.Height = 10;
    dialogs.Messages.clear();
    Engine().ExecAction(sent);
    EXPECT_EQ(menu->pos(), QPoint(30, 50));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    menu->hide();

    // Nothing of that name: three reports, and the menu opens where the
    // record says (the corner for a command without a position).
    Engine().ExecCommand("menu_show*menu*ghost");
    EXPECT_EQ(dialogs.Texts(),
              QStringList({"struct_main.txt\r\nGetComponent. Не найден контрол: ghost",
                           "struct_main.txt\r\nGetComponent. Не найден контрол: ghost",
                           "menu_show. Не найден контрол ghost"}));
    // The screen keeps a pop-up a hair inside its corner.
    EXPECT_LE(menu->pos().manhattanLength(), 4);
    menu->hide();
}

TEST_F(DispatchTest, AMissingObjectIsReportedAndTheRestOfTheTextGoesOn) {
    Build(kMain);
    Engine().ExecCommand(
        "menu_show*nomenu*btn//visible*ghost//enabled*ghost*0//t_note*after//host");
    EXPECT_EQ(dialogs.Texts(),
              QStringList({"struct_main.txt\r\nGetComponent. Не найден контрол: nomenu",
                           "struct_main.txt\r\nGetControl. Не найден контрол: ghost",
                           "struct_main.txt\r\nGetControl. Не найден контрол: ghost"}));
    EXPECT_EQ(Notes(), QStringList({"after|"}));
    EXPECT_EQ(hostCommands, QStringList({"host"}));
}

TEST_F(DispatchTest, VisibleAndEnabledTakeAMissingValueAsTrue) {
    const struct {
        const char* Value;
        bool On;
    } cases[] = {{"", true}, {"*0", false}, {"*FALSE", false}, {"*1", true}, {"*other", true}};
    Build(kMain);
    QWidget* box = Widget("BOX");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        box->setVisible(!c.On);
        box->setEnabled(!c.On);
        Engine().ExecCommand(QString("visible*box%1//enabled*Box%1").arg(c.Value));
        // The control's own flags, not whether its window is on screen.
        EXPECT_EQ(box->isHidden(), !c.On);
        EXPECT_EQ(box->testAttribute(Qt::WA_ForceDisabled), !c.On);
    }
}

TEST_F(DispatchTest, FormCloseWithANumberClosesOnlyTheDialogWithCancelAndTheNumberInTag) {
    // A real modal run, ended by the command from inside its loop.
    class TLoopDialogs : public TRecordingDialogs {
    public:
        int RunModal(QWidget* window, const std::function<int()>& loop) override {
            ModalWindows << window;
            QTimer::singleShot(0, window, [window] { SendToForm(window, "form_close*6"); });
            // Never waits for ever, should the command not end the loop.
            QTimer::singleShot(5000, window, [window] { window->close(); });
            return loop();
        }
    } modal;
    fx.WriteFile("dlg.txt", "[dlg]\ntype=form\n[in_dialog]\ntype=t_item\n");
    TSkStract* dialog = nullptr;
    const int result = ShowStructForm("dlg.txt", dialog, nullptr, nullptr, form.get());
    ASSERT_EQ(modal.ModalWindows.size(), 1);
    // The window is gone with its engine; what reached the caller was the result.
    EXPECT_EQ(result, int(mrCancel));
    EXPECT_EQ(dialog, nullptr);
    EXPECT_TRUE(shell.Exits.isEmpty());

    // The same through a window that stays: Tag holds the number.
    TfrmFORM window;
    TSkStract engine(&window, "dlg.txt");
    engine.BuildForm();
    window.show();
    engine.ExecCommand("form_close*6//t_note*after");
    EXPECT_EQ(window.Tag, 6);
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(Notes(), QStringList({"after|"}));
}

TEST_F(DispatchTest, FormCloseWithoutANumberEndsTheProgramFromAModalDialog) {
    fx.WriteFile("dlg.txt", "[dlg]\ntype=form\n[in_dialog]\ntype=t_item\n");
    Build(kMain);
    form->show();
    QPointer<QWidget> shown;
    dialogs.OnModal = [&](QWidget* window) {
        shown = window;
        SendToForm(window, "form_close//t_note*in_dialog");
        return int(mrCancel);
    };
    Engine().ExecCommand("form_show*dlg.txt//t_note*after//host");
    // One orderly exit; nothing after it runs, in the dialog or in the
    // window that opened it; the dialog is gone.
    EXPECT_EQ(shell.Exits, QList<int>({0}));
    EXPECT_TRUE(Notes().isEmpty());
    EXPECT_TRUE(hostCommands.isEmpty());
    EXPECT_TRUE(shown.isNull());

    // The stop belongs to that dispatch only.
    Engine().ExecCommand("t_note*next");
    EXPECT_EQ(Notes(), QStringList({"next|"}));

    // On the main window itself: it is closed as well.
    Engine().ExecCommand("form_close//host");
    EXPECT_EQ(shell.Exits, QList<int>({0, 0}));
    EXPECT_TRUE(form->isHidden());
    EXPECT_TRUE(hostCommands.isEmpty());
}

TEST_F(DispatchTest, ABadNumberEndsTheDispatch) {
    Build(kMain);
    form->show();
    EXPECT_THROW(Engine().ExecCommand("form_close*six//t_note*after//host"), EConvertError);
    EXPECT_TRUE(Notes().isEmpty());
    EXPECT_TRUE(hostCommands.isEmpty());
    EXPECT_EQ(form->Tag, 0);
    EXPECT_FALSE(form->isHidden());
    // The stack of dispatches is clean again.
    EXPECT_EQ(TSkStract::DispatchDepth(), 0);
}

TEST_F(DispatchTest, FormShowBuildsANewDialogAndEngineEachTime) {
    fx.WriteFile("dlg.txt", "[dlg]\ntype=form\nwidth=300\n[in_dialog]\ntype=t_item\n");
    Build(kMain);
    QList<QPointer<QWidget>> windows;
    QStringList built;
    dialogs.OnModal = [&](QWidget* window) {
        windows << window;
        auto* dialog = static_cast<TSkForm*>(window);
        built << dialog->StructFile;
        // A window of its own, owned by the opener's form, holding its controls.
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->parentWidget(), form.get());
        EXPECT_EQ(window->width(), 300);
        EXPECT_NE(window->findChild<QWidget*>("in_dialog"), nullptr);
        // Commands of the dialog go to its own engine, which has no host.
        SendToForm(window, "dialog_host_command//t_note*dialog");
        return int(mrOk);
    };
    Engine().ExecCommand("form_show*dlg.txt//t_note*after");
    Engine().ExecCommand("form_show*dlg.txt");
    Engine().ExecCommand("form_show");
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(built, QStringList({"dlg.txt", "dlg.txt"}));
    EXPECT_TRUE(windows[0].isNull());
    EXPECT_TRUE(windows[1].isNull());
    EXPECT_EQ(CreatedControls().filter("in_dialog").size(), 2);
    EXPECT_EQ(Notes(), QStringList({"dialog|", "after|", "dialog|"}));
    EXPECT_TRUE(hostCommands.isEmpty());
    // The opener's form takes its commands again.
    SendToForm(form.get(), "main_command");
    EXPECT_EQ(hostCommands, QStringList({"main_command"}));
}

TEST_F(DispatchTest, AFailedDialogBuildLeavesNoWindowBehind) {
    fx.WriteFile("bad.txt", "[dlg]\ntype=form\nwidth=wide\n");
    Build(kMain);
    EXPECT_THROW(Engine().ExecCommand("form_show*bad.txt//t_note*after"), EConvertError);
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
    EXPECT_TRUE(form->findChildren<TfrmFORM*>().isEmpty());
    EXPECT_TRUE(Notes().isEmpty());
}

TEST_F(DispatchTest, AnOpenFileArgumentAsksOnceInWhoeverRunsTheCommand) {
    Build(kMain);
    QStringList read;
    Engine().OnAction = [&](RHelpAction& a) {
        const TSkCommand command(a.Command);
        read << GetCommandArg(command.Commands[0].Args, 0);
    };
    dialogs.FileAnswers = QStringList({"/data/game.sav", "/data/page.txt"});
    Engine().ExecCommand("load_game*open_file(.sav)");
    EXPECT_EQ(dialogs.FileRequests.size(), 1);
    EXPECT_EQ(read, QStringList({"/data/game.sav"}));

    Engine().ExecCommand("test*Open_File");
    EXPECT_EQ(dialogs.FileRequests.size(), 2);
    EXPECT_EQ(dialogs.Texts(), QStringList({"/data/page.txt*"}));
}

TEST_F(DispatchTest, CommandsThatRunThemselvesStopAtAFixedDepth) {
    int runs = 0;
    TSkStract::RegisterCommand("t_again", [&runs](TSkStract& engine, RHelpAction& work,
                                                  const QString&, const QString&, const QString&) {
        ++runs;
        engine.ExecAction(work);
    });
    Build(kMain);
    Engine().ExecCommand("t_again//t_note*after");
    EXPECT_EQ(runs, TSkStract::MaxDispatchDepth);
    // Every level goes on with the rest of its own text.
    EXPECT_EQ(Notes().size(), TSkStract::MaxDispatchDepth);
    EXPECT_EQ(TSkStract::DispatchDepth(), 0);
    TSkStract::RegisterCommand(
        "t_again", [](TSkStract&, RHelpAction&, const QString&, const QString&, const QString&) {});
}

TEST_F(DispatchTest, NothingMoreRunsOnAnEngineThatWentDuringACommand) {
    // As a modal step would let a timer or another window free it.
    TSkStract::RegisterCommand("t_free",
                               [this](TSkStract&, RHelpAction&, const QString&, const QString&,
                                      const QString&) { engines.clear(); });
    Build(kMain);
    Engine().ExecCommand("t_free//t_note*after//host");
    EXPECT_TRUE(Notes().isEmpty());
    EXPECT_TRUE(hostCommands.isEmpty());
    TSkStract::RegisterCommand(
        "t_free", [](TSkStract&, RHelpAction&, const QString&, const QString&, const QString&) {});
}

TEST_F(DispatchTest, TheWindowKeywordsDriveTheSkinnedFrame) {
    Build(kMain);
    form->show();
    Engine().ExecCommand("form_maxi");
    EXPECT_EQ(form->SkinForm->WindowState(), kwsMaximized);
    Engine().ExecCommand("form_maxi");
    EXPECT_EQ(form->SkinForm->WindowState(), kwsNormal);
    Engine().ExecCommand("form_mini");
    EXPECT_EQ(form->SkinForm->WindowState(), kwsMinimized);
}

TEST_F(DispatchTest, RunStartsProgramsAndOpensEverythingElse) {
    fx.WriteFile("tools/prog", "#!/bin/sh\n");
    QFile::setPermissions(fx.Path("tools/prog"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    fx.WriteFile("docs/read me.txt", "text");
    Build(kMain);
    Engine().ExecCommand("run*tools\\prog*-a \"b c\" d//run*docs/read me.txt*-x//run*tools");
    const QString folder = QDir(fx.Folder()).absolutePath();
    ASSERT_EQ(shell.Started.size(), 1);
    EXPECT_EQ(shell.Started[0].Program, folder + "/tools/prog");
    EXPECT_EQ(shell.Started[0].Arguments, QStringList({"-a", "b c", "d"}));
    EXPECT_EQ(shell.Started[0].WorkingFolder, folder + "/tools");
    EXPECT_EQ(shell.Opened, QStringList({folder + "/docs/read me.txt|-x", folder + "/tools|"}));
}

// Linked statically and position-independent, a program has no interpreter:
// its PIE flag says what it is. A library beside it is still opened, never run.
TEST_F(DispatchTest, RunStartsAStaticPieProgramAndNoLibrary) {
    for (const auto& [from, to] : {std::pair{STATIC_PIE_PROGRAM, "tools/static"},
                                   std::pair{SHARED_LIBRARY, "tools/libtiny.so"}}) {
        QDir().mkpath(fx.Path("tools"));
        ASSERT_TRUE(QFile::copy(from, fx.Path(to)));
        QFile::setPermissions(fx.Path(to), QFile::ReadOwner | QFile::ExeOwner);
    }
    Build(kMain);
    Engine().ExecCommand("run*tools/static//run*tools/libtiny.so");
    ASSERT_EQ(shell.Started.size(), 1);
    EXPECT_EQ(shell.Started[0].Program, QDir(fx.Folder()).absolutePath() + "/tools/static");
    EXPECT_TRUE(shell.Opened.isEmpty());
}

TEST_F(DispatchTest, HelpOpensTheHelpFileWithTheTopic) {
    fx.WriteFile("help/Manual.html", "<html></html>");
    Build(kMain);
    const QString file = QDir(fx.Folder()).absolutePath() + "/help/Manual.html";
    // Named in another case, as data written on a case-blind system may do.
    Engine().ExecCommand("help*help/manual.html");
    Engine().ExecCommand("help_id*Topic_5//help*help/manual.html");
    Engine().ExecCommand("help*help/manual.html*other//help//run");
    EXPECT_EQ(Engine().HelpId, "Topic_5");
    EXPECT_EQ(shell.Opened, QStringList({file + "|", file + "|Topic_5", file + "|other"}));
}

TEST_F(DispatchTest, TestShowsBothArgumentsJoined) {
    Build(kMain);
    Engine().ExecCommand("test*one//test*a*b");
    EXPECT_EQ(dialogs.Texts(), QStringList({"one*", "a*b"}));
    EXPECT_EQ(dialogs.Messages[0].Kind, TMsgKind::Plain);
}
