// The programs as they are laid out in dist/: what they map at start, and
// the media module they open only when a structure makes a clip. Each case
// starts a real program and lets it end at its first paint.

#include "support/ArchiveFixture.h"
#include "support/PulseEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] ::testing::Environment* const g_pulse =
    ::testing::AddGlobalTestEnvironment(new TPulseEnvironment);

const QString kDist = QStringLiteral(VELMORA_DIST);
const QString kModule = QStringLiteral("libvelmora_media.so");
const QStringList kPrograms = {"run", "vorn_1/vorn_1", "vorn_2/vorn_2", "vorn_3/vorn_3",
                               "vorn_4/vorn_4"};

struct TRun {
    bool Finished = false;
    int ExitCode = -1;
    QString Out, Err;
};

TRun Start(const QString& program, const QStringList& env, const QStringList& arguments = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& pair : env)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TRun run;
    run.Finished = process.waitForFinished(30000);
    if (!run.Finished) process.kill();
    process.waitForFinished();
    run.ExitCode = process.exitCode();
    run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST(ProgramStartTest, NoProgramNeedsQtMultimediaToStart) {
    for (const QString& program : kPrograms) {
        SCOPED_TRACE(program.toStdString());
        // The dynamic loader lists what the program needs, and ends it.
        const TRun run = Start(kDist + u'/' + program, {"LD_TRACE_LOADED_OBJECTS=1"});
        ASSERT_TRUE(run.Finished);
        EXPECT_TRUE(run.Out.contains("libQt6Widgets")) << run.Out.toStdString();
        EXPECT_FALSE(run.Out.contains("libQt6Multimedia")) << run.Out.toStdString();
        EXPECT_FALSE(run.Out.contains("libpulse")) << run.Out.toStdString();
        EXPECT_TRUE(QFile::exists(QFileInfo(kDist + u'/' + program).path() + u'/' + kModule));
    }
}

// The launcher copied into a folder of its own with a structure of the case,
// with or without the module beside it.
TEST(ProgramStartTest, QtMultimediaIsMappedOnlyWhenAStructureMakesAClipAndTheModuleIsThere) {
    const struct {
        const char* Name;
        const char* Clip; // the clip's section, or nothing
        bool Module;
        bool Mapped;
        bool Logged;
    } cases[] = {
        {"no clip", "", true, false, false},
        {"a clip", "[clip]\ntype=media\n", true, true, false},
        {"a clip, no module", "[clip]\ntype=media\n", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TArchiveFixture fx;
        const QString program = fx.Path("run");
        ASSERT_TRUE(QFile::copy(kDist + "/run", program));
        if (c.Module) {
            ASSERT_TRUE(QFile::copy(kDist + u'/' + kModule, fx.Path(kModule)));
        }
        fx.WriteArchive(
            {TextEntry("struct_main.txt",
                       QStringLiteral("[main]\ntype=form\nwidth=300\nheight=200\n") +
                           QLatin1String(c.Clip) + "[after]\ntype=label\ncaption=Дальше\n")});

        const TRun run = Start(program, {"VELMORA_FIRST_PAINT=1", "LD_DEBUG=files"});
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.startsWith("first_paint ")) << run.Out.toStdString();
        EXPECT_EQ(run.Err.contains("file=libQt6Multimedia.so"), c.Mapped);
        EXPECT_EQ(run.Err.contains("cannot open the clip module"), c.Logged)
            << run.Err.toStdString();
        // A window without pictures opens no image plugin (the engine's own
        // cursors are PNG, which Qt reads itself).
        EXPECT_FALSE(run.Err.contains("/imageformats/"));
    }
}

} // namespace

// Qt's own options on the command line would load a platform plugin from
// any folder: the programs take no command line at all, and start as usual.
TEST(ProgramStartTest, NoProgramTakesQtOptionsFromItsCommandLine) {
    TArchiveFixture fx;
    fx.WriteFile("evil/libqevil.so", "not a library");
    for (const QString& program : kPrograms) {
        SCOPED_TRACE(program.toStdString());
        const TRun run = Start(kDist + u'/' + program, {"VELMORA_FIRST_PAINT=1"},
                               {"-platformpluginpath", fx.Path("evil"), "-platform", "evil"});
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.startsWith("first_paint ")) << run.Out.toStdString();
    }
}
