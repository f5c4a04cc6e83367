#include "archive/uUtils.h"
#include "controls/StretchPicture.h"
#include "controls/skControls.h"
#include "controls/skGif.h"
#include "controls/skImage.h"
#include "platform/AlignLayout.h"
#include "platform/PictureCheck.h"
#include "platform/SaveFile.h"
#include "support/JpegScans.h"
#include "support/LogCapture.h"
#include "support/StractFixture.h"

#include "support/MediaFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <QTest>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

QImage Grey(QSize size, const QList<int>& values) {
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int v = values.at(y * size.width() + x);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

QList<int> GreyValues(const QImage& image) {
    QList<int> values;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            values << qGray(image.pixel(x, y));
    return values;
}

QImage Stretched(const QImage& source, QSize size, int filter = sfLinear) {
    QImage target(size, QImage::Format_ARGB32);
    target.fill(Qt::magenta);
    StretchBitmap(source, target, filter);
    return target;
}

QImage Checkerboard(QSize size) {
    QList<int> values;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            values << ((x + y) % 2 ? 255 : 0);
    return Grey(size, values);
}

// A picture whose every pixel differs from its neighbours.
QImage Gradient(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 77));
    return image;
}

} // namespace

// --- StretchBitmap ----------------------------------------------------------------

TEST(StretchBitmap, EnlargingKeepsTheCornersAndBlendsBetweenThem) {
    const QImage source = Grey({2, 2}, {0, 90, 180, 255});
    const QImage big = Stretched(source, {4, 4});
    // Corner to corner in thirds: each row and column a straight blend.
    EXPECT_THAT(GreyValues(big), ElementsAre(0, 30, 60, 90,      //
                                             60, 88, 117, 145,   //
                                             120, 147, 173, 200, //
                                             180, 205, 230, 255));
}

TEST(StretchBitmap, ShrinkingAOnePixelCheckerboardGivesFlatGrey) {
    for (const QSize target : {QSize(4, 4), QSize(2, 2), QSize(1, 1), QSize(4, 8), QSize(1, 8)}) {
        const QList<int> values = GreyValues(Stretched(Checkerboard({8, 8}), target));
        for (const int v : values)
            EXPECT_NEAR(v, 128, 1) << target.width() << "x" << target.height();
    }
}

TEST(StretchBitmap, TheKernelAveragesWhatItCovers) {
    // A step shrunk to one pixel is its mean; a smaller reduction keeps
    // the step's side and blends it across the middle.
    EXPECT_THAT(GreyValues(Stretched(Grey({4, 1}, {0, 0, 255, 255}), {1, 1})), ElementsAre(128));
    const QImage step = Grey({6, 1}, {0, 0, 0, 255, 255, 255});
    EXPECT_THAT(GreyValues(Stretched(step, {3, 1})), ElementsAre(0, 128, 255));
    // Widened to three pixels either way, the kernel reaches across the step.
    EXPECT_THAT(GreyValues(Stretched(step, {2, 1})), ElementsAre(28, 227));
    // A flat picture stays flat at every size.
    const QImage flat = Grey({5, 3}, QList<int>(15, 99));
    for (const QSize size : {QSize(2, 7), QSize(9, 9), QSize(1, 1), QSize(5, 1)})
        for (const int v : GreyValues(Stretched(flat, size)))
            EXPECT_EQ(v, 99);
}

TEST(StretchBitmap, OnePixelEdges) {
    // A one-pixel source fills any target with its colour.
    EXPECT_THAT(GreyValues(Stretched(Grey({1, 1}, {42}), {3, 2})),
                ElementsAre(42, 42, 42, 42, 42, 42));
    // A column enlarged both ways repeats across, blending down.
    EXPECT_THAT(GreyValues(Stretched(Grey({1, 2}, {0, 255}), {2, 3})),
                ElementsAre(0, 0, 128, 128, 255, 255));
    // Shrunk to one pixel across, each row is its mean; the other way is untouched.
    EXPECT_THAT(GreyValues(Stretched(Grey({4, 2}, {0, 0, 255, 255, 40, 40, 40, 40}), {1, 2})),
                ElementsAre(128, 40));
    // Growing one way only: linear across, the same rows down.
    EXPECT_THAT(GreyValues(Stretched(Grey({2, 2}, {0, 255, 10, 10}), {3, 2})),
                ElementsAre(0, 128, 255, 10, 10, 10));
}

TEST(StretchBitmap, EqualSizesCopyAndNearestRepeats) {
    const QImage gradient = Gradient({7, 5}).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(Stretched(gradient, {7, 5}), gradient);
    EXPECT_THAT(GreyValues(Stretched(Grey({2, 1}, {0, 200}), {4, 1}, sfNearest)),
                ElementsAre(0, 0, 200, 200));
    QImage untouched;
    StretchBitmap(QImage(), untouched, sfLinear);
    EXPECT_TRUE(untouched.isNull());
}

// --- the picture control ----------------------------------------------------------

namespace {

class ImageTest : public StractTest {
protected:
    ImageTest() {
        RegisterSkControls();
        system.Folders.insert(CSIDL_APPDATA, fx.Path("appdata"));
    }

    // A picture file of that size in the program folder.
    QString Picture(const QString& name, QSize size) {
        const QImage image = Gradient(size);
        fx.WriteFile(name, PictureBytes(image, name.endsWith(".bmp") ? "BMP" : "JPG"));
        return name;
    }

    // The picture control "img" in a parent of that size.
    TSkImage* BuildImage(QSize parent, const QString& keys) {
        Build(QStringLiteral("[main]\ntype=form\n"
                             "[box]\ntype=t_box\nleft=0\ntop=0\nwidth=%1\nheight=%2\n"
                             "[img]\ntype=image\nmaster=box\n")
                  .arg(parent.width())
                  .arg(parent.height()) +
              keys);
        return qobject_cast<TSkImage*>(Widget("img"));
    }

    QWidget* Box() { return Widget("box"); }

    TFakeSystem system;
};

QImage ReadPicture(const QString& file) {
    QImageReader reader(file);
    return reader.read();
}

} // namespace

struct TFitCase {
    const char* What;
    QSize Parent;
    QSize Natural;
    QString Limits;
    QSize Fitted; // the control's and the shown bitmap's size
};

TEST_F(ImageTest, FitsTheParentWithinItsLimits) {
    const QList<TFitCase> cases = {
        {"width rule", {402, 302}, {800, 400}, "", {400, 200}},
        {"height rule after the width", {402, 302}, {800, 800}, "", {300, 300}},
        {"largest scale", {402, 302}, {100, 50}, "max_scale=200\n", {200, 100}},
        {"smallest scale, then the height", {402, 302}, {800, 400}, "min_scale=80\n", {600, 300}},
        {"a parent of 3 still fits", {3, 302}, {800, 400}, "", {1, 1}},
    };
    for (const TFitCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QString name = Picture("pic.bmp", c.Natural);
        TSkImage* image = BuildImage(c.Parent, "scale=1\n" + c.Limits + "load=pic.bmp\n");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.Fitted);
        EXPECT_EQ(image->Shown().size(), c.Fitted);
        EXPECT_EQ(image->NaturalSize(), c.Natural);
        // Loaded before any bounds of its own: centred in the parent.
        EXPECT_EQ(image->pos(), QPoint((c.Parent.width() - c.Fitted.width()) / 2,
                                       (c.Parent.height() - c.Fitted.height()) / 2));
        engines.clear();
    }
}

// A panel that fills its parent, the picture on it: the fit takes the
// panel's width less 2, also when the load lays the panel out again, and
// a scale that cannot be held exactly in binary does not round a pixel up.
TEST_F(ImageTest, APictureOnAClientAlignedPanelLeavesAPixelEachSide) {
    const struct {
        QSize Panel;
        QSize Natural;
        QSize Fitted;
    } cases[] = {
        {{592, 402}, {800, 400}, {590, 295}},  // shrunk, wide
        {{692, 402}, {800, 400}, {690, 345}},  //
        {{593, 402}, {800, 400}, {591, 296}},  // 295.5 rounds up
        {{500, 302}, {800, 400}, {498, 249}},  // 498 / 800 is no binary fraction
        {{302, 402}, {400, 800}, {200, 400}},  // shrunk, tall: the height rule
        {{592, 402}, {100, 50}, {590, 295}},   // grown, wide
        {{500, 302}, {100, 50}, {498, 249}},   //
        {{402, 602}, {100, 200}, {300, 600}},  // grown, tall
        {{1000, 1000}, {300, 100}, {998, 333}} // a fraction rounds up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 in %3x%4")
                         .arg(c.Natural.width())
                         .arg(c.Natural.height())
                         .arg(c.Panel.width())
                         .arg(c.Panel.height())
                         .toStdString());
        Picture("pic.bmp", c.Natural);
        Build(QStringLiteral("[main]\ntype=form\n"
                             "[box]\ntype=t_box\nleft=0\ntop=0\nwidth=%1\nheight=%2\n"
                             "[pnl]\ntype=panel\nmaster=box\nalign=client\n"
                             "[img]\ntype=image\nmaster=pnl\nscale=1\nload=pic.bmp\n")
                  .arg(c.Panel.width())
                  .arg(c.Panel.height()));
        form->show();
        QCoreApplication::processEvents();
        auto* image = qobject_cast<TSkImage*>(Widget("img"));
        ASSERT_EQ(Widget("pnl")->size(), c.Panel);
        EXPECT_EQ(image->size(), c.Fitted);
        EXPECT_EQ(image->Shown().size(), c.Fitted);
        // Centred, clear of the panel's edges.
        EXPECT_EQ(image->geometry(), QRect(QPoint((c.Panel.width() - c.Fitted.width()) / 2,
                                                  (c.Panel.height() - c.Fitted.height()) / 2),
                                           c.Fitted));
        form->hide();
        engines.clear();
    }
}

TEST_F(ImageTest, APictureThatFitsExactlyIsShownAsRead) {
    Picture("pic.bmp", {400, 200});
    TSkImage* image = BuildImage({402, 302}, "scale=1\nload=pic.bmp\n");
    EXPECT_EQ(image->size(), QSize(400, 200));
    EXPECT_EQ(image->Shown().convertToFormat(QImage::Format_RGB32), Gradient({400, 200}));
}

TEST_F(ImageTest, AParentUnderThreePixelsOrANegativeScaleFitsNothing) {
    const QList<std::pair<QSize, QString>> cases = {
        {{2, 302}, ""},
        {{402, 2}, ""},
        {{0, 302}, ""},
        {{0, 0}, ""},
        {{402, 302}, "max_scale=-50\n"},
    };
    for (const auto& [parent, limits] : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3")
                         .arg(parent.width())
                         .arg(parent.height())
                         .arg(limits)
                         .toStdString());
        Picture("pic.bmp", {80, 40});
        TSkImage* image = BuildImage(parent, "scale=1\n" + limits + "load=pic.bmp\n");
        EXPECT_EQ(image->Shown().size(), QSize(80, 40)) << "the picture stays as read";
        EXPECT_EQ(image->size(), QSize(105, 105)) << "the control keeps its size";
        engines.clear();
    }
}

TEST_F(ImageTest, FitOffShowsTheNaturalPictureInTheControlsOwnBounds) {
    Picture("pic.bmp", {800, 400});
    TSkImage* image = BuildImage({402, 302}, "width=50\nheight=60\nload=pic.bmp\n");
    EXPECT_EQ(image->Shown().size(), QSize(800, 400));
    EXPECT_EQ(image->size(), QSize(50, 60));
    // Switching fit on refits from what is shown, at once.
    image->SetFit(true);
    EXPECT_EQ(image->Shown().size(), QSize(400, 200));
    EXPECT_EQ(image->size(), QSize(400, 200));
    // Off again leaves picture and size as they are.
    image->SetFit(false);
    EXPECT_EQ(image->size(), QSize(400, 200));
}

TEST_F(ImageTest, ANameLoadsOnceAndAFailedNameIsNotTriedAgain) {
    Picture("a.bmp", {40, 20});
    Picture("b.bmp", {60, 30});
    TSkImage* image = BuildImage({402, 302}, "load=a.bmp\n");
    QFile::remove(fx.Path("a.bmp"));
    Engine().ExecCommand("img_load*img*a.bmp");
    EXPECT_THAT(dialogs.Texts(), IsEmpty()) << "the same name is not read again";
    EXPECT_EQ(image->Shown().size(), QSize(40, 20));

    Engine().ExecCommand("img_load*img*b.bmp");
    EXPECT_EQ(image->Shown().size(), QSize(60, 30));

    // A missing picture is reported once; the one shown stays.
    Engine().ExecCommand("img_load*img*gone.bmp");
    Engine().ExecCommand("img_load*img*gone.bmp");
    EXPECT_EQ(dialogs.Texts().size(), 1);
    EXPECT_EQ(image->PictureName(), "gone.bmp");
    EXPECT_EQ(image->Shown().size(), QSize(60, 30));
    EXPECT_EQ(image->NaturalSize(), QSize(60, 30));

    // A damaged JPEG raises; the picture shown stays.
    fx.WriteFile("bad.jpg", "not a picture");
    EXPECT_THROW(image->LoadPicture("bad.jpg"), EInvalidGraphic);
    EXPECT_EQ(image->Shown().size(), QSize(60, 30));
}

TEST_F(ImageTest, AJpegOfTooManyScansIsNotValidAndAnOrdinaryProgressiveOneShows) {
    const QByteArray ordinary = ProgressiveJpeg(Gradient({60, 30}));
    fx.WriteFile("ok.jpg", ordinary);
    fx.WriteFile("many.jpg", RepeatLastScan(ordinary, MaxJpegScans));
    TSkImage* image = BuildImage({402, 302}, "load=ok.jpg\n");
    EXPECT_EQ(image->Shown().size(), QSize(60, 30));
    TLogCapture log;
    EXPECT_THROW(image->LoadPicture("many.jpg"), EInvalidGraphic);
    EXPECT_EQ(image->Shown().size(), QSize(60, 30));
    EXPECT_EQ(log.With("scans: not decoded").size(), 1);
}

TEST_F(ImageTest, ResizingCentresAndRefitsUnlessTheBoundsCameBeforeThePicture) {
    Picture("pic.jpg", {800, 400});
    TSkImage* image = BuildImage({402, 302}, "scale=1\nload=pic.jpg\n");
    ASSERT_FALSE(image->Busy());
    form->show();
    // The parent narrows; the next change of the picture's bounds refits
    // it, centred for the size it had before the refit, and the change
    // after that centres it.
    AlignLayout::SetBounds(Box(), QRect(0, 0, 202, 302));
    AlignLayout::SetBounds(image, image->geometry().translated(5, 5));
    EXPECT_EQ(image->Shown().size(), QSize(200, 100));
    EXPECT_EQ(image->geometry(), QRect(-99, 51, 200, 100));
    AlignLayout::SetBounds(image, image->geometry().translated(5, 5));
    EXPECT_EQ(image->geometry(), QRect(1, 101, 200, 100));
    // Wider again: a natural picture larger than the parent refits up.
    AlignLayout::SetBounds(Box(), QRect(0, 0, 602, 302));
    AlignLayout::SetBounds(image, image->geometry().translated(5, 5));
    EXPECT_EQ(image->Shown().size(), QSize(600, 300));
    AlignLayout::SetBounds(image, image->geometry().translated(5, 5));
    EXPECT_EQ(image->geometry(), QRect(1, 1, 600, 300));
    // A natural picture that fits the parent is centred, never refitted.
    AlignLayout::SetBounds(Box(), QRect(0, 0, 1002, 502));
    AlignLayout::SetBounds(image, image->geometry().translated(5, 5));
    EXPECT_EQ(image->geometry(), QRect(201, 101, 600, 300));
    engines.clear();

    // Bounds from the keys come first: centred once, then left alone. The
    // height, applied first, centres it at the width it had then.
    form->hide();
    image = BuildImage({402, 302}, "width=100\nheight=100\nscale=1\nload=pic.jpg\n");
    form->show();
    EXPECT_TRUE(image->Busy());
    EXPECT_EQ(image->geometry(), QRect((402 - 105) / 2, 101, 400, 200));
    AlignLayout::SetBounds(Box(), QRect(0, 0, 202, 302));
    AlignLayout::SetBounds(image, QRect(7, 8, 400, 200));
    EXPECT_EQ(image->geometry(), QRect(7, 8, 400, 200));
    EXPECT_EQ(image->Shown().size(), QSize(400, 200));
}

TEST_F(ImageTest, ASecondSuspendRemembersFitAsOff) {
    Picture("pic.bmp", {800, 400});
    TSkImage* image = BuildImage({402, 302}, "scale=1\nload=pic.bmp\n");
    image->SuspendFit();
    EXPECT_FALSE(image->Fit());
    image->ResumeFit();
    EXPECT_TRUE(image->Fit());
    image->ResumeFit(); // not suspended: nothing
    EXPECT_TRUE(image->Fit());

    image->SuspendFit();
    image->SuspendFit();
    image->ResumeFit();
    EXPECT_FALSE(image->Fit());
    EXPECT_FALSE(image->Suspended());
}

TEST_F(ImageTest, SaveAsWritesTheNaturalPictureAsJpegAndAsksBeforeReplacing) {
    Picture("pic.bmp", {800, 400});
    BuildImage({402, 302}, "scale=1\nload=pic.bmp\n");

    // Cancelled: nothing asked, nothing written.
    Engine().ExecCommand("img_save_as*img");
    EXPECT_EQ(dialogs.FileRequests.size(), 1);
    EXPECT_THAT(dialogs.Texts(), IsEmpty());

    // A new file, the extension added.
    dialogs.FileAnswers << fx.Path("out");
    Engine().ExecCommand("img_save_as*img");
    QFile saved(fx.Path("out.jpg"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(bytes, BitmapToJpeg(Gradient({800, 400}), TSkImage::JpegQuality));
    EXPECT_EQ(ReadPicture(fx.Path("out.jpg")).size(), QSize(800, 400)) << "not the fitted copy";
    EXPECT_THAT(dialogs.Texts(), IsEmpty());

    // An existing file: kept when the user says no, replaced on yes.
    fx.WriteFile("old.jpg", "old");
    dialogs.FileAnswers << fx.Path("old.jpg") << fx.Path("old.jpg");
    dialogs.Answers << mrNo << mrYes;
    Engine().ExecCommand("img_save_as*img");
    QFile old(fx.Path("old.jpg"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    old.close();
    Engine().ExecCommand("img_save_as*img");
    EXPECT_EQ(ReadPicture(fx.Path("old.jpg")).size(), QSize(800, 400));
    ASSERT_EQ(dialogs.Messages.size(), 2);
    for (const TMessageRequest& m : dialogs.Messages) {
        EXPECT_EQ(m.Kind, TMsgKind::Confirmation);
        EXPECT_EQ(m.Text, SaveFileText::ReplaceFile.arg(fx.Path("old.jpg")));
    }

    // A file that cannot be written is reported, not passed over.
    dialogs.Messages.clear();
    const QString nowhere = fx.Path("no/such/folder/x.jpg");
    dialogs.FileAnswers << nowhere;
    Engine().ExecCommand("img_save_as*img");
    EXPECT_THAT(dialogs.Texts(), ElementsAre(SaveFileText::CannotWrite + nowhere));
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(ImageTest, WallpaperIsTheNaturalPictureInTheVelmoraFolder) {
    Picture("pic.jpg", {800, 400});
    BuildImage({402, 302}, "scale=1\nload=pic.jpg\n");
    Engine().ExecCommand("img_wallpaper*img");
    const QString file = GetWindowsFolder() + "wallp.bmp";
    EXPECT_TRUE(file.startsWith(fx.Path("appdata")));
    EXPECT_THAT(system.Wallpapers, ElementsAre(file));
    QFile bmp(file);
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bmp.read(2) == "BM");
    EXPECT_EQ(ReadPicture(file).size(), QSize(800, 400));
}

TEST_F(ImageTest, CommandsReachThePictureAndAMissingOneIsReported) {
    Picture("pic.bmp", {80, 40});
    TSkImage* image = BuildImage({402, 302}, "load=pic.bmp\naction=shown_clicked\n");
    Engine().ExecCommand("img_visible*img*0");
    EXPECT_TRUE(image->isHidden());
    Engine().ExecCommand("img_visible*img");
    EXPECT_FALSE(image->isHidden());

    Engine().ExecCommand("img_save_as*nobody//after");
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(
        dialogs.Texts()[0].endsWith(QStringLiteral("GetComponent. Не найден контрол: nobody")))
        << dialogs.Texts()[0].toStdString();
    EXPECT_THAT(hostCommands, ElementsAre("after"));

    // A click runs the action through the engine.
    form->show();
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_THAT(hostCommands, ElementsAre("after", "shown_clicked"));
}

// --- the animated GIF -------------------------------------------------------------

TEST_F(ImageTest, AGifPlaysFromTheStartAndANewNameReplacesIt) {
    fx.WriteFile("anim.gif", AnimatedGif({0, 1}));
    fx.WriteFile("other.gif", AnimatedGif({2, 3}));
    Build("[main]\ntype=form\n[g]\ntype=gif\nload=anim.gif\n");
    auto* gif = qobject_cast<TSkGif*>(Widget("g"));
    ASSERT_TRUE(gif && gif->Movie());
    QMovie* movie = gif->Movie();
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_EQ(gif->size(), QSize(2, 2)) << "the size of its frames";
    const auto colourNow = [&] { return gif->Movie()->currentImage().pixel(1, 1); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourNow() == qRgb(0, 0, 255); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourNow() == qRgb(255, 0, 0); }, 3000))
        << "it loops";

    // The same name is not read again.
    QFile::remove(fx.Path("anim.gif"));
    gif->LoadGif("anim.gif");
    EXPECT_EQ(gif->Movie(), movie);
    EXPECT_THAT(dialogs.Texts(), IsEmpty());

    // A missing one raises and the old one plays on.
    EXPECT_THROW(gif->LoadGif("missing.gif"), EInvalidGraphic);
    EXPECT_EQ(gif->Movie(), movie);
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_EQ(dialogs.Texts().size(), 1);

    gif->LoadGif("other.gif");
    ASSERT_NE(gif->Movie(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourNow() == qRgb(0, 255, 0); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourNow() == qRgb(0, 0, 0); }, 3000));
}

namespace {

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); -1 when absent.
qint64 StatusKb(const QByteArray& field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ')[0].toLongLong();
    return -1;
}

// Starts VmHWM again from the present size.
void ResetPeakMemory() {
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

} // namespace

TEST_F(ImageTest, AGifKeepsItsFramesOnlyWithinTheBudgetElseDecodesAsItPlays) {
    Build("[main]\ntype=form\n[g]\ntype=gif\n");
    auto* gif = qobject_cast<TSkGif*>(Widget("g"));
    ASSERT_TRUE(gif);
    const struct {
        QSize Canvas;
        int Frames;
        QMovie::CacheMode Mode;
    } cases[] = {
        {{2, 2}, 2, QMovie::CacheAll},
        {{1024, 1024}, 16, QMovie::CacheAll}, // 64 MB: just within
        {{1024, 1024}, 17, QMovie::CacheNone},
        {{5000, 5000}, 2000, QMovie::CacheNone},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("g%1.gif").arg(++n);
        SCOPED_TRACE(name.toStdString());
        fx.WriteFile(name, AnimatedGif(QList<int>(c.Frames, 1), c.Canvas));
        TLogCapture log;
        gif->LoadGif(name);
        ASSERT_TRUE(gif->Movie());
        ASSERT_EQ(gif->Movie()->cacheMode(), c.Mode);
        if (c.Mode == QMovie::CacheAll) {
            EXPECT_THAT(log.Warnings, IsEmpty());
        } else {
            ASSERT_EQ(log.Warnings.size(), 1);
            EXPECT_TRUE(log.Warnings[0].contains(name)) << log.Warnings[0].toStdString();
        }
    }

    // A GIF under 64 KB of 2,000 full-canvas frames of 100 MB each plays
    // without keeping them: memory grows by a few frames, not by each.
    EXPECT_LT(QFile(fx.Path("g4.gif")).size(), 64 * 1024);
    ResetPeakMemory();
    const qint64 before = StatusKb("VmRSS");
    EXPECT_TRUE(QTest::qWaitFor([&] { return gif->Movie()->currentFrameNumber() >= 12; }, 60000));
    EXPECT_EQ(gif->Movie()->frameRect().size(), QSize(5000, 5000));
    const qint64 peak = StatusKb("VmHWM");
    if (before > 0 && peak > 0) {
        EXPECT_LT(peak - before, 1024 * 1024) << "kB";
    }
}
