#pragma once
// The program's main form: the window that owns structure dialogs and
// message boxes, and the start that builds it from "struct_main.txt".
// The engine's other helpers live in units of their own: skCommandArgs,
// skPlacement, skStructDialogs and skHtmlPage; the archive's half of
// skUtils is archive/skUtils.h.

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
void StartMainForm(TSkForm& form, std::unique_ptr<TSkStract>& engine,
                   TSkStract::TActionEvent onAction,
                   TSkStract::TUnknownObjectEvent onUnknownObject);
