#pragma once
// The program's main form: the window that owns structure dialogs and
// message boxes, and the start that builds it from "struct_main.txt".
// The engine's other helpers live in units of their own: skCommandArgs,
// skPlacement and skStructDialogs; the archive's half of skUtils is
// archive/skUtils.h.

#include "engine/skUseStract.h"

#include <memory>

class QWidget;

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
