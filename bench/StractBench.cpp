// Building a window from a structure file against Qt's own form loader.
// Generated structure files of 50, 200, 800 and 1600 controls (panels, each
// holding a label, an edit box, a check box, a list box and a button) are
// built, painted once and destroyed; in the same rounds QUiLoader loads the
// equivalent .ui forms, bare and under the frame's style sheet. Prints the
// medians per control and the ratios. Both builds leave the polishing of
// most controls to the window's show (ours polishes a control as it is made
// only where showing it must size it), so "build+paint" is the like-for-like
// figure beside "build".
// Run by hand: stract_bench [rounds]. Offscreen unless DISPLAY is set.

#include "bench/BenchSupport.h"

#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "engine/skForm.h"
#include "engine/skFrame.h"
#include "engine/skUseStract.h"
#include "platform/Application.h"
#include "platform/Win1251.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int PerPanel = 6; // the panel and its five controls

struct TPlace {
    int Panel;     // index of the panel the control belongs to
    int Slot;      // 0: the panel itself, 1..5: its controls
    int Left, Top; // of the panel on the page
};

TPlace PlaceOf(int i) {
    const int panel = i / PerPanel;
    return {panel, i % PerPanel, 8 + (panel % 4) * 250, 8 + (panel / 4) * 190};
}

const char* const Kinds[] = {"panel", "label", "edit_box", "check_box", "list_box", "button"};
const char* const UiClasses[] = {"QFrame",    "QLabel",      "QLineEdit",
                                 "QCheckBox", "QListWidget", "QPushButton"};
// Bounds of a panel's controls inside it.
const QRect Slots[] = {{0, 0, 240, 180}, {8, 8, 224, 20},  {8, 32, 224, 24},
                       {8, 60, 224, 20}, {8, 84, 224, 56}, {152, 146, 80, 26}};

QString StructText(int count) {
    QString s = QStringLiteral("[bench]\ntype=form\ncaption=Стенд\nwidth=1040\nheight=800\n\n");
    for (int i = 0; i < count; ++i) {
        const TPlace p = PlaceOf(i);
        const QRect r = Slots[p.Slot];
        s += QStringLiteral("[c%1]\ntype=%2\n").arg(i).arg(QLatin1String(Kinds[p.Slot]));
        if (p.Slot == 0) {
            s += QStringLiteral("left=%1\ntop=%2\nwidth=%3\nheight=%4\n")
                     .arg(p.Left)
                     .arg(p.Top)
                     .arg(r.width())
                     .arg(r.height());
        } else {
            s += QStringLiteral("master=c%1\nleft=%2\ntop=%3\nwidth=%4\nheight=%5\n")
                     .arg(p.Panel * PerPanel)
                     .arg(r.left())
                     .arg(r.top())
                     .arg(r.width())
                     .arg(r.height());
            if (p.Slot == 1 || p.Slot == 3 || p.Slot == 5)
                s += QStringLiteral("caption=Надпись %1\n").arg(i);
            if (p.Slot == 2) s += QStringLiteral("anchor=8 32 8 *\n");
            if (p.Slot == 5) s += QStringLiteral("skin=accent\nanchor=* * 8 8\n");
        }
        s += u'\n';
    }
    return s;
}

QString UiText(int count) {
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n"
                               "<class>bench</class>\n<widget class=\"QWidget\" name=\"bench\">\n"
                               "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>1040"
                               "</width><height>800</height></rect></property>\n");
    auto rect = [](const QRect& r) {
        return QStringLiteral("<property name=\"geometry\"><rect><x>%1</x><y>%2</y><width>%3"
                              "</width><height>%4</height></rect></property>\n")
            .arg(r.left())
            .arg(r.top())
            .arg(r.width())
            .arg(r.height());
    };
    bool open = false;
    for (int i = 0; i < count; ++i) {
        const TPlace p = PlaceOf(i);
        if (p.Slot == 0) {
            if (open) s += QStringLiteral("</widget>\n");
            s += QStringLiteral("<widget class=\"QFrame\" name=\"c%1\">\n").arg(i) +
                 rect(Slots[0].translated(p.Left, p.Top));
            open = true;
            continue;
        }
        s += QStringLiteral("<widget class=\"%1\" name=\"c%2\">\n")
                 .arg(QLatin1String(UiClasses[p.Slot]))
                 .arg(i) +
             rect(Slots[p.Slot]);
        if (p.Slot == 1 || p.Slot == 3 || p.Slot == 5)
            s += QStringLiteral("<property name=\"text\"><string>Надпись %1</string></property>\n")
                     .arg(i);
        if (p.Slot == 5)
            s += QStringLiteral("<property name=\"skinObject\" stdset=\"0\"><string>accent"
                                "</string></property>\n");
        s += QStringLiteral("</widget>\n");
    }
    if (open) s += QStringLiteral("</widget>\n");
    s += QStringLiteral("</widget>\n</ui>\n");
    return s;
}

// Shows a window and runs events until its first paint has been flushed.
double ShowAndPaint(QWidget* window) {
    TPaintWatch watch;
    qApp->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    window->show();
    while (!watch.Painted && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = t.nsecsElapsed() / 1e6;
    qApp->removeEventFilter(&watch);
    return ms;
}

struct TFigures {
    std::vector<double> Build, Paint, Destroy;
};

// Our engine: the form is made before the clock runs, as a program makes it.
void RunStract(const QString& file, TFigures& f) {
    auto form = std::make_unique<TSkForm>();
    form->setObjectName(QStringLiteral("bench"));
    Settle();
    QElapsedTimer t;
    t.start();
    auto engine = std::make_unique<TSkStract>(form.get(), file);
    engine->BuildForm();
    f.Build.push_back(t.nsecsElapsed() / 1e6);
    f.Paint.push_back(ShowAndPaint(form.get()));
    t.restart();
    engine.reset();
    form.reset();
    Settle();
    f.Destroy.push_back(t.nsecsElapsed() / 1e6);
}

void RunLoader(const QByteArray& ui, const QString& sheet, TFigures& f) {
    auto host = std::make_unique<QWidget>();
    host->resize(1040, 800);
    if (!sheet.isEmpty()) host->setStyleSheet(sheet);
    Settle();
    QUiLoader loader;
    QBuffer buffer;
    buffer.setData(ui);
    buffer.open(QIODevice::ReadOnly);
    QElapsedTimer t;
    t.start();
    QWidget* form = loader.load(&buffer, host.get());
    f.Build.push_back(t.nsecsElapsed() / 1e6);
    if (form) form->show();
    f.Paint.push_back(ShowAndPaint(host.get()));
    t.restart();
    host.reset();
    Settle();
    f.Destroy.push_back(t.nsecsElapsed() / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    TApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (!home.isValid()) return 1;
    OverrideProgramFolder(home.path());
    RegisterSkControls();

    // The sheet a frame without a skin wears, taken from a frame itself.
    QString sheet;
    {
        TSkForm probe;
        sheet = probe.SkinForm->styleSheet();
    }

    const int sizes[] = {50, 200, 800, 1600};
    struct TRow {
        int Count;
        TFigures Ours, Bare, Sheet;
    };
    std::vector<TRow> rows;
    std::vector<QByteArray> uis;
    for (const int count : sizes) {
        QFile out(home.filePath(QStringLiteral("struct_%1.txt").arg(count)));
        if (!out.open(QIODevice::WriteOnly)) return 1;
        out.write(Win1251::Encode(StructText(count)));
        out.close();
        uis.push_back(UiText(count).toUtf8());
        rows.push_back({count, {}, {}, {}});
    }
    // One warm-up round, then rounds that take every size and every loader
    // in turn, so a change in the machine's load touches them all alike.
    for (int r = -1; r < rounds; ++r) {
        for (size_t i = 0; i < rows.size(); ++i) {
            TRow& row = rows[i];
            TFigures warm;
            const QString file = QStringLiteral("struct_%1.txt").arg(row.Count);
            RunStract(file, r < 0 ? warm : row.Ours);
            RunLoader(uis[i], QString(), r < 0 ? warm : row.Bare);
            RunLoader(uis[i], sheet, r < 0 ? warm : row.Sheet);
        }
    }

    auto per = [](const std::vector<double>& v, int n) { return Median(v) * 1000.0 / n; };
    std::printf("per control, µs (median of %d rounds)\n", rounds);
    std::printf("%6s | %9s %9s %9s | %9s %9s %9s | %9s %9s %9s | %7s %7s\n", "count", "build",
                "paint", "destroy", "ui build", "ui paint", "ui destr", "uis build", "uis paint",
                "uis destr", "b/ui", "b/uis");
    for (const TRow& r : rows) {
        const double b = per(r.Ours.Build, r.Count), ub = per(r.Bare.Build, r.Count),
                     sb = per(r.Sheet.Build, r.Count);
        std::printf(
            "%6d | %9.1f %9.1f %9.1f | %9.1f %9.1f %9.1f | %9.1f %9.1f %9.1f | %7.2f %7.2f\n",
            r.Count, b, per(r.Ours.Paint, r.Count), per(r.Ours.Destroy, r.Count), ub,
            per(r.Bare.Paint, r.Count), per(r.Bare.Destroy, r.Count), sb,
            per(r.Sheet.Paint, r.Count), per(r.Sheet.Destroy, r.Count), b / ub, b / sb);
    }
    auto rowOf = [&](int n) -> const TRow& {
        return *std::find_if(rows.begin(), rows.end(), [n](const TRow& r) { return r.Count == n; });
    };
    const TRow &r200 = rowOf(200), &r1600 = rowOf(1600);
    std::printf("\nbuild per control, 1600 against 200:      %.2fx (target <= 1.2)\n",
                per(r1600.Ours.Build, 1600) / per(r200.Ours.Build, 200));
    std::printf("build of 200 against QUiLoader with sheet: %.2fx (target <= 1.5)\n",
                Median(r200.Ours.Build) / Median(r200.Sheet.Build));
    std::printf("build+paint of 200 against the same:       %.2fx\n",
                (Median(r200.Ours.Build) + Median(r200.Ours.Paint)) /
                    (Median(r200.Sheet.Build) + Median(r200.Sheet.Paint)));
    std::printf("destroy per control, 1600 against 200:    %.2fx (linear: about 1)\n",
                per(r1600.Ours.Destroy, 1600) / per(r200.Ours.Destroy, 200));
    return 0;
}
