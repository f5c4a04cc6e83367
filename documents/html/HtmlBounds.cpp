#include "documents/html/HtmlBounds.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>

namespace {

// --- the bounds of a page ----------------------------------------------------------
//
// The scan reads tags the way Qt's HTML parser does, so that it counts the
// tables Qt will build: "<" and blanks, "!--" comments to "-->", other "<!"
// to ">", a close tag to the next ">", an open tag's name and attributes
// (quoted values may hold ">"), then everything to the next ">".

// A character reference after "&" (pos just past it), as Qt reads one: up to
// ";" within nine characters and no blank. Numeric ones decode; a name gives
// a stand-in that matches no tag; anything else is the "&" alone.
QString Reference(const QString& s, qsizetype& pos) {
    const qsizetype start = pos;
    qsizetype end = start;
    while (end < s.size() && end - start < 9 && !s.at(end).isSpace() && s.at(end) != u';')
        ++end;
    if (end >= s.size() || s.at(end) != u';' || end == start) return QStringLiteral("&");
    const QStringView entity = QStringView(s).mid(start, end - start);
    if (entity.size() > 1 && entity.at(0) == u'#') {
        const bool hex = entity.at(1) == u'x' || entity.at(1) == u'X';
        bool ok = false;
        const uint code = entity.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok) return QStringLiteral("&");
        pos = end + 1;
        return code < 0x10000 ? QString(QChar(char16_t(code))) : QStringLiteral("\uFFFD");
    }
    for (const QChar c : entity)
        if (!c.isLetterOrNumber()) return QStringLiteral("&");
    pos = end + 1;
    return QStringLiteral("\uFFFD");
}

// One word of a tag as Qt reads it: quoted, or up to a blank, ">", "<", "="
// or "/>"; references decoded. Only the first few characters are kept, which
// is all a tag name needs.
QString TagWord(const QString& s, qsizetype& pos) {
    constexpr qsizetype Kept = 16;
    QString word;
    const qsizetype n = s.size();
    const auto keep = [&](const QString& text) {
        if (word.size() < Kept) word += text;
    };
    if (pos < n && s.at(pos) == u'"') {
        ++pos;
        while (pos < n) {
            const QChar c = s.at(pos++);
            if (c == u'"') break;
            keep(c == u'&' ? Reference(s, pos) : QString(c));
        }
    } else if (pos < n && s.at(pos) == u'\'') {
        ++pos;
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
            if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() ||
                (c == u'/' && pos + 1 < n && s.at(pos + 1) == u'>'))
                break;
            ++pos;
            keep(c == u'&' ? Reference(s, pos) : QString(c));
        }
    }
    return word.toLower();
}

void SkipSpaces(const QString& s, qsizetype& pos) {
    while (pos < s.size() && s.at(pos).isSpace())
        ++pos;
}

enum class TTag { Other, Table, Row, Cell, Section, Caption, Image, Block };

TTag TagKind(const QString& name) {
    static const QHash<QString, TTag> kinds = {
        {"table", TTag::Table},   {"tr", TTag::Row},           {"td", TTag::Cell},
        {"th", TTag::Cell},       {"thead", TTag::Section},    {"tbody", TTag::Section},
        {"tfoot", TTag::Section}, {"caption", TTag::Caption},  {"img", TTag::Image},
        {"p", TTag::Block},       {"div", TTag::Block},        {"li", TTag::Block},
        {"h1", TTag::Block},      {"h2", TTag::Block},         {"h3", TTag::Block},
        {"h4", TTag::Block},      {"h5", TTag::Block},         {"h6", TTag::Block},
        {"pre", TTag::Block},     {"blockquote", TTag::Block}, {"hr", TTag::Block},
        {"ul", TTag::Block},      {"ol", TTag::Block},         {"dt", TTag::Block},
        {"dd", TTag::Block},
    };
    return kinds.value(name, TTag::Other);
}

// Elements that hold nothing, or that the next of their kind closes: they
// never nest, so they do not count as open.
bool NeverNests(const QString& name) {
    static const QSet<QString> names = {
        "area",  "base",   "br",    "col", "embed", "hr", "img", "input", "link",    "meta",
        "param", "source", "track", "wbr", "p",     "li", "dt",  "dd",    "caption",
    };
    return names.contains(name);
}

// Counts the elements left open, by name, so that a close counts only
// against an opening of its own name; openings past the limit are cut, and
// as many closes of their name with them.
class TOpenElements {
public:
    // Whether the opening may stay.
    bool Open(const QString& name) {
        if (m_open >= HtmlLimits::MaxOpenElements) {
            ++m_cut[name];
            ++Cut;
            return false;
        }
        ++m_open;
        ++m_kept[name];
        return true;
    }
    // Whether the close may stay.
    bool Close(const QString& name) {
        if (int& cut = m_cut[name]; cut > 0) {
            --cut;
            return false;
        }
        if (int& kept = m_kept[name]; kept > 0) {
            --kept;
            --m_open;
        }
        return true;
    }
    int Cut = 0;

private:
    int m_open = 0;
    QHash<QString, int> m_kept, m_cut;
};

} // namespace

QString BoundHtml(const QString& html) {
    using namespace HtmlLimits;
    const qsizetype n = html.size();
    QString out;
    qsizetype copied = 0;
    // One entry per open table: whether a cell of it is open, in which a
    // table section would start a table of its own.
    QList<bool> inCell;
    int flattened = 0, imagesCut = 0, pageImages = 0, blockImages = 0;

    TOpenElements open;
    const auto cut = [&](qsizetype from, qsizetype to) {
        out += QStringView(html).mid(copied, from - copied);
        copied = to;
    };
    const auto rename = [&](qsizetype from, qsizetype to) {
        out += QStringView(html).mid(copied, from - copied);
        out += QLatin1String("div");
        copied = to;
    };
    for (qsizetype pos = html.indexOf(u'<'); pos >= 0 && pos < n; pos = html.indexOf(u'<', pos)) {
        const qsizetype tagStart = pos++;
        SkipSpaces(html, pos);
        if (pos < n && html.at(pos) == u'!') {
            ++pos;
            if (QStringView(html).mid(pos, 2) == QLatin1String("--")) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), pos + 2);
                pos = end < 0 ? n : end + 3;
            } else {
                const qsizetype end = html.indexOf(u'>', pos);
                pos = end < 0 ? n : end + 1;
            }
            continue;
        }
        const bool close = pos < n && html.at(pos) == u'/';
        if (close) ++pos;
        const qsizetype nameStart = pos;
        const QString name = TagWord(html, pos);
        const TTag kind = TagKind(name);
        const qsizetype nameEnd = pos;
        bool selfClosed = false;
        if (!close) {
            for (;;) {
                SkipSpaces(html, pos);
                if (pos >= n || html.at(pos) == u'>' || html.at(pos) == u'/') break;
                if (TagWord(html, pos).isEmpty()) break;
                SkipSpaces(html, pos);
                if (pos < n && html.at(pos) == u'=') {
                    ++pos;
                    SkipSpaces(html, pos);
                    TagWord(html, pos);
                }
            }
        }
        // Qt takes a "/" anywhere before the ">" as a closed tag.
        for (; pos < n && html.at(pos) != u'>'; ++pos)
            if (html.at(pos) == u'/') selfClosed = !close;
        if (pos < n) ++pos;

        const qsizetype depth = inCell.size();
        const bool deep = depth > MaxTableDepth;
        switch (kind) {
        case TTag::Table:
            if (close) {
                if (deep) rename(nameStart, nameEnd);
                if (depth > 0) inCell.removeLast();
            } else {
                if (depth + 1 > MaxTableDepth) {
                    rename(nameStart, nameEnd);
                    ++flattened;
                }
                if (!selfClosed) inCell.append(false);
            }
            blockImages = 0;
            break;
        case TTag::Row:
        case TTag::Cell:
        case TTag::Caption:
            // Outside a table Qt would make one of its own.
            if (depth == 0 || deep)
                rename(nameStart, nameEnd);
            else if (kind != TTag::Caption)
                inCell.last() = kind == TTag::Cell && !close;
            blockImages = 0;
            break;
        case TTag::Section:
            if (depth == 0 || deep || inCell.last()) rename(nameStart, nameEnd);
            break;
        case TTag::Image:
            if (close) break;
            if (pageImages >= MaxImagesPerPage || blockImages >= MaxImagesPerBlock) {
                cut(tagStart, pos);
                ++imagesCut;
            } else {
                ++pageImages;
                ++blockImages;
            }
            break;
        case TTag::Block:
            blockImages = 0;
            break;
        case TTag::Other:
            break;
        }
        const bool counted = kind == TTag::Block || kind == TTag::Other;
        if (counted && !name.isEmpty() && !selfClosed && !NeverNests(name) &&
            !(close ? open.Close(name) : open.Open(name)))
            cut(tagStart, pos);
    }
    if (copied == 0) return html;
    out += QStringView(html).mid(copied);
    if (flattened > 0)
        qWarning("HtmlView: %d tables nested deeper than %d levels shown as blocks", flattened,
                 MaxTableDepth);
    if (open.Cut > 0)
        qWarning("HtmlView: %d elements left out (at most %d open at once)", open.Cut,
                 MaxOpenElements);
    if (imagesCut > 0)
        qWarning("HtmlView: %d pictures left out (at most %d a paragraph, %d a page)", imagesCut,
                 MaxImagesPerBlock, MaxImagesPerPage);
    return out;
}
