/*
 * Tests how a structure file's splash key shows a picture window, moves its progress bar once per
 * built object, and closes it when the build ends. A registered "t_probe" type records two things
 * after each probe object's keys are applied: the bar's value, and the value the bar last painted.
 * The painted value comes from a paint-event filter that the first probe installs on the bar.
 * g_probe holds these records, and tests reset it before building. The fixture registers the probe
 * and writes a 64 x 48 bitmap before every test. kFour supplies four probe sections for the bar to
 * count.
 */
#include "support/StractFixture.h"

#include "engine/skSplash.h"
#include "engine/skTypes.h"
#include "support/JpegScans.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

#include <sys/stat.h>

// The splash screen of a structure file: its picture, its bar moving once
// per object, and its end with the build.

namespace {

// What a "t_probe" saw of the bar once its keys were applied: the value,
// and the value last painted.
struct TProbe {
    // The bar value seen by each probe after its keys, in build order.
    QList<int> Values;
    // For the same moment, the value the bar last painted; a list equal to Values shows each step
    // was painted before the next object was built.
    QList<int> Painted;
    // Stays -1 until the first paint event reaches the filter.
    int LastPainted = -1;
};
// Shared by the probe's lambdas, which capture nothing, so each test that compares records resets
// it with TProbe() before building.
TProbe g_probe;

class TPaintWatch : public QObject {
public:
    using QObject::QObject;
    // Notes the value being painted and returns false, so the paint itself still happens.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            g_probe.LastPainted = static_cast<QProgressBar*>(watched)->value();
        return false;
    }
};

// Called from every fixture constructor, so each test sees "t_probe" registered.
void RegisterProbe() {
    TSkType type;
    type.Keyword = "t_probe";
    // Watched from before the keys of the first object that moves it.
    type.Create = [](TSkStract& engine, QWidget* parent, const QString& name) {
        // No splash window, or a splash with no bar, leaves bar null and installs nothing.
        QProgressBar* bar = engine.SplashWindow() ? engine.SplashWindow()->Bar() : nullptr;
        // Every probe object runs Create, so the "watched" property keeps the bar to one filter;
        // the filter is parented to the bar and goes with it.
        if (bar && !bar->property("watched").toBool()) {
            bar->installEventFilter(new TPaintWatch(bar));
            bar->setProperty("watched", true);
        }
        auto* w = new QWidget(parent);
        w->setObjectName(name);
        return w;
    };
    // The expectations show the bar has already moved for this object by the time its keys are
    // applied: with step 30, the first probe records 30.
    type.AfterKeys = [](TSkStract& engine, QWidget*) {
        QProgressBar* bar = engine.SplashWindow() ? engine.SplashWindow()->Bar() : nullptr;
        // A splash without a bar, or no splash at all, records nothing, so Values stays empty.
        if (!bar) return;
        g_probe.Values << bar->value();
        g_probe.Painted << g_probe.LastPainted;
    };
    SkTypes::Register(type);
}

class SplashTest : public StractTest {
protected:
    SplashTest() {
        RegisterProbe();
        g_probe = TProbe();
        // Written as "Pics/Splash.BMP", while structures name "pics\splash.bmp" or
        // "pics/splash.bmp"; the tests expect each of these to find it.
        fx.WriteFile("Pics/Splash.BMP", PictureBytes(QSize(64, 48), Qt::darkCyan, "BMP"));
    }
};

// Four probe objects and four steps: with step 30 the bar reads 30, 60 and 90, and then 120 passes
// 100 and counting starts over at 30.
const char* kFour = "[a]\ntype=t_probe\n[b]\ntype=t_probe\nleft=3\n[c]\ntype=t_probe\n"
                    "[d]\ntype=t_probe\n";

} // namespace

// The first build keeps the splash open with splash_close_auto=0. Its key has no "*" fields, so
// the window shows the picture with no bar, and the probes record nothing.
TEST_F(SplashTest, APictureAloneShowsCentredOnTopWithoutABarAndClosesAtTheEnd) {
    TSkStract& open = Build(QString("[main]\ntype=form\nsplash=pics\\splash.bmp\n"
                                    "splash_close_auto=0\n") +
                            kFour);
    TSkSplash* splash = open.SplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(64, 48));
    EXPECT_EQ(splash->geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash->Bar(), nullptr);
    EXPECT_TRUE(g_probe.Values.isEmpty());

    // A second build from its own file, with closing left at its default: the window is gone when
    // Build returns, yet the probes saw every step.
    TSkStract& closed =
        Build(QString("[main]\ntype=form\nsplash=pics\\splash.bmp*30\n") + kFour, "s2.txt");
    EXPECT_EQ(closed.SplashWindow(), nullptr);
    EXPECT_EQ(g_probe.Values, QList<int>({30, 60, 90, 30}));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(SplashTest, StepThirtyStartsOverPastAHundredAndEachStepIsPaintedAtOnce) {
    TSkStract& engine = Build(QString("[main]\ntype=form\nsplash_close_auto=false\n"
                                      "splash=pics/splash.bmp*30\n") +
                              kFour);
    // With step 30 the four objects give 30, 60, 90 and 30.
    EXPECT_EQ(g_probe.Values, QList<int>({30, 60, 90, 30}));
    EXPECT_EQ(g_probe.Painted, g_probe.Values);
    ASSERT_NE(engine.SplashWindow(), nullptr);
    QProgressBar* bar = engine.SplashWindow()->Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 100); // left open, full
    // A bar given no bounds sits at DefaultBarBounds and shows no text.
    EXPECT_FALSE(bar->isTextVisible());
    EXPECT_EQ(bar->geometry(), TSkSplash::DefaultBarBounds);

    // A host object whose section is missing moves the bar all the same.
    auto* host = new QWidget(engine.Page());
    // No section named "no_such_section" exists, yet SetProperty still steps the bar: 100 plus 30
    // passes 100, so it starts over at 30.
    engine.SetProperty(host, "no_such_section", true, "records");
    EXPECT_EQ(bar->value(), 30);
}

// Steps outside 0..100 clamp on every object: 150 and the largest int keep the bar at 100, and
// negative steps, down to the smallest int, keep it at 0, with no overflow.
TEST_F(SplashTest, AStepBeyondTheRangeFillsOrEmptiesTheBar) {
    const struct {
        const char* Step;
        QList<int> Values;
    } cases[] = {
        {"150", {100, 100, 100, 100}},
        {"2147483647", {100, 100, 100, 100}},
        {"-5", {0, 0, 0, 0}},
        {"-2147483648", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Step);
        g_probe = TProbe();
        Build(QString("[main]\ntype=form\nsplash=pics\\splash.bmp*") + c.Step + "\n" + kFour,
              QString("s%1.txt").arg(c.Step));
        EXPECT_EQ(g_probe.Values, c.Values);
        EXPECT_EQ(g_probe.Painted, c.Values);
    }
}

// The "*" fields after the picture are step, left, top, width and height, read in that order until
// the first one that is not a number; the fields from there on keep their defaults. "" and "*"
// give no bar and step 1. "*abc*10" gives a bar, but step 1 and default bounds. In "* 7*$10*-4*",
// " 7" reads as 7, "$10" as 16, "-4" as the top, and the empty field stops the reading.
TEST_F(SplashTest, BarFieldsAreReadUntilTheFirstThatIsNoNumber) {
    TSkStract& engine = Build("[main]\ntype=form\n");
    const QRect def = TSkSplash::DefaultBarBounds;
    const struct {
        const char* Rest;
        bool Bar;
        int Step;
        QRect Bounds;
    } cases[] = {
        {"", false, 1, {}},
        {"*", false, 1, {}},
        {"*5", true, 5, def},
        {"*5*10*20*200*12", true, 5, QRect(10, 20, 200, 12)},
        {"*5*10*x*200*12", true, 5, QRect(10, def.top(), def.width(), def.height())},
        {"*5*10*20*200", true, 5, QRect(10, 20, 200, def.height())},
        {"*abc*10", true, 1, def},
        {"* 7*$10*-4*", true, 7, QRect(16, -4, def.width(), def.height())},
        {"*2147483647*0*0*99999*2", true, 2147483647, QRect(0, 0, 99999, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rest);
        // Every case calls ShowSplash on the same engine, so each one replaces the previous
        // picture and bar.
        engine.ShowSplash(QString("pics\\splash.bmp") + c.Rest);
        TSkSplash* splash = engine.SplashWindow();
        ASSERT_NE(splash, nullptr);
        ASSERT_EQ(splash->Bar() != nullptr, c.Bar);
        EXPECT_EQ(splash->StepSize(), c.Step);
        if (!c.Bar) continue;
        EXPECT_EQ(splash->Bar()->geometry(), c.Bounds);
        EXPECT_EQ(splash->Bar()->value(), 0);
        engine.SplashStep(); // a huge step neither overflows nor leaves the range
        EXPECT_GE(splash->Bar()->value(), 0);
        EXPECT_LE(splash->Bar()->value(), 100);
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// The picture format comes from the bytes, not the extension: c.jpeg holds a BMP, e.jpg a PNG, and
// f.jpg a progressive JPEG. "E.JPG" is expected to find e.jpg, and "\d.bmp" with its leading
// backslash to find d.bmp.
TEST_F(SplashTest, PicturesAreReadByContentWhateverTheirExtension) {
    fx.WriteFile("a.jpg", PictureBytes(QSize(30, 20), Qt::darkCyan, "JPG"));
    fx.WriteFile("b.JPG", PictureBytes(QSize(31, 20), Qt::darkCyan, "JPG"));
    fx.WriteFile("c.jpeg", PictureBytes(QSize(32, 20), Qt::darkCyan, "BMP"));
    fx.WriteFile("d.bmp", PictureBytes(QSize(33, 20), Qt::darkCyan, "BMP"));
    fx.WriteFile("e.jpg", PictureBytes(QSize(34, 20), Qt::darkCyan, "PNG"));
    fx.WriteFile("f.jpg", ProgressiveJpeg(SmoothPicture({35, 20})));
    TSkStract& engine = Build("[main]\ntype=form\n");
    const struct {
        const char* Name;
        int Width;
    } cases[] = {{"a.jpg", 30}, {"b.JPG", 31},   {"c.jpeg", 32}, {"d.bmp", 33},
                 {"E.JPG", 34}, {"\\d.bmp", 33}, {"f.jpg", 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        engine.ShowSplash(c.Name);
        ASSERT_NE(engine.SplashWindow(), nullptr);
        EXPECT_EQ(engine.SplashWindow()->size(), QSize(c.Width, 20));
    }
}

// Each name fails differently (absent, malformed, many repeated scans, a directory, a pipe, an
// endless device), yet each build goes on to the last object "d" and to the form's action
// "started", and no dialog appears.
TEST_F(SplashTest, AMissingOrUnreadablePictureShowsNoSplashAndTheBuildGoesOn) {
    fx.WriteFile("broken.bmp", "BM not a bitmap at all");
    // A progressive JPEG with its last scan repeated 5000 times; the test expects no splash from
    // it.
    fx.WriteFile("scans.jpg", RepeatLastScan(ProgressiveJpeg(SmoothPicture({30, 20})), 5000));
    // Opening a pipe for reading waits for a writer that never comes.
    ASSERT_EQ(mkfifo(QFile::encodeName(fx.Path("pipe.bmp")).constData(), 0600), 0);
    for (const char* name :
         {"missing.bmp", "broken.bmp", "scans.jpg", "pics", "pipe.bmp", "/dev/zero"}) {
        SCOPED_TRACE(name);
        hostCommands.clear();
        g_probe = TProbe();
        TSkStract& engine = Build(QString("[main]\ntype=form\naction=started\n"
                                          "splash_close_auto=0\nsplash=") +
                                      name + "*30\n" + kFour,
                                  QString("s_%1.txt").arg(QString(name).remove(u'/')));
        EXPECT_EQ(engine.SplashWindow(), nullptr);
        EXPECT_TRUE(g_probe.Values.isEmpty());
        EXPECT_NE(engine.GetControl("d"), nullptr);
        EXPECT_EQ(hostCommands, QStringList({"started"}));
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(SplashTest, ASecondSplashReplacesPictureAndBarAndAMissingOneClosesIt) {
    fx.WriteFile("big.bmp", PictureBytes(QSize(120, 90), Qt::darkCyan, "BMP"));
    TSkStract& engine = Build("[main]\ntype=form\n");
    // The fields give step 10 and a bar at (1, 2) with size 3 x 4.
    engine.ShowSplash("big.bmp*10*1*2*3*4");
    QPointer<TSkSplash> first = engine.SplashWindow();
    QPointer<QProgressBar> firstBar = first->Bar();
    engine.SplashStep();
    engine.ShowSplash("pics/splash.bmp*7");
    // The same window object stays; its size follows the new picture, its first bar is destroyed,
    // and a new bar starts at 0 in the default bounds.
    ASSERT_EQ(engine.SplashWindow(), first.data()); // one window, new content
    EXPECT_EQ(first->size(), QSize(64, 48));
    EXPECT_TRUE(firstBar.isNull());
    ASSERT_NE(first->Bar(), nullptr);
    EXPECT_EQ(first->Bar()->value(), 0);
    EXPECT_EQ(first->Bar()->geometry(), TSkSplash::DefaultBarBounds);
    // A key with no "*" fields removes the bar and sets the step back to 1.
    engine.ShowSplash("pics/splash.bmp");
    EXPECT_EQ(first->Bar(), nullptr);
    EXPECT_EQ(first->StepSize(), 1);
    // A picture that cannot be loaded closes the window and deletes it, which the QPointer shows
    // by turning null.
    engine.ShowSplash("gone.bmp*7");
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(engine.SplashWindow(), nullptr);
}

TEST_F(SplashTest, ASplashLeftOpenClosesWhenClickedAndWithItsEngine) {
    TSkStract& engine =
        Build(QString("[main]\ntype=form\nsplash_close_auto=false\nsplash=pics\\splash.bmp*25\n") +
              kFour);
    QPointer<TSkSplash> splash = engine.SplashWindow();
    ASSERT_FALSE(splash.isNull());
    ASSERT_TRUE(splash->isVisible());
    // A left click inside the window hides it.
    QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(splash->isVisible());

    Build(QString("[main]\ntype=form\nsplash_close_auto=false\nsplash=pics\\splash.bmp\n"),
          "s2.txt");
    splash = Engine(1).SplashWindow();
    ASSERT_FALSE(splash.isNull());
    // Freeing the engines deletes this splash too, so the QPointer turns null.
    engines.clear();
    EXPECT_TRUE(splash.isNull());
}

// "1O" is not a number, so applying left to "b" throws EConvertError. Only "a" recorded a step
// (30), yet the splash is closed and the form paints again.
TEST_F(SplashTest, ABuildEndingOnAnErrorClosesItsSplash) {
    EXPECT_THROW(Build("[main]\ntype=form\nsplash_close_auto=0\nsplash=pics\\splash.bmp*30\n"
                       "[a]\ntype=t_probe\n[b]\ntype=t_probe\nleft=1O\n[c]\ntype=t_probe\n"),
                 EConvertError);
    EXPECT_EQ(g_probe.Values, QList<int>({30}));
    EXPECT_EQ(Engine().SplashWindow(), nullptr);
    EXPECT_TRUE(form->updatesEnabled());
}
