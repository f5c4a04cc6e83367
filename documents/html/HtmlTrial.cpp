/*
 * Runs a page's trial from the window's side. Each THtmlTrial builds a request from the settings
 * in force and hands it to the one THtmlTrialHelper, which spawns the helper program on a socket
 * pair and keeps it running. Write queues frames in m_out and Flush sends what the non-blocking
 * socket takes. Read gathers replies in m_buffer, and Dispatch passes complete frames to a
 * TReader, whose verdicts finish the trial registered under that id. Every path to a result goes
 * through Finish, which accepts only the first result. The wire functions frame each message as a
 * four-byte length followed by a QDataStream payload led by a kind byte.
 */
#include "documents/html/HtmlTrial.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The settings for the whole program, built on first use; SetHtmlTrialSettings swaps into it, and
// every later trial and allowance reads it.
THtmlTrialSettings& Settings() {
    static THtmlTrialSettings settings;
    return settings;
}

// The sum of CpuMs over every finished trial, added to in Finish; nothing in this file resets it.
double& CpuMsSpent() {
    static double spent = 0;
    return spent;
}

// Monotonic nanoseconds since the first call; every deadline and wall time in this file uses this
// clock, so they compare directly.
qint64 NowNs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed();
}

// Order of choice: the configured path, then an executable beside the application, then the
// build-defined path when compiled in; otherwise the path beside the application is returned
// anyway, so the spawn reports the failure.
QString HelperPath() {
    if (!Settings().HelperPath.isEmpty()) return Settings().HelperPath;
    const QString beside =
        QCoreApplication::applicationDirPath() + u'/' + QLatin1String(HtmlTrialWire::HelperName);
    if (QFileInfo(beside).isExecutable()) return beside;
#ifdef VELMORA_TRIAL_HELPER
    // Tests and benches run from the build tree, away from the programs.
    return QStringLiteral(VELMORA_TRIAL_HELPER);
#else
    return beside;
#endif
}

} // namespace

// The swap leaves the argument holding the previous settings, so a caller can put them back later.
THtmlTrialSettings SetHtmlTrialSettings(THtmlTrialSettings settings) {
    std::swap(Settings(), settings);
    return settings;
}

const THtmlTrialSettings& HtmlTrialSettings() {
    return Settings();
}

double HtmlTrialCpuMsSpent() {
    return CpuMsSpent();
}

namespace {

// The limits in force, as a request carries them to the helper.
HtmlTrialWire::TTry LimitsInForce() {
    const THtmlTrialSettings& settings = Settings();
    HtmlTrialWire::TTry limits;
    limits.CpuMs = settings.Cpu.count();
    limits.CpuPerThousandChars = settings.CpuPerThousandChars;
    limits.CpuPerBlock = settings.CpuPerBlock;
    // Keeps the ceiling from undercutting the floor: with Cpu 650 and CpuMost 500, CpuMostMs is
    // 650.
    limits.CpuMostMs = std::max(settings.Cpu, settings.CpuMost).count();
    limits.CpuPerMegapixel = settings.CpuPerMegapixel;
    limits.MemoryBytes = settings.MemoryBytes;
    limits.ChildAct = settings.ChildAct;
    limits.ChildActMs = settings.ChildActTime.count();
    return limits;
}

} // namespace

// With blocks left at 0, the block term counts nothing and only the characters raise the floor.
std::chrono::milliseconds HtmlTrialCpuAllowance(qsizetype characters, qsizetype blocks) {
    return std::chrono::milliseconds(
        HtmlTrialWire::LayoutAllowanceMs(LimitsInForce(), double(characters), double(blocks)));
}

// --- the helper, as the window sees it ---------------------------------------------

// The one helper process of the program, started at the first trial and
// kept; started again at the next trial after it ended.
class THtmlTrialHelper : public QObject {
public:
    // Created with new and never deleted here, so trials destroyed late can still call Cancel on
    // it.
    static THtmlTrialHelper& Instance() {
        static auto* helper = new THtmlTrialHelper;
        return *helper;
    }

    // Sends the trial; false, with why, when no helper runs.
    bool Send(THtmlTrial& trial, const HtmlTrialWire::TTry& message, QString& why) {
        // Another helper named (tests) replaces the one running.
        if (m_socket >= 0 && m_path != HelperPath()) Ended();
        // The helper is started lazily, by the first send after none runs.
        if (m_socket < 0 && !Start(why)) return false;
        // Registered before the frame is written: if the write ends the helper, Ended finishes
        // this trial as NoHelper instead of leaving it waiting until the ceiling.
        m_trials.insert(trial.m_id, &trial);
        Write(HtmlTrialWire::Frame(message));
        return true;
    }

    // The trial is forgotten first, so a verdict already under way for this id finds nothing; the
    // cancel frame goes out only while a helper runs.
    void Cancel(quint32 id) {
        m_trials.remove(id);
        if (m_socket >= 0) Write(HtmlTrialWire::Frame(id));
    }

    // Moves bytes both ways until the trial is done or the deadline passes.
    void WaitFor(const THtmlTrial& trial, qint64 deadlineNs) {
        while (!trial.Done() && m_socket >= 0) {
            // Rounds up to whole milliseconds, so 0.4 ms left gives (400000 + 999999) / 1000000 =
            // 1, and poll still runs once.
            const int left = int((deadlineNs - NowNs() + 999999) / 1000000);
            if (left <= 0) break;
            // POLLOUT is asked for only while output is queued; otherwise a writable socket would
            // wake poll at once and the loop would spin.
            pollfd fd{m_socket, short(POLLIN | (m_out.isEmpty() ? 0 : POLLOUT)), 0};
            const int ready = ::poll(&fd, 1, left);
            if (ready < 0 && errno != EINTR) break;
            // A timeout or EINTR goes round again and recomputes the time left.
            if (ready <= 0) continue;
            if (fd.revents & POLLOUT) Flush();
            // A hangup or error goes to Read, whose read then returns 0 or fails, and that leads
            // to Ended.
            if (fd.revents & (POLLIN | POLLHUP | POLLERR)) Read();
        }
    }

private:
    THtmlTrialHelper() = default;

    bool Start(QString& why) {
        const QString path = HelperPath();
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        // Fonts are sized as the window's screen sizes them.
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Falls back to 96 when there is no screen; the helper sizes its offscreen screen from
        // this number.
        const QByteArray dpi =
            QByteArray::number(screen ? qRound(screen->logicalDotsPerInch()) : 96);
        const QByteArray program = QFile::encodeName(path);
        char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("--dpi"),
                        const_cast<char*>(dpi.constData()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // dup2 gives the child a copy of the socket without the close-on-exec flag, so only this
        // end survives exec, as descriptor HelperSocket.
        posix_spawn_file_actions_adddup2(&actions, ends[1], HtmlTrialWire::HelperSocket);
        pid_t pid = 0;
        const int failed =
            ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        if (failed != 0) {
            ::close(ends[0]);
            // posix_spawn returns the error number rather than setting errno, hence
            // strerror(failed).
            why = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(failed)));
            return false;
        }
        m_pid = pid;
        m_path = path;
        m_socket = ends[0];
        ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
        m_reading = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
        connect(m_reading, &QSocketNotifier::activated, this, [this] { Read(); });
        // The write notifier stays off until Flush leaves bytes unsent; while WaitFor is not
        // running, the two notifiers drive Read and Flush from the event loop.
        m_writing = new QSocketNotifier(m_socket, QSocketNotifier::Write, this);
        m_writing->setEnabled(false);
        connect(m_writing, &QSocketNotifier::activated, this, [this] { Flush(); });
        return true;
    }

    void Write(const QByteArray& frame) {
        m_out += frame;
        Flush();
    }

    void Flush() {
        while (m_socket >= 0 && !m_out.isEmpty()) {
            // MSG_NOSIGNAL turns a closed helper into an EPIPE error, which leads to Ended,
            // instead of a SIGPIPE to the window.
            const ssize_t n =
                ::send(m_socket, m_out.constData(), size_t(m_out.size()), MSG_NOSIGNAL);
            if (n > 0) {
                // A partial send leaves the rest at the head of m_out for the next Flush.
                m_out.remove(0, n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // A zero send or any other error is taken as the helper being gone.
            Ended();
            return;
        }
        if (m_writing) m_writing->setEnabled(!m_out.isEmpty());
    }

    void Read() {
        for (;;) {
            if (m_socket < 0) return;
            char bytes[65536];
            // Drains the socket until EAGAIN, so one notifier wake takes everything queued.
            const ssize_t n = ::read(m_socket, bytes, sizeof bytes);
            if (n > 0) {
                m_buffer.append(bytes, n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // The helper closed its end: what it said before still counts.
            Dispatch();
            Ended();
            return;
        }
        Dispatch();
    }

    // A fresh reader on each call; an incomplete frame stays in m_buffer until more bytes arrive.
    void Dispatch() {
        HtmlTrialWire::TReader reader;
        reader.OnVerdict = [this](const HtmlTrialWire::TVerdict& verdict) {
            // take removes the id, so a second verdict with the same id is ignored; a destroyed
            // trial reads as null through QPointer.
            const QPointer<THtmlTrial> trial = m_trials.take(verdict.Id);
            if (!trial) return;
            THtmlTrialResult result;
            result.Outcome = verdict.Outcome;
            result.CpuMs = verdict.CpuMs;
            result.Growth = verdict.Growth;
            result.Status = verdict.Status;
            result.CpuLimitMs = verdict.CpuLimitMs;
            trial->Finish(result);
        };
        // A frame that does not parse ends the helper and fails every trial in progress.
        if (!reader.Take(m_buffer)) Ended();
    }

    // The helper is gone (or spoke nonsense): every trial under way ends
    // unjudged, and the next trial starts a new helper.
    void Ended() {
        // Makes repeat calls do nothing, since Read may call Ended after Dispatch has already
        // ended the helper.
        if (m_socket < 0) return;
        delete m_reading;
        delete m_writing;
        m_reading = m_writing = nullptr;
        ::close(m_socket);
        m_socket = -1;
        m_buffer.clear();
        m_out.clear();
        int status = 0;
        QString why = QStringLiteral("ended");
        // WNOHANG reaps only a helper that has already exited, so the window never blocks here.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            if (WIFSIGNALED(status))
                why = QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
            if (WIFEXITED(status))
                why = QStringLiteral("ended with code %1").arg(WEXITSTATUS(status));
        } else {
            // It spoke nonsense, or is on its way out: it goes, and is
            // reaped once gone; one stuck in the kernel is left to it.
            ::kill(m_pid, SIGKILL);
            // The timer captures a copy of the pid, since m_pid is overwritten when the next
            // helper starts.
            const pid_t pid = m_pid;
            QTimer::singleShot(1000, [pid] {
                int s = 0;
                ::waitpid(pid, &s, WNOHANG);
            });
        }
        // Empties m_trials before any Finish runs: an OnDone callback may destroy a trial, whose
        // Cancel removes it from the map, or start a new one, which goes into a fresh map.
        const auto trials = std::exchange(m_trials, {});
        for (const QPointer<THtmlTrial>& trial : trials) {
            if (!trial) continue;
            THtmlTrialResult result;
            result.Outcome = THtmlTrialOutcome::NoHelper;
            result.Why = why;
            trial->Finish(result);
        }
    }

    // -1 whenever no helper runs; every method checks it before touching the socket.
    int m_socket = -1;
    QSocketNotifier* m_reading = nullptr;
    QSocketNotifier* m_writing = nullptr;
    pid_t m_pid = 0;
    QString m_path;
    QByteArray m_buffer;
    QByteArray m_out;
    // Trials waiting for a verdict, by id; QPointer makes destroyed trials read as null.
    QHash<quint32, QPointer<THtmlTrial>> m_trials;
};

// --- one trial ---------------------------------------------------------------------

THtmlTrial::THtmlTrial(const THtmlTrialPage& page, QObject* parent) : QObject(parent) {
    // Ids start at 1 and go up by one per trial for the whole program.
    static quint32 lastId = 0;
    m_id = ++lastId;
    m_startedNs = NowNs();
    const THtmlTrialSettings& settings = Settings();
    // For example, 10000 characters with the default settings gives 650 + qint64(0.27 × 10) = 652
    // ms.
    m_cpuLimitMs = HtmlTrialCpuAllowance(page.Html.size()).count();
    HtmlTrialWire::TTry message = LimitsInForce();
    message.Id = m_id;
    message.Page = page;
    QString why;
    // A failed start finishes the trial inside the constructor, before a caller can set OnDone, so
    // callers see it through Done() and Result().
    if (!THtmlTrialHelper::Instance().Send(*this, message, why)) {
        THtmlTrialResult result;
        result.Outcome = THtmlTrialOutcome::NoHelper;
        result.Why = why;
        Finish(result);
        return;
    }
    // A verdict that never comes (a disk that never answers) ends the trial.
    QTimer::singleShot(settings.Ceiling, this, [this] { PastCeiling(); });
}

THtmlTrial::~THtmlTrial() {
    // Only an unfinished trial is cancelled, so the helper kills a child whose page is no longer
    // wanted.
    if (!m_done) THtmlTrialHelper::Instance().Cancel(m_id);
}

std::chrono::milliseconds THtmlTrial::WaitBound() const {
    const auto wait = Settings().Wait;
    // A Wait of zero falls back to the page's allowance, for example 652 ms for 10000 characters.
    return wait.count() > 0 ? wait : std::chrono::milliseconds(m_cpuLimitMs);
}

bool THtmlTrial::Wait(std::chrono::milliseconds bound) {
    if (m_done) return true;
    // The ceiling counts from construction, not from this call.
    const qint64 ceiling = m_startedNs + qint64(Settings().Ceiling.count()) * 1000000;
    THtmlTrialHelper::Instance().WaitFor(*this,
                                         qMin(ceiling, NowNs() + qint64(bound.count()) * 1000000));
    // A wait that reaches the ceiling ends the trial as OverTime at once, without waiting for the
    // timer.
    if (!m_done && NowNs() >= ceiling) PastCeiling();
    return m_done;
}

void THtmlTrial::PastCeiling() {
    if (m_done) return;
    THtmlTrialHelper::Instance().Cancel(m_id);
    THtmlTrialResult result;
    result.Outcome = THtmlTrialOutcome::OverTime;
    Finish(result);
}

void THtmlTrial::Finish(const THtmlTrialResult& given) {
    // The first result wins; later verdicts, ceilings or helper endings are ignored.
    if (m_done) return;
    m_done = true;
    m_result = given;
    m_result.WallMs = double(NowNs() - m_startedNs) / 1e6;
    // The helper's limit includes pictures; results it did not send, such as NoHelper or OverTime,
    // get the window's text-only allowance instead.
    if (m_result.CpuLimitMs <= 0) m_result.CpuLimitMs = m_cpuLimitMs;
    CpuMsSpent() += m_result.CpuMs;
    if (OnDone) {
        // Called once, and free to destroy this trial.
        const auto onDone = std::move(OnDone);
        OnDone = nullptr;
        onDone(m_result);
    }
}

// --- the wire ----------------------------------------------------------------------

namespace HtmlTrialWire {
namespace {

// The payload is written first so its size is known; the inner scope ends that stream before the
// four-byte length is written ahead of it.
QByteArray Framed(TKind kind, const std::function<void(QDataStream&)>& body) {
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        // Take sets the same version, and both sides must agree for fonts, palettes and colors to
        // read back.
        out.setVersion(QDataStream::Qt_6_4);
        out << quint8(kind);
        body(out);
    }
    QByteArray frame;
    QDataStream head(&frame, QIODevice::WriteOnly);
    head << quint32(payload.size());
    return frame + payload;
}

// The field order must match operator>> exactly; the int fields travel as 32-bit values.
QDataStream& operator<<(QDataStream& out, const THtmlTrialPage& p) {
    return out << p.Html << p.CurrentFile << p.ProgramFolder << p.PackFile << p.Font
               << qint32(p.WrapMode) << qint32(p.Alignment) << qint32(p.TextFlags) << p.TabStop
               << p.StyleSheet << p.Margin << p.IndentWidth << p.DesignMetrics << p.BaseUrl
               << p.Palette << p.Background << p.VertAllowed << qint32(p.Dpi) << p.View
               << qint32(p.BarWidth) << qint32(p.Widest);
}

QDataStream& operator>>(QDataStream& in, THtmlTrialPage& p) {
    qint32 wrap = 0, alignment = 0, flags = 0, dpi = 96, bar = 0, widest = 0;
    in >> p.Html >> p.CurrentFile >> p.ProgramFolder >> p.PackFile >> p.Font >> wrap >> alignment >>
        flags >> p.TabStop >> p.StyleSheet >> p.Margin >> p.IndentWidth >> p.DesignMetrics >>
        p.BaseUrl >> p.Palette >> p.Background >> p.VertAllowed >> dpi >> p.View >> bar >> widest;
    // The values are read into qint32 temporaries, then stored into the int fields.
    p.WrapMode = wrap;
    p.Alignment = alignment;
    p.TextFlags = flags;
    p.Dpi = dpi;
    p.BarWidth = bar;
    p.Widest = widest;
    return in;
}

// A frame past this is no frame of ours: the page limit in UTF-16 and the
// view's settings.
constexpr quint32 MaxFrame = 16u << 20;

} // namespace

// For example, 16000 characters and 2000 blocks count min(2000, 1000) = 1000 blocks, giving 650 +
// qint64(4.32 + 45) = 699 ms, under the 2200 cap.
qint64 LayoutAllowanceMs(const TTry& limits, double text, double blocks) {
    const double counted = std::min(blocks, text / HtmlTrialLimits::CharsPerBlock);
    return std::min(limits.CpuMostMs,
                    limits.CpuMs + qint64(limits.CpuPerThousandChars * text / 1000 +
                                          limits.CpuPerBlock * counted));
}

QByteArray Frame(const TTry& m) {
    return Framed(TKind::Try, [&](QDataStream& out) {
        // The field order must match the Try case in Take.
        out << m.Id << m.Page << m.CpuMs << m.CpuPerThousandChars << m.CpuPerBlock << m.CpuMostMs
            << m.CpuPerMegapixel << m.MemoryBytes << qint32(m.ChildAct) << m.ChildActMs;
    });
}

QByteArray Frame(quint32 cancelledId) {
    return Framed(TKind::Cancel, [&](QDataStream& out) { out << cancelledId; });
}

QByteArray Frame(const TVerdict& m) {
    return Framed(TKind::Verdict, [&](QDataStream& out) {
        out << m.Id << qint32(m.Outcome) << m.CpuMs << m.Growth << qint32(m.Status) << m.CpuLimitMs;
    });
}

bool TReader::Take(QByteArray& buffer) const {
    qsizetype at = 0;
    while (buffer.size() - at >= 4) {
        QDataStream head(buffer.mid(at, 4));
        quint32 size = 0;
        head >> size;
        // A zero or oversized length can never be a valid frame, so the whole buffer is rejected.
        if (size == 0 || size > MaxFrame) return false;
        // An incomplete frame waits for more bytes; at stays at its length field.
        if (buffer.size() - at - 4 < qsizetype(size)) break;
        QDataStream in(buffer.mid(at + 4, size));
        in.setVersion(QDataStream::Qt_6_4);
        // at moves past the frame before it is parsed; consumed frames are removed together at the
        // end.
        at += 4 + size;
        quint8 kind = 0;
        in >> kind;
        switch (TKind(kind)) {
        case TKind::Try: {
            TTry m;
            qint32 act = 0;
            in >> m.Id >> m.Page >> m.CpuMs >> m.CpuPerThousandChars >> m.CpuPerBlock >>
                m.CpuMostMs >> m.CpuPerMegapixel >> m.MemoryBytes >> act >> m.ChildActMs;
            m.ChildAct = THtmlTrialChildAct(act);
            // The stream status is checked after every field is read, so a handler never gets a
            // partly read message.
            if (in.status() != QDataStream::Ok) return false;
            if (OnTry) OnTry(m);
            break;
        }
        case TKind::Cancel: {
            quint32 id = 0;
            in >> id;
            if (in.status() != QDataStream::Ok) return false;
            if (OnCancel) OnCancel(id);
            break;
        }
        case TKind::Verdict: {
            TVerdict m;
            qint32 outcome = 0, status = 0;
            in >> m.Id >> outcome >> m.CpuMs >> m.Growth >> status >> m.CpuLimitMs;
            m.Outcome = THtmlTrialOutcome(outcome);
            m.Status = status;
            if (in.status() != QDataStream::Ok) return false;
            if (OnVerdict) OnVerdict(m);
            break;
        }
        default:
            // An unknown kind byte is treated as a malformed frame.
            return false;
        }
    }
    // Only complete frames are removed; a partial one stays at the head of the buffer for the next
    // call.
    buffer.remove(0, at);
    return true;
}

} // namespace HtmlTrialWire
