#pragma once
// The skins the programs ship, and how well a control's text reads as shown.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>

class QWidget;

// The sheets of the launcher's skin and of the four games', in that order;
// each missing or empty one fails the test that asked, with its path.
QStringList ShippedSkins();
// The text of one sheet; a missing or empty file fails the test, as above.
QString ReadSkinSheet(const QString& path);
QStringList ShippedSkinNames();

// The contrast of two colours as WCAG 2 counts it: 1 to 21.
double Contrast(const QColor& a, const QColor& b);
// Text this far from its ground reads (WCAG 2, level AA).
inline constexpr double ReadableContrast = 4.5;
// A disabled control's text reads when this far from its ground (WCAG 2's
// bound for large text and for the parts of a control).
inline constexpr double DisabledReadableContrast = 3;
// Two inks this far apart look different to the eye, not merely to a meter.
inline constexpr double DistinctInkContrast = 1.5;

// The most common colour in the box.
QColor GroundColour(const QImage& image, const QRect& box);
// How well the text in the box reads: the contrast between its ground and
// the colour farthest from it.
double InkContrast(const QImage& image, const QRect& box);
// The same for a control as its window shows it (shown first).
double InkContrast(QWidget* window, QWidget* control);
// How well a text reads that a picture shows where another, the same but
// for the text, does not: the pixels that differ are the text's ink, its
// ground the most common colour of the other picture around them. 1 when
// nothing differs. Borders, marks and frames drawn anyway do not count.
double TextContrast(const QImage& withText, const QImage& withoutText);

// The same pair of pictures: the text's ink (the differing pixel farthest
// from the ground), its ground and their contrast; no ink, and a contrast
// of 1, when nothing differs.
struct TShownText {
    QColor Ink;
    QColor Ground;
    double Contrast = 1;
};
TShownText ShownText(const QImage& withText, const QImage& withoutText);
