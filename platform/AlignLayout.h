#pragma once
// Align-and-anchor placement. Built windows use
// no Qt layouts: every control has explicit bounds, and this layer keeps
// them when the parent changes size.
//  - Aligned children are laid out top, bottom, left, right, then client, each
//    group in creation order; hidden children take no room.
//  - Anchored sides keep their distance to the parent's side; a control with
//    neither left nor right (top nor bottom) anchored keeps its centre in
//    proportion to the parent's size.

#include <QRect>

class QWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAnchor : int { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = int;

// A control that acts on every change of its bounds as it happens. Qt holds
// the move and resize events of a control that is not on screen back until
// it shows; the layer tells such a control of each change it makes at once.
class TBoundsWatcher {
public:
    virtual ~TBoundsWatcher() = default;
    virtual void BoundsChanged() = 0;
};

namespace AlignLayout {

TAlign Align(const QWidget* control);
// Setting an alignment gives the anchors that alignment implies and realigns the parent.
void SetAlign(QWidget* control, TAlign align);

// A control that was never given anchors has left and top.
TAnchors Anchors(const QWidget* control);
void SetAnchors(QWidget* control, TAnchors anchors);

// Sets the bounds and remembers them as the control's place against the
// parent's present size. Code that moves a control should go through here.
void SetBounds(QWidget* control, const QRect& bounds);

// Sets the bounds of a control whose place the layer does not keep (a part
// of a window's frame) and, when its size changed, lays its children out at
// once: a control that is not on screen gets its resize event only when it
// shows, and what is built on it meanwhile needs its real size.
void SetGeometry(QWidget* control, const QRect& bounds);

// Lays out the aligned children of parent again (also done on every resize
// of the parent and on showing, hiding or resizing an aligned child).
void Realign(QWidget* parent);

// While one lives, a parent whose aligned children leave it is laid out
// once when the outermost batch ends, not once per child: tearing down a
// window of many aligned controls stays linear.
class TBatch {
public:
    TBatch();
    ~TBatch();
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;
};

} // namespace AlignLayout
