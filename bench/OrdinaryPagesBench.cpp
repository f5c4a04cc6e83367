// Ordinary pages of every size up to the page limit, from disk, each loaded
// many times through the page trial: plain prose, headings with lists, a
// table of many rows, and pictures within the page's budget. Prints, per
// page, the refusals (which must be none), the trial's processor time
// against its allowance, the longest the load held the window, and the
// longest it took to show. With "busy N", N processes keep the cores busy all
// along (three times the cores is the trial's own test of a loaded machine).
// Run by hand: ordinary_pages_bench [rounds, 20] [busy N]. Offscreen unless
// DISPLAY is set.

#include "bench/BenchSupport.h"

#include "archive/uUtils.h"
#include "documents/html/HtmlTrial.h"
#include "documents/html/uHTMLEx.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Win1251.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void Write(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

QString Sentence(int i) {
    return QStringLiteral("Игрок %1 выбирает карточку и переносит её на поле, а время хода "
                          "ограничено правилами раздела. ")
        .arg(i);
}

// A page of about size bytes in Windows-1251.
QByteArray Prose(qsizetype size) {
    QString body;
    for (int i = 0; body.size() < size - 200; ++i)
        body += (i % 6 == 0 ? QStringLiteral("<p>") : QString()) + Sentence(i);
    return Win1251::Encode("<html><body>" + body + "</body></html>");
}

QByteArray Headed(qsizetype size) {
    QString body;
    for (int i = 0; body.size() < size - 400; ++i) {
        body += QStringLiteral("<h2>Раздел %1</h2><p>").arg(i) + Sentence(i) + Sentence(i + 1);
        body += QStringLiteral("<ul><li>первое %1</li><li>второе</li><li>третье <b>важное</b>"
                               "</li></ul><ol><li>шаг</li><li>ещё шаг</li></ol>")
                    .arg(i);
    }
    return Win1251::Encode("<html><body>" + body + "</body></html>");
}

QByteArray Table(int rows, int columns) {
    QString body = QStringLiteral("<table border=1 cellpadding=2>");
    for (int r = 0; r < rows; ++r) {
        body += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c)
            body += QStringLiteral("<td>ячейка %1.%2</td>").arg(r).arg(c);
        body += QStringLiteral("</tr>");
    }
    return Win1251::Encode("<html><body>" + body + "</table></body></html>");
}

QByteArray Pictures(int count, const char* type) {
    QString body;
    for (int i = 0; i < count; ++i)
        body += QStringLiteral("<p>Картинка %1<br><img src=\"pic%2.%3\" width=400 height=400></p>")
                    .arg(i)
                    .arg(i % 15)
                    .arg(QLatin1String(type));
    return Win1251::Encode("<html><body>" + body + "</body></html>");
}

// Processes that keep the cores busy until they are ended.
class TBusyProcesses {
public:
    explicit TBusyProcesses(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                for (;;)
                    asm volatile("" ::: "memory");
            }
            if (pid > 0) m_pids.push_back(pid);
        }
    }
    ~TBusyProcesses() {
        for (const pid_t pid : m_pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> m_pids;
};

class TQuiet : public TDialogs {
public:
    int Messages = 0;
    int MessageBox(const TMessageRequest&) override {
        ++Messages;
        return mrOk;
    }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool PrintDialog(TPrintRequest&) override { return false; }
    int RunModal(QWidget*, const std::function<int()>&) override { return mrCancel; }
};

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    TApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int busy = argc > 3 && QByteArray(argv[2]) == "busy" ? std::atoi(argv[3]) : 0;
    if (!home.isValid()) return 1;
    const QString folder = home.path() + u'/';
    OverrideProgramFolder(folder);
    TQuiet quiet;
    TDialogs::Install(&quiet);

    // Photographs of 4 megapixels, as PNG and as JPEG: 15 of them are the
    // page's whole picture budget.
    for (int i = 0; i < 15; ++i) {
        QImage picture(2000, 2000, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qRgb((x * (i + 3) + y) & 255, (x ^ y) & 255, (x * y >> 6) & 255);
        }
        picture.save(folder + QStringLiteral("pic%1.jpg").arg(i), "JPG", 85);
        picture.save(folder + QStringLiteral("pic%1.png").arg(i), "PNG");
    }
    const struct {
        const char* Name;
        QByteArray Bytes;
    } pages[] = {
        {"prose 64 KB", Prose(64 << 10)},       {"prose 512 KB", Prose(512 << 10)},
        {"prose 1.0 MB", Prose(1 << 20)},       {"prose 1.35 MB", Prose(1416 << 10)},
        {"prose 1.6 MB", Prose(1678 << 10)},    {"prose 1.95 MB", Prose(1996 << 10)},
        {"headed 512 KB", Headed(512 << 10)},   {"headed 1.95 MB", Headed(1996 << 10)},
        {"table 2000x5", Table(2000, 5)},       {"table 8000x8", Table(8000, 8)},
        {"jpeg 15x4 Mpx", Pictures(15, "jpg")}, {"png 15x4 Mpx", Pictures(15, "png")},
    };
    QWidget window;
    window.resize(820, 620);
    auto* view = new THtmlEx(&window);
    view->setGeometry(0, 0, 800, 600);
    window.show();
    Settle();
    // The longest the event loop went without turning, while pages loaded.
    QElapsedTimer tick;
    tick.start();
    qint64 longestGap = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, tick.elapsed());
        tick.restart();
    });
    beat.start();

    TBusyProcesses others(busy);
    std::printf("%d rounds%s\n", rounds,
                busy ? qPrintable(QStringLiteral(", %1 busy processes").arg(busy)) : "");
    std::printf("%-15s %8s %8s %9s %9s %9s %9s %6s\n", "page", "KB", "refused", "cpu max",
                "allowed", "held max", "shown max", "gap");
    for (const auto& page : pages) {
        const QString name = QStringLiteral("page.htm");
        Write(folder + name, page.Bytes);
        int refused = 0;
        double cpuMax = 0, heldMax = 0, shownMax = 0;
        longestGap = 0;
        for (int i = 0; i < rounds; ++i) {
            view->LoadFromString(QStringLiteral("<p>пусто</p>"), TValueOrigin::Own);
            Settle();
            tick.restart();
            const int before = quiet.Messages;
            const double spentBefore = HtmlTrialCpuMsSpent();
            QElapsedTimer t;
            t.start();
            try {
                view->LoadFile(name);
            } catch (const std::exception&) {
            }
            heldMax = std::max(heldMax, t.nsecsElapsed() / 1e6);
            while (view->PagePending() && t.elapsed() < 120000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            shownMax = std::max(shownMax, t.nsecsElapsed() / 1e6);
            if (quiet.Messages != before) ++refused;
            cpuMax = std::max(cpuMax, HtmlTrialCpuMsSpent() - spentBefore);
        }
        std::printf("%-15s %8lld %8d %9.0f %9lld %9.0f %9.0f %6lld\n", page.Name,
                    qlonglong(page.Bytes.size() / 1024), refused, cpuMax,
                    qlonglong(HtmlTrialCpuAllowance(page.Bytes.size()).count()), heldMax, shownMax,
                    qlonglong(longestGap));
        std::fflush(stdout);
    }
    return 0;
}
