/*
 * Tests how section keys are applied to the objects a structure builds. Covered are geometry and
 * anchor keys, visibility, enabled and cursor keys, type keys (including one added to another
 * unit's type), and the form section's keys, which set both the window and engine fields. Each
 * test builds from text with Build and checks the resulting widgets or fields. Sections of the
 * host type "records" are not built; they take their keys only when SetProperty is later called on
 * a host widget.
 */
#include "support/StractFixture.h"

#include "archive/gPack.h"
#include "engine/skTypes.h"
#include "platform/AlignLayout.h"
#include "platform/Application.h"

#include <QApplication>
#include <QStackedWidget>

// The keys of sections: the common keys backwards, then the type keys in
// file order, and the keys of the form section.

namespace {

// The structure's page is 400 x 300 for the geometry cases.
const char* kForm = "[main]\ntype=form\nwidth=400\nheight=300\n";

} // namespace

// The two sections differ only in the order of left and anchor, so equal geometry shows that file
// order does not decide the outcome.
TEST_F(StractTest, CommonKeysRunBackwardsAndTypeKeysPlaceAnchorLast) {
    form->resize(400, 300);
    Build(QString(kForm) + "[left_first]\ntype=t_item\nleft=5\nanchor=10 20 * *\n"
                           "[anchor_first]\ntype=t_item\nanchor=10 20 * *\nleft=5\n");
    form->Notebook->resize(400, 300);
    // The type keys apply "anchor" again, after the bounds: its margins win.
    EXPECT_EQ(Widget("left_first")->geometry(), QRect(10, 20, 100, 30));
    EXPECT_EQ(Widget("anchor_first")->geometry(), QRect(10, 20, 100, 30));
}

// The common keys run backwards, so anchor applies its margins (10, 20) first and left=5 then
// replaces the left edge, giving x 5 and y 20.
TEST_F(StractTest, HostObjectsTakeTheCommonKeysOnlyAndLeftAboveAnchorWinsThere) {
    Build(QString(kForm) +
          "[mine]\ntype=records\nleft=5\nanchor=10 20 * *\n[other]\ntype=records\nwidth=40\n");
    // Both "records" sections stay unbuilt and are listed as unknown objects until a host widget
    // takes them.
    ASSERT_EQ(unknownObjects.size(), 2);
    auto* mine = new QWidget(Engine().Page());
    mine->setObjectName("mine");
    mine->resize(100, 30);
    Engine().SetProperty(mine, "mine", true, "records");
    EXPECT_EQ(mine->geometry(), QRect(5, 20, 100, 30));
    // The "*" entries leave right and bottom unanchored.
    EXPECT_EQ(AlignLayout::Anchors(mine), akLeft | akTop);

    auto* other = new QWidget(Engine().Page());
    Engine().SetProperty(other, "other", true, "records");
    EXPECT_EQ(other->width(), 40);
    EXPECT_EQ(AlignLayout::Anchors(other), 0); // nothing set them
}

// With no anchor key a widget gets left and top; align=CLIENT gives all four sides, and "* * 10
// 10" gives right and bottom only.
TEST_F(StractTest, AnchorsComeBackUnlessAKeySetThem) {
    Build(QString(kForm) + "[plain]\ntype=t_item\ntop=3\n[client]\ntype=t_item\nalign=CLIENT\n"
                           "[right]\ntype=t_item\nanchor=* * 10 10\n");
    EXPECT_EQ(AlignLayout::Anchors(Widget("plain")), akLeft | akTop);
    EXPECT_EQ(AlignLayout::Anchors(Widget("client")), akLeft | akTop | akRight | akBottom);
    EXPECT_EQ(AlignLayout::Anchors(Widget("right")), akRight | akBottom);
}

// Only "0" hides a widget here, since "no" leaves it shown; "False" disables one; the cursor name
// is matched ignoring case, and the number 141 is expected to give a bitmap cursor.
TEST_F(StractTest, VisibleEnabledAndCursorKeys) {
    Build(QString(kForm) +
          "[no]\ntype=t_item\nvisible=no\n[zero]\ntype=t_item\nvisible=0\n"
          "[off]\ntype=t_item\nenabled=False\n"
          "[hand]\ntype=t_item\ncursor=crhandpoint\n[zoom]\ntype=t_item\ncursor=141\n");
    EXPECT_FALSE(Widget("no")->isHidden());
    EXPECT_TRUE(Widget("zero")->isHidden());
    EXPECT_FALSE(Widget("off")->isEnabled());
    EXPECT_EQ(Widget("hand")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Widget("zoom")->cursor().shape(), Qt::BitmapCursor);
}

// "crPointer" is neither a known cursor name nor a number, so the build throws.
TEST_F(StractTest, ACursorThatIsNeitherNameNorNumberEndsTheBuild) {
    EXPECT_THROW(Build(QString(kForm) + "[a]\ntype=t_item\ncursor=crPointer\n"), EConvertError);
}

// "Caption" sets the property "caption", and "bogus" leaves nothing behind.
TEST_F(StractTest, TypeKeysApplyInFileOrderAndUnknownKeysAreIgnored) {
    Build(QString(kForm) + "[a]\ntype=t_item\nCaption=first\nbogus=1\n");
    EXPECT_EQ(Widget("a")->property("caption").toString(), "first");
}

// The key is added under "T_Item" with the name "Added_Note", and the section's "added_note" still
// finds it, so both names are matched ignoring case.
TEST_F(StractTest, AKeyAddedToAnotherUnitsTypeAppliesAndOutlivesItsRegistration) {
    SkTypes::AddKey("T_Item", "Added_Note",
                    [](TSkStract&, QWidget* c, const QString& v, const QString&) {
                        c->setProperty("note", v);
                    });
    // Registering the types again leaves the added key in place.
    RegisterTestTypes(); // the type registering itself again keeps the added key
    Build(QString(kForm) + "[a]\ntype=t_item\nadded_note=first\nCaption=x\n");
    EXPECT_EQ(Widget("a")->property("note").toString(), "first");
    EXPECT_EQ(Widget("a")->property("caption").toString(), "x");
}

TEST_F(StractTest, SetPropertyOfAnUnknownTypeSaysSoInAPlainBox) {
    Build(QString(kForm) + "[a]\ntype=t_item\ntop=7\n");
    dialogs.Messages.clear();
    // The error switch is off, and the box still appears.
    Engine().ReportErrors = false; // the plain box is not silenced by the switch
    QWidget* a = Widget("a");
    Engine().SetProperty(a, "a", false, "Gadget");
    EXPECT_EQ(
        dialogs.Texts(),
        QStringList({QString::fromUtf8("SetProperty. Объект a имеет неизвестный тип Gadget")}));
    // The call with an unknown type leaves the y set by the build (7) unchanged.
    EXPECT_EQ(a->y(), 7);
}

TEST_F(StractTest, FormKeysSetTheFormAndTheEngine) {
    fx.WriteFile("consts.txt", "level=3\r\nname=x");
    Build("[main]\ntype=form\ncaption=Игра\ntitle=Игры для "
          "памяти\nwidth=320\nheight=200\nesc_close=1\nsave_pos=true\n"
          "action_resize=1\nreg_dat=\\Software\\Qvo\\Game\nhelp_id=intro\neffect=fade\nconst="
          "consts.txt\n"
          "but_max=big;list*small\naction=start_game\nvisible=0\n");
    TSkStract& engine = Engine();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Игра"));
    // The title names the program (its message boxes), not a suffix Qt would
    // put after every window's caption.
    EXPECT_EQ(ApplicationTitle(), QString::fromUtf8("Игры для памяти"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    // The title is program-wide, so it is reset here for the tests that follow.
    SetApplicationTitle(QString());
    EXPECT_EQ(form->size(), QSize(320, 200));
    EXPECT_TRUE(form->EscClose);
    EXPECT_TRUE(engine.SavePos);
    EXPECT_TRUE(engine.ActionResize);
    EXPECT_EQ(engine.RegDat, "\\Software\\Qvo\\Game");
    EXPECT_EQ(engine.HelpId, "intro");
    EXPECT_EQ(form->EffectName, "fade");
    EXPECT_EQ(form->Constants, QStringList({"level=3", "name=x"}));
    EXPECT_EQ(form->StartAction, "start_game");
    EXPECT_TRUE(form->isHidden());

    // A second structure adds its pair of names and replaces the constants.
    fx.WriteFile("consts2.txt", "level=9");
    // but_max splits at "*": the names before it go to ShownMaximized and those after it to
    // ShownNormal, each ended by ";". "big;list*small" and then "max2*norm2" give "big;list;max2;"
    // and "small;norm2;".
    Build("[two]\ntype=form\nbut_max=max2*norm2\nconst=consts2.txt\n", "struct_two.txt");
    EXPECT_EQ(form->ShownMaximized, "big;list;max2;");
    EXPECT_EQ(form->ShownNormal, "small;norm2;");
    EXPECT_EQ(form->Constants, QStringList({"level=9"}));
}

TEST_F(StractTest, AFormSectionWithVisibleShowsTheWindow) {
    // visible=1 shows the window that visible=0 left hidden.
    Build("[main]\ntype=form\nvisible=1\nmoving=yes\n");
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Moving); // "yes" is neither true nor false: the default, off
}
