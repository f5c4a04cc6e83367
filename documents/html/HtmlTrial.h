#pragma once
// The backstop under every cost a page from outside the program can cause:
// before the window shows it, the page is laid out and painted once in a
// child process (a copy of this one, made by fork) under limits on its
// processor time, its memory and the wall clock. Qt's layout, painting and
// picture readers have costs that no cut in the text can all foresee; the
// trial prices them as they come.
//
// The child runs only the given work and ends; it never returns into Qt's
// event loop, writes to no window system, and leaves no trace in this process
// but the time it took.

#include <QtGlobal>

#include <chrono>
#include <functional>

namespace HtmlTrialLimits {
// The sanitized build runs a page about three times slower than the programs
// do (a strip of a thousand thumbnails: 0.25 s against 0.65 to 0.85 s of
// processor time); its trials are given that much more time, so the pages
// that pass and fail are the same in both builds.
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
// The window shows or refuses a page within about two seconds: the trial
// takes at most 0.8 of them, and the window then does the same work again,
// with the page's scan before it and its answers to the user after.
inline constexpr std::chrono::milliseconds Cpu{800 * BuildSlowdown};
// Memory the child may take beyond what it shares with the window at its
// start (a page's pictures alone may take a quarter of a gigabyte).
inline constexpr qint64 MemoryBytes = 512LL * 1024 * 1024;
// A child that waits on something (a lock another thread of the window held
// at the fork) uses no processor time: it is ended once its time has stood
// still that long. The wall clock ends any child, also one a busy machine
// gives too little of a processor to finish in time.
inline constexpr std::chrono::milliseconds Stall{400};
// Children made before a stalled trial is given up.
inline constexpr int StallAttempts = 3;
inline constexpr std::chrono::milliseconds Wall{3000 * BuildSlowdown};
// How long the fork waits for Qt's pool of threads to fall idle.
inline constexpr std::chrono::milliseconds PoolWait{100};
// How often the child's time and memory are looked at.
inline constexpr std::chrono::milliseconds Poll{2};
} // namespace HtmlTrialLimits

struct THtmlTrialSettings {
    bool On = true;
    std::chrono::milliseconds Cpu = HtmlTrialLimits::Cpu;
    qint64 MemoryBytes = HtmlTrialLimits::MemoryBytes;
    std::chrono::milliseconds Wall = HtmlTrialLimits::Wall;
    // Run in the child before the work: a test's stand-in for a child that
    // blocks.
    std::function<void()> InChild;
};

// The settings in force; the fuzz harnesses switch the trial off (they must
// find slow pages themselves) and tests lower the limits. Returns the
// previous ones.
THtmlTrialSettings SetHtmlTrialSettings(THtmlTrialSettings settings);
const THtmlTrialSettings& HtmlTrialSettings();

enum class THtmlTrialOutcome {
    Passed,
    OverCpu,
    OverMemory,
    OverTime,
    // Its processor time stood still past the stall limit: it waits on
    // something that will not come.
    Stalled,
    // The child could not be made, or ended other than by finishing its work
    // (a crash, an exception).
    Failed,
};

struct THtmlTrialResult {
    THtmlTrialOutcome Outcome = THtmlTrialOutcome::Failed;
    double CpuMs = 0;  // the child's processor time, as last seen
    qint64 Growth = 0; // its memory beyond the start, as last seen
    double WallMs = 0; // from the fork to the end of the child
    int Status = 0;    // waitpid's status
};

// Runs work in a child process under the settings' limits and waits for it
// (never past the wall limit). The work runs in the copy of this process;
// whatever it changes stays there.
THtmlTrialResult RunHtmlTrial(const std::function<void()>& work);
