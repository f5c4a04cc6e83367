#include "documents/html/HtmlBounds.h"

#include "support/DocumentShape.h"
#include "support/LogCapture.h"

#include <QTextDocument>

#include <gtest/gtest.h>

// The scan that bounds what of a page reaches Qt, on its own.

namespace {

QString Repeat(const QString& text, int times) {
    return text.repeated(times);
}

QString NestedTables(int depth, const QString& open = "<table><tr><td>") {
    return Repeat(open, depth) + "глубь" + Repeat("</td></tr></table>", depth);
}

int TableDepthOf(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return TableDepth(document);
}

TEST(HtmlBounds, APageWithinTheTableLimitReachesQtAsWritten) {
    using HtmlLimits::MaxTableDepth;
    TLogCapture log;
    EXPECT_EQ(BoundHtml(NestedTables(MaxTableDepth)), NestedTables(MaxTableDepth));
    EXPECT_TRUE(log.Lines.isEmpty());
    // One level more is cut, and said once.
    EXPECT_EQ(TableDepthOf(BoundHtml(NestedTables(MaxTableDepth + 1))), MaxTableDepth);
    EXPECT_EQ(log.With("nested deeper than").size(), 1);
}

TEST(HtmlBounds, TheTableLimitHoldsForMarkupOfEveryShape) {
    using HtmlLimits::MaxTableDepth;
    const struct {
        const char* Name;
        QString Html;
    } cases[] = {
        {"upper case and attributes",
         NestedTables(20, "<TABLE border=1 title=\"a>b\"><Tr><TD class='x'>")},
        {"blanks in tags", NestedTables(20, "< table\n><tr ><td\t>")},
        {"never closed", Repeat("<table><tr><td>", 20) + "x"},
        {"closes in comments and attributes",
         Repeat("<table><tr><td><!-- </table> --><a title=\"</table>\">a</a>", 20)},
        {"a comment opened in an attribute", Repeat("<table><tr><td><a title=\"<!--\">a</a>", 20)},
        {"sections that start tables of their own", Repeat("<thead><td>x", 20)},
        {"sections inside cells", Repeat("<table><tr><td><tbody><tr><td>", 20)},
        {"cells without a table", Repeat("<tr><td><div>x", 20)},
        {"names spelled with references", NestedTables(20, "<t&#97;ble><tr><t&#x64;>")},
        {"self-closed tables between", Repeat("<table/><table><tr><td>", 20)},
        {"closes that close nothing", Repeat("</table></ table><table><tr><td>", 20)},
        {"an unterminated quote", "<a title=\"" + NestedTables(20)},
    };
    for (const auto& c : cases) {
        TLogCapture log;
        EXPECT_LE(TableDepthOf(BoundHtml(c.Html)), MaxTableDepth) << c.Name;
    }
}

TEST(HtmlBounds, PicturesPastTheLimitsAreLeftOut) {
    using namespace HtmlLimits;
    TLogCapture log;
    // A paragraph each: the page's own limit.
    QTextDocument document;
    document.setHtml(
        BoundHtml(Repeat("<p><img src=\"p.png\" width=2 height=2>", MaxImagesPerPage + 500)));
    EXPECT_EQ(ImageCounts(document), std::make_pair(MaxImagesPerPage, 1));
    EXPECT_EQ(log.With("pictures left out").size(), 1);
    // Within both, nothing changes.
    const QString few = Repeat("<p>" + Repeat("<IMG SRC='p.png'>", MaxImagesPerBlock), 3);
    EXPECT_EQ(BoundHtml(few), few);
}

TEST(HtmlBounds, ElementsLeftOpenPastTheLimitAreLeftOutWithTheirText) {
    using HtmlLimits::MaxOpenElements;
    const struct {
        const char* Name;
        QString Html;
        int Opens;  // "<b>" left in what reaches Qt
        int Closes; // "</b>" left
    } cases[] = {
        {"closed as they go", Repeat("<b>x</b>", MaxOpenElements * 2), MaxOpenElements * 2,
         MaxOpenElements * 2},
        {"never closed", Repeat("<b>x", MaxOpenElements + 10), MaxOpenElements, 0},
        // A close whose opening was left out goes with it.
        {"closed at the end",
         Repeat("<b>x", MaxOpenElements + 10) + Repeat("</b>", MaxOpenElements + 10),
         MaxOpenElements, MaxOpenElements},
        {"closes of another name free nothing",
         Repeat("<b>", MaxOpenElements) + Repeat("</i>", MaxOpenElements) + Repeat("<b>", 10),
         MaxOpenElements, 0},
        {"elements that never nest do not count",
         Repeat("<p><li><br><img src=a.png>", MaxOpenElements + 10) + "<b>", 1, 0},
    };
    for (const auto& c : cases) {
        TLogCapture quiet;
        const QString bounded = BoundHtml(c.Html);
        EXPECT_EQ(bounded.count("<b>"), c.Opens) << c.Name;
        EXPECT_EQ(bounded.count("</b>"), c.Closes) << c.Name;
    }
    const QString balanced = Repeat("<div><b>x</b></div>", MaxOpenElements * 2);
    EXPECT_EQ(BoundHtml(balanced), balanced);
}

} // namespace
