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
        // Qt gives a cell outside any row a table of its own.
        {"cells after their row's close", "<table><tr><td>" + Repeat("</tr><td>x", 20)},
        {"cells after a section", Repeat("<tbody><td>x", 20)},
        {"rows and cells in tables of their own", Repeat("<b><tr><td>x</table>", 20)},
        {"self-closed tables in cells", Repeat("<table><tr><td><table/>x", 20)},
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
        // Qt closes a paragraph with the next, an item with the next in it,
        // and the parts of lists and tables it places.
        {"elements Qt closes itself do not count",
         Repeat("<p>a<br><img src=a.png><li>b<li>c<dd>d<dt>e<td>f<th>g", MaxOpenElements) + "<b>",
         1, 0},
        // It nests paragraphs in items, items in paragraphs, and anything in
        // fields of forms.
        {"paragraphs in items", Repeat("<li><p>x", MaxOpenElements) + "<b>", 0, 0},
        {"items in paragraphs", Repeat("<p><li>x", MaxOpenElements) + "<b>", 0, 0},
        {"fields", Repeat("<input>x", MaxOpenElements) + "<b>", 0, 0},
        {"heads and bodies", Repeat("<head><body>x", MaxOpenElements) + "<b>", 0, 0},
        // A close finds the innermost element of its name, closing all inside.
        {"closes of an outer element close the inner ones",
         Repeat("<div><b>x</div>", MaxOpenElements * 2) + "<b>", MaxOpenElements * 2 + 1, 0},
        {"closes with a blank close nothing", Repeat("<b>x</ b>", MaxOpenElements) + "<b>", 512, 0},
        {"names longer than a tag's close nothing",
         Repeat("<aaaaaaaaaaaaaaaaaaaaaaX>x</aaaaaaaaaaaaaaaaaaaaaaY>", MaxOpenElements) + "<b>", 0,
         0},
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

namespace {

// Simple rules over a page of many paragraphs: a thousand of them are past
// the work a page may cost, and a rule that does not fit leaves room for
// the cheaper ones after it.
QString Rules(int count, const QString& pattern = ".c%1{color:red}") {
    QString rules;
    for (int i = 0; i < count; ++i)
        rules += pattern.arg(i) + '\n';
    return rules;
}

QString StylePage(const QString& sheet, const QString& body = Repeat("<p>x", 10000)) {
    return "<html><head><style>" + sheet + "</style></head><body>" + body + "</body></html>";
}

TEST(HtmlBounds, StyleRulesPastTheirWorkAreLeftOutInEveryShape) {
    const struct {
        const char* Name;
        QString Page;
        QString Gone; // what no longer reaches Qt
        QString Kept; // what still does
    } cases[] = {
        {"rules in the page's order", StylePage(Rules(1000) + ".last{color:red}"), ".last{",
         ".c0{color:red}"},
        {"rules in @media", StylePage("@media screen {" + Rules(1000) + ".last{color:red} }"),
         ".last{", "@media screen {.c0{"},
        {"comments between rules", StylePage(Rules(1000, ".c%1{color:red} /* } { */") + ".last{}"),
         ".last{", ".c0{"},
        {"strings holding braces",
         StylePage(".a{content:\"}{\"; b:'{'}\n" + Rules(1000) + ".last{}"), ".last{",
         ".a{content:\"}{\""},
        {"a string ended by its line", StylePage(".a{content:\"x\n}" + Rules(1000) + ".last{}"),
         ".last{", ".a{content:\"x"},
        {"braces written as references",
         StylePage(Rules(1000, ".c%1&#123;color:red&#x7D;") + ".last&#123;&#125;"), ".last&",
         ".c0&#123;"},
        {"quotes written as references",
         StylePage(".a{content:&quot;}&quot;}\n" + Rules(1000) + ".last{}"), ".last{", ".a{"},
        {"the page's comments in the sheet",
         StylePage(Rules(500) + "<!-- } -->" + Rules(500) + ".last{}"), ".last{", ".c0{"},
        {"one rule of many selectors",
         StylePage(Rules(5000, ".c%1,") + ".last{color:red}\n.next{color:red}"), ".last{",
         ".next{color:red}"},
        {"one rule of many declarations",
         StylePage("p{" + Repeat("color:red;", 2000) + "}\n.next{color:red}"), "color:red;color",
         ".next{color:red}"},
        {"a sibling rule over many siblings", StylePage("h1 ~ p{color:red}\n.next{color:red}"),
         "h1 ~ p", ".next{color:red}"},
        {"descendant rules in deep nesting",
         StylePage(Rules(100, "q .c%1{color:red}") + ".last{}",
                   Repeat("<div>", 500) + Repeat("<p>x", 2000)),
         "q .c99{", "q .c0{"},
    };
    for (const auto& c : cases) {
        TLogCapture log;
        const QString bounded = BoundHtml(c.Page);
        EXPECT_FALSE(bounded.contains(c.Gone)) << c.Name;
        EXPECT_TRUE(bounded.contains(c.Kept)) << c.Name;
        EXPECT_TRUE(bounded.endsWith(Repeat("<p>x", 100) + "</body></html>")) << c.Name;
        EXPECT_EQ(log.With("style rules left out").size(), 1) << c.Name;
    }
}

TEST(HtmlBounds, StyleRulesOfAHelpPageReachQtAsWritten) {
    const QString pages[] = {
        // Hundreds of rules over a long page.
        StylePage(Rules(200, "p.c%1, h1 > .c%1 a, ul li + li.c%1 { color: red; margin: 2px }"),
                  Repeat("<h1>Глава</h1><p class=c1>x<ul><li>a<li>b</ul>", 300)),
        // A sibling rule over a short one.
        StylePage("h1 ~ p { color: red }", Repeat("<p>x", 50)),
        // Comments opened and never closed, read once.
        StylePage(Repeat("/* ", 200000) + "p{}"),
        // Sheets Qt never reads: ended by an opening, or never closed.
        StylePage(Rules(1000) + "<b>x</b>"),
        "<style>" + Rules(1000) + Repeat("<p>x", 5000),
    };
    for (const QString& page : pages) {
        TLogCapture log;
        EXPECT_EQ(BoundHtml(page), page);
        EXPECT_TRUE(log.Lines.isEmpty());
    }
}

} // namespace
