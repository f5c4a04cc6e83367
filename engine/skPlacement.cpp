/*
 * Turns the placement and alignment texts of structure files into widget settings. PlaceControl
 * splits an anchor value into four side margins and converts them all. It then switches centring
 * on for the free axes of a TCenteredControl, works out the bounds one axis at a time and hands
 * anchors and bounds to AlignLayout. The keyword lookups map text through small tables to enum
 * values and fall back to a default when nothing matches.
 */
#include "engine/skPlacement.h"

#include "archive/uUtils.h"
#include "platform/SysUtils.h"

#include <QWidget>

#include <algorithm>

namespace {

// Marks a free side; any other text, an empty part included, counts as set and is converted as a
// number.
const QString kFree = QStringLiteral("*");

} // namespace

void PlaceControl(QWidget* control, const QString& value) {
    // Top-level windows and controls without a parent are not placed, since margins are measured
    // against the parent's size.
    if (value.isEmpty() || !control || control->isWindow() || !control->parentWidget()) return;
    enum { L, T, R, B };
    QString rest = value;
    QString parts[4];
    // The parts come in the order left, top, right, bottom, matching L, T, R and B.
    for (QString& part : parts)
        SplitFirst(rest, QStringLiteral(" "), part);
    // Every set part is converted before anything changes, so a bad one
    // leaves the control as it was.
    bool set[4];
    int margin[4] = {};
    for (int i = 0; i < 4; ++i) {
        set[i] = parts[i] != kFree;
        if (set[i]) margin[i] = StrToInt(parts[i]);
    }

    // Centring is only ever switched on here, never off, and it happens before the bounds are set.
    if (auto* centred = dynamic_cast<TCenteredControl*>(control)) {
        if (!set[L] && !set[R]) centred->SetCenterHorz(true);
        if (!set[T] && !set[B]) centred->SetCenterVert(true);
    }

    const QWidget* parent = control->parentWidget();
    const QRect now = control->geometry();
    // One axis: a set low side is kept, else a set high side hangs the control
    // there; both set stretch it; neither keeps where it is.
    // Wide arithmetic and a bound: margins near the ends of the integer range
    // must not overflow.
    auto axis = [](bool lowSet, qint64 low, bool highSet, qint64 high, qint64 size,
                   qint64 parentSize, qint64 current, int& from, int& to) {
        // Example: parent width 400, control width 100 and only a right margin of 20 set gives a =
        // 400 - 20 - 100 = 280 and b = 380, so the width is kept 20 pixels from the right edge;
        // with a left margin of 5 set as well, a = 5 and b = 380, so the control stretches to 375.
        const qint64 a = lowSet ? low : highSet ? parentSize - high - size : current;
        const qint64 b = highSet ? parentSize - high : a + size;
        from = int(std::clamp<qint64>(a, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        to = int(std::clamp<qint64>(b, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    };
    int left, right, top, bottom;
    axis(set[L], margin[L], set[R], margin[R], now.width(), parent->width(), now.x(), left, right);
    axis(set[T], margin[T], set[B], margin[B], now.height(), parent->height(), now.y(), top,
         bottom);

    static const TAnchor sides[4] = {akLeft, akTop, akRight, akBottom};
    // Anchors already on the control are kept and only the set sides are added, so a free side
    // never loses an anchor.
    TAnchors anchors = AlignLayout::Anchors(control);
    for (int i = 0; i < 4; ++i)
        if (set[i]) anchors |= sides[i];
    AlignLayout::SetAnchors(control, anchors);
    // Right and bottom were computed as edges, so the width and height are the differences.
    AlignLayout::SetBounds(control, QRect(left, top, right - left, bottom - top));
}

TAlign TextToAlign(const QString& text) {
    static const struct {
        const char* Keyword;
        TAlign Align;
    } table[] = {
        {"none", alNone},   {"top", alTop},       {"bottom", alBottom}, {"left", alLeft},
        {"right", alRight}, {"client", alClient}, {"custom", alCustom},
    };
    // The first table keyword that SameName matches wins; unknown text gives alNone.
    for (const auto& entry : table)
        if (SameName(text, QLatin1String(entry.Keyword))) return entry.Align;
    return alNone;
}

TAlignment TextToAlignment(const QString& text) {
    static const struct {
        const char* Keyword;
        TAlignment Alignment;
    } table[] = {
        {"center", taCenter},
        {"left", taLeftJustify},
        {"right", taRightJustify},
    };
    // Unknown text falls back to taCenter.
    for (const auto& entry : table)
        if (SameName(text, QLatin1String(entry.Keyword))) return entry.Alignment;
    return taCenter;
}

Qt::Alignment AlignmentToQt(TAlignment alignment) {
    switch (alignment) {
    case taLeftJustify:
        return Qt::AlignLeft;
    case taRightJustify:
        return Qt::AlignRight;
    // taCenter and any other value give horizontal centring.
    default:
        return Qt::AlignHCenter;
    }
}

TBorderStyle BoolToBorderStyle(bool value) {
    return value ? bsSingle : bsNone;
}
