#pragma once
// The small dialogs that are made in code, not from a structure file: a
// skinned form whose client area has a fixed size, dressed in the skin of
// the window that opens it.
//
// A skin's sheet may give every widget its own font size, which would win
// over setFont and spill the texts out of the places the dialogs were drawn
// for. The fonts of these dialogs therefore go into style sheets of their
// own, which win over the skin's (a nearer sheet wins a conflict); the skin
// keeps the rest of the look.
//
// A skin is drawn for the windows of its structure files, and may leave the
// client area the colour of its dark frame. These dialogs therefore wear
// the colours the skin gives its inputs: the client area in an input's
// background, their texts and inputs in an input's text colour.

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

    // The font of everything in the client area.
    void SetFormFont(const QFont& font);

    // The skin's colours for an input, which the client area wears.
    QColor InputBase() const { return m_inputBase; }
    QColor InputText() const { return m_inputText; }
    // The font with a colour that reads on the client area: its own when it
    // does, else the input's text colour.
    TFont Legible(const TFont& font) const;

private:
    void ApplyClientSheet();

    QString m_fontSheet;
    QColor m_inputBase;
    QColor m_inputText;
};

// The contrast of two colours (1 to 21): 4.5 and above reads as text.
double ColourContrast(const QColor& a, const QColor& b);
inline constexpr double LegibleContrast = 4.5;

// The declarations of a style sheet that give the font.
QString FontSheet(const QFont& font);
// The font and its colour on one control, over what the skin says.
void ApplyFont(QWidget* control, const TFont& font);
