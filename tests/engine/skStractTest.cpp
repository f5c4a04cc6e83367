/*
 * Builds windows from structure text and checks the order in which sections become objects, the
 * pages a form gets, the reports for sections that cannot be placed, case-insensitive lookups and
 * what the engine frees. Each test writes a structure file, lets a TSkStract engine build it onto
 * the shared form, then inspects CreatedControls (entries as name@parent), the dialogs the fixture
 * records and the commands the host received. A later Build on the same form adds another engine,
 * reached by index through Engine(n).
 */
#include "support/StractFixture.h"
#include "support/ThreadClock.h"

#include <QApplication>
#include <QStackedWidget>

// Building windows: the three passes, pages, lookups and what the engine owns.

TEST_F(StractTest, ChildrenAboveTheirContainersAreCreatedRightAfterThem) {
    // Contents are written above their containers and masters are named in mixed case. The
    // expected list shows each container followed at once by its contents, depth first, while
    // top-level items keep file order. An empty master= counts as the page.
    Build("[grandchild]\ntype=t_item\nmaster=INNER\n"
          "[main]\ntype=form\n"
          "[child]\ntype=t_item\nmaster=outer\n"
          "[top1]\ntype=t_item\n"
          "[inner]\ntype=t_box\nmaster=outer\n"
          "[outer]\ntype=t_box\nmaster=Main\n"
          "[top2]\ntype=t_item\nmaster=\n");
    // The page's object name is read at run time, so the expectations do not depend on how pages
    // are named.
    const QString page = Engine().Page()->objectName();
    EXPECT_EQ(CreatedControls(), QStringList({"top1@" + page, "outer@" + page, "child@outer",
                                              "inner@outer", "grandchild@inner", "top2@" + page}));
    // Widget finds names without regard to Latin case, so GRANDCHILD reaches grandchild.
    EXPECT_EQ(Widget("GRANDCHILD")->parentWidget(), Widget("inner"));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(StractTest, MenusAreMadeBeforeAnyControlWhereverTheyStand) {
    // The pop_menu section stands last and names a master that does not exist, yet it is built
    // before btn and raises no report.
    Build("[main]\ntype=form\n[btn]\ntype=t_item\n[menu]\ntype=pop_menu\nmaster=nowhere\n"
          "caption=a\naction=b\n");
    EXPECT_TRUE(unknownObjects.isEmpty());
    const QList<QObject*> all = Engine().AllObjects().Items();
    // Only two objects: the form section itself is not among AllObjects.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0]->objectName(), "menu");
    EXPECT_EQ(all[1]->objectName(), "btn");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(StractTest, ASecondStructureOnTheFormGetsItsOwnPage) {
    Build("[main]\ntype=form\n[a]\ntype=t_item\n");
    // The first build creates the notebook that holds the pages, and its engine takes page 0.
    ASSERT_NE(form->Notebook, nullptr);
    EXPECT_EQ(Engine(0).PageIndex, 0);
    // A second file on the same form adds a second page, named p1, and switches the notebook to
    // it. The form remembers the latest structure file.
    Build("[second]\ntype=form\n[b]\ntype=t_item\n", "struct_two.txt");
    EXPECT_EQ(form->Notebook->count(), 2);
    EXPECT_EQ(Engine(1).PageIndex, 1);
    EXPECT_EQ(form->Notebook->currentIndex(), 1);
    EXPECT_EQ(Engine(1).Page()->objectName(), "p1");
    EXPECT_EQ(Widget("b", 1)->parentWidget(), form->Notebook->widget(1));
    EXPECT_EQ(form->StructFile, "struct_two.txt");
}

TEST_F(StractTest, TwoFormSectionsMakeTwoPagesAndStrandTheFirstOnesObjects) {
    // Section two replaces one as the form. So a, placed on one, has no place on the current page,
    // and only b is built, on p1.
    Build("[one]\ntype=form\n[two]\ntype=form\n[a]\ntype=t_item\nmaster=one\n[b]\ntype=t_item\n");
    EXPECT_EQ(form->Notebook->count(), 2);
    EXPECT_EQ(Engine().FormName(), "two");
    EXPECT_EQ(CreatedControls(), QStringList({"b@p1"}));
    // The pass ends instead of walking forever, and says what it could not place.
    ASSERT_EQ(dialogs.Messages.size(), 1);
    // The report is an error with a single Yes button. It begins with the file name and CR LF and
    // ends with the names left unplaced.
    EXPECT_EQ(dialogs.Messages[0].Kind, TMsgKind::Error);
    EXPECT_EQ(dialogs.Messages[0].Buttons, int(mbYes));
    EXPECT_TRUE(dialogs.Messages[0].Text.startsWith("struct_main.txt\r\n"));
    EXPECT_TRUE(dialogs.Messages[0].Text.endsWith(": a"));
}

TEST_F(StractTest, SectionsWithoutAPlaceEndThePass) {
    // Only c reaches the page. a names a master that never appears, and b's master c is an item.
    // The single report lists both names in file order.
    Build("[main]\ntype=form\n[a]\ntype=t_item\nmaster=ghost\n[b]\ntype=t_item\nmaster=c\n[c]"
          "\ntype=t_item\n");
    EXPECT_EQ(CreatedControls(), QStringList({"c@" + Engine().Page()->objectName()}));
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Texts()[0].endsWith(": a, b"));
}

TEST_F(StractTest, NestingDeeperThan64LevelsIsReportedOnceAndLeftOut) {
    // Two chains of boxes, each inside the one before: b1..b70 written
    // deepest first with an item in the deepest, c1..c66 in file order.
    QString text = "[main]\ntype=form\n[leaf]\ntype=t_item\nmaster=b70\n";
    // The b chain is written from b70 down to b1, so every box stands above its container, and b1
    // has an empty master.
    for (int i = 70; i >= 1; --i)
        text += QString("[b%1]\ntype=t_box\nmaster=%2\n")
                    .arg(i)
                    .arg(i > 1 ? "b" + QString::number(i - 1) : "");
    // The c chain is written container first, the order that needs no lookahead.
    for (int i = 1; i <= 66; ++i)
        text += QString("[c%1]\ntype=t_box\nmaster=%2\n")
                    .arg(i)
                    .arg(i > 1 ? "c" + QString::number(i - 1) : "");
    text += "[after]\ntype=t_item\n";
    // The elapsed limit guards against a build whose cost grows out of hand with the nesting.
    const TThreadClock clock;
    Build(text);
    EXPECT_LT(clock.Elapsed(), 5000);

    // Each chain gives 64 boxes: the depth limit cuts b65..b70 and c65..c66 alike.
    EXPECT_EQ(Engine().List("t_box").Count(), 2 * 64);
    EXPECT_EQ(Widget("b64")->parentWidget(), Widget("b63"));
    EXPECT_EQ(Widget("c64")->parentWidget(), Widget("c63"));
    // Nothing is built below the deepest allowed box, and the leaf in b70 is gone with its chain.
    EXPECT_FALSE(CreatedControls().contains("b65@b64"));
    EXPECT_FALSE(CreatedControls().contains("leaf@b70"));
    // A section written after both too-deep chains is still built, so the pass goes on past the
    // limit.
    EXPECT_TRUE(CreatedControls().contains("after@" + Engine().Page()->objectName()));
    // One report for the whole build, naming the first section left out;
    // what stood inside it is not reported again as never placed.
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Texts()[0].contains("64"));
    EXPECT_TRUE(dialogs.Texts()[0].contains("b65"));
    EXPECT_EQ(dialogs.Messages[0].Kind, TMsgKind::Error);
}

TEST_F(StractTest, AFileNestedTwentyThousandDeepIsDoneInMoments) {
    QString text = "[main]\ntype=form\n";
    for (int i = 1; i <= 20000; ++i)
        text += QString("[b%1]\ntype=t_box\nmaster=b%2\n").arg(i).arg(i - 1);
    // Only b1 names b0. Emptying that master puts b1 on the page and makes the chain 20000 deep.
    text.replace("master=b0", "master=");
    const TThreadClock clock;
    Build(text);
    // Thousands of sections are looked up by name without a walk over them all.
    EXPECT_LT(clock.Elapsed(), 8000);
    // The same depth limit holds: b1..b64 are built and the rest gives one report.
    EXPECT_EQ(Engine().List("t_box").Count(), 64);
    EXPECT_EQ(dialogs.Texts().size(), 1);
}

TEST_F(StractTest, ContainersFindContentsWrittenAboveThemInAnyLatinCase) {
    // Every item stands above all the boxes and names its box in capitals;
    // each box still takes exactly its own item, right after itself.
    QString text = "[main]\ntype=form\n";
    // Five hundred pairs make a walk over all sections per lookup noticeably slow.
    constexpr int Boxes = 500;
    for (int i = 0; i < Boxes; ++i)
        text += QString("[i%1]\ntype=t_item\nmaster=B%1\n").arg(i);
    for (int i = 0; i < Boxes; ++i)
        text += QString("[b%1]\ntype=t_box\n").arg(i);
    Build(text);
    // Every item and every box is built; none is left unplaced.
    ASSERT_EQ(CreatedControls().size(), 2 * Boxes);
    EXPECT_EQ(CreatedControls()[0], "b0@" + Engine().Page()->objectName());
    EXPECT_EQ(CreatedControls()[1], "i0@b0");
    // Index 2 * 321 + 1 is the entry right after box 321, since each box is followed by its single
    // item.
    EXPECT_EQ(CreatedControls()[2 * 321 + 1], "i321@b321");
    EXPECT_EQ(CreatedControls().last(), QString("i%1@b%1").arg(Boxes - 1));
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(StractTest, ASecondSectionOfTheSameNameIsReportedAndLeftOut) {
    // Section names compare without Latin case, so A repeats a. The later one is dropped and
    // reported by name, and no box is made.
    Build("[main]\ntype=form\n[a]\ntype=t_item\n[A]\ntype=t_box\n");
    EXPECT_EQ(CreatedControls().size(), 1);
    EXPECT_EQ(Engine().List("t_box").Count(), 0);
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Texts()[0].endsWith("A"));
}

TEST_F(StractTest, OnlyAColourOtherThanBlackPaintsThePage) {
    // Black counts as no colour: the page keeps its default background.
    Build("[main]\ntype=form\ncolor=#000000\n[a]\ntype=t_item\n");
    EXPECT_FALSE(Engine(0).Page()->autoFillBackground());
    // A second file gives a second engine and page on which to see a painted background.
    Build("[main]\ntype=form\ncolor=#FF8000\n[b]\ntype=t_item\n", "struct_two.txt");
    QWidget* page = Engine(1).Page();
    EXPECT_TRUE(page->autoFillBackground());
    // #FF8000 is red 255, green 128, blue 0.
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor(255, 128, 0));
}

TEST_F(StractTest, UnknownTypesGoToTheHostOrAreReported) {
    // mine has a type the engine does not know, blank has no type key, and skip has type none. The
    // host factory hears of the first two only.
    Build("[main]\ntype=form\n[mine]\nType=Records_List\nwidth=5\n[blank]\nwidth=1\n[skip]\ntype="
          "none\n");
    // Each entry is name|type|parent|keys. The type arrives lower-cased while the key list keeps
    // its spelling as written, Type included.
    EXPECT_EQ(unknownObjects,
              QStringList({"mine|records_list|" + Engine().Page()->objectName() +
                               "|Type=Records_List,width=5",
                           "blank||" + Engine().Page()->objectName() + "|width=1"}));
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    // A second engine on the same file, built without the fixture's host factory, reports both
    // sections instead.
    auto engine = std::make_unique<TSkStract>(form.get(), "struct_main.txt");
    engine->BuildForm(); // no host factory this time
    EXPECT_EQ(
        dialogs.Texts(),
        QStringList(
            {QString::fromUtf8(
                 "struct_main.txt\r\nMakeObject. Объект mine имеет неизвестный тип records_list"),
             QString::fromUtf8(
                 "struct_main.txt\r\nMakeObject. Объект blank имеет неизвестный тип ")}));
}

TEST_F(StractTest, AFileWithoutSectionsStopsTheBuild) {
    // A start action is set so the test can show it never runs when the file holds no section.
    form->StartAction = "never";
    Build("; nothing here\n");
    EXPECT_EQ(
        dialogs.Texts(),
        QStringList({QString::fromUtf8("Нету данных в struct_main.txt. Это безусловно End...")}));
    EXPECT_EQ(dialogs.Messages[0].Kind, TMsgKind::Plain);
    // The build stops before any notebook exists, and painting is enabled again afterwards.
    EXPECT_EQ(form->Notebook, nullptr);
    EXPECT_TRUE(hostCommands.isEmpty());
    EXPECT_TRUE(form->updatesEnabled());
}

TEST_F(StractTest, ABadIntegerEndsTheBuildWithoutTheStartActionButThePaintingComesBack) {
    // left=1O holds a letter O, not a zero, so the integer conversion throws EConvertError out of
    // Build.
    EXPECT_THROW(Build("[main]\ntype=form\naction=start\n[a]\ntype=t_item\n[b]\ntype=t_item\nleft="
                       "1O\n[c]\ntype=t_item\n"),
                 EConvertError);
    // a and b were made before the bad value was read; c was not. The start action never ran, yet
    // updates are back on.
    EXPECT_EQ(CreatedControls().size(), 2);
    EXPECT_TRUE(hostCommands.isEmpty());
    EXPECT_TRUE(form->updatesEnabled());
}

TEST_F(StractTest, TheStartActionRunsAfterEveryObjectExists) {
    // The action reaches the host reduced: the nil// prefix and the star closing the arguments are
    // gone and Start_Game is lower-cased, giving start_game*1//next.
    Build("[main]\ntype=form\naction=nil//Start_Game*1*//next\n[a]\ntype=t_item\n");
    EXPECT_EQ(hostCommands, QStringList({"start_game*1//next"}));
}

TEST_F(StractTest, LookupsIgnoreLatinCaseAndReportMisses) {
    Build("[main]\ntype=form\n[Btn_Ok]\ntype=t_item\n[box]\ntype=t_box\n");
    TSkStract& engine = Engine();
    EXPECT_NE(engine.GetControl("btn_OK"), nullptr);
    EXPECT_NE(engine.GetComponent("BOX", "t_box"), nullptr);
    // GetComponent checks the type too: btn_ok exists, but not as a t_box, so it is a miss and is
    // reported.
    EXPECT_EQ(engine.GetComponent("btn_ok", "t_box"), nullptr);
    EXPECT_EQ(engine.GetControl("nothing"), nullptr);
    EXPECT_EQ(
        dialogs.Texts(),
        QStringList(
            {QString::fromUtf8("struct_main.txt\r\nGetComponent. Не найден контрол: btn_ok"),
             QString::fromUtf8("struct_main.txt\r\nGetControl. Не найден контрол: nothing")}));
    // With ReportErrors off, a miss still returns null but adds no dialog.
    engine.ReportErrors = false;
    EXPECT_EQ(engine.GetControl("nothing"), nullptr);
    EXPECT_EQ(dialogs.Texts().size(), 2);
}

TEST_F(StractTest, TheEngineFreesWhatItMadeButNothingTwice) {
    Build("[main]\ntype=form\n[box]\ntype=t_box\n[inner]\ntype=t_item\nmaster=box\n[last]\ntype=t_"
          "item\n");
    QPointer<QWidget> inner = Widget("inner");
    QPointer<QWidget> last = Widget("last");
    delete Widget("box"); // the host frees a container with its contents
    EXPECT_TRUE(inner.isNull());
    // The engine has dropped the destroyed box and its contents from its list and keeps only last,
    // so it will not free them again.
    EXPECT_EQ(Engine().AllObjects().Count(), 1);
    // Destroying the engines frees what they still own.
    engines.clear();
    EXPECT_TRUE(last.isNull());
}

TEST_F(StractTest, TheLastEngineBuiltTakesTheFormsCommands) {
    Build("[main]\ntype=form\n");
    QStringList second;
    fx.WriteFile("struct_two.txt", "[two]\ntype=form\n");
    // A second engine built by hand, with its own action hook in place of the fixture's.
    engines.push_back(std::make_unique<TSkStract>(form.get(), "struct_two.txt"));
    engines.back()->OnAction = [&](RHelpAction& a) { second << a.Command; };
    engines.back()->BuildForm();
    RHelpAction action;
    action.Command = "go";
    // The form's action goes to the engine built last, not to the fixture's first engine.
    form->OnAction(action);
    EXPECT_EQ(second, QStringList({"go"}));
    EXPECT_TRUE(hostCommands.isEmpty());
    // A hook left on the form by a destroyed engine reaches nothing.
    engines.pop_back();
    form->OnAction(action);
    EXPECT_EQ(second.size(), 1);
}

TEST_F(StractTest, HotKeySectionsBelongToTheirPage) {
    // The keys section repeats the type in capitals. That line is not taken as a key, so this
    // section gives two hot keys and the next one gives a third.
    Build("[main]\ntype=form\n[keys]\ntype=hot_key\nk1=F2*first\nTYPE=hot_key\nk2=Ctrl+F2*second//"
          "more\n");
    Build("[two]\ntype=form\n[keys]\ntype=hot_key\nk=F3*third\n", "struct_two.txt");
    ASSERT_EQ(form->HotKeys.Count(), 3);
    // The command is what follows the first star, with the // kept.
    EXPECT_EQ(form->HotKeys.CommandOf(1), "second//more");
    // Each key records the page index of the engine that read it.
    EXPECT_EQ(form->HotKeys.PageIdOf(0), 0);
    EXPECT_EQ(form->HotKeys.PageIdOf(2), 1);
}

TEST_F(StractTest, AWholeWindowWithPanelsHotKeysAndASkin) {
    // The style sheet paints every widget inside the stacked pages one colour and the skin object
    // named mark another.
    fx.WriteFile("skins/green.qss",
                 "QStackedWidget QWidget { background-color: #2a6f4e; }\n"
                 "QWidget[skinObject=\"mark\"] { background-color: #ffcc00; }\n");
    // skin=path*mark names the style sheet and, after the star, the skin object.
    Build("[main]\ntype=form\ncaption=Окно\nwidth=400\nheight=300\nskin=skins/green.qss*mark\n"
          "[keys]\ntype=hot_key\nk1=F5*new_game\n"
          "[bar]\ntype=t_box\nalign=top\nheight=40\n"
          "[side]\ntype=t_box\nalign=left\nwidth=80\n"
          "[button]\ntype=t_item\nmaster=bar\nanchor=* 5 10 *\n"
          "[in_side]\ntype=t_item\nmaster=side\nanchor=5 5 5 *\n");
    form->show();
    QApplication::processEvents();

    QWidget* page = Engine().Page();
    QWidget* bar = Widget("BAR");
    QWidget* side = Widget("side");
    // align=top takes the full page width, 40 high, at the top. align=left then fills the height
    // left below it, 80 wide.
    EXPECT_EQ(bar->geometry(), QRect(0, 0, page->width(), 40));
    EXPECT_EQ(side->geometry(), QRect(0, 40, 80, page->height() - 40));
    // Anchors read as left, top, right, bottom, with * leaving a side free. The button keeps top 5
    // and right 10 at a 100 by 30 size, so its x is the page width minus 110. in_side keeps 5 on
    // the left and right of its 80-wide box, hence width 70.
    EXPECT_EQ(Widget("button")->geometry(), QRect(page->width() - 110, 5, 100, 30));
    EXPECT_EQ(Widget("in_side")->geometry(), QRect(5, 5, 70, 30));

    // The skin's colour is on the page, and the frame carries its skin object.
    const QImage shot = form->grab().toImage();
    // A point near the page's bottom-right corner is mapped into form coordinates to read the
    // grabbed pixel there.
    const QPoint onPage = page->mapTo(form.get(), QPoint(page->width() - 5, page->height() - 5));
    EXPECT_EQ(shot.pixelColor(onPage), QColor("#2a6f4e"));
    EXPECT_EQ(form->SkinForm->ThemeObject(), "mark");

    // Growing the window keeps the anchored button at its margin.
    form->resize(500, 350);
    QApplication::processEvents();
    EXPECT_EQ(Widget("button")->x(), page->width() - 110);
    EXPECT_EQ(side->height(), page->height() - 40);

    // Pressing the F5 key code sends the command of hot key k1 to the host.
    form->FormKeyDown(0x74, Qt::NoModifier); // F5
    EXPECT_EQ(hostCommands, QStringList({"new_game"}));

    QPointer<QWidget> inSide = Widget("in_side");
    engines.clear();
    EXPECT_TRUE(inSide.isNull());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}
