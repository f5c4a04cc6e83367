/*
 * Treats text as a list of lines, builds name=value lookups on that list, and makes text fit for a
 * log. Bytes are decoded from Windows-1251 and split at CR, LF or CRLF, and StringsText joins
 * lines back with CRLF after each one. The name lookups split a line at its first '=' and compare
 * names through AnsiSameText. EscapedForLog rewrites backslashes, controls and direction marks as
 * visible escapes.
 */
#include "platform/Strings.h"

#include "platform/SysUtils.h"
#include "platform/Win1251.h"

QStringList SplitLines(const QString& text) {
    QStringList lines;
    const qsizetype end = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < end) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            // CRLF counts as one break, and a lone CR or LF as another: "a\r\n\rb" gives "a", "",
            // "b".
            if (c == u'\r' && i + 1 < end && text[i + 1] == u'\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // A final line break does not add an empty line.
    if (start < end) lines << text.mid(start, end - start);
    return lines;
}

QStringList StringsFromBytes(const QByteArray& bytes) {
    return SplitLines(Win1251::Decode(bytes));
}

// Each line, the last included, is followed by CRLF, so the lines "a" and "b" give "a\r\nb\r\n".
QString StringsText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

bool HasName(const QString& line) {
    return line.contains(u'=');
}

QString NameOf(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}

// Only the first '=' splits the line: "a=b=c" has the name "a" and the value "b=c".
QString ValueFromLine(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

int IndexOfName(const QStringList& lines, const QString& name) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        // Lines without '=' never match, and when a name repeats, the first matching line wins.
        if (eq >= 0 && AnsiSameText(lines[i].left(eq), name)) return static_cast<int>(i);
    }
    return -1;
}

QString ValueOf(const QStringList& lines, const QString& name) {
    const int i = IndexOfName(lines, name);
    return i < 0 ? QString() : ValueFromLine(lines[i]);
}

namespace {

bool ActsInATerminal(char16_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    // Line and paragraph separators, and the marks and overrides that turn
    // the order a line shows in.
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString EscapedForLog(const QString& text) {
    // The backslash starts every escape, so one the text holds is doubled:
    // a written "\x0a" then never reads as an escaped line feed.
    const auto escapes = [](char16_t c) { return c == u'\\' || ActsInATerminal(c); };
    qsizetype i = 0;
    while (i < text.size() && !escapes(text.at(i).unicode()))
        ++i;
    // Text with nothing to escape is returned unchanged.
    if (i == text.size()) return text;
    QString escaped = text.left(i);
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (!ActsInATerminal(c))
            escaped += QChar(c);
        else if (c < 0x100)
            escaped += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            escaped += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    return escaped;
}
