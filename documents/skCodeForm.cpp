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

void TSkCodeForm::SetFormFont(const QFont& font) {
    setFont(font);
    ClientArea()->setStyleSheet(QStringLiteral("QWidget { %1 }").arg(FontSheet(font)));
}

QString FontSheet(const QFont& font) {
    const QString size = font.pixelSize() > 0 ? QStringLiteral("%1px").arg(font.pixelSize())
                                              : QStringLiteral("%1pt").arg(font.pointSizeF());
    return QStringLiteral("font-family: \"%1\"; font-size: %2; font-weight: %3; font-style: %4;")
        .arg(font.family(), size, font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
             font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
}

void ApplyFont(QWidget* control, const TFont& font) {
    control->setFont(font.Font);
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(font.Color));
    control->setPalette(palette);
    control->setStyleSheet(QStringLiteral("%1 color: %2;")
                               .arg(FontSheet(font.Font), ColorToQColor(font.Color).name()));
}
