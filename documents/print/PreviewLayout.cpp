/*
 * Turns the paper size, the printer's resolution and the screen's pixels per inch into preview
 * zoom factors and page positions. Zoom maps a combo index to a factor, using Fit on each side for
 * the fit items. Place scales the paper by a factor into screen pixels and centres one or two page
 * areas on a sheet at least as large as the room. The static helpers step the mouse and print
 * zooms and work out where to scroll after a zoom.
 */
#include "documents/print/PreviewLayout.h"

#include <algorithm>

// Both resolutions are raised to at least 1, so the divisions in Fit and Place never divide by
// zero.
TPreviewLayout::TPreviewLayout(QSize paper, int resolutionX, int resolutionY, double pixelsPerInch)
    : m_paper(paper), m_resX(std::max(1, resolutionX)), m_resY(std::max(1, resolutionY)),
      m_ppi(pixelsPerInch) {}

// Fit is the room less Spare, in inches, over the paper side in inches. With a room of 820, Spare
// 20, 96 ppi and a side of 4960 at 600, this is 8.333 / 8.267, about 1.008.
double TPreviewLayout::Fit(int room, int paperSide, double resolution, double kept) const {
    // A side with no size would divide by zero, so the last factor stays.
    if (paperSide <= 0) return kept;
    // A box too small for anything still shows the page, small.
    return std::max(MinFitZoom, (room - Spare) / m_ppi / (paperSide / resolution));
}

double TPreviewLayout::Zoom(int zoomIndex, QSize room, double kept) const {
    const double fh = Fit(room.height(), m_paper.height(), m_resY, kept);
    const double fw = Fit(room.width(), m_paper.width(), m_resX, kept);
    switch (zoomIndex) {
    case ziFitPage:
        // With one side zero, that side's Fit is kept, so the smaller of kept and the other fit
        // wins.
        return m_paper.height() > 0 || m_paper.width() > 0 ? std::min(fh, fw) : kept;
    case ziFitWidth:
        return fw;
    case ziManual:
        return kept;
    default:
        // Indexes 3 to 11 read FixedZooms; for example, index 6 gives 1.0.
        if (zoomIndex >= ziFirstFixed && zoomIndex < ziFirstFixed + int(FixedZooms.size()))
            return FixedZooms[zoomIndex - ziFirstFixed];
        return 1.0;
    }
}

TPreviewLayout::TPlacement TPreviewLayout::Place(double factor, QSize room, bool twoPages) const {
    // The sizes are truncated: at 96 ppi and factor 1.0, 4960 at 600 gives 793.
    const int height = int(m_ppi * factor * m_paper.height() / m_resY);
    const int width = int(m_ppi * factor * m_paper.width() / m_resX);
    const int across = width + Spare + (twoPages ? width + Spare : 0);
    TPlacement placement;
    placement.Page = QSize(width, height);
    // Content that fits takes the room less one pixel; otherwise the sheet is as large as the
    // content and the box scrolls.
    placement.Sheet.setHeight(height + Spare < room.height() ? room.height() - 1 : height + Spare);
    placement.Sheet.setWidth(across < room.width() ? room.width() - 1 : across);
    const int top = placement.Sheet.height() > height + Spare
                        ? placement.Sheet.height() / 2 - height / 2
                        : Margin;
    // Here across - Spare is the pages plus the gap between them.
    const int left = across < placement.Sheet.width()
                         ? placement.Sheet.width() / 2 - (across - Spare) / 2
                         : Margin;
    placement.First = QPoint(left, top);
    placement.Second = QPoint(left + width + Spare, top);
    return placement;
}

double TPreviewLayout::MouseZoom(double factor, bool left, bool right) {
    // The bound is checked before the step, so 19.0 becomes 23.75. Left wins when both buttons are
    // held.
    if (left && factor < MaxZoom) return factor * 1.25;
    if (right && factor > MinZoom) return factor / 1.25;
    return factor;
}

QPoint TPreviewLayout::ScrollTo(QPoint at, QSize before, QSize after, QSize box) {
    // A click at (400,300) on an 800x600 area gives ratios of 0.5 each. After the zoom, with an
    // area of 1000x750 and a box of 500x400, the result is (250,175).
    const double rx = double(at.x()) / std::max(1, before.width());
    const double ry = double(at.y()) / std::max(1, before.height());
    return QPoint(int(after.width() * rx) - box.width() / 2,
                  int(after.height() * ry) - box.height() / 2);
}

// At scale 1.0 the page prints at 100%. The right button gives 1.25, which is 80%.
double TPreviewLayout::PrintScale(double scale, Qt::MouseButton button) {
    if (button == Qt::RightButton && 100 / scale > 50) return scale * 1.25;
    if (button == Qt::LeftButton && !(100 / scale >= 150)) return scale / 1.25;
    return scale;
}
