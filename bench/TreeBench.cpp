// Filling the indented tree against a QTreeWidget filled with the same nodes.
// A generated tree file of 10,000 and 100,000 lines (chapters, sections and
// pages, three levels, "caption;action" a line) goes through the tree's
// BuildFromLines into a fresh tree. In the same rounds a plain QTreeWidget
// is filled from the same lines, its items made detached and inserted at
// once (the fastest way Qt offers): the anchor keeps each line's caption and
// action, as the tree does; a second one keeps the caption and a number only,
// the floor of any tree at all. Both trees sit in a window that is not shown,
// as while a window is built. Prints the medians and the ratios.
// Run by hand: tree_bench [rounds]. Offscreen unless DISPLAY is set.

#include "bench/BenchSupport.h"

#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "controls/skTreeView.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Ten pages to a section, ten sections to a chapter.
QStringList TreeFile(int count) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int depth = i % 111 == 0 ? 0 : (i % 111 - 1) % 11 == 0 ? 1 : 2;
        lines << QString(depth, u'\t') + QStringLiteral("Страница %1;pages\\p%1.htm").arg(i);
    }
    return lines;
}

double RunOurs(QWidget* window, const QStringList& lines) {
    auto* tree = new TSkTree(window);
    tree->show();
    Settle();
    QElapsedTimer t;
    t.start();
    tree->setUpdatesEnabled(false);
    tree->BuildFromLines(lines);
    tree->setUpdatesEnabled(true);
    const double ms = t.nsecsElapsed() / 1e6;
    delete tree;
    Settle();
    return ms;
}

// With actions, each item keeps its line's action as its data; without, a number.
double RunAnchor(QWidget* window, const QStringList& lines, bool actions) {
    auto* tree = new QTreeWidget(window);
    tree->show();
    Settle();
    QElapsedTimer t;
    t.start();
    tree->setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> top;
    std::vector<QTreeWidgetItem*> path;
    int i = 0;
    for (const QString& line : lines) {
        qsizetype depth = 0;
        while (depth < line.size() && line.at(depth) == u'\t')
            ++depth;
        const QStringView rest = QStringView(line).mid(depth);
        const qsizetype at = rest.indexOf(u';');
        path.resize(size_t(depth));
        auto* item = new QTreeWidgetItem;
        item->setText(0, rest.left(at).toString());
        if (actions)
            item->setData(0, Qt::UserRole, rest.mid(at + 1).toString());
        else
            item->setData(0, Qt::UserRole, i++);
        if (path.empty())
            top << item;
        else
            path.back()->addChild(item);
        path.push_back(item);
    }
    tree->addTopLevelItems(top);
    tree->setUpdatesEnabled(true);
    const double ms = t.nsecsElapsed() / 1e6;
    delete tree;
    Settle();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    TApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    if (!home.isValid()) return 1;
    OverrideProgramFolder(home.path());
    RegisterSkControls();

    QWidget window;
    window.resize(400, 600);
    struct TRow {
        int Count;
        QStringList Lines;
        std::vector<double> Ours, Anchor, Floor;
    };
    std::vector<TRow> rows;
    for (const int count : {10000, 100000})
        rows.push_back({count, TreeFile(count), {}, {}, {}});
    // A warm-up round, then rounds that take the three and the sizes in turn.
    for (int r = -1; r < rounds; ++r) {
        for (TRow& row : rows) {
            const double ours = RunOurs(&window, row.Lines);
            const double anchor = RunAnchor(&window, row.Lines, true);
            const double floor = RunAnchor(&window, row.Lines, false);
            if (r < 0) continue;
            row.Ours.push_back(ours);
            row.Anchor.push_back(anchor);
            row.Floor.push_back(floor);
        }
    }

    std::printf("filling a tree, ms (median of %d rounds)\n", rounds);
    std::printf("%8s | %9s %14s %14s | %8s %8s\n", "nodes", "TSkTree", "QTreeWidget", "no actions",
                "ratio", "to floor");
    for (const TRow& row : rows) {
        const double ours = Median(row.Ours), anchor = Median(row.Anchor),
                     floor = Median(row.Floor);
        std::printf("%8d | %9.1f %14.1f %14.1f | %8.2f %8.2f\n", row.Count, ours, anchor, floor,
                    ours / anchor, ours / floor);
    }
    std::printf("\n10,000 nodes against QTreeWidget: %.2fx (target <= 1.3)\n",
                Median(rows[0].Ours) / Median(rows[0].Anchor));
    return 0;
}
