/*
 * Checks TPreviewLayout's preview arithmetic without a window. Zoom turns a zoom-list item into a
 * factor. Place sizes the page and the sheet and positions up to two pages. MouseZoom and ScrollTo
 * step the factor by mouse and keep the clicked place in view, and PrintScale steps the printed
 * size. A layout is built from the paper in printer pixels, the printer's resolution and the
 * screen's pixels per inch, and Zoom's factor is what Place takes.
 */
#include "documents/PreviewLayout.h"

#include <QList>

#include <gtest/gtest.h>

// The preview's zoom and placement arithmetic, without a window. The paper
// is mostly 8.5 x 11 inches at 100 printer pixels per inch, on a screen of
// 96 pixels per inch: 816 x 1056 screen pixels at 100%.

namespace {

// Screen pixels per inch for every layout here; with 100 printer pixels per inch it turns 850
// printer pixels into 816 on screen.
constexpr double Ppi = 96;

// One row of the table. Inputs are the paper in printer pixels, its resolution on each axis, the
// view's free area, the zoom item, the factor kept for manual zoom and whether two pages show.
// Outputs are the expected factor, the page and sheet sizes and both pages' top-left corners.
struct TLayoutCase {
    const char* name;
    QSize paper;
    int resX, resY;
    QSize room;
    // Item 0 fits the page, 1 fits the width and 2 keeps the factor; later items are fixed
    // percentages (3 is 25%, 4 is 50%, 11 is 400%), and an index past the list gives 100%.
    int zoomIndex;
    double kept;
    bool twoPages;
    // What comes out.
    double factor;
    QSize page, sheet;
    // Second is computed even when one page shows: it lies the page's width plus 20 right of
    // First, so 10 + 480 + 20 = 510 for fit width.
    QPoint first, second;
};

} // namespace

TEST(PreviewLayoutTest, ZoomItemsPlaceThePagesOnTheSheet) {
    const QSize letter(850, 1100);
    const QSize room(500, 400);
    // The sheet is the page plus 10 on each side, or one pixel short of the room where that is
    // smaller, and pages are centred on it with fractions dropped. For 25% with two pages: 204 +
    // 20 + 204 = 428 across, and (499 − 428) / 2 = 35.5 gives 35.
    const TLayoutCase cases[] = {
        // The height decides: 380 high leaves 20 to spare in 400.
        {"fit page",
         letter,
         100,
         100,
         room,
         0,
         0.7,
         false,
         0.35984848484848486,
         {293, 380},
         {499, 400},
         {103, 10},
         {416, 10}},
        {"fit width",
         letter,
         100,
         100,
         room,
         1,
         0.7,
         false,
         0.58823529411764708,
         {480, 621},
         {500, 641},
         {10, 10},
         {510, 10}},
        {"manual keeps the factor",
         letter,
         100,
         100,
         room,
         2,
         0.7,
         false,
         0.7,
         {571, 739},
         {591, 759},
         {10, 10},
         {601, 10}},
        // Smaller than the room: the pair is centred on a sheet one short of it.
        {"25%, two pages",
         letter,
         100,
         100,
         room,
         3,
         0.7,
         true,
         0.25,
         {204, 264},
         {499, 399},
         {35, 67},
         {259, 67}},
        {"400%, larger than the view",
         letter,
         100,
         100,
         room,
         11,
         0.7,
         false,
         4.0,
         {3264, 4224},
         {3284, 4244},
         {10, 10},
         {3294, 10}},
        {"an item past the list",
         letter,
         100,
         100,
         room,
         12,
         0.7,
         false,
         1.0,
         {816, 1056},
         {836, 1076},
         {10, 10},
         {846, 10}},
        {"landscape fits its width",
         {1100, 850},
         100,
         100,
         room,
         0,
         0.7,
         false,
         0.45454545454545453,
         {480, 370},
         {500, 399},
         {10, 14},
         {510, 14}},
        {"window narrower than the page",
         letter,
         100,
         100,
         {300, 2000},
         4,
         0.7,
         false,
         0.5,
         {408, 528},
         {428, 1999},
         {10, 735},
         {438, 735}},
        {"height exactly page and spare",
         letter,
         100,
         100,
         {600, 284},
         3,
         0.7,
         false,
         0.25,
         {204, 264},
         {599, 284},
         {197, 10},
         {421, 10}},
        {"room too small to fit",
         letter,
         100,
         100,
         {15, 15},
         0,
         0.7,
         false,
         TPreviewLayout::MinFitZoom,
         {40, 52},
         {60, 72},
         {10, 10},
         {70, 10}},
        {"paper of no size keeps the factor",
         {0, 0},
         100,
         100,
         room,
         0,
         0.7,
         false,
         0.7,
         {0, 0},
         {499, 399},
         {249, 199},
         {269, 199}},
        {"no resolution counts as 1",
         {8, 11},
         0,
         0,
         room,
         0,
         0.7,
         false,
         0.35984848484848486,
         {276, 380},
         {499, 400},
         {111, 10},
         {407, 10}},
    };
    // Zoom's result goes straight into Place, so a wrong factor fails both checks; SCOPED_TRACE
    // names the case in every failure.
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TPreviewLayout layout(c.paper, c.resX, c.resY, Ppi);
        const double factor = layout.Zoom(c.zoomIndex, c.room, c.kept);
        EXPECT_DOUBLE_EQ(factor, c.factor);
        const TPreviewLayout::TPlacement place = layout.Place(factor, c.room, c.twoPages);
        EXPECT_EQ(place.Page, c.page);
        EXPECT_EQ(place.Sheet, c.sheet);
        EXPECT_EQ(place.First, c.first);
        EXPECT_EQ(place.Second, c.second);
    }
}

TEST(PreviewLayoutTest, MouseZoomStepsStopAtTheirBounds) {
    const struct {
        double factor;
        bool left, right;
        double expected;
    } cases[] = {
        {1.0, true, false, 1.25},  {19.9, true, false, 24.875}, // the last step may pass the bound
        {20.0, true, false, 20.0}, {20.0, true, true, 16.0}, // both held at the top: the right one
                                                             // shrinks
        {1.0, false, true, 0.8},   {0.11, false, true, 0.088},  {0.1, false, true, 0.1},
        {1.0, false, false, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TPreviewLayout::MouseZoom(c.factor, c.left, c.right), c.expected)
            << c.factor << " " << c.left << c.right;
}

// ScrollTo scales the clicked point by the new page area over the old and subtracts half the
// visible box, dropping fractions: 50 × 125 / 100 = 62.5 gives 62, less 30 is 32.
TEST(PreviewLayoutTest, MouseZoomScrollKeepsTheClickedPlaceHalfTheBoxFromTheOrigin) {
    // The middle of a page grown by 1.25.
    EXPECT_EQ(TPreviewLayout::ScrollTo({100, 50}, {200, 100}, {250, 125}, {80, 60}),
              QPoint(125 - 40, 62 - 30));
    // A third down a page shrunk to 0.8: the value may go below 0 (the bar clamps it).
    EXPECT_EQ(TPreviewLayout::ScrollTo({30, 90}, {300, 270}, {240, 216}, {400, 300}),
              QPoint(24 - 200, 72 - 150));
    // A page area of no size counts as one pixel.
    EXPECT_EQ(TPreviewLayout::ScrollTo({1, 1}, {0, 0}, {10, 20}, {4, 6}), QPoint(8, 17));
}

TEST(PreviewLayoutTest, PrintZoomStepsThePrintedSizeWithinItsBounds) {
    // The printed size is 100 / scale percent.
    const auto steps = [](Qt::MouseButton button, int count) {
        QList<double> percents;
        double scale = 1.0;
        for (int i = 0; i < count; ++i) {
            scale = TPreviewLayout::PrintScale(scale, button);
            percents << 100 / scale;
        }
        return percents;
    };
    const QList<double> smaller = steps(Qt::RightButton, 5);
    // Each right-button step shrinks the printed size by a fifth and stops after four, at 40.96%;
    // the left button grows it by 1.25 and stops after two, at 156.25%.
    const double smallerExpected[] = {80, 64, 51.2, 40.96, 40.96};
    const QList<double> larger = steps(Qt::LeftButton, 3);
    const double largerExpected[] = {125, 156.25, 156.25};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(smaller[i], smallerExpected[i], 1e-9) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(larger[i], largerExpected[i], 1e-9) << i;
    EXPECT_EQ(TPreviewLayout::PrintScale(1.0, Qt::MiddleButton), 1.0);
}
