#include "documents/html/HtmlBounds.h"

#include "support/DocumentShape.h"
#include "support/LogCapture.h"

#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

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
        // Terms and definitions go only into their list: a definition beside
        // its term, and a term out of what is open in a definition.
        {"definitions beside their terms", Repeat("<dl><dt>a<dd>b", 255) + "<b>", 1, 0},
        {"terms out of definitions", Repeat("<dl><dd><div><dt>a", 255) + "<b>", 1, 0},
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
        {"rules in many style blocks",
         StylePage(Rules(1000, ".c%1{color:red}</style><style>") + ".last{}"), ".last{",
         ".c0{color:red}"},
        {"names written as escapes", StylePage(Rules(1000, ".c%1 \\70{color:red}")), ".c999 \\70{",
         ".c0 \\70{color:red}"},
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

namespace {

int RulesIn(const QString& html, const QString& rule) {
    return int(html.count(rule));
}

// A rule costs what it walks at every test: the element and each of its
// ancestors, the words of a class list, the characters of an attribute.
// Each page's rules are past the work only for what they walk; its twin,
// the same rules over plain elements, keeps them all.
TEST(HtmlBounds, StyleRulesArePricedByWhatTheyWalk) {
    const QString words = Repeat("abcdefghijklmnopqrstuvwxyz1234 ", 32).trimmed();
    const struct {
        const char* Name;
        QString Rule; // %1 numbered
        QString Body, Twin;
    } cases[] = {
        {"class words", ".c%1{color:red}", Repeat("<p class=\"" + words + "\">x", 2000),
         Repeat("<p class=\"a\">x", 2000)},
        {"attribute values", "[title*=c%1]{color:red}",
         Repeat("<p title=\"" + Repeat("a", 1024) + "\">x", 2000), Repeat("<p title=a>x", 2000)},
        {"ancestors", ".c%1{color:red}", Repeat("<div>", 300) + Repeat("<p>x", 2000),
         Repeat("<p>x", 2300)},
        {"ancestors a descendant rule walks", "div .c%1{color:red}",
         Repeat("<div class=a>", 60) + Repeat("<p class=b>x", 1000),
         Repeat("<div class=a></div>", 60) + Repeat("<p class=b>x", 1000)},
    };
    for (const auto& c : cases) {
        const QString rules = Rules(400, c.Rule);
        {
            TLogCapture log;
            const QString bounded = BoundHtml(StylePage(rules, c.Body));
            EXPECT_LT(RulesIn(bounded, "{color:red}"), 400) << c.Name;
            EXPECT_GT(RulesIn(bounded, "{color:red}"), 0) << c.Name;
            EXPECT_EQ(log.With("style rules left out").size(), 1) << c.Name;
        }
        TLogCapture log;
        const QString twin = StylePage(rules, c.Twin);
        EXPECT_EQ(BoundHtml(twin), twin) << c.Name;
        EXPECT_TRUE(log.Lines.isEmpty()) << c.Name;
    }
}

// What a rule may walk is cut before Qt sees it: a class list to its first
// words, an attribute's value to its first characters (not a picture's,
// a link's or declarations, which rules are priced for). Said once a page.
TEST(HtmlBounds, ClassListsAndAttributeValuesAreCut) {
    using namespace HtmlLimits;
    QString words;
    for (int i = 0; i < 600; ++i)
        words += QString("w%1 ").arg(i);
    const QString data = "data:image/png;base64," + Repeat("QUJD", 1000);
    const QString page = Repeat("<p class=\"" + words + "\" title='" + Repeat("t", 5000) +
                                    "' src=\"" + data + "\" href=" + Repeat("h", 3000) + ">x",
                                3);
    TLogCapture log;
    const QString bounded = BoundHtml(page);
    EXPECT_EQ(bounded.count("w31 "), 0);
    EXPECT_EQ(bounded.count("class=\"" + words.left(words.indexOf(" w32")) + "\""), 3);
    EXPECT_EQ(bounded.count("title='" + Repeat("t", MaxAttributeChars) + "'"), 3);
    EXPECT_EQ(bounded.count("src=\"" + data + "\""), 3);
    EXPECT_EQ(bounded.count(Repeat("h", 3000)), 3);
    EXPECT_EQ(log.With("3 class lists cut to 32 words").size(), 1);
    EXPECT_EQ(log.With("3 attribute values cut to 1024 characters").size(), 1);

    // A cut never leaves a reference or an escape to carry Qt's reading past
    // the quote: what follows the tag stays as it was.
    for (const QString& value : {"\"" + Repeat("a", MaxAttributeChars - 3) + "&amp;bbb\"",
                                 "'" + Repeat("a", MaxAttributeChars - 1) + "\\'bbb'"}) {
        QTextDocument document;
        document.setHtml(BoundHtml("<p title=" + value + ">x<b>after</b>;"));
        EXPECT_EQ(document.toPlainText(), "xafter;") << value.right(10).toStdString();
    }

    // Within both, the page reaches Qt as written.
    const QString twin = "<p class=\"" + words.left(words.indexOf(" w32")) + "\" title='" +
                         Repeat("t", MaxAttributeChars) + "'>x";
    TLogCapture quiet;
    EXPECT_EQ(BoundHtml(twin), twin);
    EXPECT_TRUE(quiet.Lines.isEmpty());
}

// Qt visits every style block at every test of an element: blocks past
// MaxStyleBlocks are read as one with the last kept, their rules still
// applied in the page's order.
TEST(HtmlBounds, StyleBlocksPastTheLimitAreReadAsOne) {
    using HtmlLimits::MaxStyleBlocks;
    const QString body = "<p class=c0>first</p><p class=c19>last</p>";
    QString blocks;
    for (int i = 0; i < 20; ++i)
        blocks += QString("<style>.c%1 { color: #ff0000 }</style>\n").arg(i);
    TLogCapture log;
    const QString bounded = BoundHtml(blocks + body);
    EXPECT_EQ(bounded.count("<style>"), MaxStyleBlocks);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(bounded.count(QString(".c%1 {").arg(i)), 1) << i;
    EXPECT_EQ(log.With("12 style blocks read as one").size(), 1);
    QTextDocument document;
    document.setHtml(bounded);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), QColor(Qt::red))
            << block.text().toStdString();

    // Empty ones too: each cost Qt as much as a rule.
    const QString empty = BoundHtml(Repeat("<style></style>", 60000) + Repeat("<p>x", 1000));
    EXPECT_EQ(empty.count("<style>"), MaxStyleBlocks);

    // As many as the limit reach Qt as written.
    TLogCapture quiet;
    const QString few = Repeat("<style>p { color: red }</style>", MaxStyleBlocks) + body;
    EXPECT_EQ(BoundHtml(few), few);
    EXPECT_TRUE(quiet.Lines.isEmpty());
}

} // namespace

namespace {

// The families the text of a document is shown in, each as Qt holds it.
QSet<QString> FamiliesOf(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    QSet<QString> families;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            for (const QString& family : it.fragment().charFormat().fontFamilies().toStringList())
                families.insert(family);
    return families;
}

QString PlainText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Qt's font lookup grows with the square of the distinct families: those
// past the limit are dropped wherever a page names them, its text kept.
TEST(HtmlBounds, FontFamiliesPastTheLimitAreDroppedInEveryShape) {
    using HtmlLimits::MaxFontFamilies;
    const auto numbered = [](const char* pattern) {
        QString text;
        for (int i = 0; i < 2 * MaxFontFamilies; ++i)
            text += QString::fromLatin1(pattern).arg(i);
        return text;
    };
    const struct {
        const char* Name;
        QString Html;
    } cases[] = {
        {"faces", numbered("<font face=q%1>x</font>")},
        {"face lists", numbered("<font face=\"a%1, 'b%1',c%1\">x</font>")},
        {"faces written as references", numbered("<font face=\"q&#x%1;\">x</font>")},
        {"font-family", numbered("<span style=\"font-family:q%1\">x</span>")},
        {"font-family lists and other declarations",
         numbered("<span style='color:red; font-family: \"a %1\", b%1 ;font-size:9pt'>x</span>")},
        {"font shorthands", numbered("<span style=\"font: bold 12px q%1, r%1\">x</span>")},
        {"declarations split by references",
         numbered("<span style=\"font-family:a%1&#59;font-family:b%1\">x</span>")},
    };
    for (const auto& c : cases) {
        TLogCapture log;
        const QString bounded = BoundHtml(c.Html);
        EXPECT_LE(FamiliesOf(bounded).size(), MaxFontFamilies) << c.Name;
        EXPECT_GE(FamiliesOf(bounded).size(), MaxFontFamilies / 2) << c.Name;
        EXPECT_EQ(PlainText(bounded), PlainText(c.Html)) << c.Name;
        EXPECT_EQ(log.With("font families dropped").size(), 1) << c.Name;
    }
    // Other declarations of a style stay where its families go.
    const QString styled = BoundHtml(numbered("<b style=\"font-family:q%1;color:red\">x</b>"));
    EXPECT_EQ(styled.count("color:red"), 2 * MaxFontFamilies);

    // A few families named many times, and many sizes and weights, reach Qt
    // as written.
    QString twin;
    for (int i = 0; i < 5000; ++i)
        twin += QString("<font face=\"Arial,q%1\">x</font><span style=\"font: italic %2 %3px "
                        "serif\">y</span> ")
                    .arg(i % 3)
                    .arg(i % 9 * 100 + 100)
                    .arg(i % 97 + 5);
    TLogCapture quiet;
    EXPECT_EQ(BoundHtml(twin), twin);
    EXPECT_TRUE(quiet.Lines.isEmpty());
}

// The longest run of characters between places Qt may break a line.
int LongestRun(const QString& text) {
    int longest = 0, run = 0;
    for (const QChar c : text) {
        run = (c.isSpace() && c != u'\u00A0') || c == u'\u200B' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// Qt's line breaking grows with the square of an unbroken run: a run past
// the limit gets an invisible break, never inside a character, before a
// mark or after a joiner, and the text reads the same.
TEST(HtmlBounds, LongRunsOfTextGetPlacesToBreak) {
    using HtmlLimits::MaxUnbrokenRun;
    const int n = 5 * MaxUnbrokenRun;
    const struct {
        const char* Name;
        QString Html;
    } cases[] = {
        {"letters", "<p>" + Repeat("a", n)},
        {"letters written as references", "<p>" + Repeat("&#x61;", n)},
        {"letters in inline elements", "<p>" + Repeat("<b>a</b><i>b</i>", n / 2)},
        {"joined by no-break spaces", "<p>" + Repeat("a&nbsp;b\u00A0", n / 4)},
        {"digits and stops", "<p>" + Repeat("1.", n / 2)},
        {"words in nobr, whose blanks join", "<p><nobr>" + Repeat("ab ", n / 3) + "</nobr>"},
        {"hangul syllables and CJK stops", "<p>" + Repeat("\uAC00\u3002\u30FC", n / 3)},
        // Qt breaks between Chinese characters, not beside a quote, a
        // word joiner or a no-break one.
        {"chinese characters in quotes", "<p>" + Repeat("&#x4E00;\"\u4E8C'", n / 4)},
        {"chinese characters joined", "<p>" + Repeat("\u4E00\u2060\u4E8C\uFEFF", n / 4)},
        {"arabic", "<p>" + Repeat("\u0628\u064E", n / 2)},
        {"marks on letters", "<p>" + Repeat("a\u0301\u0302", n / 3)},
        {"letters of two halves", "<p>" + Repeat("\U0001D400", n / 2)},
        {"joined emoji", "<p>" + Repeat("\U0001F469\U0001F3FD\u200D\U0001F4BB", n / 6)},
        {"one letter under many marks", "<p>a" + Repeat("\u0301", 3 * MaxUnbrokenRun)},
    };
    for (const auto& c : cases) {
        TLogCapture log;
        const QString bounded = BoundHtml(c.Html);
        const QString text = PlainText(bounded);
        EXPECT_LE(LongestRun(text), 2 * MaxUnbrokenRun) << c.Name;
        EXPECT_EQ(QString(text).remove(u'\u200B'), PlainText(c.Html)) << c.Name;
        for (qsizetype i = text.indexOf(u'\u200B'); i >= 0; i = text.indexOf(u'\u200B', i + 1)) {
            ASSERT_LT(i + 1, text.size()) << c.Name;
            EXPECT_FALSE(text.at(i + 1).isLowSurrogate()) << c.Name;
            EXPECT_NE(text.at(i - 1), u'\u200D') << c.Name;
            if (c.Name != std::string("one letter under many marks")) {
                EXPECT_FALSE(text.at(i + 1).isMark()) << c.Name;
            }
        }
        EXPECT_EQ(log.With("runs of text given a place to break").size(), 1) << c.Name;
    }

    // Words, lines of a preformatted block, links and scripts Qt breaks
    // anywhere reach Qt as written; so does text inside tags and sheets.
    const QString twin = "<p>" + Repeat("Достопримечательность ", 3000) + Repeat("a", 1000) +
                         "<pre>" + Repeat(Repeat("x", 80) + "\n", 100) + "</pre><p>" +
                         Repeat("漢字かな", 2000) + "<p><a href=\"" + Repeat("h", 5000) +
                         "\">link</a><style>p{color:" + Repeat("z", 5000) + "}</style>";
    TLogCapture quiet;
    EXPECT_EQ(BoundHtml(twin), twin);
    EXPECT_TRUE(quiet.Lines.isEmpty());
}

// The tables of a document, each with its rows and columns.
QList<std::pair<int, int>> TablesOf(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    QList<std::pair<int, int>> tables;
    QList<QTextFrame*> frames{document.rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame* frame = frames.takeLast();
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append({table->rows(), table->columns()});
        frames.append(frame->childFrames());
    }
    return tables;
}

// Qt makes every cell of a table's rows times its columns: a table whose
// grid holds more than the page may beyond its cells loses its spans, or,
// still over, shows as blocks; spans past the last row end there.
TEST(HtmlBounds, TablesGridsAreBoundedBeyondTheirCells) {
    using HtmlLimits::MaxTableGridCells;
    TLogCapture log;
    // One cell a row spanning 20,000 columns: 100 rows of one column.
    const QString spans =
        "<table>" + Repeat("<tr><td colspan=\"20000\">x</td></tr>", 100) + "</table>";
    EXPECT_EQ(TablesOf(BoundHtml(spans)), (QList<std::pair<int, int>>{{100, 1}}));
    EXPECT_EQ(log.With("1 tables shown without their spans").size(), 1);
    // Rows that span far below widen the rows there.
    const QString rowSpans = "<table>" + Repeat("<tr><td rowspan=65534>x", 2000) + "</table>";
    EXPECT_EQ(TablesOf(BoundHtml(rowSpans)), (QList<std::pair<int, int>>{{2000, 1}}));
    // A row of 1,000 cells over 1,000 rows of one: shown as blocks.
    const QString ragged =
        "<table><tr>" + Repeat("<td>x", 1000) + Repeat("<tr><td>x", 1000) + "</table>";
    const QString blocks = BoundHtml(ragged);
    EXPECT_TRUE(TablesOf(blocks).isEmpty());
    EXPECT_EQ(PlainText(blocks).count(u'x'), 2000);
    // Its parts nest no deeper than they did: rows as paragraphs, cells as
    // line breaks.
    EXPECT_EQ(blocks.count("<div>"), 1);
    EXPECT_EQ(blocks.count("<p>"), 1001);
    EXPECT_EQ(log.With("1 tables shown as blocks").size(), 1);
    // The grid is the page's: the tables past it lose their spans.
    const QString wide = "<table><tr><td colspan=1000>x<tr><td>y</table>";
    const QString many = BoundHtml(Repeat(wide, 100));
    EXPECT_EQ(many.count("colspan=1000"), int(MaxTableGridCells / (2 * 1000 - 2)));

    // Spans past the last row end at it; ordinary spans and a table as
    // large as a table file reach Qt as written.
    TLogCapture quiet;
    EXPECT_EQ(BoundHtml("<table><tr><td rowspan=65534>a<td>b<tr><td>c</table>"),
              "<table><tr><td rowspan=2>a<td>b<tr><td>c</table>");
    const QString twin = "<table><tr><td colspan=3>head" +
                         Repeat("<tr><td rowspan=2>a<td>b<td>c<tr><td>d<td>e", 50) +
                         "</table><table>" + Repeat("<tr>" + Repeat("<td>x", 128), 128) +
                         "</table>";
    EXPECT_EQ(BoundHtml(twin), twin);
    EXPECT_TRUE(quiet.Lines.isEmpty());
}

} // namespace
