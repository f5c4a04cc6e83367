#include "support/StractFixture.h"

#include "support/MediaFiles.h"
#include "support/PulseEnvironment.h"
#include "support/Wait.h"

#include "controls/skControls.h"
#include "controls/skGif.h"
#include "controls/skImage.h"
#include "controls/skTrackBar.h"
#include "documents/chart/skDiagram.h"
#include "documents/chart/uPoloska.h"
#include "documents/flash/skFlash.h"
#include "documents/flash/uFlashPlayer.h"
#include "documents/media/skMedia.h"
#include "documents/skDocuments.h"
#include "platform/Win1251.h"

#include <QBuffer>
#include <QImage>
#include <QMediaPlayer>
#include <QMovie>
#include <QPointer>
#include <QTest>
#include <QTimer>

// One window with everything that moves: a fitted picture, a GIF, a chart, a
// Flash movie with its bar and a child, and a sound clip with its bar, all
// built from one structure file and all playing at once.

namespace {

[[maybe_unused]] ::testing::Environment* const g_pulse =
    ::testing::AddGlobalTestEnvironment(new TPulseEnvironment);

constexpr int kWait = 10000; // ms: no step waits longer

const QColor kRed(255, 0, 0);

const QString kWindow =
    QStringLiteral("[main]\ntype=form\nwidth=900\nheight=700\n"
                   "[pics]\ntype=panel\nleft=0\ntop=0\nwidth=402\nheight=302\n"
                   "[img]\ntype=image\nmaster=pics\nscale=1\nload=pic.bmp\n"
                   "[anim]\ntype=gif\nleft=420\ntop=0\nload=anim.gif\n"
                   "[chart]\ntype=diagram\nleft=0\ntop=320\nload=chart.txt\n"
                   "[fbar]\ntype=track_bar\nleft=420\ntop=40\nwidth=300\n"
                   "[movie]\ntype=flash\nleft=420\ntop=100\nwidth=200\nheight=150\ntrack_bar=fbar\n"
                   "load=movie.swf\n"
                   "[inside]\ntype=label\nmaster=movie\ncaption=Заставка\n"
                   "[mbar]\ntype=track_bar\nleft=420\ntop=300\nwidth=300\n"
                   "[clip]\ntype=media\ntrack_bar=mbar\nload=clip.wav\n");

// 30 frames at 10 a second, a command on entering frames 2 and 25.
QByteArray Movie() {
    TMovieSpec spec;
    spec.Frames = 30;
    spec.Rate = 10 << 8;
    spec.Calls = {{2, "FSCommand:start_game", ""}, {25, "FSCommand:new_game", "ok"}};
    return Fws(spec);
}

QByteArray Picture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return buffer.data();
}

class MotionWindowTest : public StractTest {
protected:
    MotionWindowTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        fx.WriteFile("pic.bmp", Picture({800, 400}));
        fx.WriteFile("anim.gif", AnimatedGif({0, 1}));
        fx.WriteFile("chart.txt", Win1251::Encode("Яблоки=5\r\nГруши=10\r\nСливы=0\r\n"));
        fx.WriteFile("movie.swf", Movie());
        fx.WriteFile("clip.wav", WavBytes(1500));
    }
};

} // namespace

TEST_F(MotionWindowTest, EverythingInOneWindowMovesAndGoesWithTheWindow) {
    Build(kWindow);
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join('|').toStdString();
    auto* image = Get<TSkImage>("img");
    auto* gif = Get<TSkGif>("anim");
    auto* chart = Get<TskDiagram>("chart");
    auto* flash = Get<TSkFlash>("movie");
    auto* flashBar = Get<TSkTrackBar>("fbar");
    auto* media = Get<TSkMedia>("clip");
    auto* mediaBar = Get<TSkTrackBar>("mbar");
    ASSERT_TRUE(image && gif && gif->Movie() && chart && flash && flashBar && media && mediaBar);
    form->show();

    // The picture fits its panel, centred.
    EXPECT_EQ(image->NaturalSize(), QSize(800, 400));
    EXPECT_EQ(image->size(), QSize(400, 200));
    EXPECT_EQ(image->Shown().size(), QSize(400, 200));
    EXPECT_EQ(image->pos(), QPoint(1, 51));

    // The GIF moves: its frame turns from red to blue and back.
    const auto gifColour = [gif] { return gif->Movie()->currentImage().pixel(1, 1); };
    EXPECT_EQ(gif->Movie()->state(), QMovie::Running);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gifColour() == qRgb(0, 0, 255); }, kWait));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gifColour() == qRgb(255, 0, 0); }, kWait));

    // The chart shows its three rows on the window, bars against the largest.
    ASSERT_EQ(chart->Rows().size(), 3);
    EXPECT_EQ(chart->Max(), 10.0);
    EXPECT_EQ(chart->height(), 3 * chart->RowHeight());
    QStringList captions;
    for (const TPoloska* row : chart->Rows())
        captions << row->Caption;
    EXPECT_EQ(captions, QStringList({"Яблоки", "Груши", "Сливы"}));
    const QImage window = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The top line of each row's bar, across its row (the form has a title
    // strip of its own above the controls).
    const auto red = [&](int row) {
        const TPoloska* r = chart->Rows()[row];
        const QPoint at = r->mapTo(form.get(), r->BarRect().topLeft());
        return CountPixels(window, QRect(at.x(), at.y(), r->width(), 1), kRed);
    };
    const int half = red(0), full = red(1), none = red(2);
    EXPECT_GT(full, 100);
    EXPECT_NEAR(half, full / 2, 2);
    EXPECT_EQ(none, 0);

    // The movie plays from frame 1, its frame command reaches the host, its
    // bar follows it, and a drag of the bar takes it to the frame before.
    EXPECT_EQ(flash->Player().TotalFrames(), 30);
    EXPECT_EQ(flashBar->maximum(), 30);
    EXPECT_EQ(Widget("inside")->parentWidget(), flash);
    EXPECT_TRUE(Widget("inside")->isVisibleTo(form.get()));
    ASSERT_TRUE(WaitUntil([&] { return hostCommands.contains("start_game"); }, kWait));
    ASSERT_TRUE(WaitUntil([&] { return flashBar->Position() >= 2; }, kWait));
    const QPoint at(flashBar->width() / 2, flashBar->height() / 2);
    QTest::mousePress(flashBar, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(flash->Player().Playing());
    flashBar->SetPosition(21);
    QTest::mouseRelease(flashBar, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(flash->Player().CurrentFrame(), 20);
    EXPECT_TRUE(flash->Player().Playing());
    EXPECT_TRUE(hostCommands.contains("flash_track*20"));
    ASSERT_TRUE(WaitUntil([&] { return hostCommands.contains("new_game*ok"); }, kWait));
    ASSERT_TRUE(WaitUntil([&] { return flashBar->Position() >= 25; }, kWait));

    // The clip plays to its end under the null sink, its bar following.
    EXPECT_TRUE(media->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return mediaBar->maximum() > 0; }, kWait));
    EXPECT_NEAR(mediaBar->maximum(), 1500, 50);
    ASSERT_TRUE(WaitUntil([&] { return mediaBar->Position() > 0; }, kWait));
    const int early = mediaBar->Position();
    ASSERT_TRUE(WaitUntil([&] { return mediaBar->Position() > early; }, kWait));
    ASSERT_TRUE(WaitUntil(
        [&] { return media->Player()->mediaStatus() == QMediaPlayer::EndOfMedia; }, kWait));
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join('|').toStdString();

    // All of it goes with its engine: nothing left to tick or play.
    QList<QPointer<QObject>> parts;
    for (QObject* part :
         std::initializer_list<QObject*>{image, gif, gif->Movie(), chart, chart->Rows()[0].data(),
                                         flash, flashBar, Widget("inside"), media, media->Player(),
                                         media->Timer(), mediaBar, &flash->PositionTimer()})
        parts << part;
    engines.clear();
    for (qsizetype i = 0; i < parts.size(); ++i)
        EXPECT_TRUE(parts[i].isNull()) << "part " << i;
    for (const QTimer* timer : form->findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive()) << timer->parent()->metaObject()->className();
    hostCommands.clear();
    QTest::qWait(300);
    EXPECT_TRUE(hostCommands.isEmpty());
}
