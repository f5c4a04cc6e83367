#include "documents/html/bounds/RunBound.h"

#include "documents/html/HtmlBounds.h"

#include <utility>

namespace Bounds {

namespace {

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

} // namespace

// A run past MaxUnbrokenRun gets a place to break before its next character
// that starts a cluster (not a mark, a joiner, or the second half of a
// character), or, should none come, anywhere but inside a character.
void TRunBound::Text(qsizetype from, qsizetype to, bool noBreak) {
    using HtmlLimits::MaxUnbrokenRun;
    static const QString zeroWidthSpace = QStringLiteral("\u200B");
    for (qsizetype pos = from; pos < to;) {
        const qsizetype at = pos;
        char16_t c = m_html.at(pos++).unicode();
        if (c == u'&') c = DecodedReference(m_html, pos).at(0).unicode();
        const bool afterIdeograph = std::exchange(m_afterIdeograph, IsIdeograph(c));
        if (BreaksLine(c, noBreak) || (afterIdeograph && m_afterIdeograph)) {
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

void TRunBound::Report() const {
    if (m_runsBroken > 0)
        qWarning("HtmlView: %d runs of text given a place to break (at most %d characters "
                 "without one)",
                 m_runsBroken, HtmlLimits::MaxUnbrokenRun);
}

} // namespace Bounds
