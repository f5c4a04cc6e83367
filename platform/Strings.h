#pragma once
// String lists: lines split at CR, LF or CR LF, no empty last line;
// "name=value" lines looked up by name. A NUL is a character like any other,
// so a file written back from what was read loses nothing after one.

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

// The text as a log line may quote it: every control character (C0, DEL,
// C1), line and paragraph separator and bidirectional override written as
// "\xHH" or "\uHHHH", so a terminal showing the log acts on none of them and
// shows the words in the order they were written; a backslash is doubled.
QString EscapedForLog(const QString& text);
