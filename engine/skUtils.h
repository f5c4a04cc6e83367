#pragma once
// The engine's half of skUtils: arguments of commands, control values put
// into actions, fields of key values, and the placement and alignment values
// of structure files. The archive half is included so both read as one unit.

#include "archive/skUtils.h"
#include "engine/skUseStract.h"
#include "platform/AlignLayout.h"

#include <QString>

#include <QStringList>
#include <Qt>
#include <memory>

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

// --- structure dialogs and message boxes ------------------------------------------------

// The window that owns structure dialogs and message boxes: the program's
// main form, set at start-up; while none is set, the active window.
void SetMainForm(QWidget* form);
QWidget* MainForm();

// The start of a program's main form: the current folder becomes the
// program's, the archive "interface.dat" is opened (a missing one only
// means loose files), the form becomes the main form, and its engine over
// "struct_main.txt" is made, built and activated. The engine is stored
// before it builds, so the callbacks reach it while it does.
// A "struct_main.txt" that cannot be read or holds no section is shown in
// one message (MainStructureUsable); the program is then ended through the
// shell with NoMainStructureExitCode and EInOutError ends the start-up.
void StartMainForm(TSkForm& form, std::unique_ptr<TSkStract>& engine,
                   TSkStract::TActionEvent onAction,
                   TSkStract::TUnknownObjectEvent onUnknownObject);

// False, after its one message («Не найден файл» or «Нету данных»), when the
// structure file is found neither in the archive nor on disk, or has no
// section.
bool MainStructureUsable(const QString& file);
inline constexpr int NoMainStructureExitCode = 1;

// A modal window built from a structure file, owned by owner (the main form
// when none is given). The engine is stored in the caller's variable at once,
// so the callbacks reach it while it builds and runs; after the window closes
// the engine is destroyed, then the window, also when the build fails, and
// the variable is cleared. Returns the modal result.
int ShowStructForm(const QString& file, TSkStract*& engine, TSkStract::TActionEvent onAction,
                   TSkStract::TUnknownObjectEvent onUnknownObject, QWidget* owner = nullptr);
// The text ("#13#10" is a line break) in the message window of
// "struct_message.txt", or in a plain box when there is none.
void ShowMessageBox(const QString& text);
// The question in the window of "struct_messageex.txt": the window's Tag
// when it closes (its buttons close it with 6 for yes, 7 for no). Without
// that file a plain Yes/No box: 6 or 7, 0 when closed without an answer.
int AskMessageBox(const QString& text);

// Wraps a list of HTML body lines into a page.
void InsertHtmlHead(QStringList& list, const QString& attributes);
void AppendHtmlTail(QStringList& list);
