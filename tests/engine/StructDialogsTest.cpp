/*
 * Tests how structure files stand in for message and question boxes, and tests the helpers that
 * put the HTML head and tail around a page. The fixture makes its form the main form, so every box
 * gets it as parent, and it writes structure files in Windows-1251 through the archive fixture.
 * When struct_message.txt or struct_messageex.txt exists, the box is built from it as a modal form
 * whose label_messge label gets the text. The recording dialogs' OnModal hook plays the user
 * there, and a clicked button's form_close number is the answer. Without a structure a plain box
 * is recorded instead, and no TfrmFORM window may stay behind in any case.
 */
#include "DispatchFixture.h"

#include "controls/skControls.h"
#include "documents/html/skHtmlPage.h"
#include "engine/skStructDialogs.h"
#include "engine/skUtils.h"
#include "engine/uFORM.h"
#include "platform/Exceptions.h"
#include "platform/Win1251.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

// Structure dialogs, message and question boxes, and the HTML page frame.

namespace {

// Both structures name the label label_messge, as the code under test looks it up; each button
// closes the form with the number after form_close as the result.
const QString kMessage = "[box]\ntype=form\n[label_messge]\ntype=label\n"
                         "[ok]\ntype=t_ctl\naction=form_close*1\n";
const QString kQuestion = "[box]\ntype=form\n[label_messge]\ntype=label\n"
                          "[yes]\ntype=t_ctl\naction=form_close*6\n"
                          "[no]\ntype=t_ctl\naction=form_close*7\n";

// Returns a marker instead of crashing when the label is missing, so a missing label shows up as a
// failed comparison.
QString LabelText(QWidget* window) {
    auto* label = window->findChild<QLabel*>("label_messge");
    return label ? label->text() : "(no label)";
}

void ClickIn(QWidget* window, const QString& name) {
    // The t_ctl buttons are TTestControl objects; Click runs their action as a press by the user
    // would.
    dynamic_cast<TTestControl*>(window->findChild<QPushButton*>(name))->Click();
}

} // namespace

class StructDialogsTest : public DispatchFixture {
protected:
    // Dialogs take the main form as parent, and the destructor clears it before the fixture's form
    // is destroyed.
    StructDialogsTest() { SetMainForm(form.get()); }
    ~StructDialogsTest() override { SetMainForm(nullptr); }

    // Encoding in Windows-1251 lets the Cyrillic texts reach the code just as it reads them from
    // disk.
    void Write(const QString& file, const QString& text) {
        fx.WriteFile(file, Win1251::Encode(text));
    }

    TScopedType label{LabelType()};
};

TEST_F(StructDialogsTest, TheHtmlFrameWrapsTheLines) {
    QStringList page = {"<p>one</p>", "<p>two</p>"};
    // The head puts html, an empty head and a body tag with the given attributes before the lines;
    // with no attributes the tag keeps its space, "<body >".
    InsertHtmlHead(page, "bgcolor=#FFFFFF");
    AppendHtmlTail(page);
    EXPECT_EQ(page, QStringList({"<html>", "<head></head>", "<body bgcolor=#FFFFFF>", "<p>one</p>",
                                 "<p>two</p>", "</body>", "</html>"}));
    QStringList empty;
    InsertHtmlHead(empty, "");
    EXPECT_EQ(empty, QStringList({"<html>", "<head></head>", "<body >"}));
}

TEST_F(StructDialogsTest, AMessageWithoutItsStructureIsAPlainBox) {
    // Only the pair #13#10 becomes CRLF; a lone #13 stays as written, as "two#13three" shows.
    ShowMessageBox("one#13#10two#13three");
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].Text, "one\r\ntwo#13three");
    EXPECT_EQ(dialogs.Messages[0].Kind, TMsgKind::Plain);
    EXPECT_EQ(dialogs.Messages[0].Buttons, int(mbOK));
    EXPECT_EQ(dialogs.Messages[0].Parent, form.get());
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
}

TEST_F(StructDialogsTest, AMessageGoesIntoTheLabelOfItsStructure) {
    Write("struct_message.txt", kMessage);
    QPointer<QWidget> shown;
    QString text;
    dialogs.OnModal = [&](QWidget* window) {
        shown = window;
        text = LabelText(window);
        EXPECT_EQ(window->parentWidget(), form.get());
        EXPECT_TRUE(window->isWindow());
        return int(mrOk);
    };
    ShowMessageBox("Записей нет#13#10Всё");
    EXPECT_EQ(text, "Записей нет\r\nВсё");
    EXPECT_EQ(dialogs.ModalWindows.size(), 1);
    // The QPointer has gone null, so the modal form was deleted after it closed.
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(StructDialogsTest, AMessageStructureWithoutTheLabelFallsBackToThePlainBox) {
    Write("struct_message.txt", "[box]\ntype=form\n[ok]\ntype=t_ctl\n");
    // Without label_messge the lookup reports the missing control with the structure's file name,
    // then the plain box carries the text: two messages, and no form left behind.
    ShowMessageBox("text");
    // The lookup's report, then the text where the user can read it.
    EXPECT_EQ(dialogs.Texts(), QStringList({"struct_message.txt\r\nGetComponent. Не найден "
                                            "контрол: label_messge",
                                            "text"}));
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
    EXPECT_TRUE(form->findChildren<TfrmFORM*>().isEmpty());
}

TEST_F(StructDialogsTest, AQuestionIsAnsweredByTheNumberItsButtonCloses) {
    Write("struct_messageex.txt", kQuestion);
    const struct {
        const char* Button;
        int Answer;
    } cases[] = {{"yes", 6}, {"no", 7}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        QString text;
        dialogs.OnModal = [&](QWidget* window) {
            text = LabelText(window);
            // Closed with the caption's icon when no button is named.
            if (*c.Button) ClickIn(window, c.Button);
            return int(mrCancel);
        };
        EXPECT_EQ(AskMessageBox("Удалить?"), c.Answer);
        EXPECT_EQ(text, "Удалить?");
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_TRUE(shell.Exits.isEmpty());
    EXPECT_TRUE(form->findChildren<TfrmFORM*>().isEmpty());
}

TEST_F(StructDialogsTest, EnterPressesTheFocusedButtonOfAQuestion) {
    RegisterButtons();
    // Real button and sp_button types, made available by RegisterButtons, so the keys are handled
    // by the controls themselves rather than by the test double.
    Write("struct_messageex.txt", "[box]\ntype=form\n[label_messge]\ntype=label\n"
                                  "[yes]\ntype=button\naction=form_close*6\n"
                                  "[no]\ntype=button\naction=form_close*7\n"
                                  "[later]\ntype=sp_button\naction=form_close*8\n");
    const struct {
        const char* Button;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Answer;
    } cases[] = {
        {"no", Qt::Key_Return, Qt::NoModifier, 7},
        {"yes", Qt::Key_Enter, Qt::KeypadModifier, 6},
        {"later", Qt::Key_Return, Qt::NoModifier, 8},
        {"no", Qt::Key_Return, Qt::ControlModifier, 0}, // Ctrl+Enter is not Enter
        {"no", Qt::Key_A, Qt::NoModifier, 0},
    };
    // Return and keypad Enter press the focused button and give its form_close number. Ctrl+Return
    // and other keys press nothing, so those answers are 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Button << " " << c.Key << " " << int(c.Modifiers));
        dialogs.OnModal = [&](QWidget* window) {
            auto* button = window->findChild<QAbstractButton*>(c.Button);
            EXPECT_TRUE(button);
            if (!button) return int(mrCancel);
            button->setFocus();
            QKeyEvent key(QEvent::KeyPress, c.Key, c.Modifiers);
            QCoreApplication::sendEvent(button, &key);
            return int(mrCancel);
        };
        EXPECT_EQ(AskMessageBox("Удалить?"), c.Answer);
    }
    EXPECT_TRUE(form->findChildren<TfrmFORM*>().isEmpty());
}

TEST_F(StructDialogsTest, AQuestionWithoutItsStructureIsOnlyShownAndConfirmsNothing) {
    // The queued answers mrYes and mrOk still give 0: without its structure a question is only
    // shown, as an OK box.
    dialogs.Answers = {mrYes, mrOk};
    EXPECT_EQ(AskMessageBox("a#13#10b"), 0);
    EXPECT_EQ(AskMessageBox("a"), 0);
    ASSERT_EQ(dialogs.Messages.size(), 2);
    EXPECT_EQ(dialogs.Messages[0].Text, "a\r\nb");
    EXPECT_EQ(dialogs.Messages[0].Buttons, int(mbOK));
}

TEST_F(StructDialogsTest, AStructureDialogHandsItsEngineToTheCallerWhileItRuns) {
    Write("struct_name.txt", "[dlg]\ntype=form\naction=started\n[ok]\ntype=t_ctl\naction=done*1\n"
                             "[odd]\ntype=custom\n");
    TSkStract* engine = nullptr;
    QStringList commands;
    QStringList objects;
    QString seen;
    // During the modal run the caller's engine pointer is already set, so the hook can read the
    // structure file name through it.
    dialogs.OnModal = [&](QWidget* window) {
        seen = engine ? engine->Form()->StructFile : QString();
        ClickIn(window, "ok");
        return int(mrOk);
    };
    const int result = ShowStructForm(
        "struct_name.txt", engine,
        [&](RHelpAction& a) {
            // The caller's variable already holds the engine when its start action runs.
            commands << a.Command + (engine ? "@engine" : "@none");
        },
        [&](QWidget*, const QString& name, const QStringList&, const QString& type) {
            // Only the section of type custom reaches this callback; the form and t_ctl sections
            // do not.
            objects << name + u'|' + type;
        });
    EXPECT_EQ(result, int(mrOk));
    EXPECT_EQ(seen, "struct_name.txt");
    EXPECT_EQ(commands, QStringList({"started@engine", "done*1@engine"}));
    EXPECT_EQ(objects, QStringList({"odd|custom"}));
    // Once the dialog ends, the caller's pointer is cleared again and its form is destroyed.
    EXPECT_EQ(engine, nullptr);
    EXPECT_TRUE(form->findChildren<TfrmFORM*>().isEmpty());
}

TEST_F(StructDialogsTest, AStructureDialogThatFailsToBuildIsGoneAsWell) {
    // "tall" is not a number, so the build throws EConvertError; the pointer stays null, nothing
    // is shown modally and no form remains.
    Write("struct_name.txt", "[dlg]\ntype=form\nheight=tall\n");
    TSkStract* engine = nullptr;
    EXPECT_THROW(ShowStructForm("struct_name.txt", engine, nullptr, nullptr), EConvertError);
    EXPECT_EQ(engine, nullptr);
    EXPECT_TRUE(dialogs.ModalWindows.isEmpty());
    EXPECT_TRUE(form->findChildren<TfrmFORM*>().isEmpty());
}
