// velmora_trial: the helper that tries pages from outside the program for
// the window (documents/html/HtmlTrial.h). It sets Qt up offscreen while it
// has one thread only, then serves the window's requests on descriptor 3:
// each page is laid out and painted in a child made by fork, under limits
// the kernel keeps, and the verdict goes back. The helper itself runs no
// page and starts no thread, so every child is a clean copy of it.

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "documents/html/HtmlTrial.h"
#include "documents/html/uHTMLEx.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFontDatabase>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace HtmlTrialWire;

// No box of a child may reach a window system.
class TSilentDialogs : public TDialogs {
public:
    int MessageBox(const TMessageRequest&) override { return mrCancel; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool PrintDialog(TPrintRequest&) override { return false; }
    int RunModal(QWidget*, const std::function<int()>&) override { return mrCancel; }
};

void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// What the child's end says.
constexpr int ChildThrew = 121;
constexpr int ChildOverMemory = 122;
constexpr int ChildActFailed = 123;

// Resident and shared pages of a statm file; -1 each when it cannot be read.
struct TStatm {
    qint64 Size = -1;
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
    return {total, resident, shared};
}

TStatm OwnStatm() {
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0) return {};
    const TStatm pages = ReadStatm(statm);
    ::close(statm);
    return pages;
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

int ThreadCount() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(tasks);
    return count;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// What the child is allowed: for its layout once Qt has read the page, and
// on top of it what its pictures earn as they decode. The kernel's SIGPROF
// comes to OnCpuLimit, which grants what the pictures earned since, or ends
// the child.
struct TAllowance {
    const THtmlEx* View = nullptr;
    double CpuPerMegapixel = 0;
    int End = -1;
    qint64 Layout = 0;
    qint64 Granted = 0;
};
TAllowance Allowance;

void ArmCpuTimer(qint64 ms) {
    const itimerval cpu{{0, 0}, {time_t(ms / 1000), suseconds_t(ms % 1000) * 1000}};
    ::setitimer(ITIMER_PROF, &cpu, nullptr);
}

void Tell(qint64 allowed) {
    const ssize_t written = ::write(Allowance.End, &allowed, sizeof allowed);
    (void)written;
}

void OnCpuLimit(int) {
    const qint64 earned =
        qint64(double(Allowance.View->PicturePixels()) / 1e6 * Allowance.CpuPerMegapixel);
    if (earned > Allowance.Granted) {
        const qint64 more = earned - Allowance.Granted;
        Allowance.Granted = earned;
        ArmCpuTimer(more);
        Tell(Allowance.Layout + Allowance.Granted);
        return;
    }
    ::signal(SIGPROF, SIG_DFL);
    ::raise(SIGPROF);
}

void AllowForContent(const TTry& request, const QTextDocument& document) {
    const double blocks = document.blockCount();
    const double text = std::max(0.0, double(document.characterCount()) - blocks);
    Allowance.Layout = LayoutAllowanceMs(request, text, blocks);
    const qint64 left = Allowance.Layout + Allowance.Granted - qint64(ProcessCpuMs());
    if (left <= 0) {
        OnCpuLimit(SIGPROF);
    } else {
        ArmCpuTimer(left);
    }
    Tell(Allowance.Layout + Allowance.Granted);
}

[[noreturn]] void RunChild(THtmlEx& view, const TTry& request, pid_t helper, int end) {
    // The child ends with the helper, whatever becomes of it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != helper) ::_exit(120);
    // The kernel tells the child when its processor time is spent, to the
    // millisecond; RLIMIT_CPU, in whole seconds, stands behind whatever the
    // child does with that.
    Allowance.View = &view;
    Allowance.CpuPerMegapixel = request.CpuPerMegapixel;
    Allowance.End = end;
    Allowance.Layout = request.CpuMs;
    ::signal(SIGPROF, &OnCpuLimit);
    ArmCpuTimer(request.CpuMs);
    const qint64 most = request.CpuMostMs + qint64(request.CpuPerMegapixel *
                                                   double(HtmlLimits::MaxPagePicturePixels) / 1e6);
    const rlim_t seconds = rlim_t(most / 1000 + 2);
    const rlimit cpuLimit{seconds, RLIM_INFINITY};
    ::setrlimit(RLIMIT_CPU, &cpuLimit);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // Address space past the allowance and a margin for mappings fails to
    // allocate; the sanitizers reserve terabytes of it up front.
    if (!Sanitized) {
        const TStatm now = OwnStatm();
        if (now.Size > 0) {
            const rlim_t space = rlim_t(now.Size * pageSize + request.MemoryBytes + (256LL << 20));
            const rlimit as{space, space};
            ::setrlimit(RLIMIT_AS, &as);
        }
    }
    switch (request.ChildAct) {
    case THtmlTrialChildAct::Fail:
        ::_exit(ChildActFailed);
    case THtmlTrialChildAct::Sleep: {
        const timespec wait{time_t(request.ChildActMs / 1000),
                            long(request.ChildActMs % 1000) * 1000000};
        ::nanosleep(&wait, nullptr);
        break;
    }
    case THtmlTrialChildAct::EndHelper:
        ::kill(helper, SIGKILL);
        ::_exit(ChildActFailed);
    case THtmlTrialChildAct::Hang:
        for (;;)
            ::pause();
    case THtmlTrialChildAct::Spin:
        for (;;)
            asm volatile("" ::: "memory");
    case THtmlTrialChildAct::None:
        break;
    }
    const qint64 start = OwnStatm().Resident * pageSize;
    try {
        OverrideProgramFolder(request.Page.ProgramFolder);
        if (request.Page.PackFile.isEmpty())
            ClosePack();
        else if (request.Page.PackFile != DatPack.FileName)
            OpenPack(request.Page.PackFile);
        view.LayOutForTrial(request.Page, [&](const QTextDocument& document) {
            AllowForContent(request, document);
        });
    } catch (...) {
        ::_exit(ChildThrew);
    }
    const qint64 peak = PeakResidentBytes();
    if (start < 0 || peak < 0 || peak - start > request.MemoryBytes) ::_exit(ChildOverMemory);
    // No exit(): nothing of Qt's is torn down, no buffer flushed.
    ::_exit(0);
}

struct TChild {
    quint32 Id = 0;
    pid_t Pid = 0;
    int End = -1; // closes when the child ends, however it ends
    int Statm = -1;
    clockid_t Clock{};
    bool Clocked = false;
    qint64 Base = 0; // the helper's own pages at the fork
    qint64 MemoryBytes = 0;
    double CpuMs = 0;
    qint64 CpuLimitMs = 0;
    qint64 Growth = 0;
    bool Ended = false;
    bool Cancelled = false;
    THtmlTrialOutcome Over = THtmlTrialOutcome::Passed;
};

class TServer {
public:
    explicit TServer(THtmlEx& view) : m_view(view) {}

    int Run() {
        m_reader.OnTry = [this](const TTry& request) { Start(request); };
        m_reader.OnCancel = [this](quint32 id) {
            for (TChild& child : m_children)
                if (child.Id == id && !child.Cancelled) {
                    child.Cancelled = true;
                    ::kill(child.Pid, SIGKILL);
                }
        };
        for (;;) {
            std::vector<pollfd> fds{{HelperSocket, POLLIN, 0}};
            // Children the socket's requests start below are looked at next time.
            const size_t watched = m_children.size();
            for (const TChild& child : m_children)
                fds.push_back({child.Ended ? -1 : child.End, POLLIN, 0});
            const int ready = ::poll(fds.data(), nfds_t(fds.size()), m_children.empty() ? -1 : 5);
            if (ready < 0 && errno != EINTR) return 1;
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                char bytes[65536];
                const ssize_t n = ::read(HelperSocket, bytes, sizeof bytes);
                if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                    // The window is gone: so are the pages.
                    for (const TChild& child : m_children)
                        ::kill(child.Pid, SIGKILL);
                    return 0;
                }
                if (n > 0) {
                    m_buffer.append(bytes, n);
                    if (!m_reader.Take(m_buffer)) return 2;
                }
            }
            for (size_t i = 0; i < watched; ++i)
                if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) Hear(m_children[i]);
            Watch();
        }
    }

private:
    void Start(const TTry& request) {
        TChild child;
        child.Id = request.Id;
        child.MemoryBytes = request.MemoryBytes;
        child.CpuLimitMs = request.CpuMs;
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            Send(child, THtmlTrialOutcome::Failed, 0);
            return;
        }
        const TStatm own = OwnStatm();
        child.Base = own.Resident - own.Shared;
        const pid_t helper = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            ::close(HelperSocket);
            RunChild(m_view, request, helper, ends[1]);
        }
        ::close(ends[1]);
        if (pid < 0) {
            ::close(ends[0]);
            Send(child, THtmlTrialOutcome::Failed, 0);
            return;
        }
        child.Pid = pid;
        child.End = ends[0];
        const QByteArray statm = "/proc/" + QByteArray::number(pid) + "/statm";
        child.Statm = ::open(statm.constData(), O_RDONLY | O_CLOEXEC);
        child.Clocked = ::clock_getcpuclockid(pid, &child.Clock) == 0;
        m_children.push_back(child);
    }

    // The child's allowance with its blocks, or its end.
    static void Hear(TChild& child) {
        qint64 allowed = 0;
        const ssize_t n = ::read(child.End, &allowed, sizeof allowed);
        if (n == ssize_t(sizeof allowed))
            child.CpuLimitMs = allowed;
        else if (n <= 0 && !(n < 0 && (errno == EINTR || errno == EAGAIN)))
            child.Ended = true;
    }

    // Looks at every child's time and memory, and reaps those that ended;
    // never waits for one.
    void Watch() {
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        for (size_t i = 0; i < m_children.size();) {
            TChild& child = m_children[i];
            timespec cpu{};
            if (child.Clocked && clock_gettime(child.Clock, &cpu) == 0)
                child.CpuMs = double(cpu.tv_sec) * 1000.0 + double(cpu.tv_nsec) / 1e6;
            if (child.Statm >= 0) {
                const TStatm pages = ReadStatm(child.Statm);
                if (pages.Resident >= 0)
                    child.Growth = (pages.Resident - pages.Shared - child.Base) * pageSize;
            }
            if (child.Over == THtmlTrialOutcome::Passed && !child.Cancelled &&
                child.Growth > child.MemoryBytes) {
                child.Over = THtmlTrialOutcome::OverMemory;
                ::kill(child.Pid, SIGKILL);
            }
            int status = 0;
            rusage usage{};
            if (::wait4(child.Pid, &status, WNOHANG, &usage) != child.Pid) {
                ++i;
                continue;
            }
            child.CpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
            if (!child.Cancelled) Send(child, Outcome(child, status), status);
            if (child.Statm >= 0) ::close(child.Statm);
            ::close(child.End);
            m_children.erase(m_children.begin() + qsizetype(i));
        }
    }

    static THtmlTrialOutcome Outcome(const TChild& child, int status) {
        if (child.Over != THtmlTrialOutcome::Passed) return child.Over;
        if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGPROF || WTERMSIG(status) == SIGXCPU))
            return THtmlTrialOutcome::OverCpu;
        if (WIFEXITED(status) && WEXITSTATUS(status) == ChildOverMemory)
            return THtmlTrialOutcome::OverMemory;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return THtmlTrialOutcome::Passed;
        return THtmlTrialOutcome::Failed;
    }

    void Send(const TChild& child, THtmlTrialOutcome outcome, int status) {
        TVerdict verdict;
        verdict.Id = child.Id;
        verdict.Outcome = outcome;
        verdict.CpuMs = child.CpuMs;
        verdict.Growth = child.Growth;
        verdict.Status = status;
        verdict.CpuLimitMs = child.CpuLimitMs;
        if (!WriteAll(HelperSocket, Frame(verdict))) std::_Exit(0);
    }

    THtmlEx& m_view;
    TReader m_reader;
    QByteArray m_buffer;
    std::vector<TChild> m_children;
};

// Qt's offscreen screen at the window's resolution, so that fonts given in
// points take the pixels they take in the window.
void SetOffscreenPlatform(int dpi) {
    QByteArray platform = "offscreen";
    if (dpi > 0 && dpi != 96) {
        char name[] = "/tmp/velmora-trial-XXXXXX";
        const int file = ::mkstemp(name);
        if (file >= 0) {
            const QByteArray config =
                "{\"screens\":[{\"name\":\"trial\",\"x\":0,\"y\":0,\"width\":1920,\"height\":1080,"
                "\"logicalDpi\":" +
                QByteArray::number(dpi) + ",\"dpr\":1}]}";
            WriteAll(file, config);
            ::close(file);
            platform += ":configfile=" + QByteArray(name);
        }
    }
    ::setenv("QT_QPA_PLATFORM", platform.constData(), 1);
}

} // namespace

int main(int argc, char** argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::fcntl(HelperSocket, F_GETFD) < 0) {
        std::fprintf(stderr, "velmora_trial: started by the programs only\n");
        return 2;
    }
    int dpi = 96;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--dpi") == 0) dpi = std::atoi(argv[i + 1]);
    SetOffscreenPlatform(dpi);
    // No GLib main loop: it would start a thread of its own.
    ::setenv("QT_NO_GLIB", "1", 1);
    ::unsetenv("QT_QPA_PLATFORMTHEME");
    ::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(&Silent);
    int qtArgc = 1;
    TApplication application(qtArgc, argv);
    static TSilentDialogs silent;
    TDialogs::Install(&silent);
    // What every child would do first, done once: the font database, the
    // shaping of text, a view.
    QFontDatabase::families();
    THtmlEx view;
    {
        QTextDocument warm;
        warm.setHtml(QStringLiteral("<h1>Проба</h1><p>Text <b>текст</b> <i>text</i></p>"
                                    "<table border=1><tr><td>1</td></tr></table>"));
        warm.setTextWidth(400);
        warm.documentLayout()->documentSize();
    }
    // A fork is clean only while this is the one thread.
    if (ThreadCount() != 1) {
        std::fprintf(stderr, "velmora_trial: Qt started %d threads; no page can be tried\n",
                     ThreadCount());
        return 3;
    }
    return TServer(view).Run();
}
