#include "documents/skCodeForm.h"

#include "engine/skFrame.h"

#include <QPalette>

TSkCodeForm::TSkCodeForm(QWidget* owner, const QString& caption, QSize clientSize, bool sizeable)
    : TSkForm(owner) {
    setWindowTitle(caption);
    SkinForm->SetBorderIcons(kbiClose);
    SkinForm->SetSizeable(sizeable);
    if (const auto* opener = owner ? qobject_cast<const TSkForm*>(owner->window()) : nullptr) {
        // The object first: the sheet is matched against it as it is applied.
        SkinForm->SetThemeObject(opener->SkinForm->ThemeObject());
        SkinForm->SetThemeLink(opener->SkinForm->ThemeLink());
    }
    // The sizes the dialogs were drawn at are those of the client area.
    const int border = 2 * TSkFrame::BorderWidth;
    resize(clientSize.width() + border, clientSize.height() + TSkFrame::CaptionHeight + border);
    // A window never shown gets its resize event only when it shows.
    SkinForm->setGeometry(rect());
    SkinForm->Relayout();
}

void ApplyFont(QWidget* control, const TFont& font) {
    control->setFont(font.Font);
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(font.Color));
    control->setPalette(palette);
}
