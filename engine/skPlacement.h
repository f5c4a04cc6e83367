#pragma once
// The placement and alignment values of structure files: "anchor" margins,
// "align", "text_align" and the border switch of the trees.

#include "platform/AlignLayout.h"

#include <QString>
#include <Qt>

class QWidget;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBorderStyle { bsNone, bsSingle };

// A control that can keep itself centred in its parent (the panels). The
// "anchor" value switches centring on for an axis with both margins free.
class TCenteredControl {
public:
    virtual ~TCenteredControl() = default;
    virtual void SetCenterHorz(bool on) = 0;
    virtual void SetCenterVert(bool on) = 0;
};

// "left top right bottom": each a margin in pixels to that side of the
// parent, or "*" for a free side. Sets the bounds in one step and adds the
// anchors of the set sides. A set part that is not a whole number throws
// EConvertError before anything changes; a control without a parent is left
// alone.
void PlaceControl(QWidget* control, const QString& value);
TAlign TextToAlign(const QString& text);
TAlignment TextToAlignment(const QString& text);
// The horizontal flag only: each control keeps its own vertical placement.
Qt::Alignment AlignmentToQt(TAlignment alignment);
TBorderStyle BoolToBorderStyle(bool value);
