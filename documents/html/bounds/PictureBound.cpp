/*
 * Counts admitted pictures per page and per paragraph, refuses any picture past either limit, and
 * tallies refusals for one warning at the end.
 */
#include "documents/html/bounds/PictureBound.h"

#include "documents/html/HtmlBounds.h"

namespace Bounds {

bool TPictureBound::Admit() {
    using namespace HtmlLimits;
    // Reaching either limit refuses the picture, and a refused picture counts toward neither
    // tally.
    if (m_pageImages >= MaxImagesPerPage || m_blockImages >= MaxImagesPerBlock) {
        ++m_imagesCut;
        return false;
    }
    ++m_pageImages;
    ++m_blockImages;
    return true;
}

void TPictureBound::Report() const {
    using namespace HtmlLimits;
    if (m_imagesCut > 0)
        qWarning("HtmlView: %d pictures left out (at most %d a paragraph, %d a page)", m_imagesCut,
                 MaxImagesPerBlock, MaxImagesPerPage);
}

} // namespace Bounds
