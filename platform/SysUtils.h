#pragma once
// The string and number rules that the data files rely on.

#include <QString>
#include <QVariant>
#include <QVariantList>

// Drops every character <= U+0020 at both ends (unlike QString::trimmed()).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

// Decimal with an optional sign, or "$" (also "0x") hexadecimal; must fit
// 32 bits. Throws EConvertError otherwise.
int StrToInt(const QString& s);
int StrToIntDef(const QString& s, int def);
bool TryStrToInt(const QString& s, int& value);

// ANSI lower-casing (covers Cyrillic).
inline QString AnsiLowerCase(const QString& s) {
    return s.toLower();
}
// Case-blind comparison of whole texts, every letter (INI sections and keys,
// string-list names).
bool AnsiSameText(const QString& a, const QString& b);

// Names of objects, actions and skin files: only Latin A-Z compare without
// regard to case; every other character must match exactly.
bool SameName(const QString& a, const QString& b);

// The texts' own templates: %d, %s, %f (system locale) and %%, each field as
// "%[-][width][.precision]type": "-" pads on the right instead of the left;
// the precision is the least digits of %d, the decimals of %f (two when not
// given, at most 18) and the most characters of %s. Widths stop at 1024.
// A field without a matching argument, or of another form, stays in the
// text as written; it never throws.
QString Format(const QString& tmpl, const QVariantList& args);
