#include "documents/html/bounds/AttributeBound.h"

#include "documents/html/HtmlBounds.h"

#include <QStringList>

#include <algorithm>

namespace Bounds {

namespace {

// A test that walks an attribute costs this much more for each attribute
// of the element, and for each character of the values it may walk.
constexpr double AttributeCost = 0.1, CharacterCost = 1.0 / 32;

} // namespace

std::pair<qsizetype, qsizetype> TAttributeBound::Attribute(const TAttribute& attribute,
                                                           QList<TEdit>& cuts, TWeights& weight) {
    using namespace HtmlLimits;
    const QString& html = m_html;
    const QString& name = attribute.Name;
    qsizetype from = attribute.From, to = attribute.To;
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
        cuts.append({keep, to, QString()});
        if (isClass)
            ++m_classesCut;
        else
            ++m_valuesCut;
    }
    const double chars = double(keep - from) * CharacterCost;
    weight[CutAttributes] += AttributeCost + (whole.contains(name) ? 0 : chars);
    weight[AnyAttribute] += AttributeCost + chars;
    return {from, keep};
}

void TAttributeBound::Report() const {
    using namespace HtmlLimits;
    if (m_classesCut > 0)
        qWarning("HtmlView: %d class lists cut to %d words", m_classesCut, MaxClassWords);
    if (m_valuesCut > 0)
        qWarning("HtmlView: %d attribute values cut to %lld characters", m_valuesCut,
                 qint64(MaxAttributeChars));
}

} // namespace Bounds
