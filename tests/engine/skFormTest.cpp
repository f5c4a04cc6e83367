/*
 * Tests TSkForm, the skinned window, by sending Qt key and mouse events straight to its widgets
 * and reading the results back. The fixture makes a fresh 400x300 form for each test and collects
 * the command text of every action the form raises. The shell, system and dialog doubles record
 * restarts, exits, opened files, drive types and modal runs, and the tests read them without ever
 * handing them to the form. Hot keys are added as "key*command" strings. The tests cover key
 * routing, the modal loop, frame icons, size reports, the window menu, maximising, dragging and
 * skin styling.
 */
#include "engine/skForm.h"
#include "engine/uFORM.h"

#include "archive/uUtils.h"
#include "platform/testing/SeamDoubles.h"
#include "support/PlainTexts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The event has no text and a zero scan code. sendEvent delivers it synchronously, so every
// handler has already run when Press returns. No release event follows.
void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, 0, 0, 0);
    QApplication::sendEvent(target, &event);
}

// Frame buttons are looked up by object name ("btn_max", "btn_help", "btn_icon" and so on), so the
// tests depend on those names.
QToolButton* Button(TSkForm& form, const char* name) {
    return form.SkinForm->findChild<QToolButton*>(QLatin1String(name));
}

// A focusable control that records the keys it gets and passes them on.
class TKeyRecorder : public QWidget {
public:
    // StrongFocus lets setFocus give this widget the keyboard, so key events reach it first.
    explicit TKeyRecorder(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QList<int> Keys;

protected:
    // Ignoring the event leaves it unaccepted, so Qt passes it on to the parent and then up to the
    // form. This is how the tests check that the form still sees keys after a control.
    void keyPressEvent(QKeyEvent* event) override {
        Keys << event->key();
        event->ignore();
    }
};

// Runs the form's real modal loop instead of answering for it.
class TLoopDialogs : public TRecordingDialogs {
public:
    // The base double answers through OnModal. This one calls the loop the form hands it, so
    // ShowModal really waits for a ModalResult or a close.
    int RunModal(QWidget* window, const std::function<int()>& loop) override {
        ModalWindows << window;
        return loop();
    }
};

class SkFormTest : public ::testing::Test {
protected:
    // A new form for every test, so hot keys, flags and callbacks never leak from one test into
    // another.
    void SetUp() override {
        form = new TSkForm;
        form->resize(400, 300);
        form->OnAction = [this](RHelpAction& action) { commands << action.Command; };
    }

    // Because form is a QPointer, it is null once a test has destroyed the form. Deleting null
    // does nothing, so teardown stays valid.
    void TearDown() override { delete form.data(); }

    // The pages are empty widgets in a QStackedWidget on the client area. Hot keys added
    // afterwards are tied to whichever page is current when they are added.
    void MakeNotebook(int pages) {
        form->Notebook = new QStackedWidget(form->ClientArea());
        for (int i = 0; i < pages; ++i)
            form->Notebook->addWidget(new QWidget(form->Notebook));
    }

    QPointer<TSkForm> form;
    QStringList commands;
    TRecordingShell shell;
    TFakeSystem system;
    TRecordingDialogs dialogs;
};

// Keys added before any notebook exists get page id -1 and work on every page. Keys added while
// page i is current get id i. Trace: on page 1, F2 gives "one", and F3 matches only the -1 entry,
// giving "every". On page 0, F2 gives "zero". F3 matches both "every" and "zero", and the earlier
// entry wins. Ctrl+F2 matches nothing, because modifiers must match too.
TEST_F(SkFormTest, HotKeysBelongToThePageThatWasCurrent) {
    form->AddHotKey(QStringLiteral("F3*every"));
    MakeNotebook(2);
    form->Notebook->setCurrentIndex(0);
    form->AddHotKey(QStringLiteral("F2*zero"));
    form->AddHotKey(QStringLiteral("F3*zero"));
    form->Notebook->setCurrentIndex(1);
    form->AddHotKey(QStringLiteral("F2*one"));
    // PageIdOf indexes the hot keys in the order they were added.
    EXPECT_EQ((QList<int>{form->HotKeys.PageIdOf(0), form->HotKeys.PageIdOf(1),
                          form->HotKeys.PageIdOf(2), form->HotKeys.PageIdOf(3)}),
              (QList<int>{-1, 0, 0, 1}));

    Press(form, Qt::Key_F2);
    Press(form, Qt::Key_F3);
    form->Notebook->setCurrentIndex(0);
    Press(form, Qt::Key_F2);
    Press(form, Qt::Key_F3); // the key of every page was added first
    Press(form, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(commands, (QStringList{"one", "every", "zero", "every"}));

    form->OnAction = nullptr; // a match without a command callback does nothing
    // The count stays at four, so the list really is untouched by this press.
    Press(form, Qt::Key_F2);
    EXPECT_EQ(commands.size(), 4);
}

// Without EscClose, the Esc hot key fires and the form stays open. With EscClose, Esc closes the
// form whatever the Shift state. Shift+Esc does not match "Esc", so it raises no command. The last
// part shows that the command runs while the form is still visible, that is, before the close.
TEST_F(SkFormTest, EscClosesOnlyWithEscCloseAndAfterItsHotKey) {
    form->AddHotKey(QStringLiteral("Esc*bye"));
    form->show();
    Press(form, Qt::Key_Escape);
    EXPECT_EQ(commands, QStringList{"bye"});
    EXPECT_TRUE(form->isVisible());

    // Esc closes whatever the shift state; Shift+Esc is not the hot key.
    form->EscClose = true;
    Press(form, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(commands, QStringList{"bye"});
    EXPECT_TRUE(form->isHidden());

    // Records whether the form is visible at the moment of the call, which makes the order "hot
    // key, then close" observable.
    form->OnAction = [this](RHelpAction& action) {
        commands << action.Command + (form->isVisible() ? " while shown" : " after closing");
    };
    form->show();
    commands.clear();
    Press(form, Qt::Key_Escape);
    EXPECT_EQ(commands, QStringList{"bye while shown"});
    EXPECT_TRUE(form->isHidden());
}

// A key pressed on a focused child is first recorded by the child. It then travels up to the form,
// which fires the hot key exactly once. Esc likewise reaches the control before EscClose hides the
// form.
TEST_F(SkFormTest, KeysStillReachTheFocusedControlAndAreSeenOnce) {
    auto* control = new TKeyRecorder(form->ClientArea());
    control->setGeometry(10, 10, 50, 20);
    form->show();
    control->setFocus();
    ASSERT_EQ(form->focusWidget(), control);

    form->AddHotKey(QStringLiteral("A*letter"));
    form->AddHotKey(QStringLiteral("Esc*esc"));
    form->EscClose = true;
    Press(control, Qt::Key_A);
    EXPECT_EQ(commands, QStringList{"letter"}) << "the key travels up to the form unseen";
    EXPECT_EQ(control->Keys, QList<int>{Qt::Key_A});

    Press(control, Qt::Key_Escape);
    EXPECT_EQ(control->Keys, (QList<int>{Qt::Key_A, Qt::Key_Escape}));
    EXPECT_TRUE(form->isHidden());
}

// Both the panel and the control pass keys up, so one press visits the control, then the panel,
// then the form. For each way the modal dialog can leave the focus, the command must still be
// recorded exactly once for that press.
TEST_F(SkFormTest, AHotKeyFiresOnceWhenItsModalWindowMovesTheFocus) {
    // The key goes to a control inside a focusable panel; the modal window
    // that the command runs leaves the focus elsewhere when it closes.
    auto* panel = new TKeyRecorder(form->ClientArea());
    panel->setGeometry(0, 0, 200, 100);
    auto* control = new TKeyRecorder(panel);
    control->setGeometry(10, 10, 50, 20);
    form->AddHotKey(QStringLiteral("F9*records"));
    form->show();

    const struct {
        const char* Name;
        std::function<void()> MoveFocus;
    } cases[] = {
        {"focus kept", [] {}},
        {"focus cleared", [control] { control->clearFocus(); }},
        {"focus on the panel", [panel] { panel->setFocus(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        commands.clear();
        panel->Keys.clear();
        control->Keys.clear();
        control->setFocus();
        // This runs inside the inner dialog's ShowModal. Here it is the recording double, so no
        // real loop runs and mrOk comes back at once.
        dialogs.OnModal = [&](QWidget*) {
            c.MoveFocus();
            return int(mrOk);
        };
        // Made and gone while the key is on its way, as a structure dialog is.
        form->OnAction = [&](RHelpAction& action) {
            commands << action.Command;
            // A second form lives on the stack, is shown modally and is destroyed before Press
            // returns.
            TSkForm dialog;
            dialog.ShowModal();
        };
        Press(control, Qt::Key_F9);
        EXPECT_EQ(commands, QStringList{"records"});
        // Exactly one modal run per press: the inner dialog. The outer form is never shown
        // modally.
        EXPECT_EQ(dialogs.ModalWindows.size(), 1);
        // Cleared so that each case counts only its own modal run.
        dialogs.ModalWindows.clear();
        // The key itself still travels up as before.
        EXPECT_EQ(control->Keys, QList<int>{Qt::Key_F9});
        EXPECT_EQ(panel->Keys, QList<int>{Qt::Key_F9});
    }
    // The next press is a press of its own.
    form->OnAction = [this](RHelpAction& action) { commands << action.Command; };
    commands.clear();
    // A fresh press on the panel must fire again. Whatever marks a press as already handled must
    // not carry over to the next press.
    Press(panel, Qt::Key_F9);
    EXPECT_EQ(commands, QStringList{"records"});
}

// Each of the four combinations destroys the form from inside its own key handling, either at once
// or through deleteLater. The press has to end with no further command. In both cases the QPointer
// ends up null, and exactly one command is recorded per combination.
TEST_F(SkFormTest, CommandThatDestroysTheFormEndsTheKeyHandling) {
    // Delete, deleteLater, each with the key on the form and on a focused control.
    for (const bool now : {true, false}) {
        for (const bool onControl : {false, true}) {
            SCOPED_TRACE(testing::Message() << "now " << now << ", on control " << onControl);
            // The first pass deletes the fixture's form. Every pass then builds its own form with
            // a child control.
            delete form.data();
            form = new TSkForm;
            auto* control = new TKeyRecorder(form->ClientArea());
            form->show();
            if (onControl) control->setFocus();
            form->EscClose = true;
            form->AddHotKey(QStringLiteral("Esc*die"));
            form->OnAction = [this, now](RHelpAction& action) {
                commands << action.Command;
                if (now)
                    delete form.data();
                else
                    form->deleteLater();
            };
            // The cast gives both branches of the conditional the same pointer type.
            Press(onControl ? static_cast<QWidget*>(control) : form.data(), Qt::Key_Escape);
            // Carries out any pending deleteLater now, so the EXPECT below sees the form gone in
            // the deferred cases too.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(form);
        }
    }
    EXPECT_EQ(commands.size(), 4);
}

// Only Ctrl+Alt+Q with no other modifier restarts. The shell is asked to start the program's own
// executable with no arguments in the program folder, and then to exit with code 0. Adding Shift,
// or dropping either modifier, leaves the shell untouched.
TEST_F(SkFormTest, CtrlAltQRestartsTheProgramThroughTheShell) {
    const struct {
        Qt::KeyboardModifiers Modifiers;
        bool Restarts;
    } cases[] = {
        {Qt::ControlModifier | Qt::AltModifier, true},
        {Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, false},
        {Qt::ControlModifier, false},
        {Qt::AltModifier, false},
    };
    for (const auto& c : cases) {
        shell.Started.clear();
        shell.Exits.clear();
        Press(form, Qt::Key_Q, c.Modifiers);
        if (c.Restarts) {
            ASSERT_EQ(shell.Started.size(), 1);
            EXPECT_EQ(shell.Started[0].Program, QCoreApplication::applicationFilePath());
            EXPECT_TRUE(shell.Started[0].Arguments.isEmpty());
            EXPECT_EQ(shell.Started[0].WorkingFolder, GetProgramFolder());
            EXPECT_EQ(shell.Exits, QList<int>{0});
        } else {
            EXPECT_TRUE(shell.Started.isEmpty()) << c.Modifiers;
            EXPECT_TRUE(shell.Exits.isEmpty()) << c.Modifiers;
        }
    }
}

// Ctrl+Alt+E opens StructFile through the shell only when all of these hold: the file exists in
// the current folder, the program folder's drive is fixed, and the modifiers are exactly Ctrl+Alt.
// The recorded entry is the absolute path with a trailing "|".
TEST_F(SkFormTest, CtrlAltEOpensTheStructureFileOnDisk) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    // The current folder moves into the temporary folder, so the relative StructFile resolves
    // there. It is restored at the end.
    QDir::setCurrent(folder.path());
    QFile file(QStringLiteral("struct_main.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString opened =
        QDir(folder.path()).absoluteFilePath(QStringLiteral("struct_main.txt")) + u'|';

    const struct {
        const char* StructFile;
        int Drive;
        Qt::KeyboardModifiers Modifiers;
        bool Opens;
    } cases[] = {
        {"struct_main.txt", dtFixed, Qt::ControlModifier | Qt::AltModifier, true},
        {"struct_main.txt", dtCdRom, Qt::ControlModifier | Qt::AltModifier, false},
        {"struct_main.txt", dtFixed, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
         false},
        {"struct_other.txt", dtFixed, Qt::ControlModifier | Qt::AltModifier, false},
        {"", dtFixed, Qt::ControlModifier | Qt::AltModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.StructFile);
        shell.Opened.clear();
        // The drive type of the program folder decides whether the file may open.
        system.Drives = {{GetProgramFolder(), c.Drive}};
        form->StructFile = QString::fromLatin1(c.StructFile);
        Press(form, Qt::Key_E, c.Modifiers);
        EXPECT_EQ(shell.Opened, c.Opens ? QStringList{opened} : QStringList());
    }
    QDir::setCurrent(previous);
}

TEST_F(SkFormTest, DialogSizeableAndHelpSwitchTheFrameIcons) {
    // A new form shows all four frame icons.
    const int all = kbiClose | kbiSystemMenu | kbiMinimize | kbiMaximize;
    EXPECT_EQ(form->SkinForm->BorderIcons(), all);

    // Dialog mode keeps only close and the system menu, turns off sizing, turns on EscClose and
    // hides the max and min buttons. Leaving dialog mode restores all of these. Not sizeable
    // removes only maximise. The help flag adds kbiHelp and shows btn_help.
    form->SetDialog(true);
    EXPECT_EQ(form->SkinForm->BorderIcons(), kbiClose | kbiSystemMenu);
    EXPECT_FALSE(form->SkinForm->Sizeable());
    EXPECT_TRUE(form->EscClose);
    EXPECT_TRUE(Button(*form, "btn_max")->isHidden());
    EXPECT_TRUE(Button(*form, "btn_min")->isHidden());
    EXPECT_FALSE(Button(*form, "btn_close")->isHidden());

    form->SetDialog(false);
    EXPECT_EQ(form->SkinForm->BorderIcons(), all);
    EXPECT_TRUE(form->SkinForm->Sizeable());
    EXPECT_FALSE(form->EscClose);

    form->SetSizeable(false);
    EXPECT_EQ(form->SkinForm->BorderIcons(), all & ~kbiMaximize);
    EXPECT_FALSE(form->SkinForm->Sizeable());
    form->SetSizeable(true);
    EXPECT_EQ(form->SkinForm->BorderIcons(), all);

    form->SetHelpButton(true);
    EXPECT_TRUE(form->HelpButton);
    EXPECT_EQ(form->SkinForm->BorderIcons(), all | kbiHelp);
    EXPECT_FALSE(Button(*form, "btn_help")->isHidden());
    form->SetHelpButton(false);
    EXPECT_EQ(form->SkinForm->BorderIcons(), all);
    EXPECT_TRUE(Button(*form, "btn_help")->isHidden());
}

// The caption bar shows a title as written, tags and all: a title that
// reached Qt's rich-text engine could be a table of thousands of columns.
TEST_F(SkFormTest, TheCaptionBarShowsTheTitleAsWritten) {
    // The caption label is found by the object name "title".
    const auto* title = form->SkinForm->findChild<QLabel*>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    for (const char* caption : {"Счёт фигур", "<b>Жирно</b> <img src=\"x.png\"> и <i>так</i>"}) {
        SCOPED_TRACE(caption);
        form->setWindowTitle(QString::fromUtf8(caption));
        EXPECT_EQ(title->text(), QString::fromUtf8(caption));
        // Checks the width against the raw characters. Tags that were rendered as markup would not
        // count toward it, so a narrower hint would fail this check.
        EXPECT_GE(title->sizeHint().width(),
                  title->fontMetrics().horizontalAdvance(QString::fromUtf8(caption)));
        EXPECT_TRUE(ReadsNoMarkup(form));
    }
}

// A click on the help button does nothing while the help flag is off. Once the flag is on, it
// sends one action carrying HelpCommand, the global cursor position in X and Y, a Height of 0 and
// no Sender.
TEST_F(SkFormTest, HelpButtonSendsHelpCommandWithTheCursorPosition) {
    QList<RHelpAction> actions;
    form->OnAction = [&](RHelpAction& action) { actions << action; };
    form->HelpCommand = QStringLiteral("help*rules.htm");
    form->show();

    Button(*form, "btn_help")->click(); // help off: nothing
    EXPECT_TRUE(actions.isEmpty());

    form->SetHelpButton(true);
    Button(*form, "btn_help")->click();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].Command, QStringLiteral("help*rules.htm"));
    EXPECT_EQ(QPoint(actions[0].X, actions[0].Y), QCursor::pos());
    EXPECT_EQ(actions[0].Height, 0);
    EXPECT_FALSE(actions[0].Sender);
}

// ShowModal makes the form visible and application-modal, hands it to the dialog seam and returns
// the seam's answer. It also stores that answer in ModalResult. Afterwards the form is hidden and
// non-modal again.
TEST_F(SkFormTest, ShowModalGoesThroughTheModalSeam) {
    dialogs.OnModal = [this](QWidget* window) {
        EXPECT_EQ(window, form.data());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
        return int(mrYes);
    };
    EXPECT_EQ(form->ShowModal(), mrYes);
    EXPECT_EQ(form->ModalResult, mrYes);
    EXPECT_EQ(dialogs.ModalWindows.size(), 1);
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(form->windowModality(), Qt::NonModal);
}

TEST_F(SkFormTest, ModalLoopEndsByModalResultOrByClosing) {
    TLoopDialogs loopDialogs;
    // A failing form must not hang the test.
    const auto guard = [this] {
        QTimer::singleShot(5000, form, [this] { form->ModalResult = mrAbort; });
    };
    // A nonzero ModalResult ends the loop with that value. Esc with EscClose, the close button,
    // close() and hide() all end it with mrCancel, even after a result was set.
    const struct {
        const char* Name;
        std::function<void()> User;
        int Result;
    } cases[] = {
        {"modal result", [this] { form->ModalResult = mrOk; }, mrOk},
        {"Esc", [this] { Press(form, Qt::Key_Escape); }, mrCancel},
        {"close button", [this] { Button(*form, "btn_close")->click(); }, mrCancel},
        // Closing after setting a result still gives cancel: the number travels in Tag.
        {"result then close",
         [this] {
             form->ModalResult = 6;
             form->Tag = 6;
             form->close();
         },
         mrCancel},
        {"hidden by the program", [this] { form->hide(); }, mrCancel},
    };
    form->EscClose = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        guard();
        // A zero-delay timer runs the user action only after ShowModal has entered its loop.
        QTimer::singleShot(0, form, c.User);
        EXPECT_EQ(form->ShowModal(), c.Result);
        EXPECT_TRUE(form->isHidden());
    }
    // The loop never touches Tag, so the 6 set in the fourth case survives every later ShowModal.
    EXPECT_EQ(form->Tag, 6);
}

// On a resize, the frame's OnResize comes first, while the client still has its old size.
// OnFormSize follows with the new client size: the width minus two borders, and the height minus
// two borders and the caption. For example, 500x420 gives (500-2B)x(420-2B-C).
TEST_F(SkFormTest, FormSizeReportsTheClientSizeAfterTheFrameResize) {
    QStringList calls;
    QSize seenByFrame;
    form->SkinForm->OnResize = [&] {
        calls << "frame";
        seenByFrame = form->ClientArea()->size();
    };
    form->OnFormSize = [&](int width, int height) {
        calls << QStringLiteral("form %1x%2").arg(width).arg(height);
    };
    form->show();
    // Lets pending show and layout events run before calls is cleared, so only the resize's own
    // calls are checked.
    QCoreApplication::processEvents();
    calls.clear();
    const QSize before = form->ClientArea()->size();

    form->resize(500, 420);
    QCoreApplication::processEvents();
    const int border = TSkFrame::BorderWidth;
    const QSize client(500 - 2 * border, 420 - 2 * border - TSkFrame::CaptionHeight);
    EXPECT_EQ(calls,
              (QStringList{"frame",
                           QStringLiteral("form %1x%2").arg(client.width()).arg(client.height())}));
    EXPECT_EQ(form->ClientArea()->size(), client);
    // The frame's callback comes while the controls still have the size the
    // user left them.
    ASSERT_NE(before, client);
    EXPECT_EQ(seenByFrame, before);

    // hide_caption: no border and no caption bar, the client is the window.
    form->SkinForm->SetBorderStyle(kbsNone);
    // Without border or caption, 510x420 is reported as it is.
    calls.clear();
    form->resize(510, 420);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, (QStringList{"frame", "form 510x420"}));

    // Shown again at the size it had: nothing to report; resized while
    // hidden: the new size, once.
    form->hide();
    // Showing again at an unchanged size reports nothing. A resize made while hidden is reported
    // once, on the next show.
    calls.clear();
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, QStringList{});
    form->hide();
    form->resize(520, 420);
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, (QStringList{"frame", "form 520x420"}));
}

// While SystemMenu is empty, the icon pops up a menu built from the window state: restore,
// minimise, maximise and close. Restore is disabled when the window is normal, and maximise when
// it is maximised. A window that is not sizeable loses restore and maximise, and a dialog keeps
// only close. Once SystemMenu has items, those are shown instead.
TEST_F(SkFormTest, TheCaptionIconOpensTheWindowMenuUntilTheSystemMenuHasItems) {
    form->show();
    // The menu the icon pops up: its enabled items, with "-" for disabled ones.
    const auto popped = [this] {
        Button(*form, "btn_icon")->click();
        QStringList items;
        // If no popup opened, the result is "(none)", so the comparison fails with a readable
        // value.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return QStringList{"(none)"};
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) items << (action->isEnabled() ? "" : "-") + action->text();
        menu->close();
        return items;
    };
    EXPECT_EQ(popped(), (QStringList{"-Восстановить", "Свернуть", "Развернуть", "Закрыть"}));

    form->SkinForm->SetWindowState(kwsMaximized);
    EXPECT_EQ(popped(), (QStringList{"Восстановить", "Свернуть", "-Развернуть", "Закрыть"}));
    Button(*form, "btn_icon")->click();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    // The first item restores the window, as the state check below shows.
    menu->actions().at(0)->trigger();
    menu->close();
    EXPECT_EQ(form->SkinForm->WindowState(), kwsNormal);

    form->SetSizeable(false);
    EXPECT_EQ(popped(), (QStringList{"Свернуть", "Закрыть"}));
    form->SetDialog(true);
    EXPECT_EQ(popped(), (QStringList{"Закрыть"}));

    form->SystemMenu->addAction(QStringLiteral("О программе"));
    EXPECT_EQ(popped(), QStringList{"О программе"});

    form->SystemMenu->clear();
    Button(*form, "btn_icon")->click();
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    // With SystemMenu emptied, the built menu returns, and its last item hides the form.
    menu->actions().last()->trigger();
    menu->close();
    EXPECT_TRUE(form->isHidden());
}

// OnMaximize fires before the state changes, is passed the current state and can refuse through
// permitted. It fires for both maximising and restoring, and also when the window system maximises
// the window. A resize by code of a maximised window restores it and is announced with the
// maximised state.
TEST_F(SkFormTest, MaximiseAnnouncesItselfBeforeTheStateChanges) {
    QList<TSkWindowState> seen;
    bool allow = true;
    form->SkinForm->OnMaximize = [&](bool& permitted) {
        seen << form->SkinForm->WindowState();
        permitted = allow;
    };
    form->show();

    Button(*form, "btn_max")->click();
    EXPECT_EQ(form->SkinForm->WindowState(), kwsMaximized);
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    // The max button carries a "windowMaximized" property that follows the state.
    EXPECT_TRUE(Button(*form, "btn_max")->property("windowMaximized").toBool());

    form->SkinForm->ToggleMaximized();
    EXPECT_EQ(form->SkinForm->WindowState(), kwsNormal);
    EXPECT_FALSE(Button(*form, "btn_max")->property("windowMaximized").toBool());
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(seen, (QList<TSkWindowState>{kwsNormal, kwsMaximized}));

    allow = false;
    Button(*form, "btn_max")->click();
    EXPECT_EQ(form->SkinForm->WindowState(), kwsNormal);
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);

    // The window system maximising on its own is announced too.
    allow = true;
    seen.clear();
    form->setWindowState(Qt::WindowMaximized);
    // The window system's own maximise passes through the same announcement, with the state still
    // normal.
    EXPECT_EQ(seen, QList<TSkWindowState>{kwsNormal});
    EXPECT_EQ(form->SkinForm->WindowState(), kwsMaximized);

    // Code sizing the maximised window (a new board) restores it: the frame
    // gets its border back and its button shows the normal state again.
    seen.clear();
    form->resize(420, 330);
    EXPECT_EQ(seen, QList<TSkWindowState>{kwsMaximized});
    EXPECT_EQ(form->SkinForm->WindowState(), kwsNormal);
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(Button(*form, "btn_max")->property("windowMaximized").toBool());
    // Back in the normal state, the client starts after the border again.
    EXPECT_EQ(form->ClientArea()->x(), TSkFrame::BorderWidth);
    EXPECT_EQ(form->size(), QSize(420, 330));
}

// Without EffectName, showing the form creates no animation. With "ekfFade", the show creates a
// child animation named "effect" that runs windowOpacity over 500 ms and is already running when
// show returns.
TEST_F(SkFormTest, ShowEffectFadesInOnlyWithAnEffectName) {
    form->show();
    EXPECT_EQ(form->findChild<QPropertyAnimation*>(), nullptr);
    form->hide();

    form->EffectName = QStringLiteral("ekfFade");
    form->show();
    const auto* effect = form->findChild<QPropertyAnimation*>(QStringLiteral("effect"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->duration(), 500);
    EXPECT_EQ(effect->propertyName(), "windowOpacity");
    EXPECT_EQ(effect->state(), QAbstractAnimation::Running);
}

// Counts the moves the window system is asked for.
class TMoveCounter : public TSkForm {
public:
    // Counts the calls instead of asking the window system to move the window.
    int Moves = 0;

protected:
    // Returns true, as if the system move had started.
    bool StartSystemMove() override {
        ++Moves;
        return true;
    }
};

// With Moving on, a left press on the client area or on a widget given to AddDragHandle starts one
// system move. A right press does not, nor does a press on an unregistered child label, nor does
// any press while the window is maximised.
TEST(SkFormDrag, BodyAndMovingControlsDragTheWindow) {
    TMoveCounter form;
    form.resize(400, 300);
    auto* label = new QLabel(form.ClientArea());
    label->setGeometry(10, 10, 100, 40);
    auto* inner = new QLabel(label);
    inner->setGeometry(0, 0, 20, 20);
    form.AddDragHandle(label);
    form.show();

    const auto press = [](QWidget* target, Qt::MouseButton button) {
        // Presses at x 45 on widgets wider than 50 and at 5 otherwise. On the label this lands
        // outside its 20x20 inner child.
        const QPointF pos(5 + (target->width() > 50 ? 40 : 0), 5);
        QMouseEvent event(QEvent::MouseButtonPress, pos, target->mapToGlobal(pos), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };

    press(label, Qt::LeftButton);
    EXPECT_EQ(form.Moves, 0) << "Moving is off";

    form.Moving = true;
    press(label, Qt::LeftButton);
    press(form.ClientArea(), Qt::LeftButton);
    EXPECT_EQ(form.Moves, 2);
    press(label, Qt::RightButton);
    press(inner, Qt::LeftButton); // passed up by a control without the handler
    EXPECT_EQ(form.Moves, 2);

    form.SkinForm->SetWindowState(kwsMaximized);
    press(label, Qt::LeftButton);
    EXPECT_EQ(form.Moves, 2);
}

// A press on the caption, or a move shorter than the drag distance, does not move the window.
// Crossing the distance starts one system move, and further moves start no more. A double click
// toggles maximise, and a maximised window is not moved. A dialog ignores the double click.
TEST(SkFormDrag, TheCaptionMovesOnceTheMouseMovesAndADoubleClickMaximises) {
    TMoveCounter form;
    form.resize(400, 300);
    form.show();
    auto* title = form.SkinForm->CaptionBar()->findChild<QLabel*>("title");
    ASSERT_TRUE(title);
    const auto send = [title](QEvent::Type type, int x, Qt::MouseButtons held) {
        const QPointF pos(x, 10);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, title->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(title, &event);
    };
    // far is the drag distance away from the press at x 20, while 21 is only 1 pixel away.
    const int far = 20 + QApplication::startDragDistance();

    send(QEvent::MouseButtonPress, 20, Qt::LeftButton);
    send(QEvent::MouseMove, 21, Qt::LeftButton);
    EXPECT_EQ(form.Moves, 0) << "a press alone does not move";
    send(QEvent::MouseMove, far, Qt::LeftButton);
    send(QEvent::MouseMove, far + 10, Qt::LeftButton);
    EXPECT_EQ(form.Moves, 1);
    send(QEvent::MouseButtonRelease, far, Qt::NoButton);

    // A double click: press, release, double click, release.
    const auto doubleClick = [&] {
        send(QEvent::MouseButtonPress, 20, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, 20, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, 20, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, 20, Qt::NoButton);
    };
    doubleClick();
    EXPECT_EQ(form.SkinForm->WindowState(), kwsMaximized);
    send(QEvent::MouseButtonPress, 20, Qt::LeftButton);
    send(QEvent::MouseMove, far, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, far, Qt::NoButton);
    EXPECT_EQ(form.Moves, 1) << "a maximised window stays where it is";
    doubleClick();
    EXPECT_EQ(form.SkinForm->WindowState(), kwsNormal);
    EXPECT_EQ(form.Moves, 1);

    form.SetDialog(true);
    doubleClick();
    EXPECT_EQ(form.SkinForm->WindowState(), kwsNormal) << "a dialog cannot be maximised";
}

// The frame has a non-empty default style sheet and child widgets named caption, client and title.
// SetThemeObject stores its name in the "skinObject" property. SetThemeLink replaces the style
// sheet, and an empty link brings back the default. The title label follows the window title.
TEST(SkFormFrame, SkinsStyleTheFrameByNames) {
    TSkForm form;
    const QString defaultLook = form.SkinForm->styleSheet();
    EXPECT_FALSE(defaultLook.isEmpty());
    for (const char* name : {"caption", "client", "title"})
        EXPECT_NE(form.SkinForm->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;

    form.SkinForm->SetThemeObject(QStringLiteral("green"));
    EXPECT_EQ(form.SkinForm->property("skinObject").toString(), QStringLiteral("green"));
    const QString skin =
        QStringLiteral("TSkFrame[skinObject=\"green\"] #caption { background: green; }");
    form.SkinForm->SetThemeLink(skin);
    EXPECT_EQ(form.SkinForm->styleSheet(), skin);
    form.SkinForm->SetThemeLink(QString());
    EXPECT_EQ(form.SkinForm->styleSheet(), defaultLook);

    form.setWindowTitle(QStringLiteral("Шашки"));
    EXPECT_EQ(form.SkinForm->findChild<QLabel*>(QStringLiteral("title"))->text(),
              QStringLiteral("Шашки"));
}

// A skin that selects on [skinObject="big"] must apply when the object is set after the skin, and
// must follow it back and forth. The selector's type is given as the frame's class, a base class,
// "*" or nothing.
TEST(SkFormFrame, ASkinObjectSetAfterTheSkinTakesEffect) {
    // The frame named by its class, by a base class, by any type.
    for (const char* frame : {"TSkFrame", "QWidget", "*", ""}) {
        TSkForm form;
        auto* title = form.SkinForm->findChild<QLabel*>(QStringLiteral("title"));
        form.SkinForm->SetThemeLink(
            QString::fromLatin1(frame) +
            QStringLiteral("[skinObject=\"big\"] QLabel#title { font-size: 30px; }"));
        for (const auto& [object, big] :
             {std::pair{"big", true}, {"small", false}, {"big", true}}) {
            form.SkinForm->SetThemeObject(QLatin1String(object));
            // Applies the current style sheet before the font is read.
            title->ensurePolished();
            EXPECT_EQ(title->font().pixelSize() == 30, big) << frame << " " << object;
        }
    }
}

// Structure dialogs open at a fixed 783x540 and carry no native frame.
TEST(SkFormFrame, StructureDialogsHaveTheirDesignSize) {
    TfrmFORM dialog;
    EXPECT_EQ(dialog.size(), QSize(783, 540));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
}

} // namespace
