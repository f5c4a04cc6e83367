/*
 * Decides which openings and closes reach Qt: an opening past MaxOpenElements is refused, and one
 * that would have stayed open has its name counted so AdmitClose drops one later close of that
 * name.
 */
#include "documents/html/bounds/OpenElementBound.h"

#include "documents/html/HtmlBounds.h"

namespace Bounds {

bool TOpenElementBound::AdmitOpening(const TOpenElements::TPlace& place, bool stays,
                                     const QString& name) {
    // A staying element counts itself in the depth: with a limit of 2 and Depth() 2, a childless
    // one passes (2) but a staying one is cut (3).
    if (place.Depth() + (stays ? 1 : 0) <= HtmlLimits::MaxOpenElements) return true;
    if (stays) ++m_cutNames[name];
    ++m_openCut;
    return false;
}

bool TOpenElementBound::AdmitClose(const QString& name) {
    // Unseen names get a zero entry here, so their closes pass.
    int& cut = m_cutNames[name];
    if (cut == 0) return true;
    --cut;
    return false;
}

void TOpenElementBound::Report() const {
    if (m_openCut > 0)
        qWarning("HtmlView: %d elements left out (at most %d open at once)", m_openCut,
                 HtmlLimits::MaxOpenElements);
}

} // namespace Bounds
