// Start-up to the first paint: each program of build/dist started as a
// process with VELMORA_FIRST_PAINT set, against bare_window (a Qt window that
// paints once), in interleaved rounds after one warm-up round. Prints the
// medians and each program's ratio to the bare window, offscreen and, when
// DISPLAY is set, on that display too (same rounds, so a change in the
// machine's load touches both alike).
// Run by hand: startup_bench [rounds] [dist folder]. Under Xvfb:
//   Xvfb :60 -screen 0 1280x900x24 & DISPLAY=:60 build/bench/startup_bench

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

struct TProgram {
    QString Name;
    QString Path;
    std::vector<double> Millis;
};

// Milliseconds from the process start to its first paint; negative when it
// printed no paint time.
double StartUp(const QString& path, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(path);
    const auto started = std::chrono::steady_clock::now().time_since_epoch();
    process.start();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    const QList<QByteArray> words = process.readAllStandardOutput().trimmed().split(' ');
    bool ok = false;
    const qint64 painted =
        words.size() == 2 && words[0] == "first_paint" ? words[1].toLongLong(&ok) : 0;
    if (!ok) return -1;
    return double(painted - std::chrono::duration_cast<std::chrono::nanoseconds>(started).count()) /
           1e6;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    const QString dist = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VELMORA_DIST);

    // The programs read and write their settings and records in folders of
    // their own, never the user's.
    QTemporaryDir home;
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert(QStringLiteral("VELMORA_FIRST_PAINT"), QStringLiteral("1"));
    base.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    base.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    base.remove(QStringLiteral("QT_QPA_PLATFORM"));

    struct TMode {
        QString Name;
        QProcessEnvironment Env;
        double Target; // the ratio to the bare window each program should stay within
        std::vector<TProgram> Programs;
    };
    std::vector<TMode> modes;
    QProcessEnvironment offscreen = base;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    modes.push_back({QStringLiteral("offscreen"), offscreen, 2.5, {}});
    if (base.contains(QStringLiteral("DISPLAY")))
        modes.push_back({QStringLiteral("xcb (") + base.value(QStringLiteral("DISPLAY")) + u')',
                         base,
                         1.6,
                         {}});
    for (TMode& mode : modes) {
        mode.Programs = {{QStringLiteral("bare"), QStringLiteral(BARE_WINDOW), {}},
                         {QStringLiteral("run"), dist + QStringLiteral("/run"), {}}};
        for (int i = 1; i <= 4; ++i) {
            const QString name = QStringLiteral("vorn_%1").arg(i);
            mode.Programs.push_back({name, dist + u'/' + name + u'/' + name, {}});
        }
    }

    for (int round = 0; round <= rounds; ++round) {
        for (TMode& mode : modes) {
            for (TProgram& program : mode.Programs) {
                const double ms = StartUp(program.Path, mode.Env);
                if (ms < 0) {
                    std::fprintf(stderr, "%s (%s): no first paint\n", qPrintable(program.Path),
                                 qPrintable(mode.Name));
                    return 1;
                }
                if (round > 0) program.Millis.push_back(ms); // round 0 warms the caches
            }
        }
    }

    bool met = true;
    for (const TMode& mode : modes) {
        const double bare = Median(mode.Programs.front().Millis);
        std::printf("start-up to first paint, %s, median of %d rounds\n", qPrintable(mode.Name),
                    rounds);
        std::printf("%-8s %9s %7s\n", "program", "ms", "ratio");
        double worst = 0;
        for (const TProgram& program : mode.Programs) {
            const double ms = Median(program.Millis);
            worst = std::max(worst, ms / bare);
            std::printf("%-8s %9.1f %6.2fx\n", qPrintable(program.Name), ms, ms / bare);
        }
        std::printf("worst ratio %.2fx (target <= %.1f)\n\n", worst, mode.Target);
        met = met && worst <= mode.Target;
    }
    std::printf("%s\n", met ? "targets met" : "targets NOT met");
    return 0;
}
