#pragma once
// Command strings: everything a user can trigger (a control's action, a menu
// item, a hot key, a link, a movie's message) is a text of commands joined by
// "//", each a name followed by "*"-introduced arguments. There is no
// quoting: an argument can hold neither "*" nor "//".

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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

// The command a host's handler runs, from the text the engine hands it.
// The engine passes a host's command together with the rest of its text after
// "//" and goes on with that rest itself, so the host takes the first command
// only. Its first two arguments are read as the engine reads a keyword's, so
// an "open_file" argument asks for its file here as well. None for a text
// without a command.
std::optional<RCommand> HostCommand(const QString& text);
