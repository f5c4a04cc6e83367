#pragma once
// The backstop under every cost a page from outside the program can cause:
// before the window shows it, the page is laid out and painted once by a
// helper program beside the programs (velmora_trial), under limits on its
// processor time and its memory. Qt's layout, painting and picture readers
// have costs that no cut in the text can all foresee; the trial prices them
// as they come.
//
// The helper is started by exec, once, and kept: it sets Qt up offscreen
// before it has a thread, then makes a child by fork for each page, which a
// lock of another thread can never hold. The kernel ends a child past its
// processor time. The window waits for the verdict at most the page's
// allowance, once; a verdict still out then (a busy machine, a slow disk)
// comes later, and the page shows or is refused when it does. Waiting is
// not work: only the child's processor time and memory judge the page.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

namespace HtmlTrialLimits {
// The sanitized build runs a page about three times slower than the programs
// do; its trials are given that much more time, so the pages that pass and
// fail are the same in both builds.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int BuildSlowdown = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int BuildSlowdown = 3;
#else
inline constexpr int BuildSlowdown = 1;
#endif
#else
inline constexpr int BuildSlowdown = 1;
#endif
// A page's processor time: a floor, and an allowance that grows as
// ordinary layout does, with the page's text and with the blocks Qt makes
// of it (paragraphs, items, cells; at most one block for every 16
// characters of text is counted: a page of empty blocks is no ordinary
// page), up to a ceiling; and on top of it the pictures it decodes, by their
// pixels, which the page's picture budget bounds. Ordinary pages (prose,
// headings and lists, tables, pictures) take well under it, idle or with
// every core busy; what is refused costs more than its content explains.
inline constexpr std::chrono::milliseconds Cpu{650 * BuildSlowdown};
inline constexpr double CpuPerThousandChars = 0.27 * BuildSlowdown;
inline constexpr double CpuPerBlock = 0.045 * BuildSlowdown;
inline constexpr int CharsPerBlock = 16;
inline constexpr std::chrono::milliseconds CpuMost{2200 * BuildSlowdown};
inline constexpr double CpuPerMegapixel = 25.0 * BuildSlowdown;
// Memory the child may take beyond what it shares with the helper at its
// start (a page's pictures alone may take a quarter of a gigabyte).
inline constexpr qint64 MemoryBytes = 512LL * 1024 * 1024;
// A verdict still out after this long is given up and the page refused:
// only a child that waits on a disk that never answers comes near it.
inline constexpr std::chrono::milliseconds Ceiling{60000};
} // namespace HtmlTrialLimits

// What the child does before the page: tests' stand-ins for a child that
// fails, waits on a slow disk (no processor time), never ends, works for
// good, or takes the helper down with it.
enum class THtmlTrialChildAct { None, Fail, Sleep, Hang, Spin, EndHelper };

struct THtmlTrialSettings {
    bool On = true;
    std::chrono::milliseconds Cpu = HtmlTrialLimits::Cpu;
    double CpuPerThousandChars = HtmlTrialLimits::CpuPerThousandChars;
    double CpuPerBlock = HtmlTrialLimits::CpuPerBlock;
    std::chrono::milliseconds CpuMost = HtmlTrialLimits::CpuMost;
    double CpuPerMegapixel = HtmlTrialLimits::CpuPerMegapixel;
    qint64 MemoryBytes = HtmlTrialLimits::MemoryBytes;
    // How long the window waits for a verdict before it goes on and takes it
    // later; zero: the page's processor allowance.
    std::chrono::milliseconds Wait{0};
    std::chrono::milliseconds Ceiling = HtmlTrialLimits::Ceiling;
    THtmlTrialChildAct ChildAct = THtmlTrialChildAct::None;
    std::chrono::milliseconds ChildActTime{0};
    // The helper program; empty: beside the program, else the build's own.
    QString HelperPath;
};

// The settings in force; the fuzz harnesses switch the trial off (they must
// find slow pages themselves) and tests lower the limits. Returns the
// previous ones.
THtmlTrialSettings SetHtmlTrialSettings(THtmlTrialSettings settings);
const THtmlTrialSettings& HtmlTrialSettings();

// The processor time a page of that much text and that many blocks is
// allowed for its layout (its pictures come on top).
std::chrono::milliseconds HtmlTrialCpuAllowance(qsizetype characters, qsizetype blocks = 0);

// The processor time of every trial's child so far: the user waits for it
// as for the window's own (the benches add the two).
double HtmlTrialCpuMsSpent();

// Everything the child needs to lay the page out as the view would: the
// page, where its pictures are read from, and the view's settings.
struct THtmlTrialPage {
    QString Html;
    QString CurrentFile;
    QString ProgramFolder;
    QString PackFile; // the archive open in the window; empty when none
    QFont Font;
    int WrapMode = 0;
    int Alignment = 0;
    int TextFlags = 0;
    double TabStop = 0;
    QString StyleSheet;
    double Margin = 0;
    double IndentWidth = 0;
    bool DesignMetrics = false;
    QUrl BaseUrl;
    QPalette Palette;
    QColor Background;
    bool VertAllowed = true;
    int Dpi = 96; // the viewport's
    QSize View;   // the size it is painted at
    int BarWidth = 0;
    int Widest = 0; // the widest the view may become
};

enum class THtmlTrialOutcome {
    Passed,
    OverCpu,
    OverMemory,
    // No verdict within the ceiling.
    OverTime,
    // The child ended other than by finishing its work (a crash, an exception).
    Failed,
    // The helper could not be started, or ended: nothing was judged.
    NoHelper,
    // A newer page took its place.
    Cancelled,
};

struct THtmlTrialResult {
    THtmlTrialOutcome Outcome = THtmlTrialOutcome::Failed;
    double CpuMs = 0;      // the child's processor time
    qint64 Growth = 0;     // its memory beyond the start, as last seen
    double WallMs = 0;     // from the request to the verdict
    int Status = 0;        // the child's wait status
    qint64 CpuLimitMs = 0; // the page's allowance
    QString Why;           // for NoHelper: what happened to the helper
};

// One page's trial. It starts when made, and is cancelled when destroyed
// before its verdict.
class THtmlTrial : public QObject {
    Q_OBJECT

public:
    explicit THtmlTrial(const THtmlTrialPage& page, QObject* parent = nullptr);
    ~THtmlTrial() override;

    // Blocks until the verdict or the bound, whichever comes first; true
    // when the verdict is in.
    bool Wait(std::chrono::milliseconds bound);
    bool Done() const { return m_done; }
    const THtmlTrialResult& Result() const { return m_result; }
    // How long the window waits before it takes the verdict later.
    std::chrono::milliseconds WaitBound() const;

    // The verdict, when it comes after Wait gave up: from the event loop.
    std::function<void(const THtmlTrialResult&)> OnDone;

private:
    friend class THtmlTrialHelper;
    void Finish(const THtmlTrialResult& result);
    void PastCeiling();

    quint32 m_id = 0;
    bool m_done = false;
    THtmlTrialResult m_result;
    qint64 m_startedNs = 0;
    qint64 m_cpuLimitMs = 0;
};

// --- between the window and the helper ----------------------------------------

namespace HtmlTrialWire {
// The helper's name beside the programs.
inline constexpr char HelperName[] = "velmora_trial";
// The helper's end of the socket.
inline constexpr int HelperSocket = 3;

enum class TKind : quint8 { Try = 1, Cancel = 2, Verdict = 3 };

struct TTry {
    quint32 Id = 0;
    THtmlTrialPage Page;
    qint64 CpuMs = 0; // before the page's text and blocks are known
    double CpuPerThousandChars = 0;
    double CpuPerBlock = 0;
    qint64 CpuMostMs = 0;
    double CpuPerMegapixel = 0;
    qint64 MemoryBytes = 0;
    THtmlTrialChildAct ChildAct = THtmlTrialChildAct::None;
    qint64 ChildActMs = 0;
};

struct TVerdict {
    quint32 Id = 0;
    THtmlTrialOutcome Outcome = THtmlTrialOutcome::Failed;
    double CpuMs = 0;
    qint64 Growth = 0;
    int Status = 0;
    qint64 CpuLimitMs = 0; // with the page's text, blocks and pictures
};

// The processor time a page's layout is allowed under the limits a request
// carries, for so many characters of text and blocks.
qint64 LayoutAllowanceMs(const TTry& limits, double text, double blocks);

QByteArray Frame(const TTry& message);
QByteArray Frame(quint32 cancelledId);
QByteArray Frame(const TVerdict& message);

// Takes the complete frames at the head of buffer; handlers per kind.
struct TReader {
    std::function<void(const TTry&)> OnTry;
    std::function<void(quint32)> OnCancel;
    std::function<void(const TVerdict&)> OnVerdict;
    // False when the buffer holds a frame that does not read.
    bool Take(QByteArray& buffer) const;
};
} // namespace HtmlTrialWire
