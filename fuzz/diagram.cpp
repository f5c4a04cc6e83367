// Chart files: the input is a bar chart's file on disk ("caption=value" a
// line, read up to the chart's file limit), loaded into a chart whose rows are then checked, laid
// out again at another row height and maximum, and painted.

#include "FuzzSupport.h"

#include "documents/chart/skDiagram.h"
#include "platform/BoundedRead.h"
#include "platform/Strings.h"

#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace {

// The height a chart of rows should have at rowHeight: the product is taken in 64 bits so it
// cannot overflow int, then clamped to Qt's largest widget size. For example, 3 rows at 20 give
// 60.
qint64 Expected(qsizetype rows, int rowHeight) {
    return std::clamp<qint64>(qint64(rows) * rowHeight, 0, QWIDGETSIZE_MAX);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = Fuzz::Bytes(data, size);
    Fuzz::WriteFile(QStringLiteral("chart.txt"), bytes);

    auto chart = std::make_unique<TskDiagram>();
    try {
        // The harness has just written this file, so a throw here counts as a failure, not as a
        // bad input.
        chart->LoadFromFile(QStringLiteral("chart.txt"));
    } catch (const std::exception&) {
        Fuzz::Fail("an existing chart file loads");
    }

    const auto& rows = chart->Rows();
    // The file is read up to its limit, less the line the cut broke.
    QByteArray read = bytes;
    CutPastLimit(read, TskDiagram::FileLimit);
    const qsizetype lines = StringsFromBytes(read).size();
    if (rows.size() != std::min<qsizetype>(lines, TskDiagram::MaxRows))
        Fuzz::Fail("one row per line read, up to the most rows a chart shows");
    // Before any call to SetRowHeight, the chart is held to 20 pixels per row.
    if (chart->height() != Expected(rows.size(), 20))
        Fuzz::Fail("the chart is as high as its rows");
    const double max = chart->Max();
    if (!std::isfinite(max) || max < 0) Fuzz::Fail("the maximum is finite and not negative");
    // Each lower-cased caption maps to the value first seen for it, so a later row with the same
    // caption in any case must carry the same value.
    QHash<QString, double> valueOf;
    // The longest bar a row may draw is the chart's width less one margin on each side.
    const int fullBar = chart->width() - 2 * chart->Margin;
    for (const TPoloska* row : rows) {
        const double value = row->Value();
        if (!std::isfinite(value) || value > max)
            Fuzz::Fail("values are finite and within the maximum");
        const auto seen = valueOf.constFind(row->Caption.toLower());
        if (seen != valueOf.cend() && *seen != value) Fuzz::Fail("one caption, one value");
        valueOf.insert(row->Caption.toLower(), value);
        // Bars are checked only when they have length, so a zero value or an all-zero chart is
        // skipped.
        if (value > 0 && max > 0) {
            const QRect bar = row->BarRect();
            // QRect::right() is left + width - 1, so right() + 1 is the bar's end edge.
            if (bar.left() != chart->Margin || bar.right() + 1 > fullBar)
                Fuzz::Fail("a bar runs from the margin at most to the full length");
            if (value == max && bar.right() + 1 != fullBar)
                Fuzz::Fail("the largest value's bar is the full length");
        }
    }

    chart->SetRowHeight(7);
    if (!rows.isEmpty() && chart->height() != Expected(rows.size(), 7))
        Fuzz::Fail("the chart follows its row height");
    // Doubling the maximum and adding one keeps it positive and above every value, even when max
    // is 0.
    chart->SetMax(max * 2 + 1);
    // The image is one row of 7 pixels high, and at most 8 rows are laid out again and painted
    // into it.
    QImage image(chart->width(), 7, QImage::Format_RGB32);
    QPainter painter(&image);
    for (qsizetype i = 0; i < std::min<qsizetype>(rows.size(), 8); ++i) {
        rows[i]->UpdateLayout();
        rows[i]->PaintTo(painter);
    }
    painter.end();

    chart.reset();
    Fuzz::EndInput();
    return 0;
}
