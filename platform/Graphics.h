#pragma once
// Colours as the data writes them ($BBGGRR integers) and fonts that carry
// their colour.

#include <QColor>
#include <QFont>
#include <QString>

using TColor = int;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;

inline QColor ColorToQColor(TColor c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
inline TColor QColorToColor(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// A font with its colour; widgets apply the colour through their palette.
struct TFont {
    QFont Font;
    TColor Color = clBlack;
};

// A hint as the data wrote it, for a tool tip: Qt would take text that looks
// like markup for rich text and load the pictures it names itself, unbounded,
// so the hint goes as escaped plain text, on one line as written.
QString PlainToolTip(const QString& text);
