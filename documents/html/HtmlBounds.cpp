#include "documents/html/HtmlBounds.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <utility>

namespace {

// --- tags, read the way Qt's parser reads them ---------------------------------------
//
// The scan reads tags the way Qt's HTML parser does, so that it counts what
// Qt will build: "<" and blanks, "!--" comments to "-->", other "<!" to ">",
// a close tag to the next ">", an open tag's name and attributes (quoted
// values may hold ">"), then everything to the next ">".

// Characters of a tag name kept: more than any element's, and one over to
// tell a longer name, which matches no close (its end is not kept).
constexpr qsizetype TagNameKept = 17;

// A stand-in for a named reference in a style's text: one character that
// means nothing to CSS, counted where Qt might have read a ";" instead.
constexpr char16_t NamedReference = u'\uE000';

// A character reference after "&" (pos just past it), as Qt reads one: up to
// ";" within nine characters and no blank. Numeric ones decode; a name gives
// `named`; anything else is the "&" alone.
QString Reference(const QString& s, qsizetype& pos, const QString& named) {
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
    return named;
}

// An attribute's value as Qt reads it, written from `from` to `to`: inside
// its quotes, references decoded but in single quotes.
QString AttributeValue(const QString& s, qsizetype from, qsizetype to) {
    static const QString named = QStringLiteral("\uFFFD");
    bool decode = true;
    if (to > from && (s.at(from) == u'"' || s.at(from) == u'\'')) {
        const QChar quote = s.at(from++);
        decode = quote == u'"';
        if (to > from && s.at(to - 1) == quote) --to;
    }
    QString value;
    for (qsizetype pos = from; pos < to;) {
        const QChar c = s.at(pos++);
        value += c == u'&' && decode ? Reference(s, pos, named) : QString(c);
    }
    return value;
}

// A list of font families as CSS writes it: split at commas, each trimmed
// and out of its quotes. A face attribute's are taken as written, as Qt
// takes them.
QStringList FamilyList(const QString& list, bool css = true) {
    if (!css) return list.split(u',');
    QStringList families;
    for (QString family : list.split(u',')) {
        family = family.trimmed();
        if (family.size() >= 2 && (family.front() == u'"' || family.front() == u'\'') &&
            family.back() == family.front())
            family = family.mid(1, family.size() - 2);
        families.append(family);
    }
    return families;
}

// The families of a "font" shorthand: what follows its size (a length, a
// size's name, or a size with its line height).
QStringList ShorthandFamilies(const QString& value) {
    static const QStringList sizes = {"xx-small", "x-small",  "small",   "medium", "large",
                                      "x-large",  "xx-large", "smaller", "larger"};
    const qsizetype quote = value.indexOf(QRegularExpression(QStringLiteral("[\"']")));
    const qsizetype comma = value.indexOf(u',');
    qsizetype end = value.size();
    if (quote >= 0) end = quote;
    if (comma >= 0) end = std::min(end, comma);
    const QStringList words = value.left(end).split(u' ', Qt::SkipEmptyParts);
    qsizetype after = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words.at(i);
        if (w.at(0).isDigit() || w.at(0) == u'.' || w.contains(u'/') ||
            sizes.contains(w, Qt::CaseInsensitive))
            after = i + 1;
    }
    const QString families = words.mid(after).join(u' ') + value.mid(end);
    return families.trimmed().isEmpty() ? QStringList() : FamilyList(families);
}

// A family as CSS may write it again: quoted, its quotes escaped.
QString QuotedFamily(QString family) {
    return u'"' +
           family.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\"")) + u'"';
}

// Whether Qt may break a line at the character: a blank (but the ones that
// join, and any inside "nobr", which Qt makes one) or a zero-width space.
bool BreaksLine(char16_t c, bool noBreak) {
    if (c == u'\u00A0' || c == u'\u2007' || c == u'\u202F') return false;
    return (QChar::isSpace(c) && !noBreak) || c == u'\u200B';
}

// A Chinese character. Qt breaks between two of them, but not beside a
// quote, a no-break space or a joiner (nor do Hangul syllables, kana marks
// and CJK stops break between themselves), so only a pair counts as a place
// to break.
bool IsIdeograph(char16_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}

// One word of a tag as Qt reads it: quoted, or up to a blank, ">", "<", "="
// or "/>"; references decoded. Only the first TagNameKept characters are
// kept, which is all a tag name needs.
QString TagWord(const QString& s, qsizetype& pos) {
    static const QString named = QStringLiteral("\uFFFD");
    QString word;
    const qsizetype n = s.size();
    const auto keep = [&](const QString& text) {
        if (word.size() < TagNameKept) word += text;
    };
    if (pos < n && s.at(pos) == u'"') {
        ++pos;
        while (pos < n) {
            const QChar c = s.at(pos++);
            if (c == u'"') break;
            keep(c == u'&' ? Reference(s, pos, named) : QString(c));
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
            keep(c == u'&' ? Reference(s, pos, named) : QString(c));
        }
    }
    return word.toLower();
}

void SkipSpaces(const QString& s, qsizetype& pos) {
    while (pos < s.size() && s.at(pos).isSpace())
        ++pos;
}

// --- the elements, as Qt's parser knows them --------------------------------------------

// What the table and picture caps see of an element.
enum class TTag { Other, Table, Row, Cell, Section, Caption, Image, Block };

// What Qt's parser does with an element when it places it.
enum class TRole : quint8 {
    Other,
    P,
    Li,
    Dl,
    Dd,
    Dt,
    Table,
    Section,
    Row,
    DataCell,
    HeadCell,
    Caption,
    Head,
    Body,
};

struct TElement {
    TTag Tag = TTag::Other;
    TRole Role = TRole::Other;
    bool Block = false;     // shown as a block: what a new paragraph looks for
    bool Childless = false; // never holds what follows it
};

const TElement& ElementOf(const QString& name) {
    using enum TTag;
    static const QHash<QString, TElement> elements = {
        {"table", {Table, TRole::Table}},
        {"tr", {Row, TRole::Row}},
        {"td", {Cell, TRole::DataCell, true}},
        {"th", {Cell, TRole::HeadCell, true}},
        {"thead", {Section, TRole::Section}},
        {"tbody", {Section, TRole::Section}},
        {"tfoot", {Section, TRole::Section}},
        {"caption", {Caption, TRole::Caption, true}},
        {"img", {Image, TRole::Other, false, true}},
        {"p", {Block, TRole::P, true}},
        {"li", {Block, TRole::Li, true}},
        {"dt", {Block, TRole::Dt, true}},
        {"dd", {Block, TRole::Dd, true}},
        {"hr", {Block, TRole::Other, true, true}},
        {"div", {Block, TRole::Other, true}},
        {"h1", {Block, TRole::Other, true}},
        {"h2", {Block, TRole::Other, true}},
        {"h3", {Block, TRole::Other, true}},
        {"h4", {Block, TRole::Other, true}},
        {"h5", {Block, TRole::Other, true}},
        {"h6", {Block, TRole::Other, true}},
        {"pre", {Block, TRole::Other, true}},
        {"blockquote", {Block, TRole::Other, true}},
        {"ul", {Block, TRole::Other, true}},
        {"ol", {Block, TRole::Other, true}},
        {"dl", {Other, TRole::Dl, true}},
        {"center", {Other, TRole::Other, true}},
        {"body", {Other, TRole::Body, true}},
        {"qt", {Other, TRole::Body, true}},
        {"head", {Other, TRole::Head}},
        {"br", {Other, TRole::Other, false, true}},
        {"meta", {Other, TRole::Other, false, true}},
    };
    static const TElement other;
    const auto it = elements.constFind(name);
    return it == elements.cend() ? other : *it;
}

// --- what the page's style rules are tested against ----------------------------------
//
// As Qt adds an element it tests the page's rules against the element and
// again against each of its ancestors, so an element is tested once for
// itself and once for every element added inside it. A rule whose last
// part names an element is tested only against elements of that name; a
// test of a class, an id or an attribute looks the attribute up among the
// element's attributes and walks its value; a rule with a descendant
// selector walks up from the element to the page.

// What a test walks: nothing, the attributes as cut (classes and ids), or
// every attribute, pictures' and links' long values included.
enum TWalk { Plain, CutAttributes, AnyAttribute, Walks };
using TWeights = std::array<double, Walks>;

struct TVisits {
    double Count = 0;   // tests of an element
    TWeights Weighed{}; // the same, each weighed by what it walks
    TWeights Climbed{}; // the ancestors above each test, weighed likewise
};

struct TPageShape {
    double Elements = 0;
    TVisits All;
    // By the element's name, for the first names of a page; the rest together.
    QHash<QString, TVisits> ByName;
    TVisits OtherNames;

    const TVisits& Named(const QString& name) const {
        const auto it = ByName.constFind(name);
        if (it != ByName.cend()) return *it;
        static const TVisits none;
        return ByName.size() < KeptNames ? none : OtherNames;
    }

    // Tests of elements that have attributes: only those may match a part
    // that names a class, an id or an attribute.
    TVisits Attributed;

    void Add(const QString& name, double tests, const TWeights& weight, const TWeights& above) {
        TVisits& named =
            ByName.contains(name) || ByName.size() < KeptNames ? ByName[name] : OtherNames;
        TVisits none;
        for (TVisits* v : {&All, &named, weight[AnyAttribute] > 1 ? &Attributed : &none}) {
            v->Count += tests;
            for (int k = 0; k < Walks; ++k) {
                v->Weighed[k] += tests * weight[k];
                v->Climbed[k] += tests * above[k];
            }
        }
    }

    static constexpr qsizetype KeptNames = 1024;
};

// --- the elements Qt holds open ----------------------------------------------------
//
// Qt's parser puts each element inside the innermost open one, except that a
// paragraph closes the paragraph that holds it through inline elements, an
// item closes the item it is directly in, and the parts of tables and lists
// go into the nearest element that may hold them (a cell outside any row
// gets a table and a row of its own, a row outside any table a table). A
// close closes everything from the innermost element of its name in; one
// that finds none is ignored.

class TOpenElements {
public:
    explicit TOpenElements(TPageShape& page) : m_page(page) {}

    struct TPlace {
        int Parent = -1;  // the element it goes into; -1 for the page itself
        int Implicit = 0; // elements Qt adds around it: a table, and a row
        int Tables = 0;   // the tables it is then in, its own included
        int Depth() const { return Parent + 1 + Implicit; }
    };

    TPlace Place(const TElement& element) const {
        TPlace place;
        int p = Size() - 1;
        const auto nearest = [&](TRole role) {
            int n = p;
            while (n >= 0 && m_open.at(n).Role != role)
                --n;
            return n;
        };
        if (element.Role == TRole::DataCell && nearest(TRole::Row) < 0) {
            place.Implicit = 2;
        } else if (element.Role == TRole::Row && nearest(TRole::Table) < 0) {
            place.Implicit = 1;
        } else {
            if (element.Role == TRole::P) {
                int block = p;
                while (block >= 0 && !m_open.at(block).Block)
                    --block;
                if (block >= 0 && m_open.at(block).Role == TRole::P) p = block;
            }
            if ((element.Role == TRole::P || element.Role == TRole::Li) && p >= 0 &&
                m_open.at(p).Role == element.Role)
                --p;
            while (p >= 0 && !Allowed(element.Role, m_open.at(p).Role))
                --p;
        }
        place.Parent = p;
        place.Tables = (p >= 0 ? m_open.at(p).Tables : 0) +
                       (place.Implicit > 0 || element.Role == TRole::Table ? 1 : 0);
        return place;
    }

    // The element at its place: what that closes is closed, what Qt adds
    // around it is added, and the element stays open when `stays`.
    // `weight` is what a test of the element walks.
    void Enter(const TPlace& place, const QString& written, const QString& name,
               const TElement& element, bool stays, const TWeights& weight) {
        Retire(place.Parent + 1);
        const int tables = place.Parent >= 0 ? m_open.at(place.Parent).Tables : 0;
        static const TWeights bare{1, 1, 1};
        if (place.Implicit > 0)
            Push({QString(), QStringLiteral("table"), TRole::Table, false, tables + 1}, false,
                 bare);
        if (place.Implicit > 1)
            Push({QString(), QStringLiteral("tr"), TRole::Row, false, tables + 1}, false, bare);
        m_page.Elements += 1;
        Push({written, name, element.Role, element.Block, place.Tables}, true, weight);
        if (!stays) Retire(Size() - 1);
    }

    // The innermost element as the page wrote it, and the name it has in Qt.
    int FindWritten(const QString& written) const {
        int i = Size() - 1;
        while (i >= 0 && m_open.at(i).Written != written)
            --i;
        return i;
    }
    const QString& NameAt(int index) const { return m_open.at(index).Name; }

    void Close(const QString& name) {
        int i = Size() - 1;
        while (i >= 0 && m_open.at(i).Name != name)
            --i;
        if (i >= 0) Retire(i);
    }

    // The page's end: what is open is counted.
    void CloseAll() { Retire(0); }

    int Size() const { return int(m_open.size()); }

    // Whether a "nobr" is open: Qt makes its blanks ones that join.
    bool NoBreak() const { return m_noBreaks > 0; }

private:
    static bool Allowed(TRole role, TRole parent) {
        switch (role) {
        case TRole::Dd:
        case TRole::Dt:
            return parent == TRole::Dl;
        case TRole::Row:
            return parent == TRole::Table || parent == TRole::Section;
        case TRole::DataCell:
        case TRole::HeadCell:
            return parent == TRole::Row;
        case TRole::Section:
        case TRole::Caption:
            return parent == TRole::Table;
        case TRole::Body:
            return parent != TRole::Head;
        default:
            return true;
        }
    }

    struct TEntry {
        QString Written; // empty for what Qt adds
        QString Name;    // as Qt reads it: "div" for a table flattened
        TRole Role;
        bool Block;
        int Tables;
        // Counted once closed: the elements added before it opened (less
        // itself, when Qt tests it), what a test of it walks, and what the
        // tests of it and its ancestors walk together.
        double Before = 0;
        TWeights Weight{}, Chain{};
    };

    void Push(TEntry entry, bool tested, const TWeights& weight) {
        entry.Before = m_page.Elements - (tested ? 1 : 0);
        entry.Weight = weight;
        entry.Chain = weight;
        if (!m_open.isEmpty())
            for (int k = 0; k < Walks; ++k)
                entry.Chain[k] += m_open.last().Chain[k];
        if (entry.Name == QLatin1String("nobr")) ++m_noBreaks;
        m_open.append(std::move(entry));
    }

    // The elements from `from` on are closed: each was tested once for
    // every element added since it opened.
    void Retire(int from) {
        while (Size() > from) {
            const TEntry& e = m_open.last();
            TWeights above;
            for (int k = 0; k < Walks; ++k)
                above[k] = e.Chain[k] - e.Weight[k];
            m_page.Add(e.Name, m_page.Elements - e.Before, e.Weight, above);
            if (e.Name == QLatin1String("nobr")) --m_noBreaks;
            m_open.removeLast();
        }
    }

    TPageShape& m_page;
    QList<TEntry> m_open;
    int m_noBreaks = 0;
};

// --- the work of style rules -----------------------------------------------------------
//
// A test costs more for a selector of several parts, and a walk up costs
// a few tests a step; a sibling combinator looks the element up among its
// parent's children ("+": quadratic in the siblings), and "~" does so for
// every sibling before it (cubic). The cost of a rule is counted in tests
// of an element, as if it matched every element it is tested against and
// every element were a sibling of every other.

// A test that walks an attribute costs this much more for each attribute
// of the element, and for each character of the values it may walk.
constexpr double AttributeCost = 0.1, CharacterCost = 1.0 / 32;

// The selectors of one rule's prelude, as read so far, and their cost.
class TSelectors {
public:
    explicit TSelectors(const TPageShape& page) : m_page(page) {}

    void Blank() {
        if (m_brackets == 0 && m_token) m_blank = true;
    }

    // An escape or a string: a name that holds one may name any element.
    void Escaped() {
        const bool outside = m_brackets == 0;
        Char(u'x');
        if (outside) m_anyName = true;
    }

    void Char(QChar c) {
        if (m_brackets > 0) {
            if (c == u'[' || c == u'(') ++m_brackets;
            if (c == u']' || c == u')') --m_brackets;
            return;
        }
        if (c.isSpace()) return Blank();
        switch (c.unicode()) {
        case u',':
            return EndSelector();
        case u'>':
            ++m_children;
            return Combinator();
        case u'+':
            ++m_adjacent;
            return Combinator();
        case u'~':
            m_siblings = true;
            return Combinator();
        default:
            // A new part: its name is what Qt looks the rule up by.
            if (!m_token || m_blank) {
                m_name.clear();
                m_inName = true;
                m_anyName = m_partAttributes = false;
            }
            if (m_blank) m_descendant = true;
            m_blank = false;
            m_token = true;
            if (m_inName && (c.isLetterOrNumber() || c == u'-' || c == u'_' || c.unicode() > 127)) {
                if (m_name.size() < TagNameKept) m_name += c.toLower();
            } else {
                m_inName = false;
            }
            if (c == u'.' || c == u'#') m_walk = std::max(m_walk, CutAttributes);
            if (c == u'[') m_walk = AnyAttribute;
            if (c == u'.' || c == u'#' || c == u'[') m_partAttributes = true;
            if (c == u'[' || c == u'(') ++m_brackets;
        }
    }

    // The cost of every selector read, and of the rule's declarations.
    double Finish(int declarations) {
        EndSelector();
        const double cost = m_cost + m_matches * (MatchCost + DeclarationCost * declarations);
        m_cost = m_matches = 0;
        return cost;
    }

private:
    // A rule that matches, and each of its declarations, cost about as much
    // as eight and three tests; a step up to an ancestor four.
    static constexpr double MatchCost = 8, DeclarationCost = 3, StepCost = 4;

    void Combinator() {
        m_token = false;
        m_blank = false;
    }

    void EndSelector() {
        if (m_token || m_children + m_adjacent > 0 || m_siblings) {
            const double e = m_page.Elements;
            const bool named = !m_name.isEmpty() && !m_anyName;
            const TVisits& tested = named ? m_page.Named(m_name) : m_page.All;
            // What the last part may match, where the rest of the selector is
            // looked for.
            const TVisits& v = m_partAttributes && !named ? m_page.Attributed : tested;
            const bool parts = m_descendant || m_children + m_adjacent > 0 || m_siblings;
            double cost = tested.Weighed[m_walk] * (1 + (parts ? 1 : 0));
            cost += v.Weighed[m_walk] * (m_children + m_adjacent);
            if (m_descendant) cost += StepCost * v.Climbed[m_walk];
            cost += m_adjacent * v.Count * e / 256;
            if (m_siblings) cost += v.Count * e / 2 + v.Count * e * e / 512;
            m_cost += cost;
            m_matches += v.Count;
        }
        m_token = m_blank = m_descendant = m_siblings = m_inName = m_anyName = false;
        m_partAttributes = false;
        m_children = m_adjacent = m_brackets = 0;
        m_walk = Plain;
        m_name.clear();
    }

    const TPageShape& m_page;
    double m_cost = 0, m_matches = 0;
    bool m_token = false, m_blank = false, m_descendant = false, m_siblings = false;
    bool m_inName = false, m_anyName = false, m_partAttributes = false;
    int m_children = 0, m_adjacent = 0, m_brackets = 0;
    TWalk m_walk = Plain;
    QString m_name; // the last part's element name
};

struct TStyleRule {
    qsizetype Start, End; // in the sheet's text
    double Cost;
};

// The style rules of a sheet's text, read as Qt's CSS reader splits them:
// comments (closed ones only) and strings (to their quote or the line's
// end) hide what they hold, a backslash the character after it, and rules
// inside "@media" count one by one. Other at-rules match no element.
class TStyleRules {
public:
    TStyleRules(const QString& css, const TPageShape& page) : m_css(css), m_page(page) {}

    QList<TStyleRule> Read() {
        const qsizetype n = m_css.size();
        TSelectors selectors(m_page);
        bool inMedia = false;
        qsizetype start = 0, first = -1; // the statement's start and its first character
        const auto restart = [&] {
            start = m_pos;
            first = -1;
            selectors.Finish(0);
        };
        while (m_pos < n) {
            const QChar c = m_css.at(m_pos);
            if (SkipHidden()) {
                selectors.Blank();
                continue;
            }
            if (c == u'"' || c == u'\'' || c == u'\\') {
                if (first < 0) first = m_pos;
                if (c == u'\\')
                    m_pos += 2;
                else
                    SkipString();
                selectors.Escaped();
                continue;
            }
            if (c == u'{') {
                const bool atRule = first >= 0 && m_css.at(first) == u'@';
                if (atRule && !inMedia &&
                    QStringView(m_css).mid(first, 6).compare(u"@media", Qt::CaseInsensitive) == 0) {
                    inMedia = true;
                    ++m_pos;
                    restart();
                    continue;
                }
                const int declarations = SkipBlock();
                if (!atRule) m_rules.append({start, m_pos, selectors.Finish(declarations)});
                restart();
                continue;
            }
            ++m_pos;
            if (c == u'}') {
                inMedia = false;
                restart();
            } else if (c == u';') {
                restart();
            } else {
                if (first < 0 && !c.isSpace()) first = m_pos - 1;
                selectors.Char(c);
            }
        }
        return m_rules;
    }

private:
    // A closed comment at m_pos, skipped. Where the last comment closes is
    // looked up once, so that openings past it are not searched each time.
    bool SkipHidden() {
        if (m_css.at(m_pos) != u'/' || m_pos + 1 >= m_css.size() || m_css.at(m_pos + 1) != u'*')
            return false;
        if (m_lastClose == Unknown) m_lastClose = m_css.lastIndexOf(QLatin1String("*/"));
        if (m_lastClose < m_pos + 2) return false;
        m_pos = m_css.indexOf(QLatin1String("*/"), m_pos + 2) + 2;
        return true;
    }

    void SkipString() {
        const QChar quote = m_css.at(m_pos++);
        while (m_pos < m_css.size()) {
            const QChar c = m_css.at(m_pos);
            if (c == u'\n' || c == u'\r' || c == u'\f') return;
            ++m_pos;
            if (c == quote) return;
            if (c == u'\\') ++m_pos;
        }
    }

    // The block at m_pos, to its closing brace or the end; the declarations
    // it may hold.
    int SkipBlock() {
        int depth = 0, declarations = 1;
        while (m_pos < m_css.size()) {
            const QChar c = m_css.at(m_pos);
            if (SkipHidden()) continue;
            if (c == u'"' || c == u'\'') {
                SkipString();
                continue;
            }
            m_pos += c == u'\\' ? 2 : 1;
            if (c == u'{') ++depth;
            if (c == u';' || c == NamedReference) ++declarations;
            if (c == u'}' && --depth == 0) break;
        }
        m_pos = std::min(m_pos, m_css.size());
        return declarations;
    }

    static constexpr qsizetype Unknown = -2;

    const QString& m_css;
    const TPageShape& m_page;
    qsizetype m_pos = 0;
    qsizetype m_lastClose = Unknown;
    QList<TStyleRule> m_rules;
};

// --- the scan of a page ----------------------------------------------------------------

class TPageScan {
public:
    explicit TPageScan(const QString& html) : m_html(html) {}

    QString Bound() {
        Walk();
        CutStyleRules();
        Report();
        if (m_edits.isEmpty()) return m_html;
        std::stable_sort(m_edits.begin(), m_edits.end(),
                         [](const TEdit& a, const TEdit& b) { return a.From < b.From; });
        QString out;
        out.reserve(m_html.size());
        qsizetype copied = 0;
        for (const TEdit& edit : m_edits) {
            // A tag inside a style rule left out goes with it; what is put
            // in where a cut ends stays.
            if (edit.To < copied || (edit.To == copied && edit.From < edit.To)) continue;
            const qsizetype from = std::max(edit.From, copied);
            out += QStringView(m_html).mid(copied, from - copied);
            out += edit.Text;
            copied = edit.To;
        }
        out += QStringView(m_html).mid(copied);
        return out;
    }

private:
    // A part of the page replaced as it reaches Qt (a tag cut, a name
    // changed, a style rule left out).
    struct TEdit {
        qsizetype From, To;
        QString Text;
    };

    // A style element's text, as Qt collects it: from its tag to the next
    // tag Qt sees, comments left out. Qt reads it as a sheet when that tag is
    // a close.
    struct TSheet {
        QList<std::pair<qsizetype, qsizetype>> Parts;
        qsizetype Open = 0, Close = 0; // where its tag and the close that ends it start
    };

    struct TTagText {
        qsizetype Start, NameStart, NameEnd, End;
        QString Name;
        bool SelfClosed;
        TWeights Weight{1, 1, 1}; // what a test of the element walks
        QList<TEdit> Cuts;        // its class list and values cut
        // A cell's spans as Qt reads them, and where their values are written.
        qint64 ColSpan = 1, RowSpan = 1;
        std::pair<qsizetype, qsizetype> ColSpanAt{-1, -1}, RowSpanAt{-1, -1};
    };

    // A table as the page writes it, its grid counted as Qt makes it: as
    // many rows as it has, each as wide as its widest (a span's columns
    // counted in every row it spans), with its widest row of cells alone.
    struct TTableGrid {
        struct TSpan {
            qsizetype From, To; // the value as written
            qint64 Row, Value;
            bool Rows;
        };
        QList<TSpan> Spans;
        QList<TEdit> Names; // its tags' names, as they show it as blocks
        qint64 Rows = 0, Cells = 0, Columns = 0, PlainColumns = 0;
        qint64 RowColumns = 0, RowCells = 0;
        bool InRow = false;
        // The spans of rows above still covering rows: the last row each
        // covers, and its columns.
        std::priority_queue<std::pair<qint64, qint64>, std::vector<std::pair<qint64, qint64>>,
                            std::greater<>>
            Carried;
        qint64 CarriedColumns = 0;

        void Row() {
            ++Rows;
            InRow = true;
            RowCells = 0;
            while (!Carried.empty() && Carried.top().first < Rows - 1) {
                CarriedColumns -= Carried.top().second;
                Carried.pop();
            }
            RowColumns = CarriedColumns;
        }

        void Cell(const TTagText& tag) {
            if (!InRow) Row();
            RowColumns += tag.ColSpan;
            ++RowCells;
            ++Cells;
            if (tag.RowSpan > 1) {
                Carried.push({Rows - 1 + tag.RowSpan - 1, tag.ColSpan});
                CarriedColumns += tag.ColSpan;
            }
            if (tag.ColSpanAt.first >= 0)
                Spans.append(
                    {tag.ColSpanAt.first, tag.ColSpanAt.second, Rows - 1, tag.ColSpan, false});
            if (tag.RowSpanAt.first >= 0)
                Spans.append(
                    {tag.RowSpanAt.first, tag.RowSpanAt.second, Rows - 1, tag.RowSpan, true});
            Columns = std::max(Columns, RowColumns);
            PlainColumns = std::max(PlainColumns, RowCells);
        }
    };

    void Walk() {
        const QString& html = m_html;
        const qsizetype n = html.size();
        for (qsizetype pos = html.indexOf(u'<'); pos >= 0 && pos < n;
             pos = html.indexOf(u'<', pos)) {
            const qsizetype tagStart = pos++;
            if (m_sheetOpen)
                m_sheet.Parts.append({m_sheetFrom, tagStart});
            else
                Text(m_sheetFrom, tagStart);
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
                m_sheetFrom = pos;
                continue;
            }
            const bool close = pos < n && html.at(pos) == u'/';
            if (close) ++pos;
            TTagText tag{tagStart, pos, 0, 0, QString(), false, {1, 1, 1}, {}};
            tag.Name = TagWord(html, pos);
            tag.NameEnd = pos;
            if (!close) {
                for (;;) {
                    SkipSpaces(html, pos);
                    if (pos >= n || html.at(pos) == u'>' || html.at(pos) == u'/') break;
                    const qsizetype nameStart = pos;
                    const QString name = TagWord(html, pos);
                    if (name.isEmpty()) break;
                    SkipSpaces(html, pos);
                    qsizetype from = pos, to = pos;
                    if (pos < n && html.at(pos) == u'=') {
                        ++pos;
                        SkipSpaces(html, pos);
                        from = pos;
                        TagWord(html, pos);
                        to = pos;
                    }
                    Attribute(tag, name, nameStart, from, to);
                }
            }
            // Qt takes a "/" anywhere before the ">" as a closed tag.
            for (; pos < n && html.at(pos) != u'>'; ++pos)
                if (html.at(pos) == u'/') tag.SelfClosed = !close;
            if (pos < n) ++pos;
            tag.End = pos;

            if (!(close ? CloseTag(tag) : OpenTag(tag))) {
                m_edits.append({tag.Start, tag.End, QString()});
                m_sheetFrom = pos;
                continue;
            }
            m_edits.append(tag.Cuts);
            if (m_sheetOpen && close) {
                m_sheet.Close = tag.Start;
                m_sheets.append(m_sheet);
            }
            m_sheetOpen = !close && m_styleOpened;
            m_sheet = {};
            m_sheet.Open = tag.Start;
            m_sheetFrom = pos;
        }
        if (!m_sheetOpen) Text(m_sheetFrom, n);
        m_open.CloseAll();
        while (!m_grids.isEmpty())
            SettleGrid(m_grids.takeLast());
    }

    // An attribute of an opening, its value written from `from` to `to`
    // (quotes included): its weight in a test, and its value cut when long.
    // Pictures, links and declarations are kept whole: rules are priced by
    // what they walk of them.
    void Attribute(TTagText& tag, const QString& name, qsizetype nameStart, qsizetype from,
                   qsizetype to) {
        using namespace HtmlLimits;
        const QString& html = m_html;
        if (name == QLatin1String("face") && tag.Name == QLatin1String("font"))
            FaceFamilies(tag, nameStart, from, to);
        if (name == QLatin1String("style")) StyleFamilies(tag, from, to);
        // The value inside its quotes, as far as they close.
        if (to > from && (html.at(from) == u'"' || html.at(from) == u'\'')) {
            const QChar quote = html.at(from++);
            if (to > from && html.at(to - 1) == quote) --to;
        }
        qsizetype keep = to;
        const bool isClass = name == QLatin1String("class");
        if (isClass) {
            // Words as Qt splits them (blanks), the first MaxClassWords kept.
            int words = 0;
            for (qsizetype i = from; i < to && keep == to; ++i)
                if (html.at(i) != u' ' && (i == from || html.at(i - 1) == u' ') &&
                    ++words > MaxClassWords)
                    keep = i;
            while (keep > from && html.at(keep - 1) == u' ')
                --keep;
        }
        static const QStringList whole = {"src", "href", "style", "background"};
        if (!whole.contains(name)) keep = std::min(keep, from + MaxAttributeChars);
        if (keep < to) {
            // Not inside a reference, nor after a backslash, which would
            // carry Qt's reading past the quote.
            for (qsizetype i = keep - 1; i >= from && i >= keep - 10; --i)
                if (html.at(i) == u'&') {
                    keep = i;
                    break;
                }
            while (keep > from && html.at(keep - 1) == u'\\')
                --keep;
            tag.Cuts.append({keep, to, QString()});
            if (isClass)
                ++m_classesCut;
            else
                ++m_valuesCut;
        }
        if (name == QLatin1String("colspan") || name == QLatin1String("rowspan")) {
            // As Qt reads it: a number, at least 1 (kept in range here).
            bool ok = false;
            const int value = AttributeValue(html, from, keep).toInt(&ok);
            const bool rows = name == QLatin1String("rowspan");
            if (ok) {
                (rows ? tag.RowSpan : tag.ColSpan) = std::clamp<qint64>(value, 1, 1 << 20);
                (rows ? tag.RowSpanAt : tag.ColSpanAt) = {from, keep};
            }
        }
        const double chars = double(keep - from) * CharacterCost;
        tag.Weight[CutAttributes] += AttributeCost + (whole.contains(name) ? 0 : chars);
        tag.Weight[AnyAttribute] += AttributeCost + chars;
    }

    // The tables as the page writes them, at an opening or a close: deeper
    // ones and their parts become blocks, and so do parts outside a table.
    // Whether the tag is one of those.
    bool WrittenTables(TTag kind, bool close, bool selfClosed, const TTagText& tag) {
        using HtmlLimits::MaxTableDepth;
        const qsizetype depth = m_inCell.size();
        const bool deep = depth > MaxTableDepth;
        // Shown as blocks, a table is a block, its rows and sections
        // paragraphs and its cells line breaks: none of them nests in
        // another of its kind, as Qt's parts of tables do not.
        const auto name = [&tag](const char* shown) {
            return TEdit{tag.NameStart, tag.NameEnd, QString::fromLatin1(shown)};
        };
        switch (kind) {
        case TTag::Table:
            m_blockImages = 0;
            if (close) {
                if (depth > 0) {
                    m_inCell.removeLast();
                    m_grids.last().Names.append(name("div"));
                    SettleGrid(m_grids.takeLast());
                }
                return deep;
            }
            if (!selfClosed) {
                m_inCell.append(false);
                m_grids.append(TTableGrid());
                m_grids.last().Names.append(name("div"));
            }
            if (depth + 1 <= MaxTableDepth) return false;
            ++m_flattened;
            return true;
        case TTag::Row:
        case TTag::Cell:
        case TTag::Caption:
            m_blockImages = 0;
            if (depth == 0 || deep) return true;
            // A section inside an open cell starts a table of its own.
            if (kind != TTag::Caption) m_inCell.last() = !close && kind == TTag::Cell;
            m_grids.last().Names.append(name(kind == TTag::Cell ? "br" : "p"));
            if (!close && kind == TTag::Row) m_grids.last().Row();
            if (!close && kind == TTag::Cell) m_grids.last().Cell(tag);
            return false;
        case TTag::Section:
            if (depth == 0 || deep || m_inCell.last()) return true;
            m_grids.last().Names.append(name("p"));
            return false;
        case TTag::Block:
            m_blockImages = 0;
            return false;
        default:
            return false;
        }
    }

    // Whether the opening reaches Qt.
    bool OpenTag(const TTagText& tag) {
        using namespace HtmlLimits;
        static const TElement& div = ElementOf(QStringLiteral("div"));
        const TElement& element = ElementOf(tag.Name);
        m_styleOpened = false;
        if (element.Tag == TTag::Image) {
            if (m_pageImages >= MaxImagesPerPage || m_blockImages >= MaxImagesPerBlock) {
                ++m_imagesCut;
                return false;
            }
            ++m_pageImages;
            ++m_blockImages;
        }
        bool flatten = WrittenTables(element.Tag, false, tag.SelfClosed, tag);
        // The tables as Qt builds them, with those it adds around cells and
        // rows written outside one.
        TOpenElements::TPlace place = m_open.Place(flatten ? div : element);
        if (!flatten && place.Tables > MaxTableDepth) {
            flatten = true;
            ++m_flattened;
            place = m_open.Place(div);
        }
        const TElement& shown = flatten ? div : element;
        const bool stays = !tag.Name.isEmpty() && !tag.SelfClosed && !shown.Childless;
        if (place.Depth() + (stays ? 1 : 0) > MaxOpenElements) {
            if (stays) ++m_cutNames[tag.Name];
            ++m_openCut;
            return false;
        }
        m_open.Enter(place, tag.Name, flatten ? QStringLiteral("div") : tag.Name, shown, stays,
                     tag.Weight);
        // A block or a line break ends the line, and with it a run of text.
        if (shown.Block || element.Tag != TTag::Other || tag.Name == QLatin1String("br")) m_run = 0;
        if (flatten) m_edits.append({tag.NameStart, tag.NameEnd, QStringLiteral("div")});
        m_styleOpened = stays && tag.Name == QLatin1String("style");
        return true;
    }

    // Whether the close reaches Qt.
    bool CloseTag(const TTagText& tag) {
        using namespace HtmlLimits;
        const TElement& element = ElementOf(tag.Name);
        m_styleOpened = false;
        bool flatten = WrittenTables(element.Tag, true, false, tag);
        if (tag.Name.isEmpty()) return true;
        // A close whose opening was left out goes with it.
        if (int& cut = m_cutNames[tag.Name]; cut > 0) {
            --cut;
            return false;
        }
        // A name cut short matches nothing that Qt could close.
        if (tag.Name.size() >= TagNameKept) return true;
        const int written = m_open.FindWritten(tag.Name);
        if (written >= 0 && m_open.NameAt(written) != tag.Name) flatten = true;
        m_open.Close(flatten ? QStringLiteral("div") : tag.Name);
        if (flatten) m_edits.append({tag.NameStart, tag.NameEnd, QStringLiteral("div")});
        return true;
    }

    // Each sheet's rules in the page's order, while their work fits in what
    // is left of MaxStyleWork; a rule past it is left out. The sheets past
    // MaxStyleBlocks are read as one with the last before them: Qt visits
    // every sheet at every test of an element.
    void CutStyleRules() {
        using namespace HtmlLimits;
        double left = MaxStyleWork;
        for (qsizetype first = 0; first < m_sheets.size(); ++first) {
            const qsizetype last = first + 1 < MaxStyleBlocks ? first + 1 : m_sheets.size();
            const QList<TSheet> group = m_sheets.mid(first, last - first);
            first = last - 1;
            // A sheet costs a copy for every element and a visit at every test.
            const double sheetCost = m_page.Elements + m_page.All.Count / 8;
            if (sheetCost > left) {
                for (const TSheet& sheet : group) {
                    m_edits.append({sheet.Open, sheet.Close, QString()});
                    ++m_blocksCut;
                }
                continue;
            }
            left -= sheetCost;
            QList<qsizetype> at; // where each character of the text stands in the page
            QString css;
            for (const TSheet& sheet : group)
                css += SheetText(sheet, at);
            at.append(group.last().Parts.isEmpty() ? 0 : group.last().Parts.last().second);
            QList<std::pair<qsizetype, qsizetype>> cut;
            for (const TStyleRule& rule : TStyleRules(css, m_page).Read()) {
                if (rule.Cost <= left) {
                    left -= rule.Cost;
                    continue;
                }
                cut.append({at.at(rule.Start), at.at(rule.End)});
                ++m_rulesCut;
            }
            // The text of the later sheets joins the first, less the rules
            // cut; their elements go (their closes stay, closing nothing).
            const qsizetype end = group.first().Close;
            for (const auto& [from, to] : cut)
                if (from < end) m_edits.append({from, std::min(to, end), QString()});
            if (group.size() == 1) continue;
            QString joined;
            for (qsizetype i = 1; i < group.size(); ++i) {
                m_edits.append({group.at(i).Open, group.at(i).Close, QString()});
                for (const auto& [from, to] : group.at(i).Parts)
                    joined += TextLess(from, to, cut);
            }
            m_edits.append({end, end, joined});
            m_blocksJoined += int(group.size()) - 1;
        }
    }

    // The page's text from `from` to `to`, less the parts cut (in order).
    QString TextLess(qsizetype from, qsizetype to,
                     const QList<std::pair<qsizetype, qsizetype>>& cut) const {
        QString text;
        for (const auto& [cutFrom, cutTo] : cut) {
            if (cutTo <= from || cutFrom >= to) continue;
            text += QStringView(m_html).mid(from, std::max(cutFrom, from) - from);
            from = std::min(to, cutTo);
        }
        return text += QStringView(m_html).mid(from, to - from);
    }

    // The sheet's text as Qt reads it, references decoded; `at` gets where
    // each of its characters starts in the page.
    QString SheetText(const TSheet& sheet, QList<qsizetype>& at) const {
        // The names that give what CSS reads as quotes or combinators.
        static const QHash<QString, QChar> structural = {
            {"quot", u'"'}, {"QUOT", u'"'}, {"apos", u'\''}, {"gt", u'>'},  {"GT", u'>'},
            {"lt", u'<'},   {"LT", u'<'},   {"amp", u'&'},   {"AMP", u'&'},
        };
        static const QString named(NamedReference);
        QString css;
        for (const auto& [from, to] : sheet.Parts) {
            for (qsizetype pos = from; pos < to;) {
                const qsizetype start = pos;
                const QChar c = m_html.at(pos++);
                if (c != u'&') {
                    css += c;
                    at.append(start);
                    continue;
                }
                QString text = Reference(m_html, pos, named);
                if (text == named)
                    text = structural.value(m_html.mid(start + 1, pos - start - 2), NamedReference);
                pos = std::min(pos, to);
                css += text;
                at.append(QList<qsizetype>(text.size(), start));
            }
        }
        return css;
    }

    // The text of the page from `from` to `to`: a run of characters with no
    // place to break past MaxUnbrokenRun gets one before its next character
    // that starts a cluster (not a mark, a joiner, or the second half of a
    // character), or, should none come, anywhere but inside a character.
    void Text(qsizetype from, qsizetype to) {
        using HtmlLimits::MaxUnbrokenRun;
        static const QString named = QStringLiteral("\uFFFD");
        static const QString zeroWidthSpace = QStringLiteral("\u200B");
        for (qsizetype pos = from; pos < to;) {
            const qsizetype at = pos;
            char16_t c = m_html.at(pos++).unicode();
            if (c == u'&') c = Reference(m_html, pos, named).at(0).unicode();
            const bool afterIdeograph = std::exchange(m_afterIdeograph, IsIdeograph(c));
            if (BreaksLine(c, m_open.NoBreak()) || (afterIdeograph && m_afterIdeograph)) {
                m_run = 0;
                m_afterJoiner = false;
                continue;
            }
            if (m_run >= MaxUnbrokenRun && !QChar::isLowSurrogate(c)) {
                char32_t code = c;
                if (QChar::isHighSurrogate(c) && pos < to && m_html.at(pos).isLowSurrogate())
                    code = QChar::surrogateToUcs4(c, m_html.at(pos).unicode());
                const bool joins = m_afterJoiner || QChar::isMark(code) || code == 0x200D ||
                                   code == 0x200C || (code >= 0x1F3FB && code <= 0x1F3FF) ||
                                   (code >= 0xE0020 && code <= 0xE007F);
                if (!joins || m_run >= 2 * MaxUnbrokenRun) {
                    m_edits.append({at, at, zeroWidthSpace});
                    ++m_runsBroken;
                    m_run = 0;
                }
            }
            ++m_run;
            m_afterJoiner = c == u'\u200D';
        }
    }

    // A table's grid, once its rows are all known, against what is left of
    // MaxTableGridCells: kept, or with its spans cut, or shown as blocks.
    // Spans of rows past the table's end are cut to it: Qt walks every
    // row a span names.
    void SettleGrid(const TTableGrid& grid) {
        const qint64 spanned = grid.Rows * grid.Columns - grid.Cells;
        const qint64 plain = grid.Rows * grid.PlainColumns - grid.Cells;
        if (spanned <= m_gridLeft) {
            m_gridLeft -= spanned;
            for (const TTableGrid::TSpan& span : grid.Spans)
                if (span.Rows && span.Row + span.Value > grid.Rows)
                    m_edits.append({span.From, span.To, QString::number(grid.Rows - span.Row)});
        } else if (plain <= m_gridLeft) {
            m_gridLeft -= plain;
            for (const TTableGrid::TSpan& span : grid.Spans)
                m_edits.append({span.From, span.To, QStringLiteral("1")});
            ++m_spansCut;
        } else {
            m_edits.append(grid.Names);
            ++m_gridsShownAsBlocks;
        }
    }

    // The families of a list that reach Qt: those the page named before,
    // and new ones while it names fewer than MaxFontFamilies.
    QStringList KeptFamilies(const QStringList& families) {
        QStringList kept;
        for (const QString& family : families) {
            if (!m_families.contains(family)) {
                if (m_families.size() >= HtmlLimits::MaxFontFamilies) {
                    ++m_familiesDropped;
                    continue;
                }
                m_families.insert(family);
            }
            kept.append(family);
        }
        return kept;
    }

    // A font's face, written from `from` to `to` (its name at `nameStart`):
    // the families past the page's limit dropped, the attribute with them
    // when none is left.
    void FaceFamilies(TTagText& tag, qsizetype nameStart, qsizetype from, qsizetype to) {
        const QStringList families = FamilyList(AttributeValue(m_html, from, to), false);
        const QStringList kept = KeptFamilies(families);
        if (kept.size() == families.size()) return;
        if (kept.isEmpty())
            tag.Cuts.append({nameStart, to, QString()});
        else
            tag.Cuts.append({from, to, u'"' + kept.join(u',').toHtmlEscaped() + u'"'});
    }

    // A style attribute, written from `from` to `to`: a font-family
    // declaration keeps the families within the page's limit, and one
    // with none left goes, as does a font shorthand naming one past it.
    void StyleFamilies(TTagText& tag, qsizetype from, qsizetype to) {
        const QString style = AttributeValue(m_html, from, to);
        if (!style.contains(QLatin1String("font"), Qt::CaseInsensitive)) return;
        // The declarations, split at ";" outside quotes and brackets.
        QStringList declarations;
        QChar quote;
        int depth = 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= style.size(); ++i) {
            const QChar c = i < style.size() ? style.at(i) : QChar(u';');
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                if (c == u'\\') ++i;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                depth = std::max(0, depth - 1);
            } else if (c == u';' && (depth == 0 || i == style.size())) {
                declarations.append(style.mid(start, i - start));
                start = i + 1;
            }
        }
        bool changed = false;
        QStringList out;
        for (const QString& declaration : declarations) {
            const qsizetype colon = declaration.indexOf(u':');
            const QString property = declaration.left(colon).trimmed().toLower();
            if (colon < 0 ||
                (property != QLatin1String("font-family") && property != QLatin1String("font"))) {
                out.append(declaration);
                continue;
            }
            const QString value = declaration.mid(colon + 1);
            const bool shorthand = property == QLatin1String("font");
            const QStringList families = shorthand ? ShorthandFamilies(value) : FamilyList(value);
            const QStringList kept = KeptFamilies(families);
            if (kept.size() == families.size()) {
                out.append(declaration);
                continue;
            }
            changed = true;
            if (!shorthand && !kept.isEmpty()) {
                QStringList quoted;
                for (const QString& family : kept)
                    quoted.append(QuotedFamily(family));
                out.append(QStringLiteral("font-family:") + quoted.join(u','));
            }
        }
        if (changed) tag.Cuts.append({from, to, u'"' + out.join(u';').toHtmlEscaped() + u'"'});
    }

    void Report() const {
        using namespace HtmlLimits;
        if (m_flattened > 0)
            qWarning("HtmlView: %d tables nested deeper than %d levels shown as blocks",
                     m_flattened, MaxTableDepth);
        if (m_openCut > 0)
            qWarning("HtmlView: %d elements left out (at most %d open at once)", m_openCut,
                     MaxOpenElements);
        if (m_imagesCut > 0)
            qWarning("HtmlView: %d pictures left out (at most %d a paragraph, %d a page)",
                     m_imagesCut, MaxImagesPerBlock, MaxImagesPerPage);
        if (m_classesCut > 0)
            qWarning("HtmlView: %d class lists cut to %d words", m_classesCut, MaxClassWords);
        if (m_valuesCut > 0)
            qWarning("HtmlView: %d attribute values cut to %lld characters", m_valuesCut,
                     qint64(MaxAttributeChars));
        if (m_blocksJoined > 0)
            qWarning("HtmlView: %d style blocks read as one with block %d (at most %d a page)",
                     m_blocksJoined, MaxStyleBlocks, MaxStyleBlocks);
        if (m_rulesCut > 0)
            qWarning("HtmlView: %d style rules left out (at most %.0f million tests of an "
                     "element a page, %.0f elements)",
                     m_rulesCut, MaxStyleWork / 1e6, m_page.Elements);
        if (m_familiesDropped > 0)
            qWarning("HtmlView: %d font families dropped (at most %d a page)", m_familiesDropped,
                     MaxFontFamilies);
        if (m_runsBroken > 0)
            qWarning("HtmlView: %d runs of text given a place to break (at most %d characters "
                     "without one)",
                     m_runsBroken, MaxUnbrokenRun);
        if (m_spansCut > 0)
            qWarning("HtmlView: %d tables shown without their spans (at most %lld cells of "
                     "tables' grids a page beyond those written)",
                     m_spansCut, qint64(MaxTableGridCells));
        if (m_gridsShownAsBlocks > 0)
            qWarning("HtmlView: %d tables shown as blocks (at most %lld cells of tables' grids "
                     "a page beyond those written)",
                     m_gridsShownAsBlocks, qint64(MaxTableGridCells));
        if (m_blocksCut > 0)
            qWarning("HtmlView: %d style blocks left out with their rules (at most %.0f million "
                     "tests of an element a page)",
                     m_blocksCut, MaxStyleWork / 1e6);
    }

    const QString& m_html;
    QList<TEdit> m_edits;
    // The page's tables as written: one entry per open table, whether a
    // cell of it is open, in which a table section would start a table of
    // its own.
    QList<bool> m_inCell;
    TPageShape m_page;
    TOpenElements m_open{m_page};
    // Openings left out, by name, whose closes go with them.
    QHash<QString, int> m_cutNames;
    QList<TSheet> m_sheets;
    TSheet m_sheet;
    bool m_sheetOpen = false, m_styleOpened = false;
    qsizetype m_sheetFrom = 0;
    int m_flattened = 0, m_openCut = 0, m_imagesCut = 0, m_rulesCut = 0;
    int m_classesCut = 0, m_valuesCut = 0, m_blocksJoined = 0, m_blocksCut = 0;
    int m_pageImages = 0, m_blockImages = 0;
    // The page's tables as written, innermost last, and the grid cells left.
    QList<TTableGrid> m_grids;
    qint64 m_gridLeft = HtmlLimits::MaxTableGridCells;
    int m_spansCut = 0, m_gridsShownAsBlocks = 0;
    // The font families the page has named.
    QSet<QString> m_families;
    int m_familiesDropped = 0;
    // Characters since the last place a line may break.
    int m_run = 0, m_runsBroken = 0;
    bool m_afterJoiner = false, m_afterIdeograph = false;
};

} // namespace

QString BoundHtml(const QString& html) {
    return TPageScan(html).Bound();
}
