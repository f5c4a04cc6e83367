#include "engine/skCommandArgs.h"
#include "engine/skCommand.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"

namespace {

const QString kOpenFile = QStringLiteral("open_file");
const QString kInsert = QStringLiteral("insert");
const QString kFieldDelim = QStringLiteral("*");

// Every character Qt, a text file or a terminal may take for the end of a
// line: a command held in a line must stay one line.
bool IsLineBreak(QChar c) {
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Whether an argument reads as a request for a file: "open_file", or
// "open_file(" with anything after it, in any case.
bool AsksForFile(const QString& arg) {
    const QString lower = arg.toLower();
    return lower.startsWith(kOpenFile) &&
           (lower.size() == kOpenFile.size() || lower.at(kOpenFile.size()) == u'(');
}

void SayCut(const QString& value, qsizetype end, TValueOrigin origin) {
    const QChar at = value.at(end);
    const char* why = at == u'*' && origin == TValueOrigin::Outside
                          ? "a value from outside the program adds no argument"
                      : end == 0 && origin == TValueOrigin::Outside && AsksForFile(value)
                          ? "a value from outside the program asks for no file"
                          : "a value starts no further command";
    qWarning("command: value \"%s\" cut to \"%s\": %s", qUtf8Printable(EscapedForLog(value)),
             qUtf8Printable(EscapedForLog(value.left(end))), why);
}

} // namespace

TValueOrigin OriginOfFile(const QString& fileName) {
    return FindPackSource(fileName).Entry >= 0 ? TValueOrigin::Own : TValueOrigin::Outside;
}

qsizetype CommandValueEnd(const QString& value, TValueOrigin origin, QChar before, QChar after) {
    const bool outside = origin == TValueOrigin::Outside;
    qsizetype end = value.size();
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const QChar previous = i > 0 ? value.at(i - 1) : before;
        if (IsLineBreak(c) || (outside && c == u'*') || (c == u'/' && previous == u'/')) {
            // At a "//", the first "/" goes too when it is the value's.
            end = c == u'/' && i > 0 ? i - 1 : i;
            break;
        }
    }
    // What is kept must not end in a "/" that the action's next "/" joins.
    if (end > 0 && after == u'/' && value.at(end - 1) == u'/') --end;
    return end;
}

QString CommandValue(const QString& value, TValueOrigin origin) {
    const qsizetype end = CommandValueEnd(value, origin);
    if (end == value.size()) return value;
    SayCut(value, end, origin);
    return value.left(end);
}

QString GetCommandArg(const QStringList& args, int index) {
    if (index < 0 || index >= args.size()) return {};
    const QString& arg = args.at(index);
    if (!AsksForFile(arg)) return arg;
    QString rest = arg.toLower().mid(kOpenFile.size() + 1);
    QString extension;
    SplitFirst(rest, QStringLiteral(")"), extension);
    return AskOpenFileName(QStringLiteral("*") + extension);
}

QString AskOpenFileName(const QString& filter) {
    // A bare pattern is a filter Qt's dialog understands: it lists the
    // matching files under the pattern's own name.
    return TDialogs::Current().OpenFileName(QString(), QString(), filter);
}

QString InsertCommandValue(const QString& action, const QString& value, bool append,
                           TValueOrigin origin) {
    if (action.isEmpty()) return {};
    qsizetype shortest = value.size();
    // Each place has its own neighbours, so the value may be cut apart at each.
    // tail: the action's text after the place.
    const auto put = [&](QString& result, QChar after, QStringView tail) {
        const QChar before = result.isEmpty() ? QChar() : result.back();
        qsizetype end = CommandValueEnd(value, origin, before, after);
        // The argument the value lands in is read as "open_file" by whoever
        // runs the command: from outside, that is syntax too, and the value goes.
        if (origin == TValueOrigin::Outside && end > 0) {
            const qsizetype star = result.lastIndexOf(u'*');
            const qsizetype tailEnd = tail.indexOf(u'*');
            QString arg = result.mid(star + 1);
            arg += QStringView(value).left(end);
            arg += tailEnd < 0 ? tail : tail.left(tailEnd);
            if (star >= 0 && AsksForFile(arg)) end = 0;
        }
        shortest = qMin(shortest, end);
        result += QStringView(value).left(end);
    };
    QString result;
    if (action.contains(kInsert)) {
        qsizetype from = 0;
        for (qsizetype at = action.indexOf(kInsert); at >= 0; at = action.indexOf(kInsert, from)) {
            result += QStringView(action).mid(from, at - from);
            from = at + kInsert.size();
            // A value right before another "insert" may meet the next one's "/".
            QChar after;
            if (QStringView(action).mid(from).startsWith(kInsert))
                after = u'/';
            else if (from < action.size())
                after = action.at(from);
            put(result, after, QStringView(action).mid(from));
        }
        result += QStringView(action).mid(from);
    } else {
        result = action;
        if (!append) return result;
        if (!result.endsWith(kFieldDelim)) result += kFieldDelim;
        put(result, QChar(), {});
    }
    if (shortest < value.size()) SayCut(value, shortest, origin);
    // A value cut to nothing between two "/" of the action joins them into a
    // "//": the command is not run rather than run as two.
    if (shortest < value.size() &&
        TSkCommand(result).Count >
            TSkCommand(QString(action).replace(kInsert, QStringLiteral("x"))).Count) {
        qWarning("command: \"%s\" not run: the value cut out of it joined two commands",
                 qUtf8Printable(EscapedForLog(result)));
        return {};
    }
    return result;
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
