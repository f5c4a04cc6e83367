#pragma once
// The bound on what a style rule walks of an attribute: class lists are cut
// to MaxClassWords words and other values to MaxAttributeChars characters,
// but for pictures, links and declarations, kept whole (rules are priced by
// what they walk of them). Also what a test of the element walks, for the
// style bound.

#include "documents/html/bounds/PageModel.h"
#include "documents/html/bounds/TagWalk.h"

#include <QList>
#include <QString>

#include <utility>

namespace Bounds {

class TAttributeBound {
public:
    explicit TAttributeBound(const QString& html) : m_html(html) {}

    // An attribute of an opening: its cut, if any, goes to `cuts` and its
    // weight in a test to `weight`. Returns where its value as kept starts
    // and ends (inside its quotes).
    std::pair<qsizetype, qsizetype> Attribute(const TAttribute& attribute, QList<TEdit>& cuts,
                                              TWeights& weight);
    void Report() const;

private:
    const QString& m_html;
    int m_classesCut = 0, m_valuesCut = 0;
};

} // namespace Bounds
