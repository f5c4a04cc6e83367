// The bar chart against one plain QWidget per row. Charts of 1,000 and
// 10,000 rows are loaded into a shown window under the frame's style sheet,
// painted once and destroyed; in the same rounds as many plain widgets,
// stacked the same way in a container under the same sheet, are made, shown,
// painted and destroyed. Prints the medians per row, the ratios, and how the
// destroy cost per row grows from 1,000 to 10,000 rows on each side.
// Run by hand: chart_bench [rounds]. Offscreen unless DISPLAY is set.

#include "bench/BenchSupport.h"

#include "archive/uUtils.h"
#include "documents/chart/skDiagram.h"
#include "engine/skForm.h"
#include "engine/skFrame.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int RowHeight = 20;

// Runs events until something has painted (or 5 s have passed).
void UntilPainted(TPaintWatch& watch) {
    QElapsedTimer t;
    t.start();
    while (!watch.Painted && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct TFigures {
    std::vector<double> Build, Destroy;
};

// A shown window under the sheet, as a program's client area is.
std::unique_ptr<QWidget> Host(const QString& sheet) {
    auto host = std::make_unique<QWidget>();
    host->setStyleSheet(sheet);
    host->resize(320, 600);
    host->show();
    Settle();
    return host;
}

void RunChart(const QString& sheet, const QStringList& lines, TFigures& f) {
    auto host = Host(sheet);
    auto* chart = new TskDiagram(host.get());
    chart->show();
    Settle();
    TPaintWatch watch;
    qApp->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    chart->LoadFromList(lines);
    UntilPainted(watch);
    f.Build.push_back(t.nsecsElapsed() / 1e6);
    qApp->removeEventFilter(&watch);
    t.restart();
    delete chart;
    Settle();
    f.Destroy.push_back(t.nsecsElapsed() / 1e6);
}

void RunPlain(const QString& sheet, int count, TFigures& f) {
    auto host = Host(sheet);
    auto* container = new QWidget(host.get());
    container->resize(300, 200);
    container->show();
    Settle();
    TPaintWatch watch;
    qApp->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    container->hide();
    for (int i = 0; i < count; ++i)
        (new QWidget(container))->setGeometry(0, i * RowHeight, 300, RowHeight);
    container->resize(300, count * RowHeight);
    container->show();
    UntilPainted(watch);
    f.Build.push_back(t.nsecsElapsed() / 1e6);
    qApp->removeEventFilter(&watch);
    t.restart();
    delete container;
    Settle();
    f.Destroy.push_back(t.nsecsElapsed() / 1e6);
}

QStringList ChartLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Строка %1=%2").arg(i).arg((i * 7919) % 1000);
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    TApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (!home.isValid()) return 1;
    OverrideProgramFolder(home.path());

    QString sheet;
    {
        TSkForm probe;
        sheet = probe.SkinForm->styleSheet();
    }

    struct TRow {
        int Count;
        QStringList Lines;
        TFigures Chart, Plain;
    };
    std::vector<TRow> rows;
    for (const int count : {1000, 10000})
        rows.push_back({count, ChartLines(count), {}, {}});
    // A warm-up round, then rounds taking every size and both sides in turn.
    for (int r = -1; r < rounds; ++r) {
        for (TRow& row : rows) {
            TFigures warm;
            RunChart(sheet, row.Lines, r < 0 ? warm : row.Chart);
            RunPlain(sheet, row.Count, r < 0 ? warm : row.Plain);
        }
    }

    auto per = [](const std::vector<double>& v, int n) { return Median(v) * 1000.0 / n; };
    std::printf("per row, µs (median of %d rounds)\n", rounds);
    std::printf("%6s | %9s %9s | %9s %9s | %7s %7s\n", "rows", "build", "destroy", "pl build",
                "pl destr", "build/pl", "destr/pl");
    for (const TRow& r : rows) {
        const double b = per(r.Chart.Build, r.Count), d = per(r.Chart.Destroy, r.Count);
        const double pb = per(r.Plain.Build, r.Count), pd = per(r.Plain.Destroy, r.Count);
        std::printf("%6d | %9.2f %9.2f | %9.2f %9.2f | %7.2f %7.2f\n", r.Count, b, d, pb, pd,
                    b / pb, d / pd);
    }
    const TRow &small = rows.front(), &large = rows.back();
    std::printf("\nbuild of 10,000 rows against plain widgets:  %.2fx (target <= 1.5)\n",
                Median(large.Chart.Build) / Median(large.Plain.Build));
    const double chartGrowth =
        per(large.Chart.Destroy, large.Count) / per(small.Chart.Destroy, small.Count);
    const double plainGrowth =
        per(large.Plain.Destroy, large.Count) / per(small.Plain.Destroy, small.Count);
    std::printf("destroy per row, 10,000 against 1,000:      chart %.2fx, plain %.2fx, "
                "ratio %.2f (target <= 1.3)\n",
                chartGrowth, plainGrowth, chartGrowth / plainGrowth);
    return 0;
}
