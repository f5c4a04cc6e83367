#include "support/PulseEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>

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
    // A child of the test program rather than a daemon: the kernel ends it
    // with the program, so a test that crashes leaves no sound server behind.
    m_pulse = std::make_unique<QProcess>();
    m_pulse->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_pulse->start("pulseaudio", {"--daemonize=no", "--exit-idle-time=-1"});
    ASSERT_TRUE(m_pulse->waitForStarted(5000)) << "pulseaudio is not installed";
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Pid() > 0 || m_pulse->state() == QProcess::NotRunning; }, 10000));
    ASSERT_GT(Pid(), 0) << m_pulse->readAllStandardError().toStdString();
}

void TPulseEnvironment::TearDown() {
    if (!m_pulse) return;
    m_pulse->terminate();
    if (!m_pulse->waitForFinished(5000)) m_pulse->kill();
    m_pulse->waitForFinished(1000);
    m_pulse.reset();
}

qint64 TPulseEnvironment::Pid() const {
    if (!m_runtime) return 0;
    QFile file(QDir(m_runtime->path()).filePath("pulse/pid"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return file.readAll().trimmed().toLongLong();
}
