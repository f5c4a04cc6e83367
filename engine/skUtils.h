#pragma once
// The engine's half of skUtils: arguments of commands, control values put
// into actions, fields of key values, and the placement and alignment values
// of structure files. The archive half is included so both read as one unit.

#include "archive/skUtils.h"
#include "platform/AlignLayout.h"

#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

// --- command arguments -----------------------------------------------------------

// Argument index of a command's argument list as written; empty past the end.
// An argument "open_file" or "open_file(ext)", in any case, asks for a file
// instead (pattern "*" + ext in lower case) and gives the chosen name, empty
// when the user cancels; the dialog is shown each time the argument is read.
QString GetCommandArg(const QStringList& args, int index);
// A modal open-file dialog listing the files that match the pattern;
// the chosen file name, or empty.
QString AskOpenFileName(const QString& filter);
// Every "insert" in the action (case-sensitive, also inside words) becomes
// the value; with append and no "insert", the value becomes the last argument.
QString InsertCommandValue(const QString& action, const QString& value, bool append);
// The n-th (1-based) "*"-separated field; empty when there is none.
QString GetField(const QString& text, int n);

// --- placement and alignment ---------------------------------------------------------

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
