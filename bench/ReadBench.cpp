// The peak memory and the time of reads of outside data past their limits:
// a chart of 125 MB, a list box and a combo box file of 3,000,000 lines, a
// picture, a style sheet and a page's picture and sheet named
// /proc/self/pagemap (size 0, endless), and the plain page they are set
// against. Each case runs alone in a child process of this program, so its
// peak resident size (as /usr/bin/time -v counts it) is its own; a child
// lives under an address-space limit of 4 GB, so a read without bound ends
// there instead of taking the machine. Run by hand: read_bench.

#include "bench/BenchSupport.h"

#include "archive/gPackLoaders.h"
#include "controls/skComboBox.h"
#include "controls/skListBox.h"
#include "documents/chart/skDiagram.h"
#include "documents/html/uHTMLEx.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr rlim_t ChildAddressSpace = rlim_t(4) << 30;

// Writes the lines and says how large the file came out.
void WriteLines(const QString& path, qint64 count, const std::function<QByteArray(qint64)>& line) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    QByteArray block;
    for (qint64 i = 0; i < count; ++i) {
        block += line(i);
        if (block.size() >= 1 << 20) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
    std::printf("%s: %lld lines, %.0f MB\n", qUtf8Printable(QFileInfo(path).fileName()),
                qlonglong(count), file.size() / 1e6);
}

// One case, in this process; true when it ran to its end.
bool RunCase(const QString& name, const QString& folder) {
    const std::map<QString, std::function<void()>> cases = {
        {"start", [] {}},
        {"chart",
         [&] {
             TskDiagram chart;
             chart.LoadFromFile(folder + "/chart.txt");
         }},
        {"list_box",
         [&] {
             TSkListBox box;
             box.LoadListFile(folder + "/list.txt");
         }},
        {"combo_box",
         [&] {
             TSkComboBox box;
             box.LoadListFile(folder + "/list.txt");
         }},
        {"list_box_1ch",
         [&] {
             TSkListBox box;
             box.LoadListFile(folder + "/short.txt");
         }},
        {"combo_box_1ch",
         [&] {
             TSkComboBox box;
             box.LoadListFile(folder + "/short.txt");
         }},
        {"picture", [] { LoadPackPicture("/proc/self/pagemap"); }},
        {"style_sheet", [] { LoadLinkedStyleSheet("/proc/self/pagemap", QString()); }},
        {"page",
         [&] {
             THtmlEx view;
             view.resize(400, 300);
             view.LoadFromString("<html><head><link rel=stylesheet href=\"/proc/self/pagemap\">"
                                 "</head><body><p>text<img src=\"/proc/self/pagemap\"></body>",
                                 TValueOrigin::Own);
             view.show();
             Settle();
         }},
        {"plain_page",
         [&] {
             THtmlEx view;
             view.resize(400, 300);
             view.LoadFromString("<html><head><link rel=stylesheet href=\"" + folder +
                                     "/a.css\"></head><body><p>text<img src=\"" + folder +
                                     "/a.png\"></body>",
                                 TValueOrigin::Own);
             view.show();
             Settle();
         }},
    };
    const auto found = cases.find(name);
    if (found == cases.end()) return false;
    found->second();
    return true;
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int Child(int argc, char** argv) {
    const rlimit limit{ChildAddressSpace, ChildAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
    QTemporaryDir home;
    UseBenchHome(home);
    TApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QElapsedTimer t;
    t.start();
    if (!RunCase(argv[2], argv[3])) return 2;
    std::printf("%ld %.0f\n", PeakKb(), t.nsecsElapsed() / 1e6);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--case") return Child(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    const QString at = folder.path();
    WriteLines(at + "/chart.txt", 4'800'000, [](qint64 i) {
        return "Строка " + QByteArray::number(i) + '=' + QByteArray::number(i % 1000) + "\r\n";
    });
    WriteLines(at + "/list.txt", 3'000'000, [](qint64 i) {
        return "item " + QByteArray::number(1'000'000 + i) + ';' + QByteArray::number(i % 100) +
               "\r\n";
    });
    // The most lines a byte holds: one letter and a line feed.
    WriteLines(at + "/short.txt", 3'000'000, [](qint64) { return QByteArrayLiteral("x\n"); });
    {
        QFile css(at + "/a.css");
        if (css.open(QIODevice::WriteOnly)) css.write("p { color: navy }\n");
        QImage(64, 48, QImage::Format_RGB32).save(at + "/a.png");
    }

    std::printf("%-14s %12s %10s\n", "case", "peak RSS MB", "time ms");
    for (const char* name : {"start", "chart", "list_box", "combo_box", "list_box_1ch",
                             "combo_box_1ch", "picture", "style_sheet", "page", "plain_page"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--case", name, at});
        child.waitForFinished(-1);
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
            figures.size() != 2) {
            // Past the address-space limit a read without bound ends the child.
            std::printf("%-14s %12s %10s\n", name,
                        child.exitStatus() == QProcess::CrashExit ? "crashed" : "failed", "-");
            continue;
        }
        std::printf("%-14s %12.0f %10s\n", name, figures[0].toDouble() / 1024.0,
                    figures[1].constData());
    }
    return 0;
}
