#include "documents/html/bounds/StyleBound.h"

#include "documents/html/HtmlBounds.h"

#include <QHash>
#include <QStringView>

#include <algorithm>

namespace Bounds {

namespace {

// A test costs more for a selector of several parts, and a walk up costs
// a few tests a step; a sibling combinator looks the element up among its
// parent's children ("+": quadratic in the siblings), and "~" does so for
// every sibling before it (cubic). The cost of a rule is counted in tests
// of an element, as if it matched every element it is tested against and
// every element were a sibling of every other.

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

} // namespace

void TStyleBound::Tag(const TTagText& tag, bool opensStyle) {
    if (m_sheetOpen && tag.Close) {
        m_sheet.Close = tag.Start;
        m_sheets.append(m_sheet);
    }
    m_sheetOpen = !tag.Close && opensStyle;
    m_sheet = {};
    m_sheet.Open = tag.Start;
}

// Each sheet's rules in the page's order, while their work fits in what
// is left of MaxStyleWork; a rule past it is left out. The sheets past
// MaxStyleBlocks are read as one with the last before them: Qt visits
// every sheet at every test of an element.
void TStyleBound::Finish() {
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
QString TStyleBound::TextLess(qsizetype from, qsizetype to,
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
QString TStyleBound::SheetText(const TSheet& sheet, QList<qsizetype>& at) const {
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

void TStyleBound::Report() const {
    using namespace HtmlLimits;
    if (m_blocksJoined > 0)
        qWarning("HtmlView: %d style blocks read as one with block %d (at most %d a page)",
                 m_blocksJoined, MaxStyleBlocks, MaxStyleBlocks);
    if (m_rulesCut > 0)
        qWarning("HtmlView: %d style rules left out (at most %.0f million tests of an "
                 "element a page, %.0f elements)",
                 m_rulesCut, MaxStyleWork / 1e6, m_page.Elements);
    if (m_blocksCut > 0)
        qWarning("HtmlView: %d style blocks left out with their rules (at most %.0f million "
                 "tests of an element a page)",
                 m_blocksCut, MaxStyleWork / 1e6);
}

} // namespace Bounds
