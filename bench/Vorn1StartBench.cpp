// vorn_1's start of a study time: from the click on «Начать» to the board's
// first paint, and the longest stretch in which the window handled no event
// while the click ran (the new-game button's pause is part of the click).
// Run by hand: vorn1_start_bench [rounds]. Offscreen unless DISPLAY is set;
// under Xvfb: Xvfb :59 -screen 0 1280x900x24 & DISPLAY=:59 vorn1_start_bench.

#include "bench/BenchSupport.h"

#include "archive/uUtils.h"
#include "controls/skButton.h"
#include "controls/skControls.h"
#include "games/figure_count/uMain.h"
#include "platform/Application.h"
#include "platform/Random.h"
#include "tools/packdat/PackWriter.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Notes the time of the board's first paint after the clock was started.
class TFirstPaintWatch : public QObject {
public:
    explicit TFirstPaintWatch(const QElapsedTimer& clock) : m_clock(clock) {}
    qint64 FirstPaint = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && FirstPaint < 0) FirstPaint = m_clock.elapsed();
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

void Wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    TApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QString error;
    if (!home.isValid() ||
        !PackFolder(QStringLiteral(VORN1_INTERFACE), home.filePath("interface.dat"), &error)) {
        std::fprintf(stderr, "cannot pack the interface: %s\n", qPrintable(error));
        return 1;
    }
    OverrideProgramFolder(home.path());
    RegisterSkControls();
    Randomize();

    TfrmMain form;
    form.FormCreate();
    if (form.isHidden()) form.show();
    QElapsedTimer exposing;
    exposing.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && exposing.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    TSkSpeedButton* newGame = GetSpeedButton(*form.MainEngine, QStringLiteral("but_new_game"));
    TSkSpeedButton* start = GetSpeedButton(*form.MainEngine, QStringLiteral("but_start"));
    if (!form.Pole || !newGame || !start) {
        std::fprintf(stderr, "vorn_1's window has no board or buttons\n");
        return 1;
    }

    QElapsedTimer clock;
    TFirstPaintWatch watch(clock);
    form.Pole->installEventFilter(&watch);
    // A fast beat: the longest gap between two of its ticks is the longest
    // time the window handled nothing.
    qint64 lastBeat = 0, longestGap = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastBeat);
        lastBeat = now;
    });

    std::vector<double> paint, deaf, click;
    for (int round = 0; round < rounds; ++round) {
        newGame->click();
        Wait(200);
        watch.FirstPaint = -1;
        longestGap = 0;
        clock.start();
        lastBeat = 0;
        beat.start();
        start->click();
        const qint64 clicked = clock.elapsed();
        Wait(100); // a paint still queued arrives here
        beat.stop();
        paint.push_back(double(watch.FirstPaint));
        deaf.push_back(double(longestGap));
        click.push_back(double(clicked));
        std::printf("round %d: board painted %lld ms after the click, window deaf for at most "
                    "%lld ms, click ran %lld ms\n",
                    round + 1, static_cast<long long>(watch.FirstPaint),
                    static_cast<long long>(longestGap), static_cast<long long>(clicked));
    }
    std::printf("median of %d rounds: first paint %.0f ms (target 50 ms), longest deaf stretch "
                "%.0f ms, click %.0f ms (the pause is 1200 ms)\n",
                rounds, Median(paint), Median(deaf), Median(click));
    return 0;
}
