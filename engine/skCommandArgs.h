#pragma once
// Reading the arguments of commands, putting a control's value into its
// action, and picking one field out of a key value.

#include <QString>
#include <QStringList>

// Argument index of a command's argument list as written; empty past the end.
// An argument "open_file" or "open_file(ext)", in any case, asks for a file
// instead (pattern "*" + ext in lower case) and gives the chosen name, empty
// when the user cancels; the dialog is shown each time the argument is read.
QString GetCommandArg(const QStringList& args, int index);
// A modal open-file dialog listing the files that match the pattern;
// the chosen file name, or empty.
QString AskOpenFileName(const QString& filter);

// Where a value put into a command comes from. The structure files and the
// entries of the program's own archive are the program's code: a "*" in
// such a value adds arguments, as the structure means it to. Everything else
// is one value, whoever wrote it: a page's name or anchor, a history entry,
// a favourite or another stored setting, typed text, a list, tree, strip or
// chart file read from the disk, a player's name.
enum class TValueOrigin { Own, Outside };

// Own for a name the archive holds, Outside for a disk file (or nothing):
// where a list, tree or strip file of that name is read from.
TValueOrigin OriginOfFile(const QString& fileName);

// How much of the value stays one value between the action's characters
// before and after it (none: a null QChar): it ends where it would start
// another command, at a line break or at a "//" (its own, or one made with
// the "/" beside it), and an Outside value also where it would add an
// argument, at its first "*". The grammar has no quoting, so the value is
// cut there. value.size() when it stays whole.
qsizetype CommandValueEnd(const QString& value, TValueOrigin origin, QChar before = {},
                          QChar after = {});
// The value as it may stand alone as a command text (cut as above); a cut is
// one line in the log.
QString CommandValue(const QString& value, TValueOrigin origin);
// Every "insert" in the action (case-sensitive, also inside words) becomes
// the value; with append and no "insert", the value becomes the last
// argument. Whatever is put in is cut as CommandValueEnd says, with one line
// in the log: it never starts another command, and an Outside value never
// adds an argument.
QString InsertCommandValue(const QString& action, const QString& value, bool append,
                           TValueOrigin origin);
// The n-th (1-based) "*"-separated field; empty when there is none.
QString GetField(const QString& text, int n);
