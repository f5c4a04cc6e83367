#include "documents/html/HtmlTrial.h"

#include "platform/Dialogs.h"

#include <QByteArray>
#include <QThreadPool>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

THtmlTrialSettings& Settings() {
    static THtmlTrialSettings settings;
    return settings;
}

// The child answers every dialog at once: a box it showed would talk to the
// window system the window holds.
class TSilentDialogs : public TDialogs {
public:
    int MessageBox(const TMessageRequest&) override { return mrCancel; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool PrintDialog(TPrintRequest&) override { return false; }
    int RunModal(QWidget*, const std::function<int()>&) override { return mrCancel; }
};

void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

// The resident and shared pages a statm file gives; -1 each when it cannot
// be read.
struct TStatm {
    qint64 Resident = -1;
    qint64 Shared = -1;
};

TStatm ReadStatm(int statm) {
    char text[128];
    const ssize_t size = ::pread(statm, text, sizeof text - 1, 0);
    if (size <= 0) return {};
    text[size] = 0;
    long long total = 0, resident = 0, shared = 0;
    if (std::sscanf(text, "%lld %lld %lld", &total, &resident, &shared) != 3) return {};
    return {resident, shared};
}

// Pages of the process's memory that are its own (not a file's): what it
// allocated, and what it shares copy-on-write after a fork.
qint64 AnonymousPages(int statm) {
    const TStatm pages = ReadStatm(statm);
    return pages.Resident < 0 ? -1 : pages.Resident - pages.Shared;
}

// The child's memory at its start, and at its peak since: a peak between
// two looks of the parent is still seen.
qint64 ResidentBytes() {
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0) return -1;
    const TStatm pages = ReadStatm(statm);
    ::close(statm);
    return pages.Resident < 0 ? -1 : pages.Resident * ::sysconf(_SC_PAGESIZE);
}

qint64 PeakResidentBytes() {
    const int status = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (status < 0) return -1;
    char text[4096];
    const ssize_t size = ::read(status, text, sizeof text - 1);
    ::close(status);
    if (size <= 0) return -1;
    text[size] = 0;
    const char* line = std::strstr(text, "VmHWM:");
    long long kilobytes = 0;
    if (!line || std::sscanf(line, "VmHWM: %lld", &kilobytes) != 1) return -1;
    return kilobytes * 1024;
}

// What the child's end says.
constexpr int ChildThrew = 121;
constexpr int ChildOverMemory = 122;

double Milliseconds(const timespec& t) {
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double SinceMs(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Milliseconds(now) - Milliseconds(start);
}

[[noreturn]] void RunChild(const std::function<void()>& work, pid_t parent, int cpuMs,
                           qint64 memoryBytes) {
    // The child ends with the window, whatever becomes of the wait.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(120);
    // The kernel's own bound, a second past the parent's (it counts whole
    // seconds): the child ends even if nobody watches it.
    const rlim_t seconds = rlim_t(cpuMs / 1000 + 2);
    const rlimit cpu{seconds, seconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    // Threads the child starts (Qt's pool converting a large picture) take
    // no GLib main context: GLib's allocator lock may have been held by
    // another thread of the window at the fork, and would never be freed.
    ::setenv("QT_NO_GLIB", "1", 1);
    qInstallMessageHandler(&Silent);
    static TSilentDialogs silent;
    TDialogs::Install(&silent);
    const qint64 start = ResidentBytes();
    try {
        if (Settings().InChild) Settings().InChild();
        work();
    } catch (...) {
        ::_exit(ChildThrew);
    }
    const qint64 peak = PeakResidentBytes();
    if (start < 0 || peak < 0 || peak - start > memoryBytes) ::_exit(ChildOverMemory);
    // No exit(): no handler of the window's may run here, no buffer be flushed.
    ::_exit(0);
}

} // namespace

THtmlTrialSettings SetHtmlTrialSettings(THtmlTrialSettings settings) {
    std::swap(Settings(), settings);
    return settings;
}

const THtmlTrialSettings& HtmlTrialSettings() {
    return Settings();
}

namespace {

THtmlTrialResult RunOnce(const std::function<void()>& work) {
    const THtmlTrialSettings& settings = Settings();
    THtmlTrialResult result;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const int ownStatm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    const qint64 base = ownStatm >= 0 ? AnonymousPages(ownStatm) : -1;
    if (ownStatm >= 0) ::close(ownStatm);
    // The child holds the write end: it closes when the child ends, however
    // it ends, and wakes the wait at once.
    int ends[2];
    if (base < 0 || ::pipe2(ends, O_CLOEXEC) != 0) return result;
    // Qt converts and scales large pictures in the threads of its pool. A
    // thread of the pool is gone in the child while the pool still counts on
    // it: work handed to it never runs and the child waits for good. The
    // pool's threads end here once idle (new ones start at the next need);
    // threads that finished a picture for the window a moment ago may not
    // have told the pool yet. Only a pool kept busy past the wait leaves the
    // child to the wall clock.
    QThreadPool::globalInstance()->waitForDone(int(HtmlTrialLimits::PoolWait.count()));
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        RunChild(work, parent, int(settings.Cpu.count()), settings.MemoryBytes);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return result;
    }
    const QByteArray statmName = "/proc/" + QByteArray::number(child) + "/statm";
    const int statm = ::open(statmName.constData(), O_RDONLY | O_CLOEXEC);
    clockid_t clock{};
    const bool clocked = ::clock_getcpuclockid(child, &clock) == 0;

    THtmlTrialOutcome over = THtmlTrialOutcome::Passed;
    double progressCpu = -1, progressAt = 0;
    for (;;) {
        pollfd end{ends[0], POLLIN, 0};
        const int ready = ::poll(&end, 1, int(HtmlTrialLimits::Poll.count()));
        if (ready > 0) break; // the child is gone
        if (ready < 0 && errno != EINTR) break;
        timespec cpu{};
        if (clocked && clock_gettime(clock, &cpu) == 0) result.CpuMs = Milliseconds(cpu);
        if (statm >= 0) {
            const qint64 pages = AnonymousPages(statm);
            if (pages >= 0) result.Growth = (pages - base) * pageSize;
        }
        if (result.CpuMs > double(settings.Cpu.count()))
            over = THtmlTrialOutcome::OverCpu;
        else if (result.Growth > settings.MemoryBytes)
            over = THtmlTrialOutcome::OverMemory;
        else if (const double now = SinceMs(start); now > double(settings.Wall.count()))
            over = THtmlTrialOutcome::OverTime;
        else if (result.CpuMs > progressCpu) {
            progressCpu = result.CpuMs;
            progressAt = now;
        } else if (clocked && now - progressAt > double(HtmlTrialLimits::Stall.count())) {
            over = THtmlTrialOutcome::Stalled;
        }
        if (over != THtmlTrialOutcome::Passed) {
            ::kill(child, SIGKILL);
            break;
        }
    }
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.WallMs = SinceMs(start);
    result.Status = status;
    result.CpuMs = Milliseconds({usage.ru_utime.tv_sec, long(usage.ru_utime.tv_usec) * 1000}) +
                   Milliseconds({usage.ru_stime.tv_sec, long(usage.ru_stime.tv_usec) * 1000});
    if (statm >= 0) ::close(statm);
    ::close(ends[0]);
    if (over != THtmlTrialOutcome::Passed)
        result.Outcome = over;
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
        result.Outcome = THtmlTrialOutcome::OverCpu;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == ChildOverMemory)
        result.Outcome = THtmlTrialOutcome::OverMemory;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        result.Outcome = THtmlTrialOutcome::Passed;
    else
        result.Outcome = THtmlTrialOutcome::Failed;
    return result;
}

} // namespace

THtmlTrialResult RunHtmlTrial(const std::function<void()>& work) {
    // A lock another thread held at the fork stays held in the child for
    // good: a matter of the moment, not of the page (the sanitizers'
    // allocator takes no care of a fork). Another child, made at another
    // moment, is not held by it.
    THtmlTrialResult result;
    for (int attempt = 0; attempt < HtmlTrialLimits::StallAttempts; ++attempt) {
        result = RunOnce(work);
        if (result.Outcome != THtmlTrialOutcome::Stalled) break;
    }
    return result;
}
