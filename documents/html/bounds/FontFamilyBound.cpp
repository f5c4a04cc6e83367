#include "documents/html/bounds/FontFamilyBound.h"

#include "documents/html/HtmlBounds.h"

#include <QRegularExpression>

#include <algorithm>

namespace Bounds {

namespace {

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

} // namespace

// The families of a list that reach Qt: those the page named before,
// and new ones while it names fewer than MaxFontFamilies.
QStringList TFontFamilyBound::KeptFamilies(const QStringList& families) {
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

// A font's face: the families past the page's limit dropped, the attribute with them
// when none is left.
void TFontFamilyBound::Face(const TAttribute& face, QList<TEdit>& cuts) {
    const qsizetype nameStart = face.NameStart, from = face.From, to = face.To;
    const QStringList families = FamilyList(AttributeValue(m_html, from, to), false);
    const QStringList kept = KeptFamilies(families);
    if (kept.size() == families.size()) return;
    if (kept.isEmpty())
        cuts.append({nameStart, to, QString()});
    else
        cuts.append({from, to, u'"' + kept.join(u',').toHtmlEscaped() + u'"'});
}

// A style attribute: a font-family
// declaration keeps the families within the page's limit, and one
// with none left goes, as does a font shorthand naming one past it.
void TFontFamilyBound::Style(const TAttribute& style, QList<TEdit>& cuts) {
    const qsizetype from = style.From, to = style.To;
    const QString value = AttributeValue(m_html, from, to);
    if (!value.contains(QLatin1String("font"), Qt::CaseInsensitive)) return;
    // The declarations, split at ";" outside quotes and brackets.
    QStringList declarations;
    QChar quote;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        const QChar c = i < value.size() ? value.at(i) : QChar(u';');
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            if (c == u'\\') ++i;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            depth = std::max(0, depth - 1);
        } else if (c == u';' && (depth == 0 || i == value.size())) {
            declarations.append(value.mid(start, i - start));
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
    if (changed) cuts.append({from, to, u'"' + out.join(u';').toHtmlEscaped() + u'"'});
}

void TFontFamilyBound::Report() const {
    if (m_familiesDropped > 0)
        qWarning("HtmlView: %d font families dropped (at most %d a page)", m_familiesDropped,
                 HtmlLimits::MaxFontFamilies);
}

} // namespace Bounds
