#pragma once
// The small dialogs that are made in code, not from a structure file: a
// skinned form whose client area has a fixed size, dressed in the skin of
// the window that opens it.

#include "engine/skForm.h"
#include "platform/Graphics.h"

#include <QSize>
#include <QString>

class TSkCodeForm : public TSkForm {
    Q_OBJECT

public:
    // owner: the opening window; the form takes the skin of its frame. The
    // caption bar offers only the close button.
    TSkCodeForm(QWidget* owner, const QString& caption, QSize clientSize, bool sizeable);
};

// The font on the control, its colour through the palette.
void ApplyFont(QWidget* control, const TFont& font);
