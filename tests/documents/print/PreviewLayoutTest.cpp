#include "documents/print/PreviewLayout.h"

#include <QList>
#include <QRect>

#include <gtest/gtest.h>

// The preview's zoom and placement arithmetic, without a window. The paper
// is mostly 8.5 x 11 inches at 100 printer pixels per inch, on a screen of
// 96 pixels per inch: 816 x 1056 screen pixels at 100%.

namespace {

constexpr double Ppi = 96;
constexpr double Kept = 0.7; // the last layout's factor
const QSize Letter(850, 1100);
const QSize Landscape(1100, 850);
const QSize Room(500, 400);
const QSize Narrow(300, 2000);  // narrower than the page at 50%
const QSize JustHigh(600, 284); // a page of 264 and its 20 to spare
// The fits of Letter and Landscape in Room.
constexpr double FitPage = 0.35984848484848486;
constexpr double FitWidth = 0.58823529411764708;
constexpr double FitLandscape = 0.45454545454545453;

} // namespace

TEST(PreviewLayoutTest, ZoomItemsGiveTheirFactors) {
    const struct {
        const char* name;
        QSize paper;
        int resolution;
        QSize room;
        int zoomIndex;
        double factor;
    } cases[] = {
        {"fit page: the height decides", Letter, 100, Room, 0, FitPage},
        {"fit width", Letter, 100, Room, 1, FitWidth},
        {"manual keeps the factor", Letter, 100, Room, 2, Kept},
        {"25%", Letter, 100, Room, 3, 0.25},
        {"400%", Letter, 100, Room, 11, 4.0},
        {"an item past the list", Letter, 100, Room, 12, 1.0},
        {"landscape fits its width", Landscape, 100, Room, 0, FitLandscape},
        {"fit width in a narrow window", Letter, 100, Narrow, 1, 0.3431372549019608},
        {"room too small to fit", Letter, 100, {15, 15}, 0, TPreviewLayout::MinFitZoom},
        {"paper of no size keeps the factor", {0, 0}, 100, Room, 0, Kept},
        {"paper of no width keeps it there", {0, 1100}, 100, Room, 1, Kept},
        {"no resolution counts as 1", {8, 11}, 0, Room, 0, FitPage},
    };
    for (const auto& c : cases) {
        const TPreviewLayout layout(c.paper, c.resolution, c.resolution, Ppi);
        EXPECT_DOUBLE_EQ(layout.Zoom(c.zoomIndex, c.room, Kept), c.factor) << c.name;
    }
}

TEST(PreviewLayoutTest, PagesGoOnASheetThatFillsTheRoomAndCentresThem) {
    const struct {
        const char* name;
        QSize paper;
        double factor;
        QSize room;
        bool twoPages;
        QRect first; // the first page area on the sheet
        QSize sheet;
        QPoint second;
    } cases[] = {
        // 380 high leaves exactly 20 to spare in 400: no centring.
        {"fit page", Letter, FitPage, Room, false, {103, 10, 293, 380}, {499, 400}, {416, 10}},
        {"fit width", Letter, FitWidth, Room, false, {10, 10, 480, 621}, {500, 641}, {510, 10}},
        {"two small pages", Letter, 0.25, Room, true, {35, 67, 204, 264}, {499, 399}, {259, 67}},
        {"two large pages", Letter, 0.5, Room, true, {10, 10, 408, 528}, {856, 548}, {438, 10}},
        {"400%", Letter, 4.0, Room, false, {10, 10, 3264, 4224}, {3284, 4244}, {3294, 10}},
        {"wide", Landscape, FitLandscape, Room, false, {10, 14, 480, 370}, {500, 399}, {510, 14}},
        {"narrow", Letter, 0.5, Narrow, false, {10, 735, 408, 528}, {428, 1999}, {438, 735}},
        {"just high", Letter, 0.25, JustHigh, false, {197, 10, 204, 264}, {599, 284}, {421, 10}},
        {"paper of no size", {0, 0}, Kept, Room, false, {249, 199, 0, 0}, {499, 399}, {269, 199}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TPreviewLayout layout(c.paper, 100, 100, Ppi);
        const TPreviewLayout::TPlacement place = layout.Place(c.factor, c.room, c.twoPages);
        EXPECT_EQ(QRect(place.First, place.Page), c.first);
        EXPECT_EQ(place.Sheet, c.sheet);
        EXPECT_EQ(place.Second, c.second);
    }
}

TEST(PreviewLayoutTest, MouseZoomStepsStopAtTheirBounds) {
    const struct {
        double factor;
        bool left, right;
        double expected;
    } cases[] = {
        {1.0, true, false, 1.25},
        // The last step may pass the bound; at the bound a held right button shrinks.
        {19.9, true, false, 24.875},
        {20.0, true, false, 20.0},
        {20.0, true, true, 16.0},
        {1.0, false, true, 0.8},
        {0.11, false, true, 0.088},
        {0.1, false, true, 0.1},
        {1.0, false, false, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TPreviewLayout::MouseZoom(c.factor, c.left, c.right), c.expected)
            << c.factor << " " << c.left << c.right;
}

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
    const double smallerExpected[] = {80, 64, 51.2, 40.96, 40.96};
    const QList<double> larger = steps(Qt::LeftButton, 3);
    const double largerExpected[] = {125, 156.25, 156.25};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(smaller[i], smallerExpected[i], 1e-9) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(larger[i], largerExpected[i], 1e-9) << i;
    EXPECT_EQ(TPreviewLayout::PrintScale(1.0, Qt::MiddleButton), 1.0);
}
