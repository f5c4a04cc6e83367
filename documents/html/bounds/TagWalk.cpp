/*
 * Walks an HTML string and reports to a TTagVisitor, in page order, each run of text between tags
 * and each tag with its name, close and self-closed flags, positions and attributes. WalkTags
 * drives the scan and uses TagWord to read names and attribute values. Reference, DecodedReference
 * and AttributeValue decode character references the same way, so the From and To a walk records
 * can later be read back into a value.
 */
#include "documents/html/bounds/TagWalk.h"

#include <QHash>
#include <QStringView>

namespace Bounds {

namespace {

// One word of a tag as Qt reads it: quoted, or up to a blank, ">", "<", "="
// or "/>"; references decoded. Only the first TagNameKept characters are
// kept, which is all a tag name needs.
QString TagWord(const QString& s, qsizetype& pos) {
    // Every named reference inside a tag word becomes this one character; only numeric references
    // decode.
    static const QString named = QStringLiteral("\uFFFD");
    QString word;
    const qsizetype n = s.size();
    const auto keep = [&](const QString& text) {
        // Once TagNameKept characters are held, later ones are still read, so pos reaches the
        // word's end, but they are not stored.
        if (word.size() < TagNameKept) word += text;
    };
    if (pos < n && s.at(pos) == u'"') {
        ++pos;
        while (pos < n) {
            const QChar c = s.at(pos++);
            if (c == u'"') break;
            // In double quotes references decode and the closing quote is consumed; an unclosed
            // quote runs to the end of the string.
            keep(c == u'&' ? Reference(s, pos, named) : QString(c));
        }
    } else if (pos < n && s.at(pos) == u'\'') {
        ++pos;
        // Single quotes decode no references, and a backslash keeps the next quote from closing
        // the word; the backslash itself is kept.
        bool escaped = false;
        while (pos < n) {
            const QChar c = s.at(pos++);
            if (c == u'\'' && !escaped) break;
            escaped = c == u'\\';
            keep(QString(c));
        }
    } else {
        while (pos < n) {
            const QChar c = s.at(pos);
            // An unquoted word stops before its delimiter without consuming it, so it is empty
            // when pos already sits on one. A "/" ends it only before ">", so "a/b" stays one
            // word.
            if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() ||
                (c == u'/' && pos + 1 < n && s.at(pos + 1) == u'>'))
                break;
            ++pos;
            keep(c == u'&' ? Reference(s, pos, named) : QString(c));
        }
    }
    return word.toLower();
}

void SkipSpaces(const QString& s, qsizetype& pos) {
    while (pos < s.size() && s.at(pos).isSpace())
        ++pos;
}

} // namespace

QString Reference(const QString& s, qsizetype& pos, const QString& named) {
    const qsizetype start = pos;
    qsizetype end = start;
    // The entity may be up to nine characters long. If the tenth character is not ";", the check
    // below fails and gives "&".
    while (end < s.size() && end - start < 9 && !s.at(end).isSpace() && s.at(end) != u';')
        ++end;
    // On failure pos is left where it was, so the caller reads the characters after "&" again as
    // plain text.
    if (end >= s.size() || s.at(end) != u';' || end == start) return QStringLiteral("&");
    const QStringView entity = QStringView(s).mid(start, end - start);
    if (entity.size() > 1 && entity.at(0) == u'#') {
        const bool hex = entity.at(1) == u'x' || entity.at(1) == u'X';
        bool ok = false;
        // An empty digit run, as in "&#x;", or a non-digit makes toUInt fail and gives "&".
        const uint code = entity.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok) return QStringLiteral("&");
        pos = end + 1;
        // "&#65;" gives "A", while "&#x1F600;" is above U+FFFF and gives U+FFFD instead of a
        // surrogate pair.
        return code < 0x10000 ? QString(QChar(char16_t(code))) : QStringLiteral("\uFFFD");
    }
    // A name may hold only letters and digits, so "&a-b;" reads as "&" alone.
    for (const QChar c : entity)
        if (!c.isLetterOrNumber()) return QStringLiteral("&");
    pos = end + 1;
    return named;
}

QString DecodedReference(const QString& s, qsizetype& pos) {
    // Qt's table is HTML 4's: of its blanks, the en, em and thin spaces
    // break a line, the no-break space and the joiners do not.
    static const QHash<QString, QChar> known = {
        {"amp", u'&'},         {"lt", u'<'},        {"gt", u'>'},        {"quot", u'"'},
        {"apos", u'\''},       {"nbsp", u'\u00A0'}, {"ensp", u'\u2002'}, {"emsp", u'\u2003'},
        {"thinsp", u'\u2009'}, {"zwj", u'\u200D'},  {"zwnj", u'\u200C'},
    };
    static const QString named = QStringLiteral("\uFFFD");
    const qsizetype start = pos;
    QString text = Reference(s, pos, named);
    // The lookup key is the name without its ";", e.g. "nbsp" from "&nbsp;". A numeric reference
    // that decodes to U+FFFD also lands here, but its "#" key is not in the table.
    if (text == named && pos > start + 1) {
        const auto it = known.constFind(s.mid(start, pos - start - 1));
        if (it != known.cend()) text = *it;
    }
    return text;
}

QString AttributeValue(const QString& s, qsizetype from, qsizetype to, bool decodeNames) {
    static const QString named = QStringLiteral("\uFFFD");
    bool decode = true;
    // A leading quote is dropped, and so is a matching last character. An unclosed quote keeps all
    // that follows it.
    if (to > from && (s.at(from) == u'"' || s.at(from) == u'\'')) {
        const QChar quote = s.at(from++);
        decode = quote == u'"';
        if (to > from && s.at(to - 1) == quote) --to;
    }
    QString value;
    for (qsizetype pos = from; pos < to;) {
        const QChar c = s.at(pos++);
        if (c != u'&' || !decode)
            value += c;
        else
            value += decodeNames ? DecodedReference(s, pos) : Reference(s, pos, named);
    }
    return value;
}

void WalkTags(const QString& html, TTagVisitor& visitor) {
    const qsizetype n = html.size();
    qsizetype textFrom = 0;
    // Text receives the span from the previous tag's end up to this "<"; that span may be empty.
    for (qsizetype pos = html.indexOf(u'<'); pos >= 0 && pos < n; pos = html.indexOf(u'<', pos)) {
        const qsizetype tagStart = pos++;
        visitor.Text(textFrom, tagStart);
        // Blanks after "<" are skipped, so "< b>" reads as a b tag.
        SkipSpaces(html, pos);
        if (pos < n && html.at(pos) == u'!') {
            ++pos;
            // An unterminated comment or declaration takes the rest of the page.
            if (QStringView(html).mid(pos, 2) == QLatin1String("--")) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), pos + 2);
                pos = end < 0 ? n : end + 3;
            } else {
                const qsizetype end = html.indexOf(u'>', pos);
                pos = end < 0 ? n : end + 1;
            }
            textFrom = pos;
            continue;
        }
        TTagText tag;
        tag.Start = tagStart;
        tag.Close = pos < n && html.at(pos) == u'/';
        if (tag.Close) ++pos;
        tag.NameStart = pos;
        tag.Name = TagWord(html, pos);
        tag.NameEnd = pos;
        if (!tag.Close) {
            for (;;) {
                SkipSpaces(html, pos);
                if (pos >= n || html.at(pos) == u'>' || html.at(pos) == u'/') break;
                const qsizetype nameStart = pos;
                const QString name = TagWord(html, pos);
                // An empty word means a delimiter the loop cannot consume, such as "=" or "<";
                // breaking here keeps the loop from spinning without progress.
                if (name.isEmpty()) break;
                SkipSpaces(html, pos);
                // Without "=", From equals To, so the value is empty.
                qsizetype from = pos, to = pos;
                if (pos < n && html.at(pos) == u'=') {
                    ++pos;
                    SkipSpaces(html, pos);
                    from = pos;
                    // Only the value's extent is kept here; AttributeValue decodes it later from
                    // From and To.
                    TagWord(html, pos);
                    to = pos;
                }
                tag.Attributes.append({name, nameStart, from, to});
            }
        }
        // Qt takes a "/" anywhere before the ">" as a closed tag.
        for (; pos < n && html.at(pos) != u'>'; ++pos)
            if (html.at(pos) == u'/') tag.SelfClosed = !tag.Close;
        // An unclosed tag ends at the end of the page.
        if (pos < n) ++pos;
        tag.End = pos;
        textFrom = pos;
        visitor.Tag(tag);
    }
    visitor.Text(textFrom, n);
}

} // namespace Bounds
