// What the trial of a page from outside the program adds to its load: a
// help page of the usual size with a few pictures, a thumbnail strip of a
// list on disk and a table file on disk, each loaded many times with the
// trial and without it, timed until the view has painted. Prints the medians
// and the difference. With "busy", other threads of the process allocate,
// and post events to the window all along (what a fork may catch half done),
// and the loads count the pages refused, which must be none.
// Run by hand: trial_bench [rounds, 200] [busy]. Offscreen unless DISPLAY
// is set.

#include "bench/BenchSupport.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "documents/grid/skHtmlGrid.h"
#include "documents/html/HtmlTrial.h"
#include "documents/html/uHTMLEx.h"
#include "documents/picture/skListImg.h"
#include "platform/Application.h"
#include "platform/Win1251.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace {

double Timed(QWidget& shown, const std::function<void()>& load, int& refused) {
    Settle();
    TPaintWatch watch;
    shown.installEventFilter(&watch);
    for (QWidget* child : shown.findChildren<QWidget*>())
        child->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    try {
        load();
    } catch (const std::exception&) {
        ++refused;
        watch.Painted = true;
    }
    while (!watch.Painted && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return t.nsecsElapsed() / 1e6;
}

void Write(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Threads that keep the allocator and the window's event queue busy while
// the window forks, as the window system's reader thread does.
class TBusy {
public:
    explicit TBusy(QObject* window) {
        for (int i = 0; i < 3; ++i)
            m_threads.emplace_back(QThread::create([this, window] {
                while (!m_stop) {
                    std::vector<std::unique_ptr<char[]>> blocks;
                    for (int k = 0; k < 200; ++k)
                        blocks.emplace_back(new char[64 + k * 97]);
                    QCoreApplication::postEvent(window, new QEvent(QEvent::User));
                    QThread::usleep(200);
                }
            }));
        for (auto& thread : m_threads)
            thread->start();
    }
    ~TBusy() {
        m_stop = true;
        for (auto& thread : m_threads)
            thread->wait();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::unique_ptr<QThread>> m_threads;
};

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    TApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const bool busy = argc > 2 && QByteArray(argv[2]) == "busy";
    if (!home.isValid()) return 1;
    const QString folder = home.path() + u'/';
    OverrideProgramFolder(folder);

    // A help page: some 30 KB of text in headings, paragraphs, a list and a
    // table, a style sheet and four pictures.
    QString body;
    // One of them large and translucent: Qt converts it for drawing in the
    // threads of its pool.
    for (int i = 0; i < 4; ++i) {
        QImage picture(i == 0 ? QSize(640, 400) : QSize(160, 120), QImage::Format_ARGB32);
        picture.fill(QColor::fromHsv(i * 80, 200, 220, i == 0 ? 128 : 255));
        picture.save(folder + QStringLiteral("p%1.png").arg(i));
    }
    for (int s = 0; s < 36; ++s) {
        body += QStringLiteral("<h2>Раздел %1</h2>").arg(s);
        if (s % 9 == 0) body += QStringLiteral("<p><img src=\"p%1.png\"></p>").arg(s / 9);
        for (int p = 0; p < 4; ++p)
            body += QStringLiteral("<p class=\"t\">Игрок выбирает карточку и переносит её на "
                                   "поле; <b>очки</b> считаются по <a href=\"s%1.htm\">правилам"
                                   "</a> раздела, а время хода ограничено.</p>")
                        .arg(s);
        body += QStringLiteral("<ul><li>первое</li><li>второе</li><li>третье</li></ul>");
    }
    body += QStringLiteral("<table border=1>");
    for (int r = 0; r < 20; ++r)
        body += QStringLiteral("<tr><td>%1</td><td>строка</td><td>значение</td></tr>").arg(r);
    body += QStringLiteral("</table>");
    Write(folder + "help.css", "p.t { color: #202060; } h2 { color: #600000; }\r\n");
    const QByteArray page = Win1251::Encode(
        "<html><head><title>Справка</title><link rel=\"stylesheet\" href=\"help.css\">"
        "</head><body>" +
        body + "</body></html>");
    Write(folder + "help.htm", page);

    // A strip of 100 thumbnails and a table of 30 x 5 cells, from disk.
    QString list;
    for (int i = 0; i < 100; ++i) {
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i % 360, 200, 220));
        picture.save(folder + QStringLiteral("t%1.png").arg(i));
        list += QStringLiteral("t%1.png=big%1.jpg;Картинка %1\r\n").arg(i);
    }
    Write(folder + "list.txt", Win1251::Encode(list));
    QString table = QStringLiteral("30#5\r\n");
    for (int i = 0; i < 150; ++i)
        table += QStringLiteral("ячейка %1\r\n").arg(i);
    Write(folder + "table.txt", Win1251::Encode(table));

    QWidget window;
    window.resize(820, 620);
    auto* view = new THtmlEx(&window);
    view->setGeometry(0, 0, 800, 500);
    view->SetHistoryMaxCount(10);
    auto* strip = new TListImg(&window);
    strip->setGeometry(0, 500, 800, 70);
    auto* grid = new TskHtmlGrid(&window);
    grid->setGeometry(0, 570, 800, 50);
    window.show();
    Settle();
    std::printf("page %lld bytes; %d rounds%s\n", qlonglong(page.size()), rounds,
                busy ? ", other threads busy" : "");

    std::unique_ptr<TBusy> others;
    if (busy) others = std::make_unique<TBusy>(&window);
    const struct {
        const char* Name;
        QWidget* Shown;
        std::function<void()> Load;
    } cases[] = {
        {"help page", view, [&] { view->LoadFile(QStringLiteral("help.htm")); }},
        {"strip", strip, [&] { strip->LoadList(QStringLiteral("list.txt")); }},
        {"table", grid,
         [&] {
             TPack pack(QStringLiteral("table.txt"));
             grid->LoadTable(pack, OriginOfFile(QStringLiteral("table.txt")));
         }},
    };
    for (const auto& c : cases) {
        double median[2] = {0, 0};
        int refused[2] = {0, 0};
        for (int on = 0; on < 2; ++on) {
            THtmlTrialSettings settings;
            settings.On = on == 1;
            const THtmlTrialSettings previous = SetHtmlTrialSettings(settings);
            std::vector<double> times;
            for (int i = 0; i < rounds; ++i)
                times.push_back(Timed(*c.Shown, c.Load, refused[on]));
            SetHtmlTrialSettings(previous);
            median[on] = Median(times);
        }
        std::fflush(stdout);
        std::printf("%-10s without %6.1f ms  with %6.1f ms  added %6.1f ms  refused %d of %d\n",
                    c.Name, median[0], median[1], median[1] - median[0], refused[1], rounds);
    }
    // The trial of an empty page: the request, the helper's fork, the verdict.
    std::vector<double> trials;
    THtmlTrialPage empty;
    empty.View = QSize(100, 100);
    for (int i = 0; i < rounds; ++i) {
        THtmlTrial trial(empty);
        trial.Wait(std::chrono::seconds(10));
        trials.push_back(trial.Result().WallMs);
    }
    std::printf("an empty trial (request, fork, verdict): %.2f ms\n", Median(trials));
    others.reset();
    return 0;
}
