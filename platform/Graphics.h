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

// A text from a file or a page, for a tool tip: Qt takes a tip that looks
// like markup for rich text and lays it out unbounded, tables and pictures
// and all. The tip comes back as Qt reads plain text, showing as written: a
// word joiner, which shows nothing, follows the characters that make Qt
// guess markup.
QString PlainToolTip(const QString& text);
