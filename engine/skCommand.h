#pragma once
// Command strings: everything a user can trigger (a control's action, a menu
// item, a hot key, a link, a movie's message) is a text of commands joined by
// "//", each a name followed by "*"-introduced arguments. There is no
// quoting: an argument can hold neither "*" nor "//".

#include <QList>
#include <QString>
#include <QStringList>

struct RCommand {
    QString Name;     // lower case
    QString ArgText;  // everything after the first "*", empty pieces included
    QStringList Args; // the non-empty arguments
    QString Rest;     // the string after this command's "//", as written
};

class TSkCommand {
public:
    explicit TSkCommand(const QString& text);

    void ParseCommands(const QString& text);
    // The command rebuilt from its name and non-empty arguments; empty for an
    // index outside the list.
    QString CommandText(int index) const;

    int Count = 0;
    QList<RCommand> Commands;
};
