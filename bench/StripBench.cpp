// A step of the thumbnail strip at 1,000 thumbnails (the Right key, the
// page's "next" arrow and the linked next button), each timed until the page
// has painted again, against one frame's change: the border colour of one
// thumbnail's table set in a plain QTextBrowser holding the same page.
// Prints the medians and the ratios. Run by hand: strip_bench [rounds].
// Offscreen unless DISPLAY is set.

#include "bench/BenchSupport.h"

#include "archive/uUtils.h"
#include "controls/skButton.h"
#include "documents/picture/skListImg.h"
#include "platform/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int ItemCount = 1000;

// The time of one change until the page has painted.
double Timed(const std::function<void()>& change) {
    Settle();
    TPaintWatch watch;
    qApp->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    change();
    while (!watch.Painted && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = t.nsecsElapsed() / 1e6;
    qApp->removeEventFilter(&watch);
    return ms;
}

// The thumbnail tables of a page: the cells of the outer table hold them.
std::vector<QTextTable*> ThumbnailTables(QTextDocument* document) {
    std::vector<QTextTable*> out;
    for (QTextFrame* outer : document->rootFrame()->childFrames())
        for (QTextFrame* inner : outer->childFrames())
            if (auto* table = qobject_cast<QTextTable*>(inner)) out.push_back(table);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    TApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (!home.isValid()) return 1;
    OverrideProgramFolder(home.path() + u'/');

    QStringList lines;
    for (int i = 0; i < ItemCount; ++i) {
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i % 360, 200, 220));
        picture.save(home.filePath(QStringLiteral("t%1.png").arg(i)));
        lines << QStringLiteral("t%1.png=big%1.jpg;Картинка %1").arg(i);
    }
    QImage arrow(20, 40, QImage::Format_RGB32);
    arrow.fill(Qt::cyan);
    for (const char* name : {"nx.png", "nx_off.png", "pv.png", "pv_off.png"})
        arrow.save(home.filePath(QLatin1String(name)));

    QWidget window;
    window.resize(820, 100);
    auto* strip = new TListImg(&window);
    strip->setGeometry(0, 0, 800, 80);
    strip->NextImage = QStringLiteral("nx.png");
    strip->NextDisabledImage = QStringLiteral("nx_off.png");
    strip->PrevImage = QStringLiteral("pv.png");
    strip->PrevDisabledImage = QStringLiteral("pv_off.png");
    auto* next = new TSkButton(&window);
    strip->SetNextButton(next);
    strip->PrepareList(lines, TValueOrigin::Own);
    strip->BuildHtml();
    window.show();
    QApplication::setActiveWindow(&window);
    strip->View()->setFocus();
    Settle();

    // The anchor: the same page in a plain browser, one frame's colour set.
    QTextBrowser plain;
    plain.resize(800, 80);
    plain.setHtml(strip->HtmlLines().join(u'\n'));
    plain.show();
    Settle();
    const std::vector<QTextTable*> tables = ThumbnailTables(plain.document());
    if (tables.size() != size_t(ItemCount)) {
        std::fprintf(stderr, "the page holds %zu thumbnail tables\n", tables.size());
        return 1;
    }

    std::vector<double> key, link, button, frame;
    for (int r = -1; r < rounds; ++r) {
        const int from = 400 + (r + 1) % 200;
        strip->SelectIndex(from);
        Settle();
        const double k = Timed([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(strip->View(), &press);
        });
        const double l = Timed([&] {
            RHelpAction action;
            action.Command = QStringLiteral("next");
            strip->DoAction(action);
        });
        const double b = Timed([&] { strip->ButtonClick(next); });
        const double f = Timed([&] {
            QTextTable* table = tables[size_t(from)];
            QTextTableFormat format = table->format();
            format.setBorderBrush(r % 2 ? QColor(Qt::red) : QColor(Qt::white));
            table->setFormat(format);
        });
        if (strip->CurrentIndex() != from + 3) {
            std::fprintf(stderr, "the strip stands at %d, not %d\n", strip->CurrentIndex(),
                         from + 3);
            return 1;
        }
        if (r < 0) continue;
        key.push_back(k);
        link.push_back(l);
        button.push_back(b);
        frame.push_back(f);
    }

    const double anchor = Median(frame);
    std::printf("a step at %d thumbnails, ms (median of %d rounds)\n", ItemCount, rounds);
    std::printf("%-28s %9.2f\n", "one frame's change (anchor)", anchor);
    for (const auto& [name, v] : {std::pair<const char*, std::vector<double>&>{"Right key", key},
                                  {"\"next\" arrow", link},
                                  {"next button", button}})
        std::printf("%-28s %9.2f  %6.2fx the anchor (target <= 30 ms)\n", name, Median(v),
                    Median(v) / anchor);
    return 0;
}
