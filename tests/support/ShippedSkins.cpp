/*
 * Loads the style sheets the program ships and measures how readable colours are on screen.
 * ReadSkinSheet records a failure for a missing or empty sheet, so no check passes on Qt's own
 * look. Contrast follows the WCAG ratio of relative luminances. GroundColour takes the most
 * frequent pixel of a box as its background. InkContrast and ShownText compare pixels against that
 * ground, either across a box or only where a text changes a picture.
 */
#include "support/ShippedSkins.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Relative to SHIPPED_SKINS_ROOT; ShippedSkins and ShippedSkinNames keep this order.
const char* const SkinFiles[] = {
    "launcher/files/skins/run.qss", "games/figure_count/files/skins/vorn1.qss",
    "games/numbers_order/files/skins/vorn2.qss", "games/matching_word/files/skins/vorn3.qss",
    "games/hidden_words/files/skins/vorn4.qss"};

double Luminance(const QColor& c) {
    const auto channel = [](double v) {
        // The sRGB curve back to linear light, before the luminance weights.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

QString ReadSkinSheet(const QString& path) {
    // An empty sheet would style nothing, and every check under it would
    // pass on Qt's own look.
    QFile skin(path);
    if (!skin.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no skin sheet " << path.toStdString() << ": "
                      << skin.errorString().toStdString();
        return {};
    }
    const QString sheet = QString::fromUtf8(skin.readAll());
    if (sheet.trimmed().isEmpty())
        ADD_FAILURE() << "the skin sheet " << path.toStdString() << " is empty";
    return sheet;
}

QStringList ShippedSkins() {
    QStringList sheets;
    for (const char* file : SkinFiles)
        sheets << ReadSkinSheet(QStringLiteral(SHIPPED_SKINS_ROOT "/") + QLatin1String(file));
    return sheets;
}

QStringList ShippedSkinNames() {
    QStringList names;
    for (const char* file : SkinFiles)
        names << QString::fromLatin1(file).section(u'/', -1);
    return names;
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // From 1 for equal colours up to 21: white on black gives (1 + 0.05) / (0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor GroundColour(const QImage& image, const QRect& box) {
    QHash<QRgb, int> counts;
    const QRect area = box & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    // Key 0 is fully transparent black, which an opaque grab does not hold, so its count is 0 and
    // the first colour seen wins. A tie goes to whichever colour the hash gives first, and an
    // empty box gives black.
    QRgb ground = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(ground)) ground = it.key();
    return QColor::fromRgb(ground);
}

double InkContrast(const QImage& image, const QRect& box) {
    const QColor ground = GroundColour(image, box);
    const QRect area = box & image.rect();
    // Starts at 1, the contrast of the ground with itself, and keeps the strongest pixel of the
    // box.
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, Contrast(ground, QColor::fromRgb(image.pixel(x, y))));
    return best;
}

double InkContrast(QWidget* window, QWidget* control) {
    // Shown and given a pass of events, so the window is laid out before it is grabbed.
    window->show();
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    // The control's box, moved into the window's coordinates.
    return InkContrast(shot, QRect(control->mapTo(window, QPoint()), control->size()));
}

double TextContrast(const QImage& withText, const QImage& withoutText) {
    return ShownText(withText, withoutText).Contrast;
}

TShownText ShownText(const QImage& withText, const QImage& withoutText) {
    TShownText shown;
    // Images of different sizes cannot be compared, so the result stays as it was made.
    if (withText.size() != withoutText.size()) return shown;
    QRect ink;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            if (withText.pixel(x, y) != withoutText.pixel(x, y)) ink |= QRect(x, y, 1, 1);
    if (ink.isEmpty()) return shown;
    // The ground comes from the picture without text, so the text's own pixels cannot outnumber
    // it.
    shown.Ground = GroundColour(withoutText, ink);
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            if (withText.pixel(x, y) != withoutText.pixel(x, y)) {
                const QColor c = QColor::fromRgb(withText.pixel(x, y));
                const double contrast = Contrast(shown.Ground, c);
                // The validity test lets the first changed pixel set Ink whatever Contrast started
                // at; after that only a stronger contrast replaces it.
                if (contrast > shown.Contrast || !shown.Ink.isValid()) {
                    shown.Contrast = std::max(shown.Contrast, contrast);
                    shown.Ink = c;
                }
            }
    return shown;
}
