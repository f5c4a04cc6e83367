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
// Every "insert" in the action (case-sensitive, also inside words) becomes
// the value; with append and no "insert", the value becomes the last argument.
QString InsertCommandValue(const QString& action, const QString& value, bool append);
// The n-th (1-based) "*"-separated field; empty when there is none.
QString GetField(const QString& text, int n);
