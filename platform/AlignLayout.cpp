#include "platform/AlignLayout.h"

#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QVarLengthArray>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// What the layer knows of one control.
struct TPlacement {
    TAlign Align = alNone;
    TAnchors Anchors = akLeft | akTop;
    // The anchor rule: the bounds and the parent's size when it was recorded.
    QRect Origin;
    QSize ParentSize; // invalid: no rule (no parent when it was recorded)
    // The bounds the layer last gave the control and the parent's size then;
    // bounds that differ later mean code moved the control itself.
    QRect Last;
    QSize SeenSize;
    bool Watched = false;
};

// Placements by control, beside the controls rather than on them: a
// dynamic property costs a walk of the meta-object on every read. An entry
// goes when its control is destroyed (the layer watches every control it
// has an entry for).
QHash<const QObject*, TPlacement>& Placements() {
    // Never freed: controls outlive static objects at exit.
    static auto* placements = new QHash<const QObject*, TPlacement>;
    return *placements;
}

TPlacement Placement(const QWidget* w) {
    return Placements().value(w);
}

bool HasPlacement(const QWidget* w) {
    return Placements().contains(w);
}

void Store(QWidget* w, const TPlacement& p) {
    Placements().insert(w, p);
}

bool IsAligned(TAlign a) {
    return a >= alTop && a <= alClient;
}

QWidget* ParentOf(const QWidget* w) {
    return w->isWindow() ? nullptr : w->parentWidget();
}

// Parents being laid out right now: the resize events our own moves cause
// must not start the same layout again.
QList<const QWidget*>& Busy() {
    static QList<const QWidget*> busy;
    return busy;
}

class TBusyGuard {
public:
    explicit TBusyGuard(const QWidget* w) : m_w(w), m_entered(!Busy().contains(w)) {
        if (m_entered) Busy().append(w);
    }
    ~TBusyGuard() {
        if (m_entered) Busy().removeOne(m_w);
    }
    bool Entered() const { return m_entered; }

private:
    const QWidget* m_w;
    bool m_entered;
};

void LayoutChildren(QWidget* parent);
void Watch(QWidget* w);

// Moves a control and, when its size changed, lays out its own children at
// once: a hidden parent gets its resize event only when it is shown.
void Place(QWidget* w, const QRect& r) {
    const QRect bounds(r.topLeft(), QSize(std::max(0, r.width()), std::max(0, r.height())));
    if (w->geometry() == bounds) return;
    const QSize before = w->size();
    w->setGeometry(bounds);
    if (w->size() != before) LayoutChildren(w);
    // On screen, Qt has just sent the control its move and resize events.
    if (!w->isVisible())
        if (auto* watcher = dynamic_cast<TBoundsWatcher*>(w)) watcher->BoundsChanged();
}

void Record(QWidget* w, TPlacement& p, const QSize& parentSize) {
    p.Origin = w->geometry();
    p.ParentSize = parentSize;
    p.Last = p.Origin;
    p.SeenSize = parentSize;
}

void RecordNow(QWidget* w, TPlacement& p) {
    const QWidget* parent = ParentOf(w);
    Record(w, p, parent ? parent->size() : QSize());
}

// One axis of the anchor rule.
void FollowAxis(int pos0, int len0, int parent0, int parentNow, bool low, bool high, int& pos,
                int& len) {
    const int delta = parentNow - parent0;
    pos = pos0;
    len = len0;
    if (low && high)
        len = std::max(0, len0 + delta);
    else if (high)
        pos = pos0 + delta;
    else if (!low && parent0 > 0)
        // Neither side: the centre keeps its proportion of the parent.
        pos = qRound(double(pos0 + len0 / 2) * parentNow / parent0) - len0 / 2;
}

QRect Anchored(const TPlacement& p, const QSize& now) {
    int x, w, y, h;
    FollowAxis(p.Origin.x(), p.Origin.width(), p.ParentSize.width(), now.width(),
               p.Anchors & akLeft, p.Anchors & akRight, x, w);
    FollowAxis(p.Origin.y(), p.Origin.height(), p.ParentSize.height(), now.height(),
               p.Anchors & akTop, p.Anchors & akBottom, y, h);
    return QRect(x, y, w, h);
}

void ApplyAnchors(QWidget* parent) {
    const QSize now = parent->size();
    const QObjectList children = parent->children();
    for (QObject* o : children) {
        auto* w = qobject_cast<QWidget*>(o);
        // A control the layer never saw has left and top: it stays put.
        if (!w || w->isWindow() || !HasPlacement(w)) continue;
        TPlacement p = Placement(w);
        if (p.Align != alNone) continue;
        if (!p.ParentSize.isValid())
            Record(w, p, now);
        else if (w->geometry() != p.Last)
            // Moved by code that went around the layer: its new place counts,
            // against the parent's size it was last laid out in.
            Record(w, p, p.SeenSize);
        Store(w, p);
        Place(w, Anchored(p, now));
        // A control that acts on its move may have placed itself anew.
        p = Placement(w);
        p.Last = w->geometry();
        p.SeenSize = now;
        Store(w, p);
    }
}

void AlignChildren(QWidget* parent) {
    const QRect area = parent->contentsRect();
    int left = area.left();
    int top = area.top();
    int right = area.left() + area.width(); // exclusive edges
    int bottom = area.top() + area.height();
    // The aligned children, read once for the five groups.
    QVarLengthArray<std::pair<QWidget*, TAlign>, 16> aligned;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden()) continue;
        const auto it = Placements().constFind(w);
        if (it != Placements().cend() && IsAligned(it->Align)) aligned.append({w, it->Align});
    }
    for (TAlign group : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (const auto& [w, align] : aligned) {
            if (align != group) continue;
            const int width = std::max(0, right - left);
            const int height = std::max(0, bottom - top);
            switch (group) {
            case alTop: {
                const int h = w->height();
                Place(w, QRect(left, top, width, h));
                top += w->height();
                break;
            }
            case alBottom: {
                const int h = w->height();
                Place(w, QRect(left, bottom - h, width, h));
                bottom -= w->height();
                break;
            }
            case alLeft: {
                const int ww = w->width();
                Place(w, QRect(left, top, ww, height));
                left += w->width();
                break;
            }
            case alRight: {
                const int ww = w->width();
                Place(w, QRect(right - ww, top, ww, height));
                right -= w->width();
                break;
            }
            default:
                Place(w, QRect(left, top, width, height));
                break;
            }
        }
    }
}

void LayoutChildren(QWidget* parent) {
    TBusyGuard guard(parent);
    if (!guard.Entered()) return;
    ApplyAnchors(parent);
    AlignChildren(parent);
}

// Parents that lost an aligned child to its destruction: the child's entry
// is gone by the time the parent hears of the removal.
QSet<const QObject*>& LostAligned() {
    static auto* lost = new QSet<const QObject*>;
    return *lost;
}

// While a batch runs, parents that lost an aligned child are laid out once
// at its end instead of once per child, in the order they were first met
// (never in the order of their addresses, which would make the layout of
// one run differ from the next).
int g_batchDepth = 0;
struct TDeferred {
    QList<QPointer<QWidget>> Parents;
    QHash<const QObject*, qsizetype> Index; // where a parent is in Parents
};
TDeferred& Deferred() {
    static auto* deferred = new TDeferred;
    return *deferred;
}

void Defer(QWidget* parent) {
    TDeferred& d = Deferred();
    const auto it = d.Index.constFind(parent);
    // An entry at this address may be a parent destroyed since.
    if (it != d.Index.cend() && d.Parents.at(*it) == parent) return;
    d.Index.insert(parent, d.Parents.size());
    d.Parents.append(parent);
}

// The depth of a control among its parents.
int Depth(const QWidget* w) {
    int depth = 0;
    for (const QWidget* p = ParentOf(w); p; p = ParentOf(p))
        ++depth;
    return depth;
}

void ChildLeft(QWidget* parent, const QObject* child) {
    const bool lost = LostAligned().remove(parent);
    const auto it = Placements().constFind(child);
    if (!lost && (it == Placements().cend() || !IsAligned(it->Align))) return;
    if (g_batchDepth > 0)
        Defer(parent);
    else
        AlignLayout::Realign(parent);
}

void Forget(QObject* dying) {
    const auto it = Placements().constFind(dying);
    if (it == Placements().cend()) return;
    const bool aligned = IsAligned(it->Align);
    Placements().erase(it);
    LostAligned().remove(dying);
    // A parent being destroyed has lost its own entry before its children go.
    if (QObject* parent = dying->parent(); aligned && Placements().contains(parent))
        LostAligned().insert(parent);
}

class TLayoutFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Destroy:
            Forget(watched);
            return false;
        case QEvent::ChildRemoved:
            if (auto* w = qobject_cast<QWidget*>(watched))
                ChildLeft(w, static_cast<QChildEvent*>(event)->child());
            return false;
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ParentChange:
            break;
        default:
            return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        const TPlacement p = Placement(w);
        QWidget* parent = ParentOf(w);
        switch (event->type()) {
        case QEvent::Resize:
            LayoutChildren(w);
            if (parent && IsAligned(p.Align)) AlignLayout::Realign(parent);
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (parent && IsAligned(p.Align)) AlignLayout::Realign(parent);
            break;
        default: // ParentChange: the rule was made against the old parent (or none).
            if (parent) {
                Watch(parent);
                TPlacement q = p;
                RecordNow(w, q);
                Store(w, q);
                if (IsAligned(p.Align)) AlignLayout::Realign(parent);
            }
            break;
        }
        return false;
    }
};

TLayoutFilter& Filter() {
    static TLayoutFilter filter;
    return filter;
}

void Watch(QWidget* w) {
    TPlacement p = Placement(w);
    if (p.Watched) return;
    p.Watched = true;
    Store(w, p);
    w->installEventFilter(&Filter());
}

void WatchWithParent(QWidget* w) {
    Watch(w);
    if (QWidget* parent = ParentOf(w)) Watch(parent);
}

} // namespace

namespace AlignLayout {

TAlign Align(const QWidget* control) {
    return control ? Placement(control).Align : alNone;
}

void SetAlign(QWidget* control, TAlign align) {
    if (!control) return;
    static const struct {
        TAlign Align;
        TAnchors Anchors;
    } implied[] = {
        {alTop, akLeft | akTop | akRight},
        {alBottom, akLeft | akRight | akBottom},
        {alLeft, akLeft | akTop | akBottom},
        {alRight, akRight | akTop | akBottom},
        {alClient, akLeft | akTop | akRight | akBottom},
    };
    WatchWithParent(control);
    TPlacement p = Placement(control);
    p.Align = align;
    for (const auto& i : implied)
        if (i.Align == align) p.Anchors = i.Anchors;
    RecordNow(control, p);
    Store(control, p);
    if (QWidget* parent = ParentOf(control)) Realign(parent);
}

TAnchors Anchors(const QWidget* control) {
    return control ? Placement(control).Anchors : akLeft | akTop;
}

void SetAnchors(QWidget* control, TAnchors anchors) {
    if (!control) return;
    WatchWithParent(control);
    TPlacement p = Placement(control);
    p.Anchors = anchors;
    RecordNow(control, p);
    Store(control, p);
}

void SetBounds(QWidget* control, const QRect& bounds) {
    if (!control) return;
    WatchWithParent(control);
    Place(control, bounds);
    TPlacement p = Placement(control);
    RecordNow(control, p);
    Store(control, p);
    if (QWidget* parent = ParentOf(control); parent && IsAligned(p.Align)) Realign(parent);
}

void SetGeometry(QWidget* control, const QRect& bounds) {
    if (control) Place(control, bounds);
}

TBatch::TBatch() {
    ++g_batchDepth;
}

TBatch::~TBatch() {
    if (--g_batchDepth > 0) return;
    // Outermost first: laying out a parent lays out the children it resizes,
    // so a child laid out before its parent would be laid out twice.
    QList<std::pair<int, QPointer<QWidget>>> byDepth;
    for (const QPointer<QWidget>& parent : std::exchange(Deferred(), {}).Parents)
        if (parent) byDepth.append({Depth(parent), parent});
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A layout may destroy a parent still to come.
    for (const auto& [depth, parent] : byDepth)
        if (parent) Realign(parent);
}

void Realign(QWidget* parent) {
    if (!parent) return;
    TBusyGuard guard(parent);
    if (!guard.Entered()) return;
    AlignChildren(parent);
}

} // namespace AlignLayout
