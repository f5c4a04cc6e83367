#include "support/StractFixture.h"

#include "support/LogCapture.h"
#include "support/MediaFiles.h"
#include "support/PulseEnvironment.h"

#include "controls/skControls.h"
#include "controls/skTrackBar.h"
#include "documents/media/skMedia.h"
#include "documents/skDocuments.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QMediaPlayer>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <memory>

// The media clip as the engine makes it: clips the tests write themselves
// play under a null sound sink of the test's own PulseAudio.

namespace {

[[maybe_unused]] ::testing::Environment* const g_pulse =
    ::testing::AddGlobalTestEnvironment(new TPulseEnvironment);

const QString kForm = QStringLiteral("[main]\ntype=form\n");
const QString kBar = QStringLiteral("[bar]\ntype=track_bar\nleft=0\ntop=0\nwidth=200\n");
constexpr int kWait = 10000; // ms: no step of a test waits longer

class MediaTest : public StractTest {
protected:
    MediaTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        fx.WriteFile("tone.wav", WavBytes(2000));
    }

    // The clip "clip" with its keys, after the bar "bar".
    TSkMedia* Clip(const QString& keys) {
        Build(kForm + kBar + "[clip]\ntype=media\n" + keys);
        return qobject_cast<TSkMedia*>(Widget("clip"));
    }
    TSkTrackBar* Bar() { return qobject_cast<TSkTrackBar*>(Widget("bar")); }

    static bool Playing(TSkMedia* media) {
        return media->Player()->playbackState() == QMediaPlayer::PlayingState;
    }
    // Playing and past its first moments.
    static bool Running(TSkMedia* media) {
        return QTest::qWaitFor([media] { return Playing(media) && media->Position() > 100; },
                               kWait);
    }
    // Runs the loop until a timer of the clip's interval, started now, has
    // ticked count times, and gives the ticks the clip's own timer made
    // meanwhile (-1 when the wait ran out): a timer already running would
    // have ticked at least once per tick after the first, however slowly the
    // machine delivers them.
    static int ClipTicksWhile(int count, QTimer* clipTimer = nullptr) {
        int clipTicks = 0, ticks = 0;
        if (clipTimer) QObject::connect(clipTimer, &QTimer::timeout, [&] { ++clipTicks; });
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(TSkMedia::TimerInterval);
        QObject::connect(&probe, &QTimer::timeout, [&] { ++ticks; });
        probe.start();
        const bool passed = QTest::qWaitFor([&] { return ticks >= count; }, kWait);
        if (clipTimer) QObject::disconnect(clipTimer, &QTimer::timeout, nullptr, nullptr);
        return passed ? clipTicks : -1;
    }
};

// --- playing ----------------------------------------------------------------------------

TEST_F(MediaTest, AClipPlaysToItsEndWithTheBarFollowingAndTheControlHidden) {
    // The program folder goes in front as it is, separator and all.
    TSkMedia* media = Clip("track_bar=bar\nvisible=1\nload=\\tone.wav\n");
    ASSERT_NE(media, nullptr);
    TSkTrackBar* bar = Bar();
    EXPECT_TRUE(media->isHidden());
    EXPECT_TRUE(media->IsOpen());
    EXPECT_TRUE(media->Timer()->isActive());
    EXPECT_EQ(media->Timer()->interval(), 300);

    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, kWait));
    EXPECT_EQ(bar->maximum(), media->Length());
    EXPECT_NEAR(bar->maximum(), 2000, 50);
    // The timer puts the bar on the clip's position while it plays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->Position() > 0; }, kWait));
    const int early = bar->Position();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->Position() > early; }, kWait));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return media->Player()->mediaStatus() == QMediaPlayer::EndOfMedia; }, kWait));
    EXPECT_FALSE(media->Display()->isVisibleTo(media->parentWidget()));
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(MediaTest, PressAndReleaseOfTheBarHaltSeekAndTellTheEngine) {
    TSkMedia* media = Clip("track_bar=bar\nload=tone.wav\n");
    ASSERT_NE(media, nullptr);
    TSkTrackBar* bar = Bar();
    ASSERT_TRUE(Running(media));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->Position() > 0; }, kWait));

    // The press is heard before the bar moves under it.
    const int before = bar->Position();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(190, bar->height() / 2));
    ASSERT_EQ(hostCommands.size(), 1);
    EXPECT_EQ(hostCommands[0], "media_track_down*" + QString::number(before));
    EXPECT_FALSE(media->Timer()->isActive());
    EXPECT_FALSE(Playing(media));

    bar->SetPosition(1000); // dragged there
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(190, bar->height() / 2));
    ASSERT_EQ(hostCommands.size(), 2);
    EXPECT_EQ(hostCommands[1], "media_track_up*1000");
    EXPECT_TRUE(media->Timer()->isActive());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Playing(media) && media->Position() >= 1000; }, kWait));
    EXPECT_GE(bar->Position(), 0);
}

TEST_F(MediaTest, ABarPressedWithoutAClipSendsNothing) {
    TSkMedia* media = Clip("track_bar=bar\n");
    ASSERT_NE(media, nullptr);
    TSkTrackBar* bar = Bar();
    media->Play(); // the timer runs even so
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(190, bar->height() / 2));
    EXPECT_TRUE(hostCommands.isEmpty());
    EXPECT_FALSE(media->Timer()->isActive());
    EXPECT_FALSE(media->IsOpen());
}

TEST_F(MediaTest, CommandsPauseResumePlayAndStop) {
    TSkMedia* media = Clip("track_bar=bar\nload=tone.wav\n");
    ASSERT_NE(media, nullptr);
    TSkTrackBar* bar = Bar();
    ASSERT_TRUE(Running(media));

    Engine().ExecCommand("media_pause*clip");
    EXPECT_EQ(media->Player()->playbackState(), QMediaPlayer::PausedState);
    EXPECT_FALSE(media->Timer()->isActive());
    // A second pause resumes, with the timer still off until a play.
    Engine().ExecCommand("media_pause*clip");
    EXPECT_TRUE(Playing(media));
    EXPECT_FALSE(media->Timer()->isActive());
    Engine().ExecCommand("media_play*clip");
    EXPECT_TRUE(media->Timer()->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->Position() > 0; }, kWait));

    Engine().ExecCommand("media_stop*clip");
    EXPECT_FALSE(media->Timer()->isActive());
    EXPECT_EQ(media->Player()->playbackState(), QMediaPlayer::StoppedState);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(media->Position(), 0);
    EXPECT_EQ(ClipTicksWhile(2, media->Timer()), 0);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(media->Position(), 0);
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(MediaTest, StopWithoutAClipStopsTheTimerAndZeroesTheBar) {
    TSkMedia* media = Clip("track_bar=bar\n");
    ASSERT_NE(media, nullptr);
    Bar()->SetPosition(7);
    Engine().ExecCommand("media_play*clip");
    EXPECT_TRUE(media->Timer()->isActive());
    Engine().ExecCommand("media_pause*clip"); // leaves the timer as it was
    EXPECT_TRUE(media->Timer()->isActive());
    Engine().ExecCommand("media_stop*clip");
    EXPECT_FALSE(media->Timer()->isActive());
    EXPECT_EQ(Bar()->Position(), 0);
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(MediaTest, MediaLoadOpensAnotherClipAndAMissingControlIsReported) {
    fx.WriteFile("Sub/Other.WAV", WavBytes(800));
    TSkMedia* media = Clip("track_bar=bar\n");
    ASSERT_NE(media, nullptr);
    // Looked up as written, then ignoring case.
    Engine().ExecCommand("media_load*clip*sub\\other.wav");
    EXPECT_EQ(media->FileName(), "sub\\other.wav");
    EXPECT_TRUE(media->Timer()->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bar()->maximum() > 0; }, kWait));
    EXPECT_NEAR(Bar()->maximum(), 800, 50);

    Engine().ExecCommand("media_play*nothing//host");
    EXPECT_EQ(dialogs.Texts(),
              QStringList{"struct_main.txt\r\nGetComponent. Не найден контрол: nothing"});
    EXPECT_EQ(hostCommands, QStringList{"host"});
}

// A play that reaches the player before it has linked its outputs can be
// lost, the clip staying at its start: the control asks for it once the
// clip has loaded. The player reports the load on this thread, so a command
// and what follows it in the same turn always come before it.
TEST_F(MediaTest, AClipIsToldToPlayOnlyOnceItHasLoadedAndThenPlays) {
    fx.WriteFile("movie.avi", AviBytes(30));
    for (const char* file : {"tone.wav", "movie.avi"}) {
        SCOPED_TRACE(file);
        TSkMedia* media = Clip("track_bar=bar\n");
        ASSERT_NE(media, nullptr);
        QMediaPlayer* player = media->Player();
        QList<QMediaPlayer::MediaStatus> playedAt; // the clip's status at each play
        QObject::connect(player, &QMediaPlayer::playbackStateChanged, player,
                         [&](QMediaPlayer::PlaybackState state) {
                             if (state == QMediaPlayer::PlayingState)
                                 playedAt << player->mediaStatus();
                         });
        Engine().ExecCommand("media_load*clip*" + QLatin1String(file));
        EXPECT_EQ(player->mediaStatus(), QMediaPlayer::LoadingMedia);
        EXPECT_TRUE(playedAt.isEmpty());
        EXPECT_TRUE(media->Timer()->isActive());

        ASSERT_TRUE(Running(media));
        ASSERT_EQ(playedAt.size(), 1);
        EXPECT_NE(playedAt[0], QMediaPlayer::LoadingMedia);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Bar()->Position() > 0; }, kWait));
        const bool video = QLatin1String(file).endsWith(QLatin1String(".avi"));
        EXPECT_EQ(player->hasVideo(), video);
        EXPECT_EQ(!media->Display()->isHidden(), video);
        engines.clear();
        form = std::make_unique<TSkForm>();
    }
}

// What is asked while the clip loads holds once it has loaded.
TEST_F(MediaTest, APauseOrStopWhileTheClipLoadsHoldsOnceItHasLoaded) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "pause");
        TSkMedia* media = Clip("track_bar=bar\n");
        ASSERT_NE(media, nullptr);
        QMediaPlayer* player = media->Player();
        Engine().ExecCommand("media_load*clip*tone.wav");
        Engine().ExecCommand(stop ? "media_stop*clip" : "media_pause*clip");
        EXPECT_FALSE(media->Timer()->isActive());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return player->mediaStatus() != QMediaPlayer::LoadingMedia; }, kWait));
        EXPECT_EQ(ClipTicksWhile(2, media->Timer()), 0);
        EXPECT_EQ(player->playbackState(),
                  stop ? QMediaPlayer::StoppedState : QMediaPlayer::PausedState);
        EXPECT_EQ(media->Position(), 0);
        EXPECT_EQ(Bar()->Position(), 0);
        // A second pause resumes a paused clip; a stopped one plays on a play.
        Engine().ExecCommand(stop ? "media_play*clip" : "media_pause*clip");
        EXPECT_TRUE(Running(media));
        engines.clear();
        form = std::make_unique<TSkForm>();
    }
}

// --- failures ---------------------------------------------------------------------------

TEST_F(MediaTest, AMissingClipEndsTheBuildAndTheCommand) {
    EXPECT_THROW(Clip("load=nowhere.wav\n"), EFOpenError);

    form = std::make_unique<TSkForm>();
    engines.clear();
    TSkMedia* media = Clip("track_bar=bar\nload=tone.wav\n");
    ASSERT_NE(media, nullptr);
    EXPECT_THROW(Engine().ExecCommand("media_load*clip*nowhere.wav//host"), EFOpenError);
    EXPECT_TRUE(hostCommands.isEmpty());
    // The clip before it was closed first.
    EXPECT_FALSE(media->IsOpen());
}

// The player reads on threads of its own and would wait on a FIFO or read a
// device forever: it gets regular files only, whatever the name stands for.
TEST_F(MediaTest, OnlyARegularFileReachesThePlayer) {
    const QString fifo = fx.Path("pipe.wav");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile::link("/dev/zero", fx.Path("zero.wav"));
    TSkMedia* media = Clip("track_bar=bar\n");
    ASSERT_NE(media, nullptr);
    for (const char* name : {"pipe.wav", "/dev/zero", "zero.wav"}) {
        TLogCapture log;
        Engine().ExecCommand(QStringLiteral("media_load*clip*") + name);
        EXPECT_FALSE(media->IsOpen()) << name;
        EXPECT_TRUE(media->Player()->source().isEmpty()) << name;
        EXPECT_EQ(log.With("not played: not a regular file").size(), 1) << name;
    }
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    // A link to a clip plays the clip it stands for, and the player opens
    // the very file that was checked, whatever takes its name after.
    const auto inode = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    QFile::link(fx.Path("tone.wav"), fx.Path("alias.wav"));
    Engine().ExecCommand("media_load*clip*alias.wav");
    const QString played = media->Player()->source().toLocalFile();
    const auto checked = inode(fx.Path("tone.wav"));
    ASSERT_NE(checked, 0u);
    EXPECT_EQ(inode(played), checked);
    ASSERT_TRUE(QFile::rename(fx.Path("tone.wav"), fx.Path("moved.wav")));
    ASSERT_EQ(mkfifo(QFile::encodeName(fx.Path("tone.wav")).constData(), 0600), 0);
    EXPECT_EQ(inode(played), checked);
    EXPECT_TRUE(Running(media));
}

TEST_F(MediaTest, AClipThePlayerCannotDecodeIsClosedQuietly) {
    fx.WriteFile("bad.wav", QByteArray(4096, '\x5a'));
    TSkMedia* media = Clip("track_bar=bar\nload=bad.wav\n");
    ASSERT_NE(media, nullptr);
    Bar()->SetPosition(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !media->IsOpen(); }, kWait));
    EXPECT_FALSE(media->Timer()->isActive());
    EXPECT_EQ(Bar()->Position(), 0);
    EXPECT_TRUE(dialogs.Texts().isEmpty());

    // The control is as good as new.
    Engine().ExecCommand("media_load*clip*tone.wav");
    EXPECT_TRUE(Running(media));
}

// --- the engine and the display -------------------------------------------------------

TEST_F(MediaTest, NothingPlaysOnOrTicksOnceTheEngineIsFreed) {
    TSkMedia* media = Clip("track_bar=bar\nload=tone.wav\n");
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(Running(media));
    const QPointer<QMediaPlayer> player = media->Player();
    const QPointer<QTimer> timer = media->Timer();
    const QPointer<TVideoView> video = media->Display();
    engines.clear();
    EXPECT_TRUE(player.isNull());
    EXPECT_TRUE(timer.isNull());
    EXPECT_TRUE(video.isNull());
    // Whatever the freed clip had left waiting runs into nothing.
    EXPECT_EQ(ClipTicksWhile(2), 0);
}

TEST_F(MediaTest, AVideoClipOutlivesNeitherItsParentNorItsView) {
    fx.WriteFile("movie.avi", AviBytes(30));
    TSkMedia* media = Clip("load=movie.avi\n");
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return media->Display()->Frame().isValid(); }, kWait));
    // The view first, then the control with the parent that holds both;
    // the clip plays on for some frames with no view.
    delete media->Display();
    const qint64 at = media->Position();
    EXPECT_TRUE(QTest::qWaitFor([&] { return media->Position() >= at + 200; }, kWait));
    const QPointer<QMediaPlayer> player = media->Player();
    delete media->parentWidget();
    EXPECT_TRUE(player.isNull());
    // What the freed player had left waiting runs into nothing.
    EXPECT_EQ(ClipTicksWhile(1), 0);
}

TEST_F(MediaTest, VideoShowsOverTheParentOnlyWhileTheClipHasVideo) {
    fx.WriteFile("movie.avi", AviBytes(15));
    TSkMedia* media = Clip("track_bar=bar\nload=movie.avi\n");
    ASSERT_NE(media, nullptr);
    TVideoView* video = media->Display();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->parentWidget(), media->parentWidget());
    // The player learns of the video on a thread of its own and tells this one later.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return media->Player()->hasVideo() && !video->isHidden(); }, kWait));
    EXPECT_EQ(video->geometry(), media->parentWidget()->rect());
    // Behind the parent's own controls.
    EXPECT_EQ(media->parentWidget()->children().indexOf(video), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bar()->Position() > 0; }, kWait));
    // A frame of the clip fills the middle of the view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->Frame().isValid(); }, kWait));
    const QColor shown = video->grab().toImage().pixelColor(video->rect().center());
    EXPECT_NEAR(shown.red(), kFrameColour.red(), 25);
    EXPECT_NEAR(shown.green(), kFrameColour.green(), 25);
    EXPECT_NEAR(shown.blue(), kFrameColour.blue(), 25);

    Engine().ExecCommand("media_load*clip*tone.wav");
    EXPECT_FALSE(video->Frame().isValid());
    EXPECT_TRUE(video->isHidden());
    ASSERT_TRUE(Running(media));
    EXPECT_FALSE(media->Player()->hasVideo());
    EXPECT_TRUE(video->isHidden());
}

TEST_F(MediaTest, AClipOpenedBeforeTheLastOnesVideoWasToldShowsNoVideo) {
    fx.WriteFile("movie.avi", AviBytes(15));
    TSkMedia* media = Clip("track_bar=bar\nload=movie.avi\n");
    ASSERT_NE(media, nullptr);
    // The player's thread has found the video; the news of it is still on
    // its way to this thread when the next clip opens.
    QDeadlineTimer deadline(kWait);
    while (!media->Player()->hasVideo() && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_TRUE(media->Player()->hasVideo());
    Engine().ExecCommand("media_load*clip*tone.wav");
    ASSERT_TRUE(Running(media));
    EXPECT_FALSE(media->Player()->hasVideo());
    EXPECT_TRUE(media->Display()->isHidden());
}

TEST_F(MediaTest, AnchorPlacesTheVideo) {
    TSkMedia* media = Clip("anchor=10 20 30 40\n");
    ASSERT_NE(media, nullptr);
    const QRect parent = media->parentWidget()->rect();
    EXPECT_EQ(media->Display()->geometry(),
              QRect(QPoint(10, 20), QPoint(parent.width() - 30 - 1, parent.height() - 40 - 1)));
}

} // namespace
