/*
 * Tests for panels, buttons, speed buttons, splitters, track bars, pictures and scroll boxes, each
 * built from a form description and then checked on its widgets. Each test builds its sections
 * with BuildBody, which puts the form section first. It then finds widgets by name and checks
 * their geometry, skin objects, tooltips and state, or what commands run through
 * Engine().ExecCommand do to them. Host actions are seen only after RecordHost has set the
 * engine's handler. Failed lookups show up as dialog texts, compared in order against
 * Missing(name). Mouse input goes through SendMouse straight to one widget.
 */
#include "controls/skButton.h"
#include "controls/skControls.h"
#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "controls/skPic.h"
#include "controls/skProgressBar.h"
#include "controls/skRButton.h"
#include "controls/skSplitter.h"
#include "controls/skTrackBar.h"
#include "engine/skPopMenu.h"
#include "engine/skSkin.h"
#include "platform/AlignLayout.h"
#include "platform/Exceptions.h"
#include "support/StractFixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <functional>

// Panels, buttons and the simple controls: their keys, clicks, commands and
// the speed button's down state.

namespace {

// The form section every body is appended to. Each body then opens its own sections, so main stays
// the root.
const QString kForm = QStringLiteral("[main]\ntype=form\n");

// A dialog text is compared whole: the fixed first line, a CR LF break, then the message. Any
// change to that layout breaks every expected report.
QString Report(const QString& message) {
    return QStringLiteral("struct_main.txt\r\n") + message;
}

// The report for a control lookup that found nothing. Tests compare lists of these to
// dialogs.Texts(), so both the count and the order of the misses are checked.
QString Missing(const QString& name) {
    return Report(QStringLiteral("GetComponent. Не найден контрол: ") + name);
}

// The local position is fixed at (1, 1) and only the global one varies, so drags are measured by
// global deltas. button is the one that changed; held is what stays pressed afterwards, so a
// release passes Qt::NoButton. sendEvent delivers synchronously, so the effect can be checked as
// soon as it returns.
void SendMouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(1, 1), QPointF(global), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

// Fixture for these tests. It builds through StractTest and keeps the actions the host received.
class PanelsButtonsTest : public StractTest {
protected:
    // The control types are registered before any Build, so the type= keywords in the bodies
    // resolve.
    PanelsButtonsTest() { RegisterSkControls(); }

    TSkStract& BuildBody(const QString& body) { return Build(kForm + body); }
    // dynamic_cast yields null for a widget that is no TSkControl. The action helper dereferences
    // the result, so it is used only on names built as such controls.
    TSkControl* Control(const QString& name) { return dynamic_cast<TSkControl*>(Widget(name)); }
    // Replaces OnAction on the current engine, so it must run after the build that made that
    // engine. Actions then gather in received in arrival order.
    void RecordHost() {
        Engine().OnAction = [this](RHelpAction& a) { received << a; };
    }

    QList<RHelpAction> received;
};

// --- keys ----------------------------------------------------------------------------

TEST_F(PanelsButtonsTest, EveryKeyOfTheTypesTakesItsEffect) {
    fx.WriteFile("btn.skn", "TSkButton { color: #ff0000; }");
    BuildBody("[pnl]\ntype=panel\nvisible_ex=\naction=pnl_cmd\nmin_width=40\nmax_width=0\n"
              "min_height=20\nskin=green*ignored\ncaption=Панель\n"
              "[pnl2]\ntype=panel\nvisible_ex=false\nmax_width=300\n"
              "[pp]\ntype=parent_panel\ncolor=#FF8000\naction=pp_cmd\nmin_width=10\n"
              "max_width=500\nmin_height=5\n"
              "[box]\ntype=scroll_box\ncolor=#00FF00\nskin=boxskin\nwidth=200\nheight=100\n"
              "[far]\ntype=panel\nmaster=box\nleft=500\ntop=400\nwidth=50\nheight=50\n"
              "[fill]\ntype=panel\nmaster=box\nalign=client\n"
              "[spl]\ntype=split\naction=spl_cmd\nskin=bar\n"
              "[btn]\ntype=button\ntext_align=left\ntransparent=0\nword_wrap=1\n"
              "action=btn_cmd\ncaption=Начать\nhint=Подсказка\nfont=Serif*14*#FF0000*b\n"
              "skin=big*btn.skn\n"
              "[btn2]\ntype=button\nskin=small*btn.skn\n"
              "[sb]\ntype=sp_button\ntransparent=no\nhint_down=Нажата\nhint_up=Отжата\n"
              "action=sb_cmd\ncaption=Звук\nhint=Обычная\ngroup=3\ndown=1\nskin=tool\n"
              "font=*9*#0000FF*i\n"
              "[tb]\ntype=track_bar\naction=tb_cmd\nhint=Громкость\nskin=slider\n"
              "[pb]\ntype=progress_bar\nhint=Ход\n"
              "[rb]\ntype=r_button\naction=rb_cmd\nhint=Выбор\ncaption=Вариант\ncheck=1\n"
              "[rb2]\ntype=r_button\n"
              "[pic]\ntype=pic\nskin=logo\nanchor=10 20 * *\n");
    // Shown and events processed first, so sizes, layout and polish have settled before any check
    // reads them.
    form->show();
    QCoreApplication::processEvents();

    auto* pnl = Get<TSkPanel>("pnl");
    auto* pnl2 = Get<TSkPanel>("pnl2");
    auto* pp = Get<TParentPanel>("pp");
    auto* box = Get<TSkScrollBox>("box");
    auto* btn = Get<TSkButton>("btn");
    auto* sb = Get<TSkSpeedButton>("sb");
    auto* tb = Get<TSkTrackBar>("tb");
    auto* rb = Get<TSkRadioButton>("rb");
    auto* rb2 = Get<TSkRadioButton>("rb2");
    const auto action = [this](const char* name) { return Control(name)->Action; };

    // Named checks, each a predicate over the built widgets. The loop below runs every one and
    // reports a failing one by its text, so one broken key does not hide the others.
    const struct {
        const char* What;
        std::function<bool()> Holds;
    } effects[] = {
        {"panel visible_ex without a value hides it", [&] { return pnl->isHidden(); }},
        {"panel visible_ex false keeps it shown", [&] { return !pnl2->isHidden(); }},
        {"panel action", [&] { return action("pnl") == "pnl_cmd"; }},
        {"panel min_width", [&] { return pnl->minimumWidth() == 40; }},
        {"panel max_width 0 sets no limit", [&] { return pnl->maximumWidth() == QWIDGETSIZE_MAX; }},
        {"panel max_width", [&] { return pnl2->maximumWidth() == 300; }},
        {"panel min_height", [&] { return pnl->minimumHeight() == 20; }},
        {"panel skin: field 1 only", [&] { return SkinObject(pnl) == "green"; }},
        {"parent panel colour",
         [&] {
             // Both parts are needed: the palette colour is painted only when the background is
             // auto-filled.
             return pp->autoFillBackground() &&
                    pp->palette().color(QPalette::Window) == QColor(255, 128, 0);
         }},
        {"parent panel action", [&] { return action("pp") == "pp_cmd"; }},
        {"parent panel constraints",
         [&] {
             // All three constraint keys on the parent panel are checked in one predicate.
             return pp->minimumWidth() == 10 && pp->maximumWidth() == 500 &&
                    pp->minimumHeight() == 5;
         }},
        {"parent panel is 100 x 50 without size keys",
         [&] { return pp->size() == QSize(100, 50); }},
        {"scroll box colour",
         [&] { return box->widget()->palette().color(QPalette::Window) == QColor(0, 255, 0); }},
        {"scroll box skin", [&] { return SkinObject(box) == "boxskin"; }},
        {"scroll box contents scroll",
         [&] {
             // far is placed at 500, 400 with size 50 x 50 inside the box, so the scrolled
             // contents must grow to at least 500 + 50 by 400 + 50, that is 550 x 450.
             return Widget("far")->parentWidget() == box->widget() &&
                    box->widget()->minimumSize() == QSize(550, 450);
         }},
        {"splitter action and skin",
         [&] { return action("spl") == "spl_cmd" && SkinObject(Widget("spl")) == "bar"; }},
        {"button text_align", [&] { return btn->Alignment() == taLeftJustify; }},
        {"button transparent", [&] { return !btn->Transparent() && btn->autoFillBackground(); }},
        {"button word_wrap", [&] { return btn->WordWrap(); }},
        {"button action", [&] { return action("btn") == "btn_cmd"; }},
        {"button caption and hint",
         [&] { return btn->text() == "Начать" && btn->toolTip() == "Подсказка"; }},
        {"button font with its colour",
         [&] {
             // The font key's fields are family, points, colour and style flags. The colour lands
             // in the ButtonText palette role, not in the font.
             return btn->font().family() == "Serif" && btn->font().pointSize() == 14 &&
                    btn->font().bold() &&
                    btn->palette().color(QPalette::ButtonText) == QColor(255, 0, 0);
         }},
        {"button skin: object and the file's sheet",
         [&] { return SkinObject(btn) == "big" && btn->styleSheet().contains("#ff0000"); }},
        {"a second button naming the file gets only its object",
         [&] {
             // Both buttons name btn.skn, but only btn carries the file's sheet; btn2 gets only
             // its skin object.
             return SkinObject(Widget("btn2")) == "small" && Widget("btn2")->styleSheet().isEmpty();
         }},
        {"speed button transparent keeps its default", [&] { return sb->Transparent(); }},
        {"speed button hints", [&] { return sb->HintDown == "Нажата" && sb->HintUp == "Отжата"; }},
        {"speed button down leaves the hint", [&] { return sb->toolTip() == "Обычная"; }},
        {"speed button action and caption",
         [&] { return action("sb") == "sb_cmd" && sb->text() == "Звук"; }},
        {"speed button group and down",
         [&] { return sb->GroupIndex() == 3 && sb->Down() && sb->StickyDown; }},
        {"speed button skin", [&] { return SkinObject(sb) == "tool"; }},
        {"speed button font",
         [&] {
             // The family field is empty, so only the size, the italic flag and the colour are
             // checked.
             return sb->font().pointSize() == 9 && sb->font().italic() &&
                    sb->palette().color(QPalette::ButtonText) == QColor(0, 0, 255);
         }},
        {"track bar action, hint and skin",
         [&] {
             // Action, hint and skin object of the track bar are checked together.
             return action("tb") == "tb_cmd" && tb->toolTip() == "Громкость" &&
                    SkinObject(tb) == "slider";
         }},
        {"progress bar hint", [&] { return Widget("pb")->toolTip() == "Ход"; }},
        {"radio button keys",
         [&] {
             // check=1 leaves the radio button checked after the build.
             return action("rb") == "rb_cmd" && rb->toolTip() == "Выбор" &&
                    rb->text() == "Вариант" && rb->isChecked();
         }},
        {"radio button without caption shows none",
         [&] { return rb2->text().isEmpty() && !rb2->isChecked(); }},
        {"pic skin and anchor",
         [&] {
             // The first two anchor fields fix left and top at 10 and 20; the stars leave the
             // other two margins free.
             return SkinObject(Widget("pic")) == "logo" && Widget("pic")->pos() == QPoint(10, 20);
         }},
    };
    // EXPECT_TRUE rather than ASSERT, so every failing effect is reported.
    for (const auto& effect : effects)
        EXPECT_TRUE(effect.Holds()) << effect.What;
    // None of the keys above, the skin file included, may raise a dialog.
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// Six of the types start with the object "default" and four start with an empty one.
TEST_F(PanelsButtonsTest, TheSkinnedTypesStartWithTheDefaultSkinObject) {
    const struct {
        const char* Keyword;
        const char* Object;
    } types[] = {
        {"button", "default"}, {"sp_button", "default"}, {"panel", "default"},
        {"split", "default"},  {"track_bar", "default"}, {"scroll_box", "default"},
        {"parent_panel", ""},  {"r_button", ""},         {"progress_bar", ""},
        {"pic", ""},
    };
    // One section per type, named x_ followed by its keyword, so every name is unique and can be
    // found again below.
    QString body;
    for (const auto& t : types)
        body += QStringLiteral("[x_%1]\ntype=%1\n").arg(QLatin1String(t.Keyword));
    BuildBody(body);
    for (const auto& t : types)
        EXPECT_EQ(SkinObject(Widget(QStringLiteral("x_") + QLatin1String(t.Keyword))),
                  QLatin1String(t.Object))
            << t.Keyword;
}

// --- panels ----------------------------------------------------------------------------

TEST_F(PanelsButtonsTest, PercentSizesDivideTheParentsClientSizeFirst) {
    BuildBody("[host]\ntype=parent_panel\nwidth=999\nheight=250\n"
              "[p50]\ntype=panel\nmaster=host\nwidth=50%\nheight=100%\n"
              "[pp]\ntype=parent_panel\nmaster=host\nwidth=50%\nheight=100%\n"
              "[px]\ntype=panel\nmaster=host\nwidth=120\nheight=30\n"
              "[tiny]\ntype=parent_panel\nwidth=99\nheight=40\n"
              "[t50]\ntype=panel\nmaster=tiny\nwidth=50%\nheight=7\n");
    // Percentages divide the parent's size by 100 in whole numbers before multiplying. For width,
    // 999 / 100 = 9 and 9 * 50 = 450; for height, 250 / 100 = 2 and 2 * 100 = 200. The tiny host
    // gives 99 / 100 = 0, so t50 comes out 0 wide.
    EXPECT_EQ(Widget("p50")->size(), QSize(450, 200));
    EXPECT_EQ(Widget("pp")->size(), QSize(450, 200));
    // WidthPercent keeps the percentage. A pixel width such as px's leaves it at 0.
    EXPECT_EQ(Get<TSkPanel>("p50")->WidthPercent, 50);
    EXPECT_EQ(Widget("px")->size(), QSize(120, 30));
    EXPECT_EQ(Get<TSkPanel>("px")->WidthPercent, 0);
    // A parent below 100 pixels gives no unit to multiply.
    EXPECT_EQ(Widget("t50")->size(), QSize(0, 7));
}

TEST_F(PanelsButtonsTest, ASizeThatIsNoWholeNumberEndsTheBuildAndLeavesThePanel) {
    // Three values: one with a space before %, one with no number, one with a unit. Each must
    // throw EConvertError.
    for (const char* value : {"5 %", "half%", "12px"}) {
        SCOPED_TRACE(value);
        // A panel made on a throwaway parent gives the size a fresh TSkPanel has, the baseline for
        // the one the failed build leaves behind.
        QWidget probeParent;
        const QSize made = TSkPanel(&probeParent).size();
        EXPECT_THROW(BuildBody(QStringLiteral("[bad]\ntype=panel\nwidth=%1\n").arg(value)),
                     EConvertError);
        // The throwing build's engine is the last one in engines. Its page still holds the panel
        // that was created before the width key failed.
        const auto* bad = Engine(int(engines.size()) - 1).Page()->findChild<TSkPanel*>("bad");
        ASSERT_NE(bad, nullptr);
        EXPECT_EQ(bad->size(), made);
        EXPECT_EQ(bad->WidthPercent, 0);
    }
}

TEST_F(PanelsButtonsTest, FreeMarginsCentreAPanelInItsParentsOuterSize) {
    BuildBody("[c50]\ntype=parent_panel\nwidth=50\nheight=50\n"
              "[wide]\ntype=panel\nmaster=c50\nwidth=101\nheight=10\nanchor=* * * *\n"
              "[c101]\ntype=parent_panel\nwidth=101\nheight=101\n"
              "[narrow]\ntype=panel\nmaster=c101\nwidth=50\nheight=50\nanchor=* * * *\n"
              "[half]\ntype=panel\nmaster=c101\nwidth=51\nheight=10\nanchor=5 * * *\n");
    // (50 - 101) / 2 = -25.5 truncates to -25, so a wider child hangs out on both sides.
    EXPECT_EQ(Widget("wide")->x(), -25);
    // (101 - 50) / 2 = 25 on both axes.
    EXPECT_EQ(Widget("narrow")->pos(), QPoint(25, 25));
    auto* half = Get<TSkPanel>("half");
    EXPECT_FALSE(half->CenterHorz);
    EXPECT_TRUE(half->CenterVert);
    // left=5 holds the x and clears CenterHorz. Only the free vertical margins centre it: (101 -
    // 10) / 2 = 45.
    EXPECT_EQ(half->pos(), QPoint(5, 45));
}

TEST_F(PanelsButtonsTest, TheShowHideTogglePutsAPanelBackWhereItWasHidden) {
    BuildBody("[tg]\ntype=panel\nleft=30\ntop=40\nwidth=50\nheight=20\n"
              "[hid]\ntype=panel\nleft=30\ntop=40\nvisible=0\n"
              "[vx]\ntype=panel\nleft=15\ntop=25\nvisible_ex=\n"
              "[ppt]\ntype=parent_panel\nleft=60\ntop=70\n");
    QWidget* tg = Widget("tg");
    // The name is given in capitals here and in lower case below, so the lookup ignores case.
    Engine().ExecCommand("panel_show_or_hide*TG");
    EXPECT_TRUE(tg->isHidden());
    // The move happens while the panel is hidden; the toggle must still bring it back to 30, 40.
    AlignLayout::SetBounds(tg, QRect(70, 80, 50, 20)); // the layout moved it meanwhile
    Engine().ExecCommand("panel_show_or_hide*tg");
    EXPECT_FALSE(tg->isHidden());
    EXPECT_EQ(tg->pos(), QPoint(30, 40));

    // Hidden by other means: shown where the toggle never saved anything.
    Engine().ExecCommand("panel_show_or_hide*hid");
    EXPECT_EQ(Widget("hid")->pos(), QPoint(0, 0));

    // An empty visible_ex hides the panel but keeps its placement keys, so the toggle shows it at
    // 15, 25.
    EXPECT_TRUE(Widget("vx")->isHidden());
    Engine().ExecCommand("panel_show_or_hide*vx");
    EXPECT_EQ(Widget("vx")->pos(), QPoint(15, 25));

    // A parent panel has its own toggle command.
    Engine().ExecCommand("parpanel_show_or_hide*ppt");
    EXPECT_TRUE(Widget("ppt")->isHidden());
    Engine().ExecCommand("parpanel_show_or_hide*ppt");
    EXPECT_EQ(Widget("ppt")->pos(), QPoint(60, 70));

    EXPECT_TRUE(dialogs.Messages.isEmpty());
    // Commands joined by // run one after another, and a miss does not stop the next. Each toggle
    // finds only its own kind, hence two reports in order.
    Engine().ExecCommand("panel_show_or_hide*ppt//parpanel_show_or_hide*tg");
    EXPECT_EQ(dialogs.Texts(), QStringList({Missing("ppt"), Missing("tg")}));
}

TEST_F(PanelsButtonsTest, PanelsSendTheirActionOnADoubleClick) {
    // The action is the key's whole value, the *insert included.
    BuildBody("[pnl]\ntype=panel\naction=pnl_cmd*insert\n[pp]\ntype=parent_panel\naction=pp_cmd\n");
    RecordHost();
    for (const char* name : {"pnl", "pp"})
        SendMouse(Widget(name), QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton,
                  Qt::LeftButton);
    // One action per double-click, sent in the order the events were delivered.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].Command, "pnl_cmd*insert");
    EXPECT_EQ(received[0].Sender, Widget("pnl"));
    // A panel's action carries Height 0, unlike a button's click below.
    EXPECT_EQ(received[0].Height, 0);
    EXPECT_EQ(received[1].Command, "pp_cmd");
}

TEST_F(PanelsButtonsTest, OnAMovingFormPanelsAndPicturesDragTheWindowButtonsDoNot) {
    // The drag form is installed before Build so the engine builds onto it, and moving=1 lets
    // presses drag it.
    auto* dragForm = new TDragForm;
    form.reset(dragForm);
    Build("[main]\ntype=form\nmoving=1\n[pnl]\ntype=panel\n[pp]\ntype=parent_panel\n"
          "[pic]\ntype=pic\n[btn]\ntype=button\n[sb]\ntype=sp_button\n");
    for (const char* name : {"pnl", "pp", "pic", "btn", "sb"})
        SendMouse(Widget(name), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton,
                  Qt::LeftButton);
    // Only the panel, the parent panel and the picture start a drag, in the order they were
    // pressed.
    EXPECT_EQ(dragForm->Dragged, QStringList({"pnl", "pp", "pic"}));
}

// --- buttons ---------------------------------------------------------------------------

TEST_F(PanelsButtonsTest, AUsersClickSendsTheActionWithTheButtonsHeightAndOrigin) {
    BuildBody("[btn]\ntype=button\nleft=20\ntop=30\nwidth=80\nheight=25\naction=new_game*1\n"
              "[sb]\ntype=sp_button\nleft=120\ntop=30\nwidth=40\nheight=22\naction=sb_cmd\n");
    form->show();
    RecordHost();
    auto* btn = Get<TSkButton>("btn");
    auto* sb = Get<TSkSpeedButton>("sb");

    // click() emits clicked, the same path a user's click takes.
    btn->click();
    ASSERT_EQ(received.size(), 1);
    // The action carries the button's global top-left and its height, 25 from the keys.
    const QPoint origin = btn->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(received[0].Command, "new_game*1");
    EXPECT_EQ(QList<int>({received[0].Height, received[0].X, received[0].Y}),
              QList<int>({25, origin.x(), origin.y()}));
    EXPECT_EQ(received[0].Sender, btn);

    // Code that presses the buttons sends nothing.
    btn->setDown(true);
    btn->setDown(false);
    sb->SetDown(true);
    sb->setChecked(false);
    EXPECT_EQ(received.size(), 1);

    // The click commands run the same handler, position and all, each click
    // a dispatch of its own.
    Engine().ExecCommand("click_spbut*SB//click_but*btn");
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received[1].Command, "sb_cmd");
    EXPECT_EQ(received[1].Height, 22);
    EXPECT_EQ(received[1].X, sb->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(received[1].Sender, sb);
    EXPECT_EQ(received[2].Command, "new_game*1");
    EXPECT_EQ(received[2].Height, 25);

    // A button lookup does not find speed buttons, nor the other way round.
    Engine().ExecCommand("click_but*sb//click_spbut*btn");
    EXPECT_EQ(received.size(), 3);
    EXPECT_EQ(dialogs.Texts(), QStringList({Missing("sb"), Missing("btn")}));
}

TEST_F(PanelsButtonsTest, AMenuOpensUnderAButtonElseUnderASpeedButtonAfterTheButtonsMiss) {
    BuildBody("[m]\ntype=pop_menu\ncaption=a\naction=x\n"
              "[btn]\ntype=button\nleft=20\ntop=30\nwidth=80\nheight=25\n"
              "[sb]\ntype=sp_button\nleft=120\ntop=60\nwidth=40\nheight=22\n");
    // A fixed window geometry makes the global positions compared below well defined.
    form->setGeometry(100, 100, 400, 300);
    form->show();
    auto* menu = Engine().GetPopMenu("m");
    const struct {
        const char* Name;
        QStringList Reports;
    } cases[] = {{"btn", {}}, {"sb", {Missing("sb")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        dialogs.Messages.clear();
        Engine().ExecCommand(QStringLiteral("menu_show*m*") + c.Name);
        const QWidget* anchor = Widget(c.Name);
        // The menu opens at the anchor's bottom-left corner in global coordinates.
        EXPECT_EQ(menu->pos(), anchor->mapToGlobal(QPoint(0, anchor->height())));
        EXPECT_EQ(dialogs.Texts(), c.Reports);
        // Hidden between cases so the next menu_show places it afresh.
        menu->hide();
    }
}

namespace {

// The columns and rows where a button's caption left dark pixels.
QRect InkBounds(QWidget* w) {
    // grab renders the widget into a pixmap, whether or not it is on screen.
    const QImage image = w->grab().toImage();
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 80) ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

TEST_F(PanelsButtonsTest, TheCaptionIsDrawnAlignedAndWrappedAsTheKeysSay) {
    BuildBody("[l]\ntype=button\nwidth=300\nheight=30\ncaption=WWW\ntext_align=left\n"
              "[r]\ntype=button\nwidth=300\nheight=30\ncaption=WWW\ntext_align=right\n"
              "[flat]\ntype=button\nwidth=90\nheight=120\ncaption=WWW WWW WWW WWW\n"
              "[wrap]\ntype=button\nwidth=90\nheight=120\ncaption=WWW WWW WWW WWW\n"
              "word_wrap=1\n");
    form->show();
    const QRect left = InkBounds(Widget("l"));
    const QRect right = InkBounds(Widget("r"));
    ASSERT_FALSE(left.isEmpty());
    ASSERT_FALSE(right.isEmpty());
    // In a 300 wide button, left-aligned ink ends before 100 and right-aligned ink starts after
    // 200.
    EXPECT_LT(left.right(), 100);
    EXPECT_GT(right.left(), 200);
    // At width 90, four words wrap onto several lines, while the flat caption stays on one. So the
    // wrapped ink is more than twice as tall.
    EXPECT_GT(InkBounds(Widget("wrap")).height(), 2 * InkBounds(Widget("flat")).height());
}

TEST_F(PanelsButtonsTest, StickyDownTogglesAndTheHintFollowsTheState) {
    BuildBody("[s_down]\ntype=sp_button\ndown=1\nhint_down=Вкл\nhint_up=Выкл\nhint=Звук\n"
              "[s_up]\ntype=sp_button\nhint_down=Вкл\nhint=Звук\n");
    auto* down = Get<TSkSpeedButton>("s_down");
    auto* up = Get<TSkSpeedButton>("s_up");
    ASSERT_TRUE(down->Down());

    // sbutton_down toggles from the sticky state and sets the tooltip from hint_up or hint_down.
    Engine().ExecCommand("sbutton_down*s_down");
    EXPECT_FALSE(down->Down());
    EXPECT_FALSE(down->StickyDown);
    EXPECT_EQ(down->toolTip(), "Выкл");
    Engine().ExecCommand("sbutton_down*s_down");
    EXPECT_TRUE(down->Down());
    EXPECT_EQ(down->toolTip(), "Вкл");

    // Without a hint for the up state the hint stays as it was.
    Engine().ExecCommand("sbutton_down*s_up");
    EXPECT_TRUE(up->Down());
    EXPECT_EQ(up->toolTip(), "Вкл");
    Engine().ExecCommand("sbutton_down*s_up");
    EXPECT_FALSE(up->Down());
    EXPECT_EQ(up->toolTip(), "Вкл");

    // spbutton_down sets both states and never the hint; no value means down.
    Engine().ExecCommand("spbutton_down*s_down*0");
    EXPECT_FALSE(down->Down());
    EXPECT_FALSE(down->StickyDown);
    EXPECT_EQ(down->toolTip(), "Вкл");
    Engine().ExecCommand("spbutton_down*s_down");
    EXPECT_TRUE(down->Down());
    EXPECT_TRUE(down->StickyDown);
    // A value other than 0, as here, leaves it down.
    Engine().ExecCommand("spbutton_down*s_down*maybe");
    EXPECT_TRUE(down->Down());

    EXPECT_TRUE(dialogs.Messages.isEmpty());
    // A missing name gives one report and changes no button.
    Engine().ExecCommand("sbutton_down*ghost");
    EXPECT_EQ(dialogs.Texts(), QStringList({Missing("ghost")}));
}

TEST_F(PanelsButtonsTest, GroupedSpeedButtonsAreDownOneAtATime) {
    BuildBody("[g1]\ntype=sp_button\ngroup=1\ndown=1\n[g2]\ntype=sp_button\ngroup=1\n"
              "[other]\ntype=sp_button\ngroup=2\ndown=1\n[lone]\ntype=sp_button\n");
    auto* g1 = Get<TSkSpeedButton>("g1");
    auto* g2 = Get<TSkSpeedButton>("g2");
    auto* other = Get<TSkSpeedButton>("other");
    auto* lone = Get<TSkSpeedButton>("lone");
    auto downs = [&] { return QList<bool>({g1->Down(), g2->Down(), other->Down(), lone->Down()}); };

    // g2 going down raises g1 in group 1 and leaves group 2 and the ungrouped button as they were.
    g2->click();
    EXPECT_EQ(downs(), QList<bool>({false, true, true, false}));
    g2->click(); // a grouped button stays down
    EXPECT_EQ(downs(), QList<bool>({false, true, true, false}));
    lone->click(); // a lone one never stays down
    EXPECT_EQ(downs(), QList<bool>({false, true, true, false}));
    // The command puts g1 down, and its group raises g2.
    Engine().ExecCommand("spbutton_down*g1");
    EXPECT_EQ(downs(), QList<bool>({true, false, true, false}));

    // g2 was put down by its group behind the commands' back: the toggle
    // goes by the sticky state, leaves it down and only makes it sticky.
    g2->click();
    ASSERT_FALSE(g2->StickyDown);
    // The toggle sees StickyDown false, so it goes down: the button stays down and becomes sticky.
    Engine().ExecCommand("sbutton_down*g2");
    EXPECT_TRUE(g2->Down());
    EXPECT_TRUE(g2->StickyDown);
    Engine().ExecCommand("sbutton_down*g2");
    EXPECT_FALSE(g2->Down());
}

TEST_F(PanelsButtonsTest, ShowOrHideCommandsToggleButtons) {
    BuildBody("[btn]\ntype=button\n[sb]\ntype=sp_button\nvisible=0\n");
    // Each toggle flips the current state: btn was shown, sb was built hidden.
    Engine().ExecCommand("button_show_or_hide*btn//spbutton_show_or_hide*sb");
    EXPECT_TRUE(Widget("btn")->isHidden());
    EXPECT_FALSE(Widget("sb")->isHidden());
    Engine().ExecCommand("button_show_or_hide*BTN//spbutton_show_or_hide*sb");
    EXPECT_FALSE(Widget("btn")->isHidden());
    EXPECT_TRUE(Widget("sb")->isHidden());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    // The button command finds no speed button and reports it.
    Engine().ExecCommand("button_show_or_hide*sb");
    EXPECT_EQ(dialogs.Texts(), QStringList({Missing("sb")}));
}

TEST_F(PanelsButtonsTest, AMenuThatDoesNotExistIsReportedAndTheChevronShowsAllTheSame) {
    BuildBody("[sb]\ntype=sp_button\nmenu=no_menu\n[plain]\ntype=sp_button\n");
    auto* sb = Get<TSkSpeedButton>("sb");
    // The chevron depends on the menu key alone, even though the lookup found no menu.
    EXPECT_TRUE(sb->ShowChevron());
    EXPECT_EQ(sb->ChevronMenu(), nullptr);
    EXPECT_EQ(sb->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_FALSE(Get<TSkSpeedButton>("plain")->ShowChevron());
    EXPECT_EQ(dialogs.Texts(), QStringList({Missing("no_menu")}));
}

TEST_F(PanelsButtonsTest, TheGlyphIsABitmapFromTheArchive) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255)); // the see-through colour, lower left
    image.setPixelColor(8, 6, QColor(0, 128, 0));
    // The archive holds a real bitmap, bytes that are no image, and bitmap bytes under a .jpg
    // name.
    ASSERT_TRUE(fx.Open({{"pics\\snd.bmp", PictureBytes(image, "BMP")},
                         {"pics\\bad.bmp", QByteArray("this is no bitmap")},
                         {"pics\\snd.jpg", PictureBytes(image, "BMP")}}));

    // The path is given in a different case from the entry's, so the archive lookup ignores case.
    BuildBody("[sb]\ntype=sp_button\nbmp=PICS\\snd.bmp\n[named]\ntype=sp_button\n"
              "bmp=pics\\snd.jpg\n[none]\ntype=sp_button\nbmp=pics\\none.bmp\n");
    auto* sb = Get<TSkSpeedButton>("sb");
    EXPECT_TRUE(sb->ShowGlyph());
    EXPECT_EQ(sb->iconSize(), QSize(16, 12));
    const QImage drawn = sb->icon().pixmap(QSize(16, 12)).toImage();
    // Pixel (0, 11) is the lower-left one. It takes the see-through colour, so it is drawn fully
    // transparent.
    EXPECT_EQ(drawn.pixelColor(0, 11).alpha(), 0);
    EXPECT_EQ(drawn.pixelColor(8, 6), QColor(0, 128, 0));
    // A bitmap is a bitmap whatever its name says.
    EXPECT_FALSE(Get<TSkSpeedButton>("named")->icon().isNull());
    // A missing file: the archive reports it and the button has no glyph.
    EXPECT_TRUE(Get<TSkSpeedButton>("none")->icon().isNull());
    // Only the missing file is reported; the misnamed bitmap loads.
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Texts()[0].contains("none.bmp"));

    // Bytes that are no bitmap end the build with EInvalidGraphic instead of a report.
    EXPECT_THROW(BuildBody("[bad]\ntype=sp_button\nbmp=pics\\bad.bmp\n"), EInvalidGraphic);
}

// --- splitter, track bar -----------------------------------------------------------------

TEST_F(PanelsButtonsTest, DraggingTheSplitterResizesItsAlignedNeighbour) {
    BuildBody("[area]\ntype=parent_panel\nwidth=400\nheight=200\n"
              "[left]\ntype=panel\nmaster=area\nalign=left\nwidth=100\n"
              "[spl]\ntype=split\nmaster=area\n"
              "[rest]\ntype=panel\nmaster=area\nalign=client\n"
              "[top]\ntype=panel\nmaster=rest\nalign=top\nheight=50\n"
              "[hspl]\ntype=split\nmaster=rest\nheight=3\nalign=top\n");
    form->show();
    auto* spl = Get<TSkSplitter>("spl");
    QWidget* left = Widget("left");
    QWidget* rest = Widget("rest");
    // The splitter is 3 wide and sits right after left's 100 pixels, taking the full height of
    // 200.
    ASSERT_EQ(spl->geometry(), QRect(100, 0, 3, 200));
    ASSERT_EQ(spl->Neighbour(), left);

    // An arbitrary global start point: only the deltas of the moves matter.
    const QPoint start(1000, 500);
    SendMouse(spl, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(spl, QEvent::MouseMove, start + QPoint(50, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(left->width(), 150);
    EXPECT_EQ(spl->x(), 150);
    // Dragging by 50 makes left 150 wide and moves the splitter to 150, so rest fills 153 to 400,
    // that is 247 wide.
    EXPECT_EQ(rest->geometry(), QRect(153, 0, 247, 200));

    // The neighbour and what fills the rest keep MinSize at least.
    SendMouse(spl, QEvent::MouseMove, start + QPoint(1000, 0), Qt::NoButton, Qt::LeftButton);
    // 400 wide minus the splitter's 3 minus rest's minimum of 30 gives 367.
    EXPECT_EQ(left->width(), 400 - 3 - 30);
    EXPECT_EQ(rest->width(), 30);
    SendMouse(spl, QEvent::MouseMove, start - QPoint(1000, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(left->width(), 30);
    SendMouse(spl, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    // After the release, moves no longer resize anything.
    SendMouse(spl, QEvent::MouseMove, start + QPoint(80, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(left->width(), 30);

    // A splitter under a top-aligned control changes its height.
    auto* hspl = Get<TSkSplitter>("hspl");
    ASSERT_EQ(hspl->Neighbour(), Widget("top"));
    SendMouse(hspl, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(hspl, QEvent::MouseMove, start + QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
    // The horizontal splitter adds the vertical delta to top's height: 50 + 20 = 70.
    EXPECT_EQ(Widget("top")->height(), 70);
    EXPECT_EQ(hspl->y(), 70);
}

TEST_F(PanelsButtonsTest, TheSplitterToggleReturnsItWhereItWasHidden) {
    // The common keys run from the last up: "align" below "left" and "top"
    // frees the splitter before they place it.
    BuildBody("[spl]\ntype=split\nleft=30\ntop=40\nalign=none\n"
              "[hid]\ntype=split\nleft=30\ntop=40\nvisible=0\nalign=none\n");
    QWidget* spl = Widget("spl");
    Engine().ExecCommand("split_show_or_hide*spl");
    EXPECT_TRUE(spl->isHidden());
    // The move happens while the splitter is hidden, and the toggle must undo it.
    AlignLayout::SetBounds(spl, QRect(QPoint(90, 90), spl->size()));
    Engine().ExecCommand("split_show_or_hide*spl//split_show_or_hide*hid");
    EXPECT_EQ(spl->pos(), QPoint(30, 40));
    EXPECT_FALSE(Widget("hid")->isHidden());
    // hid was hidden by its key, not by the toggle, so it is shown at 0, 0.
    EXPECT_EQ(Widget("hid")->pos(), QPoint(0, 0));
}

TEST_F(PanelsButtonsTest, ATrackBarRunsFromZeroToTenAndSignalsEveryMove) {
    BuildBody("[tb]\ntype=track_bar\naction=tb_cmd\n");
    RecordHost();
    auto* tb = Get<TSkTrackBar>("tb");
    EXPECT_EQ(QList<int>({tb->minimum(), tb->maximum(), tb->Position()}), QList<int>({0, 10, 0}));
    // The slider is built without tick marks.
    EXPECT_EQ(tb->tickPosition(), QSlider::NoTicks);

    QList<int> moves;
    QObject::connect(tb, &QSlider::valueChanged, [&](int v) { moves << v; });
    tb->SetPosition(4);
    tb->setValue(12); // held to the range
    // valueChanged fires for SetPosition too, and the clamped 12 arrives as 10.
    EXPECT_EQ(moves, QList<int>({4, 10}));
    // The engine sends no track bar action itself.
    EXPECT_TRUE(received.isEmpty());
    // The lookup ignores case as well.
    EXPECT_EQ(GetTrackBar(Engine(), "TB"), tb);
}

TEST_F(PanelsButtonsTest, TypedLookupsFindOnlyTheirOwnKind) {
    BuildBody(
        "[pnl]\ntype=panel\n[pp]\ntype=parent_panel\n[box]\ntype=scroll_box\n"
        "[btn]\ntype=button\n[sb]\ntype=sp_button\n[spl]\ntype=split\n[tb]\ntype=track_bar\n");
    TSkStract& e = Engine();
    EXPECT_EQ(GetPanel(e, "PNL"), Widget("pnl"));
    EXPECT_EQ(GetParentPanel(e, "pp"), Widget("pp"));
    EXPECT_EQ(GetScrollBox(e, "box"), Widget("box"));
    EXPECT_EQ(GetButton(e, "btn"), Widget("btn"));
    EXPECT_EQ(GetSpeedButton(e, "sb"), Widget("sb"));
    EXPECT_EQ(GetSplitter(e, "spl"), Widget("spl"));
    EXPECT_EQ(GetTrackBar(e, "tb"), Widget("tb"));
    // A lookup of the wrong kind returns null and reports the name.
    EXPECT_EQ(GetPanel(e, "pp"), nullptr);
    EXPECT_EQ(GetSplitter(e, "tb"), nullptr);
    EXPECT_EQ(dialogs.Texts(), QStringList({Missing("pp"), Missing("tb")}));
}

// --- building a hidden window ----------------------------------------------------------

TEST_F(PanelsButtonsTest, AHiddenWindowIsBuiltUnpolishedAndPolishedOnceWhenItShows) {
    // The skin's colour reaches the button only through its skin object.
    form->SkinForm->setStyleSheet("QPushButton { background: #0000ff; border: none; }"
                                  "QPushButton[skinObject=\"accent\"] { background: #ff0000; }");
    BuildBody("[pnl]\ntype=panel\nleft=0\ntop=0\nwidth=300\nheight=200\n"
              "[btn]\ntype=button\nmaster=pnl\nleft=10\ntop=10\nwidth=80\nheight=30\n"
              "skin=accent\nanchor=* * 20 20\n"
              "[gone]\ntype=button\nmaster=pnl\nleft=0\ntop=0\nwidth=20\nheight=20\nvisible=0\n"
              "[free]\ntype=label\nmaster=pnl\ncaption=Без размеров\n");
    QWidget* btn = Widget("btn");
    QWidget* gone = Widget("gone");
    QWidget* free = Widget("free");
    ASSERT_TRUE(btn && gone && free);
    // BuildBody does not show the window.
    EXPECT_FALSE(form->isVisible());
    // Shown by their own flags, not yet polished: the window's show does it.
    EXPECT_FALSE(btn->isHidden());
    EXPECT_TRUE(gone->isHidden());
    // btn is built while the window is hidden, so it is still unpolished.
    EXPECT_FALSE(btn->testAttribute(Qt::WA_WState_Polished));
    // The anchor worked against the bounds the keys gave.
    EXPECT_EQ(btn->geometry(), QRect(200, 150, 80, 30));
    // A control that its section gives no size is shown, and so sized and
    // polished, before its keys, as ever.
    EXPECT_TRUE(free->testAttribute(Qt::WA_WState_Polished));

    form->show();
    EXPECT_TRUE(btn->isVisible());
    EXPECT_FALSE(gone->isVisible());
    EXPECT_TRUE(btn->testAttribute(Qt::WA_WState_Polished));
    // Showing and polishing keep the geometry the anchor gave: 300 - 20 - 80 = 200 and 200 - 20 -
    // 30 = 150.
    EXPECT_EQ(btn->geometry(), QRect(200, 150, 80, 30));
    const QImage shot = btn->grab().toImage();
    // Red appears only if polishing matched the skinObject rule, not just the plain button rule.
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(255, 0, 0));
}
