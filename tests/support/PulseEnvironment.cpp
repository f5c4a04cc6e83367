#include "support/PulseEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <signal.h>

// Under LeakSanitizer: what the sound and media libraries of the system keep
// until the process ends is theirs, not ours. Linked in with the environment,
// so every program that plays sound has it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgstreamer-1.0.so\n"
           "leak:libgstbase-1.0.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libpulse.so\n"
           "leak:libpulsecommon\n";
}

void TPulseEnvironment::SetUp() {
    // The FFmpeg backend crashes without a sound device here.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    m_runtime = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_runtime->isValid());
    qputenv("XDG_RUNTIME_DIR", m_runtime->path().toUtf8());
    QProcess pulse;
    pulse.start("pulseaudio", {"-D", "--exit-idle-time=-1"});
    ASSERT_TRUE(pulse.waitForStarted(5000)) << "pulseaudio is not installed";
    ASSERT_TRUE(pulse.waitForFinished(20000));
    ASSERT_EQ(pulse.exitCode(), 0) << pulse.readAllStandardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Pid() > 0; }, 10000));
}

void TPulseEnvironment::TearDown() {
    const qint64 pid = Pid();
    if (pid <= 0) return;
    ::kill(pid_t(pid), SIGTERM);
    (void)QTest::qWaitFor([pid] { return ::kill(pid_t(pid), 0) != 0; }, 5000);
}

qint64 TPulseEnvironment::Pid() const {
    if (!m_runtime) return 0;
    QFile file(QDir(m_runtime->path()).filePath("pulse/pid"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return file.readAll().trimmed().toLongLong();
}
