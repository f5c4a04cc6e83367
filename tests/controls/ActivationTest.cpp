#include "controls/skButton.h"
#include "controls/skControls.h"
#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "controls/skSplitter.h"
#include "engine/skControl.h"
#include "engine/skTypes.h"
#include "platform/AlignLayout.h"
#include "support/StractFixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QStackedWidget>

// Making an engine the form's current one, and the layout that follows the
// window: percentages, centring, the maximised-state buttons, image fitting.

namespace {

void Drag(QWidget* w, int dx) {
    const QPoint start(1000, 500);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(start + QPoint(dx, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(start + QPoint(dx, 0)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace

class ActivationTest : public StractTest {
protected:
    ActivationTest() { RegisterSkControls(); }

    void Show() {
        form->show();
        QCoreApplication::processEvents();
    }
    void Resize(int width, int height) {
        form->resize(width, height);
        QCoreApplication::processEvents();
    }
    // Each engine's host writes its commands with the engine's number.
    void RecordHosts() {
        for (size_t i = 0; i < engines.size(); ++i)
            engines[i]->OnAction = [this, i](RHelpAction& a) {
                received << QStringLiteral("e%1:%2").arg(i).arg(a.Command);
            };
    }
    QString ClientSize() const {
        return QStringLiteral("%1*%2")
            .arg(form->ClientArea()->width())
            .arg(form->ClientArea()->height());
    }
    QList<bool> Hidden(const QStringList& names) {
        QList<bool> hidden;
        for (const QString& name : names)
            hidden << Widget(name)->isHidden();
        return hidden;
    }

    QStringList received;
};

// --- activation --------------------------------------------------------------------------

TEST_F(ActivationTest, ActivatingAnEngineTakesThePageAndTheFormsHooks) {
    Build("[main]\ntype=form\naction_resize=1\nwidth=500\nheight=400\n[a]\ntype=panel\n");
    Build("[second]\ntype=form\naction_resize=1\n[b]\ntype=panel\n", "struct_two.txt");
    RecordHosts();
    Show();
    received.clear();
    // The engine built last holds the size hooks until another is activated.
    Resize(510, 400);
    EXPECT_EQ(received, QStringList({"e1:resize_form*" + ClientSize()}));
    received.clear();

    Engine(0).ActivateForm();
    EXPECT_EQ(form->Notebook->currentIndex(), 0);
    // The window's outer size on activation, the client's on every resize.
    EXPECT_EQ(received, QStringList({"e0:resize_form*510*400"}));
    Resize(520, 410);
    EXPECT_EQ(received.last(), "e0:resize_form*" + ClientSize());
    RHelpAction command;
    command.Command = "host_cmd*1";
    form->OnAction(command);
    EXPECT_EQ(received.last(), "e0:host_cmd*1");

    received.clear();
    Engine(1).ActivateForm();
    EXPECT_EQ(form->Notebook->currentIndex(), 1);
    form->OnAction(command);
    EXPECT_EQ(received, QStringList({"e1:resize_form*520*410", "e1:host_cmd*1"}));

    Engine(0).ActivateForm();
    received.clear();
    // Hooks of an engine that is gone do nothing.
    engines[0].reset(); // which hides the form
    Show();
    Resize(530, 420);
    form->OnAction(command);
    form->SkinForm->ToggleMaximized();
    EXPECT_TRUE(received.isEmpty());
    // The frame's resize callback (the live engine's) switched painting off
    // before the dead engine's size callback: painting is on all the same.
    EXPECT_TRUE(form->updatesEnabled());
    engines.erase(engines.begin());
}

TEST_F(ActivationTest, WithoutActionResizeNothingReachesTheHost) {
    Build("[main]\ntype=form\n[a]\ntype=panel\n");
    RecordHosts();
    Show();
    Engine().ActivateForm();
    Resize(450, 350);
    EXPECT_TRUE(received.isEmpty());
}

// --- percentages and centring ---------------------------------------------------------------

TEST_F(ActivationTest, EveryResizeCentresPanelsAndResizesParentPanelsByPercent) {
    Build("[main]\ntype=form\nwidth=600\nheight=400\n"
          "[pp]\ntype=parent_panel\nwidth=50%\nheight=25%\n"
          "[ctr]\ntype=panel\nwidth=100\nheight=60\nanchor=* * * *\n"
          "[pct]\ntype=panel\nwidth=50%\n");
    Show();
    Engine().ActivateForm();
    QWidget* page = Engine().Page();
    auto* pp = Get<TParentPanel>("pp");
    QWidget* ctr = Widget("ctr");
    QWidget* pct = Widget("pct");
    const int pctWidth = pct->width();

    for (const QSize size : {QSize(800, 500), QSize(640, 480), QSize(333, 222)}) {
        SCOPED_TRACE(size.width());
        Resize(size.width(), size.height());
        const QSize client = page->contentsRect().size();
        EXPECT_EQ(pp->size(), QSize(client.width() / 100 * 50, client.height() / 100 * 25));
        EXPECT_EQ(ctr->pos(), QPoint((page->width() - 100) / 2, (page->height() - 60) / 2));
        // A panel's percentage counts only when its key is read.
        EXPECT_EQ(pct->width(), pctWidth);
    }
}

TEST_F(ActivationTest, APanelCentredBeforeTheWindowFirstShowsIsCentredOnceItDoes) {
    Build("[main]\ntype=form\nwidth=600\nheight=400\n[ctr]\ntype=panel\nwidth=100\nheight="
          "60\nanchor=* * * *\n");
    Engine().ActivateForm(); // as a program does, before its window is shown
    form->show();
    QCoreApplication::processEvents();
    QWidget* page = Engine().Page();
    EXPECT_EQ(Widget("ctr")->pos(), QPoint((page->width() - 100) / 2, (page->height() - 60) / 2));
}

TEST_F(ActivationTest, ASplitterWidenedPanelKeepsItsNewPercentage) {
    Build("[main]\ntype=form\nwidth=600\nheight=400\n"
          "[host]\ntype=parent_panel\nwidth=400\nheight=200\n"
          "[pp]\ntype=parent_panel\nmaster=host\nalign=left\nwidth=50%\n"
          "[spl]\ntype=split\nmaster=host\n"
          "[rest]\ntype=panel\nmaster=host\nalign=client\n");
    Show();
    Engine().ActivateForm();
    auto* pp = Get<TParentPanel>("pp");
    ASSERT_EQ(pp->width(), 200);

    Drag(Widget("spl"), 100);
    ASSERT_EQ(pp->width(), 300);
    Resize(620, 410);
    EXPECT_EQ(pp->WidthPercent, 75); // 300 div (400 div 100)
    EXPECT_EQ(pp->width(), 300);

    // A parent that changed size since: the panel's size is read against
    // the parent's size of now.
    AlignLayout::SetBounds(Widget("host"), QRect(0, 0, 800, 200));
    Resize(640, 420);
    EXPECT_EQ(pp->WidthPercent, 37); // 300 div (800 div 100)
    EXPECT_EQ(pp->width(), 296);
}

// A splitter narrows the panel that holds a parent panel; the next window
// size keeps the parent panel's width as a share of the narrower holder.
// A parent panel on the page itself is the twin: only the window sizes it.
TEST_F(ActivationTest, AParentPanelKeepsItsShareOfAHolderASplitterNarrowed) {
    for (const bool onPage : {false, true}) {
        SCOPED_TRACE(onPage ? "on the page" : "in a client panel");
        engines.clear();
        form = std::make_unique<TSkForm>();
        Build(QStringLiteral("[main]\ntype=form\nwidth=780\nheight=400\n"
                             "[left]\ntype=panel\nalign=left\nwidth=435\n"
                             "[spl]\ntype=split\n"
                             "[cli]\ntype=panel\nalign=client\n"
                             "[pp]\ntype=parent_panel\nmaster=%1\nwidth=50%\nheight=100\n")
                  .arg(onPage ? "main" : "cli"));
        Show();
        Engine().ActivateForm();
        QWidget* holder = Widget("cli");
        auto* pp = Get<TParentPanel>("pp");
        // The window's width that leaves the holder 336 wide.
        const int narrower = form->width() - (holder->width() - 336);
        Resize(narrower, 400);
        ASSERT_EQ(holder->width(), 336);
        const int pageWidth = pp->parentWidget()->width();
        ASSERT_EQ(pp->width(), onPage ? pageWidth / 100 * 50 : 150);

        Drag(Widget("spl"), 100);
        ASSERT_EQ(holder->width(), 236);
        Resize(800, 400);
        ASSERT_EQ(holder->width(), 236 + 800 - narrower);
        if (onPage) {
            EXPECT_EQ(pp->WidthPercent, 50);
            EXPECT_EQ(pp->width(), pp->parentWidget()->width() / 100 * 50);
        } else {
            EXPECT_EQ(pp->WidthPercent, 75); // 150 div (236 div 100)
            EXPECT_EQ(pp->width(), 150);
        }
    }
}

TEST_F(ActivationTest, AParentBelowAHundredPixelsKeepsThePercentages) {
    Build("[main]\ntype=form\nwidth=600\nheight=400\n"
          "[host]\ntype=parent_panel\nwidth=99\nheight=60\n"
          "[pp]\ntype=parent_panel\nmaster=host\nwidth=50%\nheight=50%\n");
    Show();
    Engine().ActivateForm();
    auto* pp = Get<TParentPanel>("pp");
    EXPECT_EQ(pp->size(), QSize(0, 0));

    // Reading the percentages back would divide by zero here.
    Resize(610, 400);
    EXPECT_EQ(pp->WidthPercent, 50);
    EXPECT_EQ(pp->HeightPercent, 50);

    AlignLayout::SetBounds(Widget("host"), QRect(0, 0, 400, 300));
    Resize(620, 400);
    EXPECT_EQ(pp->size(), QSize(200, 150));
}

TEST_F(ActivationTest, PercentagesDoNotShrinkFromResizeToResize) {
    Build("[main]\ntype=form\nwidth=600\nheight=400\n"
          "[pp]\ntype=parent_panel\nwidth=50%\n");
    Show();
    Engine().ActivateForm();
    QWidget* page = Engine().Page();
    // A client area one hundred-step narrower than the outer size: reading
    // the percentage against the one and applying it against the other
    // would lose a little at every resize.
    page->setContentsMargins(0, 0, page->width() % 100 + 1, 0);
    auto* pp = Get<TParentPanel>("pp");
    pp->ApplyPercentSize();
    Resize(600, 401);
    const int width = pp->width();
    ASSERT_EQ(width, page->contentsRect().width() / 100 * 50);

    for (int i = 0; i < 4; ++i)
        Resize(600, 400 + i % 2);
    EXPECT_EQ(pp->WidthPercent, 50);
    EXPECT_EQ(pp->width(), width);
}

// --- buttons of the maximised and normal states ---------------------------------------------

TEST_F(ActivationTest, MaximisingShowsTheFirstListAndHidesTheSecond) {
    Build("[main]\ntype=form\nbut_max=maxA;maxB;pnl;ghost*normA\n"
          "[maxA]\ntype=sp_button\n[maxB]\ntype=sp_button\n[normA]\ntype=sp_button\n"
          "[pnl]\ntype=panel\n");
    Show();
    const QStringList names = {"maxA", "maxB", "normA", "pnl"};
    Engine().ActivateForm();
    EXPECT_EQ(Hidden(names), QList<bool>({true, true, false, false}));

    form->SkinForm->ToggleMaximized();
    ASSERT_EQ(form->SkinForm->WindowState(), kwsMaximized);
    EXPECT_EQ(Hidden(names), QList<bool>({false, false, true, false}));
    form->SkinForm->ToggleMaximized();
    EXPECT_EQ(Hidden(names), QList<bool>({true, true, false, false}));

    // Names of other objects and unknown names pass without a report, and
    // reports are on again afterwards.
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_TRUE(Engine().ReportErrors);

    // With one list empty, the state changes touch no button; activation
    // still sets them by the state.
    form->ShownNormal.clear();
    form->SkinForm->ToggleMaximized();
    EXPECT_EQ(Hidden(names), QList<bool>({true, true, false, false}));
    Engine().ActivateForm();
    EXPECT_EQ(Hidden(names), QList<bool>({false, false, false, false}));
}

// --- image fitting ---------------------------------------------------------------------------

namespace {

QStringList& FitLog() {
    static QStringList log;
    return log;
}

class TFitRecorder : public QWidget, public TSkControl, public TImageFit {
public:
    using QWidget::QWidget;
    void SuspendFit() override { FitLog() << "suspend " + objectName(); }
    void ResumeFit() override { FitLog() << "resume " + objectName(); }
};

} // namespace

TEST_F(ActivationTest, ImageFittingIsSuspendedAndResumedInOrder) {
    const TSkType* real = SkTypes::Find("image");
    TSkType saved = real ? *real : TSkType{};
    saved.Keyword = "image";
    TSkType fake;
    fake.Keyword = "image";
    fake.Create = [](TSkStract&, QWidget* parent, const QString& name) -> QWidget* {
        auto* w = new TFitRecorder(parent);
        w->setObjectName(name);
        return w;
    };
    SkTypes::Register(fake);
    FitLog().clear();

    Build("[main]\ntype=form\n[one]\ntype=image\n[pnl]\ntype=panel\n[two]\ntype=image\n");
    Engine().SuspendImageFit();
    Engine().ResumeImageFit();
    EXPECT_EQ(FitLog(), QStringList({"suspend one", "suspend two", "resume one", "resume two"}));

    SkTypes::Register(saved);
}
