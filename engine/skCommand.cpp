/*
 * Parses a command text into its commands: each "//" piece gets a lower-case name and its "*"
 * arguments, and pieces without a name are dropped. HostCommand parses the text and takes only the
 * first command.
 */
#include "engine/skCommand.h"

#include "archive/uUtils.h"
#include "engine/skCommandArgs.h"

namespace {

const QString kCommandDelim = QStringLiteral("//");
const QString kArgDelim = QStringLiteral("*");

} // namespace

TSkCommand::TSkCommand(const QString& text) {
    ParseCommands(text);
}

void TSkCommand::ParseCommands(const QString& text) {
    Commands.clear();
    Count = 0;
    QString rest = text;
    // Runs at least once, so an empty string is looked at (and dropped) too.
    do {
        QString commandText;
        SplitFirst(rest, kCommandDelim, commandText);
        QString name;
        SplitFirst(commandText, kArgDelim, name); // commandText keeps the arguments
        if (name.isEmpty()) continue;

        RCommand command;
        command.Name = name.toLower();
        command.ArgText = commandText;
        command.Rest = rest;
        QString args = commandText;
        while (!args.isEmpty()) {
            QString arg;
            SplitFirst(args, kArgDelim, arg);
            // Empty pieces shift the indexes: "go**x" keeps ArgText "*x", but Args holds only "x".
            if (!arg.isEmpty()) command.Args << arg;
        }
        Commands << command;
        ++Count;
    } while (!rest.isEmpty());
}

QString TSkCommand::CommandText(int index) const {
    if (index < 0 || index >= Commands.size()) return {};
    const RCommand& command = Commands.at(index);
    QString text = command.Name;
    for (const QString& arg : command.Args)
        text += kArgDelim + arg;
    return text;
}

std::optional<RCommand> HostCommand(const QString& text) {
    const TSkCommand commands(text);
    if (commands.Count == 0) return std::nullopt;
    const RCommand& command = commands.Commands[0];
    // Only the reading matters: an argument asking for a file opens the dialog, and the command
    // returned keeps its arguments as written.
    GetCommandArg(command.Args, 0);
    GetCommandArg(command.Args, 1);
    return command;
}
