#pragma once
// Modal windows built from structure files, and the message and question
// boxes in the look of the program's skin.

#include "engine/skUseStract.h"

#include <QString>

class QWidget;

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
// that window (or its label) the question is only shown, in a plain box
// with OK, and the answer is 0: nothing is confirmed.
int AskMessageBox(const QString& text);
