#pragma once
// String lists as the data files need them: lines split at CR, LF or
// CR LF, text ending at the first NUL, no empty last line; "name=value"
// lines looked up by name.

#include <QByteArray>
#include <QString>
#include <QStringList>

QStringList SplitLines(const QString& text);

// Windows-1251 bytes (a loaded stream) to lines.
QStringList StringsFromBytes(const QByteArray& bytes);

// The lines joined with "\r\n", with "\r\n" after the last one too.
QString StringsText(const QStringList& lines);

// The part before the first "=", or the whole line when it has none
// (use HasName to tell the two apart).
QString NameOf(const QString& line);
bool HasName(const QString& line);
// The part after the first "=", or empty.
QString ValueFromLine(const QString& line);

// Index of the first line whose name equals name (every letter case-blind),
// or -1.
int IndexOfName(const QStringList& lines, const QString& name);
// Value of the first line named name, or empty.
QString ValueOf(const QStringList& lines, const QString& name);
