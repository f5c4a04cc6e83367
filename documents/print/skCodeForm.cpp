#include "documents/print/skCodeForm.h"

#include "controls/skComboBox.h"
#include "controls/skEditBox.h"
#include "engine/skFrame.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace {

double Luminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

} // namespace

double ColourContrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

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

    // An input as the skin draws it: an edit box, else a combo box. A
    // colour a control only inherits is the frame's, not an input's; a skin
    // that styles no input gets the standard ones.
    const QColor inherited = ClientArea()->palette().color(QPalette::Base);
    const QPalette standard = QGuiApplication::palette();
    m_inputBase = standard.color(QPalette::Base);
    m_inputText = standard.color(QPalette::Text);
    const auto probe = [&](QWidget&& input) {
        input.ensurePolished();
        const QPalette palette = input.palette();
        if (palette.color(QPalette::Base) == inherited) return false;
        m_inputBase = palette.color(QPalette::Base);
        m_inputText = palette.color(QPalette::Text);
        return true;
    };
    if (!probe(TSkEditBox(ClientArea()))) probe(TSkComboBox(ClientArea()));
    // Text that would not read on it becomes black or white.
    if (ColourContrast(m_inputText, m_inputBase) < LegibleContrast)
        m_inputText =
            ColourContrast(Qt::black, m_inputBase) >= ColourContrast(Qt::white, m_inputBase)
                ? QColor(Qt::black)
                : QColor(Qt::white);
    ApplyClientSheet();
}

void TSkCodeForm::SetFormFont(const QFont& font) {
    setFont(font);
    m_fontSheet = FontSheet(font);
    ApplyClientSheet();
}

TFont TSkCodeForm::Legible(const TFont& font) const {
    TFont legible = font;
    if (ColourContrast(ColorToQColor(font.Color), m_inputBase) < LegibleContrast)
        legible.Color = QColorToColor(m_inputText);
    return legible;
}

void TSkCodeForm::ApplyClientSheet() {
    // The buttons keep the skin's own look; the texts, the page number's
    // box and the ground under them take the input's colours.
    const QString base = m_inputBase.name();
    const QString text = m_inputText.name();
    ClientArea()->setStyleSheet(
        QStringLiteral("QWidget { %1 } QWidget#client { background: %2; } "
                       "QLabel, QGroupBox { color: %3; } "
                       "QAbstractSpinBox { background: %2; color: %3; "
                       "selection-background-color: %3; selection-color: %2; }")
            .arg(m_fontSheet, base, text));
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
