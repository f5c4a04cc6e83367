#pragma once
// The print preview's arithmetic, apart from its widgets: the factor a zoom
// item gives, the page areas' size and place on the grey sheet inside the
// scroll box, and the mouse's zoom steps. A factor of 1.0 shows the paper
// at its size on the screen.

#include <QPoint>
#include <QSize>
#include <Qt>

#include <array>

class TPreviewLayout {
public:
    // The zoom combo's items by index: fit the page, fit the width, keep the
    // last factor, then the fixed factors; any other index shows 1.0.
    enum { ziFitPage = 0, ziFitWidth = 1, ziManual = 2, ziFirstFixed = 3 };
    static constexpr std::array<double, 9> FixedZooms = {0.25, 0.5, 0.75, 1.0, 1.25,
                                                         1.5,  2.0, 3.0,  4.0};
    // The mouse zoom's bounds and the fit factor's floor (a scroll box too
    // small to fit anything still shows a page).
    static constexpr double MaxZoom = 20.0;
    static constexpr double MinZoom = 0.1;
    static constexpr double MinFitZoom = 0.05;
    // Space around the pages on the sheet.
    static constexpr int Margin = 10;
    static constexpr int Spare = 20;

    // The paper in printer pixels at the printer's pixels per inch (below 1
    // counts as 1), shown on a screen of pixelsPerInch.
    TPreviewLayout(QSize paper, int resolutionX, int resolutionY, double pixelsPerInch);

    // The factor of a zoom item in a scroll box whose viewport is room.
    // kept is the last layout's factor: "Вручную" shows it again, and a fit
    // keeps it on a side of the paper that has no size.
    double Zoom(int zoomIndex, QSize room, double kept) const;

    // Where the pages go at a factor: one page area, or two side by side,
    // on a sheet that fills the room at least and centres them in it.
    struct TPlacement {
        QSize Page;    // each page area
        QSize Sheet;   // the grey sheet
        QPoint First;  // the first page area's place on the sheet
        QPoint Second; // the second's, beside it
    };
    TPlacement Place(double factor, QSize room, bool twoPages) const;

    // The mouse zoom: a held left button grows the factor while it is below
    // MaxZoom, else a held right one shrinks it while above MinZoom.
    static double MouseZoom(double factor, bool left, bool right);
    // The scroll values after a mouse zoom: the clicked point (at, on a page
    // area that was before and is now after) lies half the scroll box's
    // size from the scroll origin.
    static QPoint ScrollTo(QPoint at, QSize before, QSize after, QSize box);
    // The print zoom on the printer's scale, the printed size being
    // 100 / scale percent: the right button makes it smaller while it is
    // above 50, the left one larger until it is 150 or more.
    static double PrintScale(double scale, Qt::MouseButton button);

private:
    double Fit(int room, int paperSide, double resolution, double kept) const;

    QSize m_paper;
    double m_resX;
    double m_resY;
    double m_ppi;
};
