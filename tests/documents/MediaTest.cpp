/*
 * Tests the engine's media control end to end: playback with a track bar following it, the
 * media_play, media_pause, media_stop and media_load commands, failing files, teardown with the
 * engine, and the video view's placement. A global gtest environment starts a private PulseAudio
 * daemon once, before the first test, and stops it after the last. The WAV and AVI clips are built
 * byte by byte from RIFF chunks, so the tests need no media files of their own. Each test builds a
 * form holding a bar and a clip through Clip, then polls the player's asynchronous state with
 * QTest::qWaitFor, never for longer than kWait.
 */
#include "support/StractFixture.h"

#include "controls/skControls.h"
#include "controls/skTrackBar.h"
#include "documents/skDocuments.h"
#include "documents/skMedia.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMediaPlayer>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <cmath>
#include <memory>

#include <signal.h>

// The media clip as the engine makes it: clips the tests write themselves
// play under a null sound sink of the test's own PulseAudio.

// Under LeakSanitizer: what the sound and media libraries of the system keep
// until the process ends is theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its name when the process starts and reads one leak:pattern
    // rule per line; a pattern matches any library name containing it, so libpulsecommon also
    // covers its versioned file names.
    return "leak:libgstreamer-1.0.so\n"
           "leak:libgstbase-1.0.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libpulse.so\n"
           "leak:libpulsecommon\n";
}

namespace {

// A PulseAudio of this test program alone: a private runtime folder, its
// null sink as the only output, stopped when the program ends.
class TPulseEnvironment : public ::testing::Environment {
public:
    // The order matters: the backend and the runtime folder must be in the environment before the
    // daemon starts and before any QMediaPlayer exists, so that player and daemon find each other
    // there.
    void SetUp() override {
        // The FFmpeg backend crashes without a sound device here.
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
        // Held in a unique_ptr so the folder lasts until TearDown and is deleted together with the
        // environment.
        m_runtime = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_runtime->isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime->path().toUtf8());
        QProcess pulse;
        // With -D the launched process forks the daemon and exits, so waitForFinished waits only
        // for the launcher; an idle time of -1 keeps the daemon alive while no client is
        // connected, as between tests.
        pulse.start("pulseaudio", {"-D", "--exit-idle-time=-1"});
        ASSERT_TRUE(pulse.waitForStarted(5000)) << "pulseaudio is not installed";
        ASSERT_TRUE(pulse.waitForFinished(20000));
        ASSERT_EQ(pulse.exitCode(), 0) << pulse.readAllStandardError().toStdString();
        // The launcher can exit before the daemon has written its pid file, so this polls for up
        // to 10 s until a positive pid can be read.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Pid() > 0; }, 10000));
    }

    // With no readable pid there is nothing to stop; otherwise SIGTERM is sent, and kill with
    // signal 0 fails once the process has gone, which the wait polls for without checking the
    // result.
    void TearDown() override {
        const qint64 pid = Pid();
        if (pid <= 0) return;
        ::kill(pid_t(pid), SIGTERM);
        (void)QTest::qWaitFor([pid] { return ::kill(pid_t(pid), 0) != 0; }, 5000);
    }

private:
    // Returns 0 when pulse/pid cannot be opened or does not hold a number, since toLongLong yields
    // 0 on failure.
    qint64 Pid() const {
        QFile file(QDir(m_runtime->path()).filePath("pulse/pid"));
        if (!file.open(QIODevice::ReadOnly)) return 0;
        return file.readAll().trimmed().toLongLong();
    }

    std::unique_ptr<QTemporaryDir> m_runtime;
};

// AddGlobalTestEnvironment takes ownership and must run during static initialisation, before the
// tests start; the pointer is kept only so that the call has a place at namespace scope.
[[maybe_unused]] ::testing::Environment* const g_pulse =
    ::testing::AddGlobalTestEnvironment(new TPulseEnvironment);

const QString kForm = QStringLiteral("[main]\ntype=form\n");
// The bar is 200 wide at the origin, so the presses at x=190 land near its right end.
const QString kBar = QStringLiteral("[bar]\ntype=track_bar\nleft=0\ntop=0\nwidth=200\n");
constexpr int kWait = 10000; // ms: no step of a test waits longer

// Writes the lowest bytes of value, least significant first: 8000 with four bytes gives 0x40 0x1F
// 0x00 0x00.
void PutLE(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The chunk is a four-character id, the body's size as 32 bits little-endian, then the body, with
// one pad byte after an odd body that the size leaves out: a 3-byte body takes 4+4+3+1 = 12 bytes.
QByteArray Chunk(const char* id, const QByteArray& body) {
    QByteArray out(id, 4);
    PutLE(out, quint32(body.size()), 4);
    out += body;
    if (body.size() % 2) out.append('\0');
    return out;
}

// The LIST size covers the four-character type as well as the body.
QByteArray List(const char* type, const QByteArray& body) {
    return Chunk("LIST", QByteArray(type, 4) + body);
}

// A mono 16-bit tone of that length.
QByteArray WavBytes(int ms) {
    // At 8000 Hz a 2000 ms tone has 16000 samples, i.e. 32000 data bytes; the byte rate is rate*2
    // and the block align is 2 because each mono sample takes two bytes.
    const int rate = 8000;
    const int samples = rate * ms / 1000;
    QByteArray fmt;
    PutLE(fmt, 1, 2); // PCM
    PutLE(fmt, 1, 2); // mono
    PutLE(fmt, rate, 4);
    PutLE(fmt, rate * 2, 4);
    PutLE(fmt, 2, 2);
    PutLE(fmt, 16, 2);
    QByteArray data;
    for (int i = 0; i < samples; ++i)
        PutLE(data, quint16(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate))), 2);
    // A RIFF body begins with its form type, here WAVE, before its sub-chunks.
    return Chunk("RIFF", "WAVE" + Chunk("fmt ", fmt) + Chunk("data", data));
}

const QColor kFrameColour(200, 180, 60);

// An AVI of JPEG frames (MJPEG) at 10 frames a second, all of one colour.
QByteArray AviBytes(int frames, int width = 32, int height = 24) {
    // The frame is encoded once and repeated, so every frame of the clip is the same JPEG.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kFrameColour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    const QList<QByteArray> jpegs(frames, buffer.data());
    QByteArray avih;
    // Main AVI header: 100000 µs per frame gives 10 frames a second, flag 0x10 marks that an index
    // is present, then the frame count, one stream, the frame size and four reserved words.
    for (quint32 v : {100000u, 0u, 0u, 0x10u, quint32(frames), 0u, 1u, 0u, quint32(width),
                      quint32(height), 0u, 0u, 0u, 0u})
        PutLE(avih, v, 4);
    QByteArray strh("vidsMJPG", 8);
    // Stream header after vids and MJPG: flags, priority with language, initial frames, scale 1
    // and rate 10 (10/1 frames a second), start, length in frames, buffer size, quality 0xFFFFFFFF
    // for the default, sample size, then the frame rectangle as four 16-bit values.
    for (quint32 v : {0u, 0u, 0u, 1u, 10u, 0u, quint32(frames), 0u, 0xFFFFFFFFu, 0u})
        PutLE(strh, v, 4);
    for (int v : {0, 0, width, height})
        PutLE(strh, quint32(v), 2);
    // A 40-byte bitmap info header: width and height, one plane, 24 bits, MJPG compression, an
    // image size of width*height*3, and four zero fields.
    QByteArray strf;
    for (quint32 v : {40u, quint32(width), quint32(height)})
        PutLE(strf, v, 4);
    PutLE(strf, 1, 2);
    PutLE(strf, 24, 2);
    strf += "MJPG";
    for (quint32 v : {quint32(width * height * 3), 0u, 0u, 0u, 0u})
        PutLE(strf, v, 4);
    QByteArray movi, idx;
    for (const QByteArray& jpeg : jpegs) {
        idx += "00dc";
        PutLE(idx, 0x10, 4);                     // a key frame
        // The first frame's offset is 4, since movi counts from its own type word; each following
        // one adds 8 header bytes and the padded size of the frame before it.
        PutLE(idx, quint32(movi.size() + 4), 4); // from the "movi" type
        PutLE(idx, quint32(jpeg.size()), 4);
        movi += Chunk("00dc", jpeg);
    }
    const QByteArray header =
        List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
    // The header list comes before the frames, and the idx1 index comes last.
    return Chunk("RIFF", "AVI " + header + List("movi", movi) + Chunk("idx1", idx));
}

class MediaTest : public StractTest {
protected:
    MediaTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        fx.WriteFile("tone.wav", WavBytes(2000));
    }

    // The clip "clip" with its keys, after the bar "bar".
    TSkMedia* Clip(const QString& keys) {
        // qobject_cast gives null when the widget named clip is not a TSkMedia, which the tests'
        // ASSERT_NE catches.
        Build(kForm + kBar + "[clip]\ntype=media\n" + keys);
        return qobject_cast<TSkMedia*>(Widget("clip"));
    }
    TSkTrackBar* Bar() { return qobject_cast<TSkTrackBar*>(Widget("bar")); }

    static bool Playing(TSkMedia* media) {
        return media->Player()->playbackState() == QMediaPlayer::PlayingState;
    }
    // Playing and past its first moments.
    static bool Running(TSkMedia* media) {
        // A playing state alone may come before any position is reported, so this also waits until
        // more than 100 ms of the clip has been played.
        return QTest::qWaitFor([media] { return Playing(media) && media->Position() > 100; },
                               kWait);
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

    // The clip's length arrives asynchronously after the load, so the bar's maximum stays at 0
    // until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, kWait));
    EXPECT_EQ(bar->maximum(), media->Length());
    EXPECT_NEAR(bar->maximum(), 2000, 50);
    // The timer puts the bar on the clip's position while it plays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->Position() > 0; }, kWait));
    const int early = bar->Position();
    // Two readings show that the timer keeps moving the bar, not that it was set only once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->Position() > early; }, kWait));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return media->Player()->mediaStatus() == QMediaPlayer::EndOfMedia; }, kWait));
    // A sound clip has no video, so the display stays hidden within the form.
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

    // SetPosition moves the bar as a drag would between press and release, so the release must
    // report 1000.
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
    // Nothing is loaded here, yet the press below must still stop the timer while sending no
    // command.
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
    // Two timer intervals give a still-running timer at least one tick in which it could move the
    // bar.
    QTest::qWait(2 * TSkMedia::TimerInterval);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(MediaTest, StopWithoutAClipStopsTheTimerAndZeroesTheBar) {
    TSkMedia* media = Clip("track_bar=bar\n");
    ASSERT_NE(media, nullptr);
    // A non-zero start makes the zeroing done by stop visible.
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

    // The part after // reaches the host even though the control is missing.
    Engine().ExecCommand("media_play*nothing//host");
    EXPECT_EQ(dialogs.Texts(),
              QStringList{"struct_main.txt\r\nGetComponent. Не найден контрол: nothing"});
    EXPECT_EQ(hostCommands, QStringList{"host"});
}

// --- failures ---------------------------------------------------------------------------

TEST_F(MediaTest, AMissingClipEndsTheBuildAndTheCommand) {
    EXPECT_THROW(Clip("load=nowhere.wav\n"), EFOpenError);

    // After the failed build a fresh form and no engines let Clip build again from the start.
    form = std::make_unique<TSkForm>();
    engines.clear();
    TSkMedia* media = Clip("track_bar=bar\nload=tone.wav\n");
    ASSERT_NE(media, nullptr);
    EXPECT_THROW(Engine().ExecCommand("media_load*clip*nowhere.wav//host"), EFOpenError);
    EXPECT_TRUE(hostCommands.isEmpty());
    // The clip before it was closed first.
    EXPECT_FALSE(media->IsOpen());
}

TEST_F(MediaTest, AClipThePlayerCannotDecodeIsClosedQuietly) {
    // 4096 bytes of one value with no RIFF header, which the player fails to decode.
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
    // A QPointer turns null when its object is destroyed, which shows that clearing the engines
    // deleted the player, the timer and the view.
    const QPointer<QMediaPlayer> player = media->Player();
    const QPointer<QTimer> timer = media->Timer();
    const QPointer<TVideoView> video = media->Display();
    engines.clear();
    EXPECT_TRUE(player.isNull());
    EXPECT_TRUE(timer.isNull());
    EXPECT_TRUE(video.isNull());
    // Any surviving timer or player callback would fire during this wait.
    QTest::qWait(2 * TSkMedia::TimerInterval);
}

TEST_F(MediaTest, AVideoClipOutlivesNeitherItsParentNorItsView) {
    fx.WriteFile("movie.avi", AviBytes(30));
    TSkMedia* media = Clip("load=movie.avi\n");
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return media->Display()->Frame().isValid(); }, kWait));
    // The view first, then the control with the parent that holds both.
    delete media->Display();
    // The wait lets frames still queued for the deleted view arrive before the parent goes.
    QTest::qWait(200);
    const QPointer<QMediaPlayer> player = media->Player();
    delete media->parentWidget();
    EXPECT_TRUE(player.isNull());
    QTest::qWait(200);
}

TEST_F(MediaTest, VideoShowsOverTheParentOnlyWhileTheClipHasVideo) {
    fx.WriteFile("movie.avi", AviBytes(15));
    TSkMedia* media = Clip("track_bar=bar\nload=movie.avi\n");
    ASSERT_NE(media, nullptr);
    TVideoView* video = media->Display();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->parentWidget(), media->parentWidget());
    ASSERT_TRUE(QTest::qWaitFor([&] { return media->Player()->hasVideo(); }, kWait));
    EXPECT_FALSE(video->isHidden());
    // The video covers the whole of its parent.
    EXPECT_EQ(video->geometry(), media->parentWidget()->rect());
    // Behind the parent's own controls.
    EXPECT_EQ(media->parentWidget()->children().indexOf(video), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bar()->Position() > 0; }, kWait));
    // A frame of the clip fills the middle of the view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->Frame().isValid(); }, kWait));
    // JPEG coding and scaling shift colours slightly, so each channel may differ by up to 25.
    const QColor shown = video->grab().toImage().pixelColor(video->rect().center());
    EXPECT_NEAR(shown.red(), kFrameColour.red(), 25);
    EXPECT_NEAR(shown.green(), kFrameColour.green(), 25);
    EXPECT_NEAR(shown.blue(), kFrameColour.blue(), 25);

    // Loading a sound clip clears the frame and hides the view at once, and it stays hidden while
    // that clip plays.
    Engine().ExecCommand("media_load*clip*tone.wav");
    EXPECT_FALSE(video->Frame().isValid());
    EXPECT_TRUE(video->isHidden());
    ASSERT_TRUE(Running(media));
    EXPECT_FALSE(media->Player()->hasVideo());
    EXPECT_TRUE(video->isHidden());
}

TEST_F(MediaTest, AnchorPlacesTheVideo) {
    TSkMedia* media = Clip("anchor=10 20 30 40\n");
    ASSERT_NE(media, nullptr);
    const QRect parent = media->parentWidget()->rect();
    // The four numbers are the left and top offsets and the right and bottom margins; QRect's
    // bottom-right corner is inclusive, hence -1: a 640 by 480 parent gives (10,20) to (609,439).
    EXPECT_EQ(media->Display()->geometry(),
              QRect(QPoint(10, 20), QPoint(parent.width() - 30 - 1, parent.height() - 40 - 1)));
}

} // namespace
