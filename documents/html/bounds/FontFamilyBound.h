#pragma once
// The bound on font families: Qt's font lookup takes time growing with the
// square of the distinct families a page names. Those past MaxFontFamilies
// are dropped from a font's face and a style's font-family or font
// declaration, the text taking the font around it.

#include "documents/html/bounds/TagWalk.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Bounds {

class TFontFamilyBound {
public:
    explicit TFontFamilyBound(const QString& html) : m_html(html) {}

    // The face attribute of a font, and a style attribute: their cuts go to
    // `cuts`.
    void Face(const TAttribute& face, QList<TEdit>& cuts);
    void Style(const TAttribute& style, QList<TEdit>& cuts);
    void Report() const;

private:
    QStringList KeptFamilies(const QStringList& families);

    const QString& m_html;
    // The font families the page has named.
    QSet<QString> m_families;
    int m_familiesDropped = 0;
};

} // namespace Bounds
