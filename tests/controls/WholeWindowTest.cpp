// One window with every simple control, driven by clicks and keys as a user
// would, with a modal structure dialog and the question box.

#include "controls/skButton.h"
#include "controls/skCheckBox.h"
#include "controls/skControls.h"
#include "controls/skEditBox.h"
#include "controls/skLabel.h"
#include "controls/skListBox.h"
#include "controls/skListView.h"
#include "controls/skTrackBar.h"
#include "engine/skStructDialogs.h"
#include "platform/Win1251.h"
#include "support/PlainTexts.h"
#include "support/StractFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace {

// Structure text for the main window: each [section] names a control, type picks its class, master
// puts it on a panel, and action is the command it sends; the test below expects "label",
// "visible" and "form_show" to be acted on by the engine, and "go*1", "test_cb", "entered", "pick"
// and "ask" to reach OnAction.
const char* kWindow =
    "[main]\ntype=form\nwidth=640\nheight=480\n"
    "[top]\ntype=panel\nalign=top\nheight=60\n"
    "[title]\ntype=label\nmaster=top\nanchor=10 10 * *\nwidth=300\n"
    "[go]\ntype=button\nmaster=top\ncaption=Пуск\nanchor=* 10 10 *\naction=label*title*Идёт "
    "игра//go*1\n"
    "[side]\ntype=panel\nalign=left\nwidth=200\n"
    "[sb]\ntype=sp_button\nmaster=side\ncaption=Скрыть\nanchor=10 10 10 *\naction=visible*lb*0\n"
    "[tb]\ntype=track_bar\nmaster=side\nanchor=10 50 10 *\n"
    "[ed]\ntype=edit_box\nmaster=side\nanchor=10 90 10 *\naction=entered\n"
    "[cb]\ntype=check_box\nmaster=side\ncaption=Можно писать\nanchor=10 130 10 *\n"
    "enable_control=ed\naction=test_cb\n"
    "[ask]\ntype=button\nmaster=side\ncaption=Вопрос\nanchor=10 170 10 *\naction=ask\n"
    "[dlg]\ntype=button\nmaster=side\ncaption=Окно\nanchor=10 210 10 "
    "*\naction=form_show*struct_dlg.txt\n"
    "[body]\ntype=panel\nalign=client\n"
    "[lb]\ntype=list_box\nmaster=body\nanchor=10 10 10 *\nheight=120\nload=items.txt\naction=pick\n"
    "[lv]\ntype=records\nmaster=body\nanchor=10 140 10 10\n";

class WholeWindowTest : public StractTest {
protected:
    // Registers the control types before any test of this fixture builds a form from structure
    // text.
    WholeWindowTest() { RegisterSkControls(); }
};

void Click(QAbstractButton* button) {
    // Sends a real left-button press and release, so the control reacts as it would to a user and
    // not to a direct click() call.
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST_F(WholeWindowTest, EveryControlRunsItsCommandsAndEverythingIsFreed) {
    // Each line splits at "#;#" into the shown text and the item's value, so row 1 carries
    // "two.htm" and a double-click on it yields "pick*two.htm".
    fx.WriteFile("items.txt",
                 Win1251::Encode(QString::fromUtf8("Первый#;#one.htm\nВторой#;#two.htm\n")));
    // The first line is the header and "&&" separates columns; two data rows follow, so the view
    // must show 2 items and a header text "Имя" without the "[120]".
    fx.WriteFile("records.txt",
                 Win1251::Encode(QString::fromUtf8("Имя[120]&&Очки\nАня&&10\nБорис&&7\n")));
    // The question box's structure: its yes and no buttons close it with 6 and 7, which
    // AskMessageBox is expected to return.
    fx.WriteFile("struct_messageex.txt",
                 Win1251::Encode(QString::fromUtf8("[q]\ntype=form\n[label_messge]\ntype=label\n"
                                                   "[yes]\ntype=button\naction=form_close*6\n"
                                                   "[no]\ntype=button\naction=form_close*7\n")));
    fx.WriteFile("struct_dlg.txt",
                 Win1251::Encode(QString::fromUtf8(
                     "[d]\ntype=form\ncaption=Окно\n[close]\ntype=button\naction=form_close*3\n")));
    // The main window's structure, loaded by file name when the engine is created below.
    fx.WriteFile("struct_main.txt", Win1251::Encode(QString::fromUtf8(kWindow)));

    QStringList host;
    // Stays -1 unless the "ask" command reaches the host.
    int answer = -1;
    // The engine is owned by the fixture's engines list, so clearing that list later destroys it
    // and the controls it built.
    engines.push_back(std::make_unique<TSkStract>(form.get(), "struct_main.txt"));
    TSkStract& engine = *engines.back();
    // Records every command the host receives, in order; "ask" also opens the question box from
    // inside the handler, so that modal runs nested within the button's click.
    engine.OnAction = [&](RHelpAction& a) {
        host << a.Command;
        if (a.Command == "ask") answer = AskMessageBox(QString::fromUtf8("Продолжить?"));
    };
    QPointer<TSkListView> records;
    // Called for a type the engine does not build itself ("records"); the view is passed back
    // through SetProperty and watched through a QPointer so its deletion can be checked.
    engine.OnUnknownObject = [&](QWidget* parent, const QString& name, const QStringList&,
                                 const QString& type) {
        auto* view = new TSkListView(parent);
        view->setObjectName(name);
        view->show();
        view->LoadListFile("records.txt");
        engine.SetProperty(view, name, true, type);
        records = view;
    };
    engine.BuildForm();
    engine.ActivateForm();
    // processEvents lets the pending show and layout events run, so the clicks below land on
    // laid-out widgets.
    form->show();
    QApplication::processEvents();

    // A button sets the label itself and hands the rest to the host.
    Click(GetButton(engine, "go"));
    EXPECT_EQ(GetLabel(engine, "title")->text(), QString::fromUtf8("Идёт игра"));
    // Only the part after "//" reaches the host; the "label*title*…" part was carried out by the
    // engine.
    EXPECT_EQ(host, QStringList({"go*1"}));

    // The check box disables the edit box before its own action goes out.
    auto* cb = GetCheckBox(engine, "cb");
    auto* ed = GetEditBox(engine, "ed");
    cb->setChecked(true);
    EXPECT_TRUE(ed->isEnabled());
    cb->setChecked(false);
    EXPECT_FALSE(ed->isEnabled());
    // The check box appends its state, 1 or 0, to its action; the edit box is enabled only while
    // the box is checked.
    EXPECT_EQ(host.mid(1), QStringList({"test_cb*1", "test_cb*0"}));
    // Checked again so the edit box is enabled for the typing below.
    cb->setChecked(true);

    // Enter in the edit box sends its action without the text.
    ed->setText("abc");
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(host.last(), "entered");

    // A double-click on a list item appends the item's value.
    auto* lb = qobject_cast<TSkListBox*>(engine.GetControl("lb"));
    ASSERT_EQ(lb->count(), 2);
    lb->setCurrentRow(1);
    // List items are not widgets, so the double-click goes to the viewport at the centre of row
    // 1's rectangle.
    QTest::mouseDClick(lb->viewport(), Qt::LeftButton, {},
                       lb->visualItemRect(lb->item(1)).center());
    EXPECT_EQ(host.last(), "pick*two.htm");

    // The speed button hides the list box through "visible".
    Click(GetSpeedButton(engine, "sb"));
    EXPECT_TRUE(lb->isHidden());

    // The track bar keeps its default range.
    EXPECT_EQ(GetTrackBar(engine, "tb")->maximum(), 10);

    // The records list is the host's, with its header and rows.
    ASSERT_TRUE(records);
    EXPECT_EQ(records->topLevelItemCount(), 2);
    EXPECT_EQ(records->headerItem()->text(0), QString::fromUtf8("Имя"));

    // The question box answers 6 through its "form_close*6" button.
    dialogs.OnModal = [](QWidget* window) {
        // The hook stands in for the modal loop: clicking "yes" closes the box with 6, so the
        // answer comes from the button and not from the mrCancel returned here.
        for (auto* b : window->findChildren<TSkButton*>())
            if (b->objectName() == "yes") Click(b);
        return mrCancel;
    };
    Click(GetButton(engine, "ask"));
    EXPECT_EQ(answer, 6);

    // A modal structure dialog closes through its own button and is freed.
    QPointer<QWidget> shown;
    // Keeps a guarded pointer to the dialog and closes it through its own "close" button.
    dialogs.OnModal = [&](QWidget* window) {
        shown = window;
        window->findChild<TSkButton*>("close")->click();
        return mrCancel;
    };
    Click(GetButton(engine, "dlg"));
    // Lets deferred deletion run, so the dialog is gone by the check below.
    QApplication::processEvents();
    EXPECT_TRUE(shown.isNull());
    // Both modals of this test, the question box and the structure dialog, were recorded.
    EXPECT_EQ(dialogs.ModalWindows.size(), 2);

    QPointer<QWidget> go = GetButton(engine, "go");
    // Destroying the engine must take the form's controls with it, the host-made records view
    // included.
    engines.clear();
    EXPECT_TRUE(go.isNull());
    EXPECT_TRUE(records.isNull());
    // No message was shown during the test; on failure the texts of any that were are printed.
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Texts().join('|').toStdString();
}

// Every control type with markup in each caption, hint and item: every text
// shows as written, none reaches Qt's rich-text engine.
TEST_F(WholeWindowTest, EveryControlShowsTheTextsOfItsFilesAsWritten) {
    // Items whose shown text holds HTML tags, one of them left unclosed.
    fx.WriteFile("items.txt", Win1251::Encode(QString::fromUtf8(
                                  "<b>Первый</b>#;#one.htm\n<table><tr><td>Второй#;#two.htm\n")));
    fx.WriteFile("records.txt",
                 Win1251::Encode(QString::fromUtf8("<b>Имя</b>[120]&&Очки\n<i>Аня</i>&&10\n")));
    const char* window =
        "[main]\ntype=form\ncaption=Окно\nwidth=640\nheight=480\n"
        "[menu]\ntype=pop_menu\ncaption=Один;Два\naction=a;b\n"
        "[p]\ntype=panel\ncaption=Панель\nhint=Панель\nalign=top\nheight=200\n"
        "[sbox]\ntype=scroll_box\nhint=Прокрутка\nalign=left\nwidth=60\n"
        "[se]\ntype=spin_edit\nmaster=p\nhint=Число\n"
        "[pic]\ntype=pic\nmaster=p\nhint=Рисунок\n"
        "[lb]\ntype=list_box\nmaster=p\nhint=Список\nload=items.txt\n"
        "[tr]\ntype=tree\nmaster=p\nhint=Дерево\n"
        "[lbl]\ntype=label\nmaster=p\ncaption=Надпись\nhint=Надпись\n"
        "[tx]\ntype=tree_ex\nmaster=p\nhint=Дерево\n"
        "[img]\ntype=image\nmaster=p\nhint=Картинка\n"
        "[bt]\ntype=button\nmaster=p\ncaption=Кнопка\nhint=Кнопка\n"
        "[sp]\ntype=sp_button\nmaster=p\ncaption=Быстрая\nhint=Быстрая\nhint_up=Вверх\n"
        "hint_down=Вниз\n"
        "[rb]\ntype=r_button\nmaster=p\ncaption=Выбор\nhint=Выбор\n"
        "[pb]\ntype=progress_bar\nmaster=p\nhint=Ход\n"
        "[ed]\ntype=edit_box\nmaster=p\nhint=Поле\n"
        "[cb]\ntype=check_box\nmaster=p\ncaption=Флажок\nhint=Флажок\n"
        "[gif]\ntype=gif\nmaster=p\nhint=Анимация\n"
        "[co]\ntype=combo_box\nmaster=p\ncaption=Первый;Второй\nhint=Выбор\n"
        "[spl]\ntype=split\nhint=Граница\nalign=top\n"
        "[tb]\ntype=track_bar\nhint=Громкость\nalign=top\nheight=30\n"
        "[lv]\ntype=records\nhint=Рекорды\nalign=client\nload=records.txt\n";
    Build(MarkedUp(QString::fromUtf8(window)));
    form->show();
    // The title must hold the tag literally, showing the caption was not read as rich text.
    EXPECT_EQ(form->windowTitle(), "<b>Окно");
    EXPECT_EQ(ShownTipText(Widget("lbl")->toolTip()), "<b>Надпись");
    // Walks every widget of the form and checks that none hands its text to rich-text rendering.
    EXPECT_TRUE(ReadsNoMarkup(form.get()));
}
