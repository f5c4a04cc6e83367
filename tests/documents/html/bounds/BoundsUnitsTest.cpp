#include "documents/html/HtmlBounds.h"

#include "support/DocumentShape.h"
#include "support/LogCapture.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

// The bounds' units through the scan: what each lets reach Qt as written.

namespace {

int TableDepthOf(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return TableDepth(document);
}

QString PlainText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

QString Nested(int depth, const QString& content) {
    return QString("<table><tr><td>").repeated(depth) + content +
           QString("</td></tr></table>").repeated(depth);
}

// Tables nested within the depth and the work of laying their content out
// again show as tables; past the work, the innermost show as blocks, which
// keeps the page's layout short.
TEST(TableBound, NestedTablesShowAsTablesWithinTheirWork) {
    TLogCapture log;
    for (int depth : {3, 5, 8}) {
        const QString page = Nested(depth, QString("<p>абзац").repeated(20));
        EXPECT_EQ(BoundHtml(page), page) << depth;
        EXPECT_EQ(TableDepthOf(page), depth);
    }
    EXPECT_TRUE(log.Lines.isEmpty());

    const QString costly = Nested(8, QString("<p>абзац").repeated(300));
    const QString bounded = BoundHtml(costly);
    const int depth = TableDepthOf(bounded);
    EXPECT_GE(depth, 5);
    EXPECT_LT(depth, 8);
    EXPECT_EQ(log.With("nested tables shown as blocks").size(), 1);
    EXPECT_EQ(PlainText(bounded).count(u"абзац"), 300);
}

// What Qt wraps a text to, at a width.
int LinesOf(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    document.setTextWidth(400);
    document.documentLayout()->documentSize();
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

// A key, a hash or a long link within the run bound reaches Qt as written,
// so it wraps, copies and is found as Qt alone has it; en, em and thin
// spaces written as references are places to break.
TEST(RunBound, LongTokensWithinTheBoundReachQtAsWritten) {
    QString token;
    for (int i = 0; i < 1500; ++i)
        token += QChar(u'a' + (i * 7) % 26);
    const QString url = "http-x-" + token.left(1193);
    const struct {
        const char* Name;
        QString Html;
    } cases[] = {
        {"a short token", "<p>ключ " + token.left(40) + " конец"},
        {"a token of 1,500 characters", "<p>ключ " + token + " конец"},
        {"a link whose text is its address", "<p><a href=\"" + url + "\">" + url + "</a>"},
        {"runs between en spaces", "<p>" + QString(token.left(1000) + "&ensp;").repeated(10)},
        {"runs between em spaces", "<p>" + QString(token.left(1000) + "&emsp;").repeated(10)},
        {"runs between thin spaces", "<p>" + QString(token.left(1000) + "&thinsp;").repeated(10)},
    };
    for (const auto& c : cases) {
        TLogCapture log;
        const QString bounded = BoundHtml(c.Html);
        EXPECT_EQ(bounded, c.Html) << c.Name;
        EXPECT_EQ(PlainText(bounded), PlainText(c.Html)) << c.Name;
        EXPECT_EQ(LinesOf(bounded), LinesOf(c.Html)) << c.Name;
        EXPECT_TRUE(log.Lines.isEmpty()) << c.Name;
    }
    // A no-break space written as a reference still joins.
    TLogCapture log;
    EXPECT_NE(BoundHtml("<p>" + QString(token.left(1000) + "&nbsp;").repeated(10)),
              "<p>" + QString(token.left(1000) + "&nbsp;").repeated(10));
    EXPECT_EQ(log.With("runs of text given a place to break").size(), 1);
}

// The links to style sheets, read by the walk the bounds use: none in a
// comment or inside an attribute's value, names and references as Qt reads
// them.
TEST(TagWalk, StyleSheetLinksAreTheTagsQtReads) {
    const QString page = "<!-- <link rel=stylesheet href=a.css> -->"
                         "<a title=\"<link rel=stylesheet href=b.css>\">x</a>"
                         "<LINK REL='StyleSheet' HREF=\"c&amp;d.css\">"
                         "<link rel=icon href=e.png><link rel=stylesheet>"
                         "<link href = f.css rel = stylesheet/>";
    const QList<THtmlStyleLink> links = StyleSheetLinks(page);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links.at(0).Href, "c&d.css");
    EXPECT_EQ(page.mid(links.at(0).Start, links.at(0).End - links.at(0).Start),
              "<LINK REL='StyleSheet' HREF=\"c&amp;d.css\">");
    EXPECT_EQ(links.at(1).Href, "f.css");
    EXPECT_EQ(links.at(1).End, page.size());
}

} // namespace
