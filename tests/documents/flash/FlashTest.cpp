#include "support/StractFixture.h"

#include "support/LogCapture.h"
#include "support/MediaFiles.h"
#include "support/ThreadClock.h"
#include "support/Wait.h"

#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "controls/skTrackBar.h"
#include "documents/flash/skFlash.h"
#include "documents/flash/uFlashPlayer.h"
#include "documents/skDocuments.h"
#include "engine/skUseStract.h"
#include "platform/Registry.h"
#include "platform/System.h"

#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <ostream>

static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The Flash control and the player under it, over movies written here: the
// header, the timeline and its FSCommand calls, and the control as a
// structure file makes it.

namespace {

TMovieSpec CallingMovie() {
    TMovieSpec spec;
    spec.Calls = {{2, "FSCommand:new_game", ""},
                  {5, "fscommand:pr_test", "hello"},
                  {5, "http://example.org", "_blank"},
                  {19, "FSCommand:last", "x"}};
    return spec;
}

const QString kForm = QStringLiteral("[main]\ntype=form\n");

// A movie of one frame for each list, each holding a DoAction tag for each
// count, of that many FSCommand calls to the command named.
QByteArray ActionMovie(const QList<QList<int>>& frames, const QByteArray& command,
                       quint32 rate = 12 << 8) {
    QByteArray body = SwfRect({550, 400});
    PutU16(body, rate);
    PutU16(body, quint32(frames.size()));
    QByteArray call;
    call.append(char(0x83));
    const QByteArray payload = "FSCommand:" + command + '\0' + '\0';
    PutU16(call, quint32(payload.size()));
    call += payload;
    for (const QList<int>& tags : frames) {
        for (const int calls : tags) {
            const QByteArray actions = call.repeated(calls) + '\0';
            PutU16(body, (12 << 6) | 0x3F);
            PutU32(body, quint32(actions.size()));
            body += actions;
        }
        PutU16(body, 1 << 6);
    }
    PutU16(body, 0);
    QByteArray out = "FWS\x08";
    PutU32(out, quint32(8 + body.size()));
    return out + body;
}

} // namespace

// --- the movie --------------------------------------------------------------------------

TEST(FlashMovie, TheHeaderReadsTheSameFromAPlainAndADeflatedMovie) {
    const TMovieSpec spec = CallingMovie();
    for (const QByteArray& bytes : {Fws(spec), Cws(spec)}) {
        SCOPED_TRACE(bytes.left(3).toStdString());
        const TFlashMovie movie = ReadFlashMovie(bytes);
        EXPECT_EQ(movie.Compressed, bytes.startsWith("CWS"));
        EXPECT_EQ(movie.Version, 8);
        EXPECT_EQ(movie.FrameSize, QSize(550, 400));
        EXPECT_EQ(movie.Rate, 0x1880);
        EXPECT_DOUBLE_EQ(movie.FramesPerSecond(), 24.5);
        EXPECT_EQ(movie.FrameCount, 20);
        ASSERT_EQ(movie.Commands.size(), 3);
        EXPECT_EQ(movie.Commands[2].size(), 1);
        EXPECT_EQ(movie.Commands[2][0].Command, "new_game");
        EXPECT_EQ(movie.Commands[2][0].Args, "");
        // Only FSCommand calls count; the prefix in any case.
        ASSERT_EQ(movie.Commands[5].size(), 1);
        EXPECT_EQ(movie.Commands[5][0].Command, "pr_test");
        EXPECT_EQ(movie.Commands[5][0].Args, "hello");
    }
}

TEST(FlashMovie, CommandTextsAreUtf8FromVersion6AndTheCodePageBefore) {
    TMovieSpec spec;
    spec.Frames = 1;
    spec.Calls = {{0, "FSCommand:" + QString("привет").toUtf8(), ""}};
    EXPECT_EQ(ReadFlashMovie(Fws(spec)).Commands[0][0].Command, "привет");
    spec.Version = 5;
    spec.Calls = {{0, "FSCommand:\xEF\xF0\xE8", ""}};
    EXPECT_EQ(ReadFlashMovie(Fws(spec)).Commands[0][0].Command, "при");
}

TEST(FlashMovie, ARateOf0PlaysAt12FramesASecond) {
    TMovieSpec spec;
    spec.Rate = 0;
    TFlashPlayer player;
    player.LoadMovieBytes(Cws(spec));
    EXPECT_DOUBLE_EQ(player.Movie().FramesPerSecond(), 12.0);
    EXPECT_EQ(player.Interval(), 83);
    spec.Rate = 0x0A00;
    player.LoadMovieBytes(Fws(spec));
    EXPECT_EQ(player.Interval(), 100);
}

TEST(FlashMovie, EveryCutOfAMovieAndEveryDamageLoadsNoFrames) {
    const TMovieSpec spec = CallingMovie();
    for (const QByteArray& whole : {Fws(spec), Cws(spec)}) {
        ASSERT_EQ(ReadFlashMovie(whole).FrameCount, 20);
        for (qsizetype n = 0; n < whole.size(); ++n)
            EXPECT_EQ(ReadFlashMovie(whole.left(n)).FrameCount, 0)
                << whole.left(3).toStdString() << " cut at " << n;
    }

    QByteArray otherSignature = Fws(spec);
    otherSignature[0] = 'Z';
    // A tag whose long length runs beyond the movie.
    QByteArray tagBody = SwfRect({10, 10});
    PutU16(tagBody, 0x0C00);
    PutU16(tagBody, 2);
    PutU16(tagBody, (12 << 6) | 0x3F);
    PutU32(tagBody, 1000);
    tagBody += QByteArray(10, '\0');
    QByteArray tagPastTheEnd = "FWS\x08";
    PutU32(tagPastTheEnd, quint32(8 + tagBody.size()));
    tagPastTheEnd += tagBody;
    QByteArray claimsLessThanItsHeader = Fws(spec);
    claimsLessThanItsHeader[4] = 4;
    claimsLessThanItsHeader[5] = claimsLessThanItsHeader[6] = claimsLessThanItsHeader[7] = 0;
    QByteArray damagedStream = Cws(spec);
    damagedStream[12] = char(~damagedStream[12]);
    for (const QByteArray& bad : {otherSignature, tagPastTheEnd, claimsLessThanItsHeader,
                                  damagedStream, Cws(spec, 0xFFFFFFFFu), QByteArray("FWS")})
        EXPECT_EQ(ReadFlashMovie(bad).FrameCount, 0) << bad.toHex().left(40).toStdString();
}

TEST(FlashMovie, ADeflatedMovieIsReadNoFurtherThanItsDeclaredLength) {
    const TMovieSpec spec = CallingMovie();
    // Claiming less than its body holds: the tags cut off are not read, and
    // a tag cut in half makes the movie damaged.
    const quint32 headerAndCount = quint32(SwfRect(spec.Size).size() + 4);
    EXPECT_EQ(ReadFlashMovie(Cws(spec, 8 + headerAndCount)).FrameCount, 20);
    EXPECT_EQ(ReadFlashMovie(Cws(spec, 8 + headerAndCount + 1)).FrameCount, 0);
    // Trailing bytes past a plain movie's length are never part of it.
    EXPECT_EQ(ReadFlashMovie(Fws(spec) + QByteArray(7, '\xFF')).FrameCount, 20);
}

TEST(FlashMovie, AFrameKeepsItsFirst64CommandsAndAMovieIts4096TheRestCountedNotRead) {
    // Frame 0: one tag of 200,000 calls (4.8 MB); frame 1: two tags of 40;
    // frame 2: exactly the limit; then 100 frames of 64 each, past the
    // movie's limit.
    QList<QList<int>> frames = {{200000}, {40, 40}, {64}};
    for (int i = 0; i < 100; ++i)
        frames.append(QList<int>{64});
    const QByteArray bytes = ActionMovie(frames, "form_maxi");
    const TThreadClock clock;
    const TFlashMovie movie = ReadFlashMovie(bytes);
    EXPECT_LT(clock.Elapsed(), 1000.0);
    EXPECT_EQ(movie.FrameCount, frames.size());
    EXPECT_EQ(movie.Commands.value(0).size(), 64);
    EXPECT_EQ(movie.Commands.value(0).value(63).Command, "form_maxi");
    EXPECT_EQ(movie.Commands.value(1).size(), 64);
    EXPECT_EQ(movie.Commands.value(2).size(), 64);
    int kept = 0;
    for (const auto& commands : movie.Commands)
        kept += int(commands.size());
    EXPECT_EQ(kept, 4096);
    EXPECT_EQ(movie.DroppedCommands, 200000 + 80 + 101 * 64 - kept);
    // The harmless twin: a few calls, all kept.
    const TFlashMovie few = ReadFlashMovie(ActionMovie({{3}, {}, {2, 1}}, "pr_test"));
    EXPECT_EQ(few.Commands.value(0).size(), 3);
    EXPECT_EQ(few.Commands.value(2).size(), 3);
    EXPECT_EQ(few.DroppedCommands, 0);
}

// --- the timeline -----------------------------------------------------------------------

class FlashTimeline : public ::testing::Test {
protected:
    FlashTimeline() {
        QObject::connect(&player, &TFlashPlayer::FSCommand,
                         [this](const QString& c, const QString& a) { calls << c + u'|' + a; });
    }
    TFlashPlayer player;
    QStringList calls;
};

TEST_F(FlashTimeline, WithoutAMovieEveryCallDoesNothing) {
    for (const QByteArray& bytes : {QByteArray(), Fws(CallingMovie()).left(30)}) {
        player.LoadMovieBytes(bytes);
        player.Play();
        player.GotoFrame(5);
        player.Advance();
        EXPECT_FALSE(player.Playing());
        EXPECT_EQ(player.CurrentFrame(), 0);
        EXPECT_EQ(player.TotalFrames(), 0);
    }
    EXPECT_FALSE(player.LoadMovie("/nowhere/movie.swf"));
    // Never opened for reading: it would wait for a writer.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.swf");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(player.LoadMovie(fifo));
    EXPECT_FALSE(player.LoadMovie("/dev/zero"));
    player.Play();
    EXPECT_FALSE(player.Playing());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(FlashTimeline, FramesAreClampedAndEachFrameEnteredSendsItsCommands) {
    player.LoadMovieBytes(Fws(CallingMovie()));
    struct {
        int Asked, Reached;
    } cases[] = {{-7, 0}, {3, 3}, {19, 19}, {20, 19}, {100000, 19}};
    for (const auto& c : cases) {
        player.GotoFrame(c.Asked);
        EXPECT_EQ(player.CurrentFrame(), c.Reached) << c.Asked;
    }
    calls.clear();
    player.GotoFrame(1);
    player.Play();
    for (int i = 0; i < 4; ++i)
        player.Advance();
    EXPECT_EQ(player.CurrentFrame(), 5);
    EXPECT_EQ(calls, QStringList({"new_game|", "pr_test|hello"}));
}

TEST_F(FlashTimeline, AtTheLastFrameALoopingMovieStartsAgainAndAnotherStops) {
    player.LoadMovieBytes(Fws(CallingMovie()));
    player.GotoFrame(19);
    player.Play();
    player.Advance();
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(player.CurrentFrame(), 19);

    player.SetLoop(true);
    player.Play();
    player.Advance();
    EXPECT_TRUE(player.Playing());
    EXPECT_EQ(player.CurrentFrame(), 0);
    player.Advance();
    EXPECT_EQ(player.CurrentFrame(), 1);
}

// A looping movie of one frame of 64 calls at its fastest rate (256 frames a
// second) would send 16,000 commands a second for as long as it plays.
TEST_F(FlashTimeline, HoweverAMovieRepeatsItsFramesItSends64CallsASecond) {
    const TLogCapture log;
    player.LoadMovieBytes(ActionMovie({{64}}, "form_maxi", 0xFFFF), "fast.swf");
    player.SetLoop(true);
    player.Play();
    QTest::qWait(500);
    EXPECT_EQ(calls.size(), 64);
    EXPECT_EQ(log.With("past 64 a second not sent").size(), 1);
    // The harmless twin: a movie that sends one call a frame at 12 frames a
    // second sends each.
    calls.clear();
    player.SetLoop(false);
    player.LoadMovieBytes(ActionMovie({{1}, {1}, {1}}, "pr_test", 100 << 8));
    player.Play();
    ASSERT_TRUE(WaitUntil([&] { return !player.Playing(); }, 2000));
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(FlashTimeline, TheTimerPlaysAtTheMoviesRateAndAStopHoldsTheFrame) {
    TMovieSpec spec = CallingMovie();
    spec.Rate = 100 << 8;
    player.LoadMovieBytes(Cws(spec));
    player.Play();
    // A freshly loaded movie enters its first frame when it starts.
    EXPECT_EQ(player.CurrentFrame(), 0);
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame() >= 3; }, 2000));
    EXPECT_TRUE(calls.contains("new_game|"));
    player.Stop();
    const int held = player.CurrentFrame();
    QTest::qWait(50);
    EXPECT_EQ(player.CurrentFrame(), held);
}

// --- the control ------------------------------------------------------------------------

class FlashTest : public StractTest {
protected:
    FlashTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        fx.WriteFile("movies/intro.swf", Fws(CallingMovie()));
    }
    ~FlashTest() override {
        TRegistry registry;
        registry.DeleteKey(SkFlashText::ViewerKey);
    }

    // A bar, the movie tied to it with the keys given, and a child inside it.
    TSkFlash* Movie(const QString& keys = "load=movies\\intro.swf\n") {
        Build(kForm + "[bar]\ntype=track_bar\n[movie]\ntype=flash\ntrack_bar=bar\n" + keys +
              "[inside]\ntype=t_item\nmaster=movie\n");
        flash = qobject_cast<TSkFlash*>(Widget("movie"));
        bar = qobject_cast<TSkTrackBar*>(Widget("bar"));
        return flash;
    }

    // The user presses the bar, drags it to position and lets go.
    void DragBarTo(int position) {
        const QPoint at(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
        bar->SetPosition(position);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at);
    }

    TSkFlash* flash = nullptr;
    TSkTrackBar* bar = nullptr;
    TRecordingShell shell;
    TFakeSystem system;
};

TEST_F(FlashTest, TheSectionLoadsTheMoviePlaysFromFrame1AndHoldsItsChildren) {
    ASSERT_NE(Movie("loop=1\nload=movies\\intro.swf\n"), nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(flash->MovieName(), fx.Folder() + "movies/intro.swf");
    EXPECT_EQ(bar->maximum(), 20);
    EXPECT_EQ(flash->Player().CurrentFrame(), 1);
    EXPECT_TRUE(flash->Player().Playing());
    EXPECT_TRUE(flash->Player().Loop());
    EXPECT_TRUE(flash->PositionTimer().isActive());
    EXPECT_EQ(flash->PositionTimer().interval(), 600);
    EXPECT_EQ(Widget("inside")->parentWidget(), flash);
    EXPECT_EQ(GetFlash(Engine(), "MOVIE"), flash);
    EXPECT_TRUE(dialogs.Texts().isEmpty());

    flash->Player().GotoFrame(7);
    flash->TimerTick();
    EXPECT_EQ(bar->Position(), 7);
    // A disabled bar is left where it is.
    bar->setEnabled(false);
    flash->Player().GotoFrame(8);
    flash->TimerTick();
    EXPECT_EQ(bar->Position(), 7);
}

TEST_F(FlashTest, LoopIsOffUnlessTheKeySaysSo) {
    for (const QString& loop : {QString(), QString("loop=\n"), QString("loop=0\n")}) {
        engines.clear();
        ASSERT_NE(Movie(loop + "load=movies/intro.swf\n"), nullptr);
        EXPECT_FALSE(flash->Player().Loop()) << loop.toStdString();
    }
}

TEST_F(FlashTest, ReleasingTheBarJumpsToTheFrameBeforeItAndSaysWhichFrame) {
    ASSERT_NE(Movie(), nullptr);
    bar->resize(200, 24);
    hostCommands.clear();

    const QPoint at(100, 12);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(flash->Player().Playing());
    EXPECT_FALSE(flash->PositionTimer().isActive());
    bar->SetPosition(10);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(flash->Player().CurrentFrame(), 9);
    EXPECT_TRUE(flash->Player().Playing());
    EXPECT_TRUE(flash->PositionTimer().isActive());
    EXPECT_EQ(hostCommands, QStringList{"flash_track*9"});

    // At 0 it goes to the first frame rather than failing.
    hostCommands.clear();
    DragBarTo(0);
    EXPECT_EQ(flash->Player().CurrentFrame(), 0);
    EXPECT_EQ(hostCommands, QStringList{"flash_track*0"});
}

// The first frame of a movie holds 200,000 calls of form_maxi: the window
// shows at once, the frame sends its first 64 and the log says so once.
TEST_F(FlashTest, AFrameOfAHugeNumberOfCommandsSendsItsFirst64) {
    fx.WriteFile("movies/many.swf", ActionMovie({{200000}, {}}, "form_maxi"));
    fx.WriteFile("movies/few.swf", ActionMovie({{2, 1}, {}}, "pr_test"));
    ASSERT_NE(Movie(""), nullptr);
    for (const bool many : {true, false}) {
        SCOPED_TRACE(many);
        hostCommands.clear();
        TLogCapture log;
        const TThreadClock clock;
        Engine().ExecCommand(QStringLiteral("flash_load*movie*") +
                             fx.Path(many ? "movies/many.swf" : "movies/few.swf"));
        EXPECT_LT(clock.Elapsed(), 2000.0);
        EXPECT_TRUE(flash->Player().Playing());
        EXPECT_EQ(log.With("dropped").size(), many ? 1 : 0);
        if (many) {
            EXPECT_EQ(
                log.With("dropped").value(0),
                QString(
                    "Flash: \"%1\": 199936 frame commands past 64 a frame or 4096 a movie dropped")
                    .arg(fx.Path("movies/many.swf")));
        } else {
            EXPECT_EQ(hostCommands, QStringList({"pr_test", "pr_test", "pr_test"}));
        }
    }
}

TEST_F(FlashTest, AFrameCommandReachesTheHostAsACommandOfItsOwn) {
    ASSERT_NE(Movie(), nullptr);
    hostCommands.clear();
    flash->Player().Advance(); // frame 1 to 2
    EXPECT_EQ(hostCommands, QStringList{"new_game"});
    flash->Player().GotoFrame(5);
    EXPECT_EQ(hostCommands, QStringList({"new_game", "pr_test*hello"}));
}

// A movie whose first frame loads the movie again (once, or twice as "a//a")
// and then tells the host: each reload enters the first frame again, whose
// command must not run inside itself, or the work doubles at every level.
TEST_F(FlashTest, AFrameCommandThatReloadsItsOwnMovieRunsOnceNotNested) {
    for (const int reloads : {1, 2}) {
        SCOPED_TRACE(reloads);
        const QString self = fx.Path("movies/self.swf");
        // The frame's call is "flash_load" with "movie*FILE", then the rest.
        QString target = "movie*" + self;
        for (int i = 1; i < reloads; ++i)
            target += "//flash_load*movie*" + self;
        target += "//start_game";
        TMovieSpec spec;
        spec.Frames = 3;
        spec.Calls = {{0, "FSCommand:flash_load", target.toUtf8()}};
        fx.WriteFile("movies/self.swf", Fws(spec));
        engines.clear();
        ASSERT_NE(Movie(), nullptr);
        hostCommands.clear();
        Engine().ExecCommand("flash_load*movie*" + self);
        EXPECT_EQ(hostCommands, QStringList{"start_game"});
        EXPECT_EQ(flash->MovieName(), self);
        EXPECT_TRUE(flash->Player().Playing());
        // The next time the movie is loaded from outside, its frame runs again.
        hostCommands.clear();
        Engine().ExecCommand("flash_load*movie*" + self);
        EXPECT_EQ(hostCommands, QStringList{"start_game"});
    }
}

TEST_F(FlashTest, PauseStopsAndThenGoesOnFromTheFrameBefore) {
    ASSERT_NE(Movie(), nullptr);
    flash->Player().GotoFrame(6);
    Engine().ExecCommand("flash_pause*movie");
    EXPECT_FALSE(flash->Player().Playing());
    EXPECT_EQ(flash->Player().CurrentFrame(), 6);
    Engine().ExecCommand("flash_pause*movie");
    EXPECT_TRUE(flash->Player().Playing());
    EXPECT_EQ(flash->Player().CurrentFrame(), 5);

    // Stopped at frame 0, a pause goes on from frame 0.
    Engine().ExecCommand("flash_stop*movie");
    EXPECT_FALSE(flash->Player().Playing());
    EXPECT_EQ(flash->Player().CurrentFrame(), 0);
    EXPECT_TRUE(flash->PositionTimer().isActive());
    Engine().ExecCommand("flash_pause*movie");
    EXPECT_TRUE(flash->Player().Playing());
    EXPECT_EQ(flash->Player().CurrentFrame(), 0);

    Engine().ExecCommand("flash_stop*movie//flash_play*movie");
    EXPECT_TRUE(flash->Player().Playing());
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(FlashTest, LoadTakesAnotherMovieAndAMissingOneIsReportedAndChangesNothing) {
    ASSERT_NE(Movie(), nullptr);
    TMovieSpec other;
    other.Frames = 3;
    fx.WriteFile("movies/Other.SWF", Cws(other));

    Engine().ExecCommand("flash_load*movie*movies\\other.swf");
    EXPECT_EQ(flash->MovieName(), "movies\\other.swf");
    EXPECT_EQ(flash->Player().TotalFrames(), 3);
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_TRUE(flash->Player().Playing());

    Engine().ExecCommand("flash_load*movie*nowhere.swf//flash_stop*movie");
    EXPECT_EQ(dialogs.Texts(), QStringList{"Не найден файл nowhere.swf"});
    EXPECT_EQ(flash->MovieName(), "movies\\other.swf");
    EXPECT_EQ(flash->Player().TotalFrames(), 3);
    EXPECT_FALSE(flash->Player().Playing());

    // An empty name asks nothing.
    Engine().ExecCommand("flash_load*movie*");
    EXPECT_EQ(dialogs.Texts().size(), 1);
}

TEST_F(FlashTest, AMissingMovieInTheSectionIsReportedAndTheBuildGoesOn) {
    ASSERT_NE(Movie("load=gone.swf\n"), nullptr);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Не найден файл " + fx.Folder() + "gone.swf"});
    EXPECT_EQ(flash->Player().TotalFrames(), 0);
    EXPECT_FALSE(flash->PositionTimer().isActive());
    EXPECT_NE(Widget("inside"), nullptr);
}

TEST_F(FlashTest, TheViewerGetsTheMovieAndTheFrameAsTwoArguments) {
    fx.WriteFile("it's \"odd\".swf", Fws(CallingMovie()));
    ASSERT_NE(Movie("load=it's \"odd\".swf\n"), nullptr);
    flash->Player().GotoFrame(9);
    const QString file = fx.Folder() + "it's \"odd\".swf";

    // No viewer named: the desktop's handler.
    Engine().ExecCommand("flash_view*movie");
    EXPECT_EQ(shell.Opened, QStringList{file + "|"});
    EXPECT_TRUE(shell.Started.isEmpty());

    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(SkFlashText::ViewerKey, true));
        registry.WriteString(SkFlashText::ViewerValue, "/opt/flash viewer/view");
    }
    Engine().ExecCommand("flash_view*movie");
    ASSERT_EQ(shell.Started.size(), 1);
    EXPECT_EQ(shell.Started[0].Program, "/opt/flash viewer/view");
    EXPECT_EQ(shell.Started[0].Arguments, QStringList({file, "9"}));

    // From a CD-ROM nothing opens.
    system.Drives.insert(GetProgramFolder(), dtCdRom);
    Engine().ExecCommand("flash_view*movie");
    EXPECT_EQ(shell.Started.size(), 1);
    EXPECT_EQ(shell.Opened.size(), 1);
}

TEST_F(FlashTest, ACommandForAMissingMovieIsReportedAndTheRestGoesOn) {
    ASSERT_NE(Movie(), nullptr);
    ExpectEachReportsAMissingControl(
        {"flash_view", "flash_load", "flash_pause", "flash_play", "flash_stop"});
}

TEST_F(FlashTest, NothingTicksOnceTheControlIsGone) {
    TMovieSpec fast = CallingMovie();
    fast.Rate = 200 << 8;
    fx.WriteFile("fast.swf", Fws(fast));
    ASSERT_NE(Movie("loop=1\nload=fast.swf\n"), nullptr);
    flash->PositionTimer().setInterval(1);
    ASSERT_TRUE(WaitUntil([&] { return hostCommands.contains("pr_test*hello"); }, 2000));
    delete flash;
    hostCommands.clear();
    QTest::qWait(60);
    EXPECT_TRUE(hostCommands.isEmpty());
    EXPECT_EQ(GetFlash(Engine(), "movie"), nullptr);
    // No timer of the movie is left behind on the form.
    for (const QTimer* timer : form->findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive()) << timer->parent()->metaObject()->className();
}

TEST_F(FlashTest, AFrameCommandThatFreesTheControlEndsThePauseAndTheBarRelease) {
    TMovieSpec spec;
    spec.Frames = 10;
    // The host frees the movie for a new game, as a game's window may.
    spec.Calls = {{3, "FSCommand:new_game", ""}};
    fx.WriteFile("freeing.swf", Fws(spec));
    // Both step back to frame 3 from frame 4: a pause going on, the bar let go at 4.
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "pause" : "bar");
        engines.clear();
        ASSERT_NE(Movie("load=freeing.swf\n"), nullptr);
        Engine().OnAction = [this](RHelpAction& a) {
            if (a.Command == "new_game")
                delete GetFlash(Engine(), "movie");
            else
                hostCommands << a.Command;
        };
        bar->resize(200, 24);
        const QPointer<TSkFlash> alive = flash;
        flash->Player().Stop();
        flash->Player().GotoFrame(4);
        hostCommands.clear();
        if (pause)
            Engine().ExecCommand("flash_pause*movie");
        else
            DragBarTo(4);
        EXPECT_TRUE(alive.isNull());
        EXPECT_TRUE(hostCommands.isEmpty()) << hostCommands.join(", ").toStdString();
    }
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}
