#include "engine/skCommandArgs.h"

#include "archive/uUtils.h"
#include "platform/Dialogs.h"

namespace {

const QString kOpenFile = QStringLiteral("open_file");
const QString kInsert = QStringLiteral("insert");
const QString kFieldDelim = QStringLiteral("*");

} // namespace

QString GetCommandArg(const QStringList& args, int index) {
    if (index < 0 || index >= args.size()) return {};
    const QString& arg = args.at(index);
    QString rest = arg.toLower();
    QString head;
    SplitFirst(rest, QStringLiteral("("), head);
    if (head != kOpenFile) return arg;
    QString extension;
    SplitFirst(rest, QStringLiteral(")"), extension);
    return AskOpenFileName(QStringLiteral("*") + extension);
}

QString AskOpenFileName(const QString& filter) {
    // A bare pattern is a filter Qt's dialog understands: it lists the
    // matching files under the pattern's own name.
    return TDialogs::Current().OpenFileName(QString(), QString(), filter);
}

QString InsertCommandValue(const QString& action, const QString& value, bool append) {
    if (action.isEmpty()) return {};
    QString result = action;
    if (action.contains(kInsert)) return result.replace(kInsert, value);
    if (!append) return result;
    if (!result.endsWith(kFieldDelim)) result += kFieldDelim;
    return result + value;
}

QString GetField(const QString& text, int n) {
    QString rest = text;
    QString field;
    for (int i = 0; i < n; ++i) {
        // Nothing left: every further field is empty too.
        if (i > 0 && rest.isEmpty()) return {};
        SplitFirst(rest, kFieldDelim, field);
    }
    return field;
}
