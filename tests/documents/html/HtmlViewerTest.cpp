/*
 * Loads pages, pictures and style sheets from a test archive or its folder into a shown THtmlEx
 * and checks what the view ends up with: its text, title, painted pixels, fragment colours, scroll
 * positions, history and the links it hands to its handlers. Each test builds a fresh archive
 * fixture, a recorder of message boxes and the view, and opens or writes the fixture's files
 * before the view loads them. Pixel checks run the event loop first and then grab the viewport, so
 * pending layout and pictures are drawn. The later tests check the bounds put on what reaches Qt:
 * table depth, pictures per paragraph and pixels per page, open elements, fonts, long words, wide
 * spans, page size, style rules and the sheet budget. Each cut is expected to be logged exactly
 * once per load. The Alt+E tests add a registry value and recording shell and system doubles; the
 * registry key is deleted again when each test ends.
 */
#include "documents/html/uHTMLEx.h"

#include "platform/Exceptions.h"
#include "platform/PictureCheck.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "platform/Win1251.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"
#include "support/DocumentShape.h"
#include "support/JpegScans.h"
#include "support/LogCapture.h"
#include "support/ThreadClock.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <unistd.h>

// The HTML viewer over pages, pictures and style sheets of a test archive.

namespace {

// A 2 x 1 GIF, red then blue, written by hand: Qt reads GIFs but cannot write them.
const QByteArray TinyGif =
    QByteArrayLiteral("GIF89a\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff"
                      "\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00\x3b");

// Registry key the editor tests write the EditHtml value under; HtmlEditor's destructor deletes
// it, so one test's editor is never seen by the next.
const QString EditorKey = "\\Software\\Qvo\\Kestrowan";

// Wraps a body in a minimal document whose title element is what DocumentTitle and the history
// captions read back.
QString Page(const QString& title, const QString& body) {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// With 80 paragraphs the page is taller than the 200-pixel view, which is what the scrolling and
// bar tests need.
QString TallBody(int paragraphs) {
    QString body;
    for (int i = 0; i < paragraphs; ++i)
        body += QString("<p>Строка %1</p>").arg(i);
    return body;
}

// The members are built in declaration order: the fixture and the dialog recorder exist before the
// view and outlive it. So the view can read the archive and its message boxes are recorded from
// its first load to its destruction.
class HtmlViewer : public ::testing::Test {
protected:
    // Shown on screen, so layout, the scroll bars' visibility and the viewport's grab match what a
    // user would see.
    HtmlViewer() {
        view.resize(300, 200);
        view.show();
    }

    // Layout and the bars settle in the event loop.
    void Settle() { QApplication::processEvents(); }

    // Where the link with that href is shown, in viewport coordinates.
    QPoint LinkPoint(const QString& href) {
        // Walks every fragment of every block for the first whose char format carries exactly this
        // href, so callers must spell the href as the page wrote it, escapes and backslashes
        // included.
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorHref() == href) {
                    QTextCursor cursor(view.document());
                    // The middle of the fragment puts the point inside the link's text rather than
                    // on its edge, where the neighbouring fragment could be hit instead.
                    cursor.setPosition(it.fragment().position() + it.fragment().length() / 2);
                    return view.cursorRect(cursor).center();
                }
        // A default point is returned after the failure so the test can go on; a click there lands
        // at the viewport's corner and follows nothing.
        ADD_FAILURE() << "no link " << href.toStdString();
        return {};
    }

    // Selects the word under the link, as Tab would select the link, so that Return activates that
    // link.
    QTextCursor LinkSelection(const QString& href) {
        const QPoint point = LinkPoint(href);
        QTextCursor cursor = view.cursorForPosition(point);
        cursor.select(QTextCursor::WordUnderCursor);
        return cursor;
    }

    // Settles first, so a layout or picture still pending is painted before the grab.
    QColor PixelAt(QPoint point) {
        Settle();
        return view.viewport()->grab().toImage().pixelColor(point);
    }

    TArchiveFixture fx;
    TRecordingDialogs dialogs;
    THtmlEx view;
};

TEST_F(HtmlViewer, ShowsAWindows1251PageWithItsTitle) {
    ASSERT_TRUE(fx.Open({TextEntry("help\\page.htm", Page("Справка", "<p>Привет, мир</p>"))}));
    view.LoadFile("help\\page.htm");
    EXPECT_TRUE(view.toPlainText().contains("Привет, мир"));
    EXPECT_EQ(view.DocumentTitle(), "Справка");
    EXPECT_EQ(view.CurrentFile(), fx.Folder() + "help/page.htm");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(HtmlViewer, PaintsPicturesFromTheArchiveNamedAsWritten) {
    // The first src is written with a backslash and %20 yet finds "red one.png"; the third names a
    // picture that exists nowhere.
    ASSERT_TRUE(fx.Open({
        TextEntry("help\\page.htm",
                  "<body style=\"margin:0\"><img src=\"pics\\red%20one.png\">"
                  "<img src=\"pics/anim.gif\" width=\"40\" height=\"20\">"
                  "<img src=\"pics\\none.png\" width=\"40\" height=\"40\"></body>"),
        {"help\\pics\\red one.png", PictureBytes(QSize(40, 40), Qt::red, "PNG"), 1},
        {"help\\pics\\anim.gif", TinyGif, 0},
    }));
    // A white background, so any place no picture covers shows white.
    view.SetDefBackground(Qt::white);
    view.LoadFile("help\\page.htm");
    const int margin = int(view.document()->documentMargin());

    // With the body's margin at 0, the first picture starts at the document margin: 20 past it is
    // the middle of the 40 by 40 red square.
    EXPECT_EQ(PixelAt({margin + 20, margin + 20}), QColor(Qt::red));
    // The GIF's first frame, stretched: red at its left end, blue at its right.
    const QColor left = PixelAt({margin + 43, margin + 30});
    // The 2 by 1 GIF is stretched to 40 by 20 right after the 40-wide red picture: x 43 falls in
    // its left half (40 to 60) and x 78 in its right half (60 to 80). The thresholds leave room
    // for blending where the picture is scaled.
    const QColor right = PixelAt({margin + 78, margin + 30});
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 60);
    // A picture found nowhere is simply absent, without a message.
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(HtmlViewer, MissingPicturesAreAskedForAgainOnlyByTheNextLoad) {
    ASSERT_TRUE(fx.Open({TextEntry("page.htm", "<body style=\"margin:0\"><img src=\"late.png\" "
                                               "width=\"40\" height=\"40\"></body>")}));
    // The picture is missing at this load, so its 40 by 40 place stays white.
    view.LoadFile("page.htm");
    const int margin = int(view.document()->documentMargin());
    EXPECT_EQ(PixelAt({margin + 20, margin + 20}), QColor(Qt::white));

    fx.WriteFile("late.png", PictureBytes(QSize(40, 40), Qt::red, "PNG"));
    // Forcing a new layout of the whole document does not ask for the picture again; only the
    // reload below does.
    view.document()->markContentsDirty(0, view.document()->characterCount());
    EXPECT_EQ(PixelAt({margin + 20, margin + 20}), QColor(Qt::white));
    view.LoadFile("page.htm");
    EXPECT_EQ(PixelAt({margin + 20, margin + 20}), QColor(Qt::red));
}

TEST_F(HtmlViewer, LinkedStyleSheetTakesEffect) {
    // Linked as css\main.css from a sub-folder, found only as main.css in the
    // program folder.
    ASSERT_TRUE(fx.Open({
        TextEntry("docs\\page.htm", "<html><head><LINK REL=StyleSheet HREF='css\\main.css'></head>"
                                    "<body><p class=\"x\">Текст</p></body></html>"),
        TextEntry("main.css", "p.x { color: #ff0000; }\n"),
    }));
    // The sheet is linked as css\main.css from docs\page.htm but exists only as main.css in the
    // program folder, and is still found.
    view.LoadFile("docs\\page.htm");
    const QTextBlock block = view.document()->begin();
    ASSERT_EQ(block.text(), "Текст");
    EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// One missing sheet is said in a box; a page naming many holds the user at
// one box, and the rest go to the log. The sheet that exists still applies.
TEST_F(HtmlViewer, OfAPagesMissingStyleSheetsOnlyTheFirstIsSaidInABox) {
    QString links;
    // Fifty sheets that do not exist, linked before the one sheet that does.
    for (int i = 0; i < 50; ++i)
        links += QString("<link rel=stylesheet href=\"gone%1.css\">").arg(i);
    ASSERT_TRUE(fx.Open({
        TextEntry("page.htm", "<html><head>" + links +
                                  "<link rel=stylesheet href=\"main.css\"></head>"
                                  "<body><p class=\"x\">Текст</p></body></html>"),
        TextEntry("main.css", "p.x { color: #ff0000; }\n"),
    }));
    TLogCapture log;
    view.LoadFile("page.htm");
    // One box for the whole load, naming the first missing sheet.
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Texts().first().contains("gone0.css"));
    // 49 is the 50 missing sheets less the one said in the box.
    EXPECT_EQ(log.With("49 further style sheets").size(), 1);
    const QTextBlock block = view.document()->begin();
    EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    // The next load says its own first miss again.
    view.LoadFile("page.htm");
    // A second load of the same page shows a second box: the count of boxes starts again with each
    // load.
    EXPECT_EQ(dialogs.Texts().size(), 2);
}

// The inliner reads a page's tags as Qt does: a link inside a comment or an
// attribute's value is no link, and the one beside it still applies.
TEST_F(HtmlViewer, StyleSheetLinksAreReadOnlyWhereQtReadsTags) {
    ASSERT_TRUE(fx.Open({
        TextEntry("page.htm", "<html><head><!-- <link rel=stylesheet href=\"gone.css\"> -->"
                              "<!-- <link rel=stylesheet href=\"blue.css\"> -->"
                              "<a title=\"<link rel=stylesheet href=gone2.css>\"></a>"
                              "<link rel=stylesheet href=\"main.css\"></head>"
                              "<body><p class=\"x\">Текст</p></body></html>"),
        TextEntry("main.css", "p.x { color: #ff0000; }\n"),
        TextEntry("blue.css", "p.x { color: #0000ff; }\n"),
    }));
    TLogCapture log;
    view.LoadFile("page.htm");
    // Neither the sheet inside the comment nor the one inside the title attribute counts as
    // missing, so there is no box and no log line.
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    EXPECT_TRUE(log.With("style sheets").isEmpty());
    const QTextBlock block = view.document()->begin();
    ASSERT_EQ(block.text(), "Текст");
    // Red from main.css, not blue: the blue.css link sits inside a comment and is ignored.
    EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
}

TEST_F(HtmlViewer, FindsPagesBesideThePreviousOneThenInTheProgramFolder) {
    ASSERT_TRUE(fx.Open({
        TextEntry("help\\a.htm", Page("A", "a")),
        TextEntry("help\\b.htm", Page("B", "b")),
        TextEntry("c.htm", Page("C", "c")),
    }));
    // b.htm is looked for beside the previous page first and found in help; c.htm is not in help
    // and is found in the program folder.
    view.LoadFile("help\\a.htm");
    view.FollowLink("b.htm");
    EXPECT_EQ(view.CurrentFile(), fx.Folder() + "help/b.htm");
    view.FollowLink("c.htm");
    EXPECT_EQ(view.CurrentFile(), fx.Folder() + "c.htm");
    EXPECT_EQ(view.DocumentTitle(), "C");
    EXPECT_EQ(view.HistoryCount(), 0); // no history unless asked for
}

// The history must already hold a.htm so the test can show that a failed load adds nothing to it.
TEST_F(HtmlViewer, MissingPageRaisesAndKeepsThePageShown) {
    ASSERT_TRUE(fx.Open({TextEntry("a.htm", Page("A", "первая"))}));
    view.SetHistoryMaxCount(20);
    view.LoadFile("a.htm");
    int changes = 0;
    view.OnHistoryChange = [&] { ++changes; };
    try {
        // The anchor after # is dropped from the message, which names only the file.
        view.LoadFile("nowhere.htm#глава");
        FAIL() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Не найден файл (HtmlView): nowhere.htm");
    }
    EXPECT_TRUE(view.toPlainText().contains("первая"));
    EXPECT_EQ(view.CurrentFile(), fx.Folder() + "a.htm");
    EXPECT_EQ(view.HistoryCount(), 1);
    // OnHistoryChange is never called for a load that fails.
    EXPECT_EQ(changes, 0);
}

TEST_F(HtmlViewer, AnchorsScrollTheirPage) {
    ASSERT_TRUE(fx.Open({TextEntry("long.htm", Page("L", "<a name=\"top\"></a>" + TallBody(80) +
                                                             "<a name=\"end\">конец</a>"))}));
    view.SetHistoryMaxCount(20);
    // Loading with an anchor scrolls to it as part of the load; Settle lets the scroll position
    // take effect before it is read.
    view.LoadFile("long.htm#end");
    Settle();
    EXPECT_GT(view.GetVertPosition(), 0);

    view.FollowLink("#top");
    // Back at the top anchor the position is at most the document margin, the gap above the first
    // block.
    EXPECT_LE(view.GetVertPosition(), view.document()->documentMargin());
    // A link to the page shown with an anchor only moves in it.
    view.FollowLink("LONG.HTM#end");
    EXPECT_GT(view.GetVertPosition(), 0);
    EXPECT_EQ(view.HistoryCount(), 1);
    view.SetPosition(0);
    EXPECT_EQ(view.GetVertPosition(), 0);
}

TEST_F(HtmlViewer, BarsShowOnlyWhilePageExceedsTheViewAndIsAllowed) {
    ASSERT_TRUE(fx.Open({
        TextEntry("short.htm", Page("S", "<p>коротко</p>")),
        TextEntry("tall.htm", Page("T", TallBody(80))),
    }));
    // A short page needs neither bar.
    view.LoadFile("short.htm");
    Settle();
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());

    view.LoadFile("tall.htm");
    Settle();
    EXPECT_TRUE(view.verticalScrollBar()->isVisible());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());

    // Disallowing the vertical bar hides it while the page is still taller than the view.
    view.SetVertAllowed(false);
    Settle();
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());
    // Keys and the wheel still scroll the page.
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_GT(view.GetVertPosition(), 0);
    view.SetPosition(0);
    // An angle delta of -120 is one notch of the wheel downwards, sent straight to the viewport
    // where scrolling is handled.
    QWheelEvent wheel(QPointF(50, 50), view.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_GT(view.GetVertPosition(), 0);

    view.SetVertAllowed(true);
    Settle();
    EXPECT_TRUE(view.verticalScrollBar()->isVisible());
}

TEST_F(HtmlViewer, HistoryGoesBackForwardAndIgnoresIndexesOutside) {
    ASSERT_TRUE(fx.Open({
        TextEntry("a.htm", Page("Первая", "a")),
        TextEntry("b.htm", Page("Вторая", "b")),
        TextEntry("c.htm", Page("Третья", "c")),
        TextEntry("d.htm", Page("Четвёртая", "d")),
    }));
    // A history of up to 20 pages; without SetHistoryMaxCount nothing would be recorded at all.
    view.SetHistoryMaxCount(20);
    int changes = 0;
    view.OnHistoryChange = [&] { ++changes; };
    for (const char* name : {"a.htm", "b.htm", "c.htm"})
        view.LoadFile(name);
    // Index 0 is the newest page: after a, b and c the captions run Третья, Вторая, Первая, so
    // index 2 holds a.htm.
    ASSERT_EQ(view.HistoryCount(), 3);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(view.HistoryIndex(), 0);
    EXPECT_EQ(view.HistoryCaption(0), "Третья");
    EXPECT_EQ(view.HistoryFile(2), fx.Folder() + "a.htm");

    view.SetHistoryIndex(1); // back
    EXPECT_EQ(view.DocumentTitle(), "Вторая");
    EXPECT_EQ(view.HistoryIndex(), 1);
    EXPECT_EQ(changes, 4);
    // -1, the count itself (3) and 99 lie outside the three entries and change neither the page,
    // the index nor the count of changes.
    for (int outside : {-1, 3, 99})
        view.SetHistoryIndex(outside);
    EXPECT_EQ(view.DocumentTitle(), "Вторая");
    EXPECT_EQ(view.HistoryIndex(), 1);
    EXPECT_EQ(changes, 4);
    view.SetHistoryIndex(0); // forward
    EXPECT_EQ(view.DocumentTitle(), "Третья");

    // A new page while moved back drops the pages ahead.
    view.SetHistoryIndex(2);
    view.LoadFile("d.htm");
    EXPECT_EQ(view.HistoryCount(), 2);
    EXPECT_EQ(view.HistoryCaption(0), "Четвёртая");
    EXPECT_EQ(view.HistoryCaption(1), "Первая");

    // With the maximum lowered to 2, loading b pushes out the oldest entry, a, leaving b then d.
    view.SetHistoryMaxCount(2);
    view.LoadFile("b.htm");
    EXPECT_EQ(view.HistoryCount(), 2);
    EXPECT_EQ(view.HistoryCaption(1), "Четвёртая");
}

TEST_F(HtmlViewer, StringLoadsResolveAgainstTheProgramFolderAndStayOutOfHistory) {
    // Only the red picture is needed from the archive: the string load below names it relative to
    // the program folder.
    ASSERT_TRUE(fx.Open({{"pics\\red.png", PictureBytes(QSize(40, 40), Qt::red, "PNG"), 0},
                         TextEntry("a.htm", Page("A", "a"))}));
    view.SetHistoryMaxCount(20);
    view.LoadFile("a.htm");
    view.LoadFromString("<body style=\"margin:0\"><img src=\"pics\\red.png\"></body>",
                        TValueOrigin::Own);
    // A single string resolves against the program folder, so CurrentFile is the folder itself; a
    // list of strings leaves CurrentFile empty.
    EXPECT_EQ(view.CurrentFile(), fx.Folder());
    const int margin = int(view.document()->documentMargin());
    EXPECT_EQ(PixelAt({margin + 20, margin + 20}), QColor(Qt::red));

    view.LoadStrings({"<p>один</p>", "<p>два</p>"}, TValueOrigin::Own);
    EXPECT_EQ(view.CurrentFile(), QString());
    // Each string becomes its own paragraph, joined by a newline in the plain text.
    EXPECT_EQ(view.toPlainText(), "один\nдва");
    // Neither string load entered the history; a.htm is still its only page.
    EXPECT_EQ(view.HistoryCount(), 1);
}

TEST_F(HtmlViewer, DefaultsApplyToPagesLoadedAfterwards) {
    view.LoadStrings({"<p>прежняя</p>"}, TValueOrigin::Own);
    const int before = view.document()->defaultFont().pointSize();
    view.SetDefFontSize(before + 7);
    view.SetDefFontName("Serif");
    // The new defaults do not touch the page already shown; the next load takes them.
    EXPECT_EQ(view.document()->defaultFont().pointSize(), before);
    view.LoadStrings({"<p>новая</p>"}, TValueOrigin::Own);
    EXPECT_EQ(view.document()->defaultFont().pointSize(), before + 7);
    EXPECT_EQ(view.document()->defaultFont().family(), "Serif");
    EXPECT_EQ(view.DefFontSize(), before + 7);

    // The background, unlike the font, shows at once without a reload.
    view.SetDefBackground(QColor(0, 128, 0));
    EXPECT_EQ(PixelAt({view.viewport()->width() - 5, view.viewport()->height() - 5}),
              QColor(0, 128, 0));
}

// Three links on the page: a command written with a backslash and %20, a page in a sub-folder with
// an anchor, and a web address.
TEST_F(HtmlViewer, ClickedLinksArriveAsWrittenThenTheViewerFollowsThem) {
    ASSERT_TRUE(fx.Open({
        TextEntry("help\\a.htm",
                  Page("A", "<p><a href=\"$show\\x%20y\">команда</a></p>"
                            "<p><a href=\"sub\\b.htm#part\">страница</a></p>"
                            "<p><a href=\"http://example.com/page.html\">сеть</a></p>")),
        TextEntry("help\\sub\\b.htm", Page("B", "<a name=\"part\">b</a>")),
    }));
    view.LoadFile("help\\a.htm");
    Settle();
    QStringList clicked;
    QStringList covered;
    bool handle = true;
    // Every link reaches the handler as the page wrote it, undecoded; setting handled to true
    // stops the view from following the link itself.
    view.OnHotSpotClick = [&](const QString& link, bool& handled) {
        clicked << link;
        handled = handle;
    };
    // Called as the pointer enters a link with its href, and with an empty string on leaving all
    // links.
    view.OnHotSpotCovered = [&](const QString& link) { covered << link; };

    const QPoint command = LinkPoint("$show\\x%20y");
    QTest::mouseMove(view.viewport(), command);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, command);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      LinkPoint("http://example.com/page.html"));
    // A point away from every link, so the covered handler gets its empty string.
    QTest::mouseMove(view.viewport(), QPoint(250, 180));
    // From the keyboard: the first link selected (as Tab selects it), Return.
    view.setTextCursor(LinkSelection("$show\\x%20y"));
    QTest::keyClick(&view, Qt::Key_Return);
    // From here the handler leaves links unhandled, so the page link clicked next is loaded by the
    // view.
    handle = false;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, LinkPoint("sub\\b.htm#part"));

    EXPECT_EQ(clicked, QStringList({"$show\\x%20y", "http://example.com/page.html", "$show\\x%20y",
                                    "sub\\b.htm#part"}));
    // Entering a link gives its text, leaving all links an empty one.
    ASSERT_GE(covered.size(), 2);
    EXPECT_EQ(covered.first(), "$show\\x%20y");
    EXPECT_TRUE(covered.contains(QString()));
    // Unhandled, the page link is loaded; handled ones are not.
    EXPECT_EQ(view.CurrentFile(), fx.Folder() + "help/sub/b.htm");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(HtmlViewer, FollowsPicturesAsThePageAndLeavesOtherLinksAlone) {
    ASSERT_TRUE(fx.Open({
        TextEntry("help\\a.htm", Page("A", "a")),
        {"help\\pics\\photo.jpeg", PictureBytes(QSize(40, 40), Qt::blue, "JPG"), 0},
    }));
    view.SetHistoryMaxCount(20);
    view.LoadFile("help\\a.htm");
    // A command, a file that is not a page, a mail link and a web link: none of them is loaded,
    // and the page shown stays.
    for (const char* other : {"$cmd", "readme.txt", "mailto:x@example.com", "https://x/y.htm"})
        view.FollowLink(other);
    EXPECT_EQ(view.CurrentFile(), fx.Folder() + "help/a.htm");

    // A .jpeg link is loaded as the page itself and enters the history like a page.
    view.FollowLink("pics\\photo.jpeg");
    EXPECT_EQ(view.CurrentFile(), fx.Folder() + "help/pics/photo.jpeg");
    EXPECT_EQ(view.HistoryCount(), 2);
    // The JPEG is blue at its middle, within the slack left for lossy encoding.
    const QColor pixel = PixelAt({20, 20});
    EXPECT_GT(pixel.blue(), 200);
    EXPECT_LT(pixel.red(), 60);
    view.SetHistoryIndex(1);
    EXPECT_EQ(view.CurrentFile(), fx.Folder() + "help/a.htm");
    view.SetHistoryIndex(0);
    EXPECT_EQ(view.CurrentFile(), fx.Folder() + "help/pics/photo.jpeg");
}

// --- Alt+E ---------------------------------------------------------------------------

class HtmlEditor : public HtmlViewer {
protected:
    // Deletes the editor key written by SetEditor, so the editor setting never carries over from
    // one test to the next.
    ~HtmlEditor() override {
        TRegistry registry;
        registry.DeleteKey(EditorKey);
    }
    void SetEditor(const QString& program) {
        TRegistry registry;
        // ASSERT_TRUE returns only from this helper; the test goes on without an editor named.
        ASSERT_TRUE(registry.OpenKey(EditorKey, true));
        registry.WriteString("EditHtml", program);
        registry.CloseKey();
    }

    // Record what would be opened by the desktop or started as a program, and the drive types the
    // view asks about, in place of the real shell and system.
    TRecordingShell shell;
    TFakeSystem system;
};

TEST_F(HtmlEditor, AltEHandsThePageFileToTheEditorOrTheDesktop) {
    // Written to disk, in a folder and under a name with blanks; inside.htm exists only in the
    // archive.
    fx.WriteFile("my pages/page one.htm", Page("P", "p").toUtf8());
    ASSERT_TRUE(fx.Open({TextEntry("inside.htm", Page("I", "i"))}));
    const QString file = fx.Folder() + "my pages/page one.htm";
    view.LoadFile("my pages/page one.htm");

    // No editor named: the desktop's handler.
    QTest::keyClick(&view, Qt::Key_E, Qt::AltModifier);
    // With no editor named, the file goes to the desktop's handler and no program is started.
    EXPECT_EQ(shell.Opened, QStringList{file + "|"});
    EXPECT_TRUE(shell.Started.isEmpty());

    // The editor gets the path as one argument, blanks and all; once per press.
    shell.Opened.clear();
    SetEditor("/opt/html editor/edit");
    QTest::keyClick(&view, Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(shell.Started.size(), 1);
    EXPECT_EQ(shell.Started.first().Program, "/opt/html editor/edit");
    EXPECT_EQ(shell.Started.first().Arguments, QStringList{file});
    EXPECT_TRUE(shell.Opened.isEmpty());
    // Keys held down repeat their press: still the one editor.
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the press as an autorepeat, which must not start the editor
        // again.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_E, Qt::AltModifier, "e", true);
        QApplication::sendEvent(&view, &repeat);
    }
    EXPECT_EQ(shell.Started.size(), 1);

    // Neither another chord nor a release alone starts it.
    QTest::keyClick(&view, Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(&view, Qt::Key_E);
    QTest::keyRelease(&view, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(shell.Started.size(), 1);

    // A page that exists only in the archive goes nowhere.
    view.LoadFile("inside.htm");
    QTest::keyClick(&view, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(shell.Started.size(), 1);
    EXPECT_TRUE(shell.Opened.isEmpty());
}

TEST_F(HtmlEditor, AltEFromACdRomDoesNothing) {
    fx.WriteFile("page.htm", Page("P", "p").toUtf8());
    ASSERT_TRUE(fx.Open({}));
    // The fixture's folder is reported as a CD-ROM, so Alt+E starts nothing and opens nothing,
    // even with an editor named.
    system.Drives.insert(fx.Folder(), dtCdRom);
    SetEditor("/usr/bin/editor");
    view.LoadFile("page.htm");
    QTest::keyClick(&view, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(shell.Started.isEmpty());
    EXPECT_TRUE(shell.Opened.isEmpty());
}

TEST_F(HtmlEditor, OtherKeysStillReachTheHandler) {
    fx.WriteFile("page.htm", Page("P", "p").toUtf8());
    ASSERT_TRUE(fx.Open({}));
    view.LoadFile("page.htm");
    QList<int> keys;
    // Keys other than Alt+E reach OnKeyDown, in the order they were pressed.
    view.OnKeyDown = [&](QKeyEvent* event) { keys << event->key(); };
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(keys, QList<int>({Qt::Key_Down, Qt::Key_Left}));
}

} // namespace

// --- what reaches Qt is bounded (the scan itself: HtmlBoundsTest) -------------------

namespace {

QString Repeat(const QString& text, int times) {
    return text.repeated(times);
}

// The text sits in the innermost cell, so it survives only if the tables past the limit are kept
// as blocks.
QString NestedTables(int depth) {
    return Repeat("<table><tr><td>", depth) + "глубь" + Repeat("</td></tr></table>", depth);
}

} // namespace

TEST_F(HtmlViewer, TablesNestedPastTheLimitAreShownAsBlocks) {
    using HtmlLimits::MaxTableDepth;
    // 12 levels take Qt a second or so, 30 would take hours.
    for (const int depth : {12, 30}) {
        // Each depth reopens the archive with its own deep.htm.
        ASSERT_TRUE(fx.Open({TextEntry("deep.htm", NestedTables(depth))}));
        TLogCapture log;
        const TThreadClock timer;
        view.LoadFile("deep.htm");
        Settle();
        EXPECT_LT(timer.Elapsed(), 5000) << depth;
        // Both depths come out at MaxTableDepth, which is therefore no more than 12, and the cut
        // is logged once per load.
        EXPECT_EQ(TableDepth(*view.document()), MaxTableDepth) << depth;
        EXPECT_TRUE(view.toPlainText().contains("глубь"));
        EXPECT_EQ(log.With("nested deeper than").size(), 1) << depth;
    }
}

TEST_F(HtmlViewer, PicturesPastTheLimitsAreLeftOut) {
    using namespace HtmlLimits;
    ASSERT_TRUE(fx.Open({{"p.png", PictureBytes(QSize(2, 2), Qt::red, "PNG"), 0}}));
    // In one paragraph the layout grows with the square of the pictures:
    // 100,000 never show.
    TLogCapture log;
    const TThreadClock timer;
    // A hundred thousand pictures in one paragraph, followed by text that must still show.
    view.LoadStrings({"<p>" + Repeat("<img src=\"p.png\"> ", 100000) + "конец</p>"},
                     TValueOrigin::Own);
    Settle();
    EXPECT_LT(timer.Elapsed(), 10000);
    // Both counts ImageCounts reports come to MaxImagesPerBlock: the rest of the pictures are left
    // out, and that is logged once.
    EXPECT_EQ(ImageCounts(*view.document()), std::make_pair(MaxImagesPerBlock, MaxImagesPerBlock));
    EXPECT_TRUE(view.toPlainText().contains("конец"));
    EXPECT_EQ(log.With("pictures left out").size(), 1);
}

TEST_F(HtmlViewer, ElementsLeftOpenPastTheLimitAreLeftOutWithTheirText) {
    // Qt's parser grows with the square of the nesting: 200,000 would take hours.
    ASSERT_TRUE(fx.Open({TextEntry("deep.htm", Repeat("<div><b>x", 100000) + "конец")}));
    TLogCapture log;
    const TThreadClock timer;
    view.LoadFile("deep.htm");
    Settle();
    EXPECT_LT(timer.Elapsed(), 10000);
    EXPECT_TRUE(view.toPlainText().endsWith("конец"));
    // The elements are left out but their text is not: every one of the 100,000 x's remains.
    EXPECT_EQ(view.toPlainText().count(u'x'), 100000);
    EXPECT_EQ(log.With("elements left out").size(), 1);
}

// Each of these took Qt tens of seconds (the square of the families, of the
// word's letters, of a grid that one span widens) before its cut.
TEST_F(HtmlViewer, FontsLongWordsAndWideTablesShowWithinTheirBounds) {
    // Ten thousand font faces, none of them installed.
    QString faces;
    for (int i = 0; i < 10000; ++i)
        faces += QString("<font face=q%1>x</font>").arg(i);
    const struct {
        const char* Name;
        QString Page;
        QString Said;
    } cases[] = {
        {"faces not installed", "<p>" + faces + "конец", "font families dropped"},
        {"a word of 400,000 letters", "<p>" + Repeat("a", 400000) + "конец",
         "runs of text given a place to break"},
        {"spans widening every row",
         "<table>" + Repeat("<tr><td colspan=20000>x</td></tr>", 100) + "</table>конец",
         "tables shown without their spans"},
    };
    for (const auto& c : cases) {
        TLogCapture log;
        const TThreadClock timer;
        view.LoadStrings({c.Page}, TValueOrigin::Own);
        Settle();
        // Grabbing forces painting, so the timing covers drawing as well as layout.
        view.viewport()->grab();
        EXPECT_LT(timer.Elapsed(), 3000) << c.Name;
        EXPECT_TRUE(view.toPlainText().contains("конец")) << c.Name;
        EXPECT_EQ(log.With(c.Said).size(), 1) << c.Name;
    }
}

TEST_F(HtmlViewer, APagePastItsSizeIsRefusedAndThePageShownStays) {
    // Each paragraph with its newline is 31 characters, so MaxPageChars / 30 + 10 of them are sure
    // to pass the limit, as the assertion below checks.
    const QString huge = Page(
        "Огромная", Repeat("<p>Строка текста страницы.</p>\n", HtmlLimits::MaxPageChars / 30 + 10));
    ASSERT_GT(huge.size(), HtmlLimits::MaxPageChars);
    ASSERT_TRUE(fx.Open({TextEntry("a.htm", Page("A", "первая")), TextEntry("huge.htm", huge)}));
    // The same page on disk, encoded as Windows-1251, is held to the same size as the one in the
    // archive.
    fx.WriteFile("disk.htm", Win1251::Encode(huge));
    view.SetHistoryMaxCount(20);
    view.LoadFile("a.htm");
    for (const QString name : {"huge.htm", "disk.htm"}) {
        TLogCapture log;
        try {
            // The anchor is not part of the name in the message, which starts with the
            // page-too-large text and the bare name.
            view.LoadFile(name + "#x");
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf16(HtmlPageTooLarge) + name))
                << e.Message().toStdString();
            // The refusal is logged once, with the same message it raises.
            EXPECT_EQ(log.With(e.Message()).size(), 1);
        }
        EXPECT_TRUE(view.toPlainText().contains("первая"));
        EXPECT_EQ(view.CurrentFile(), fx.Folder() + "a.htm");
        EXPECT_EQ(view.HistoryCount(), 1);
    }
    // A text is held to the same size.
    EXPECT_THROW(view.LoadStrings({huge}, TValueOrigin::Own), EInOutError);
    EXPECT_TRUE(view.toPlainText().contains("первая"));
}

TEST_F(HtmlViewer, OnePictureUnderManySpellingsIsDecodedOnce) {
    ASSERT_TRUE(fx.Open({{"pics\\big.png", PictureBytes(QSize(64, 64), Qt::red, "PNG"), 0}}));
    fx.WriteFile("disk/one.png", PictureBytes(QSize(8, 8), Qt::blue, "PNG"));
    // Hard links are one file under other names.
    ASSERT_EQ(::link(QFile::encodeName(fx.Folder() + "disk/one.png").constData(),
                     QFile::encodeName(fx.Folder() + "disk/two.png").constData()),
              0);
    // Case and separator variants of one archive name: all must resolve to the one entry.
    const QStringList archived = {"pics\\big.png", "PICS\\Big.PNG", "pics/BIG.png",
                                  "Pics\\bIg.pNg"};
    // Dot and dot-dot paths and the hard link: all name the same file on disk.
    const QStringList onDisk = {"disk/one.png", "disk/./one.png", "disk/../disk/one.png",
                                "disk/two.png"};
    QString body;
    for (const QString& name : archived + onDisk)
        body += "<img src=\"" + name + "\">";
    view.LoadStrings({body}, TValueOrigin::Own);
    Settle();
    // Grabbing makes Qt ask the view for every picture, so each name has a resource to read back.
    view.viewport()->grab();
    const auto cacheKey = [&](const QString& name) {
        const QVariant picture =
            view.document()->resource(QTextDocument::ImageResource, QUrl(name));
        return picture.value<QImage>().cacheKey();
    };
    for (const QStringList& spellings : {archived, onDisk}) {
        const qint64 first = cacheKey(spellings.first());
        // Not the null image's key, so a picture was actually decoded under the first name.
        EXPECT_NE(first, QImage().cacheKey());
        for (const QString& name : spellings)
            EXPECT_EQ(cacheKey(name), first) << name.toStdString();
    }
    // The archive picture and the disk picture are different files, so their decoded images differ
    // too.
    EXPECT_NE(cacheKey(archived.first()), cacheKey(onDisk.first()));
}

namespace {

// The size of the picture the document holds under that name: what the view
// gave it, or what Qt decoded itself.
QSize PictureSize(const QTextDocument& document, const QString& name) {
    // The document may hold a picture the view gave it as an image or pixmap, or raw bytes Qt
    // decodes itself; anything else yields an empty size.
    const QVariant picture = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (picture.userType() == QMetaType::QImage) return picture.value<QImage>().size();
    if (picture.userType() == QMetaType::QPixmap) return picture.value<QPixmap>().size();
    if (picture.userType() == QMetaType::QByteArray)
        return QImage::fromData(picture.toByteArray()).size();
    return {};
}

QString DataUrl(const char* type, const QByteArray& bytes) {
    // Base64 of the bytes behind a data: prefix naming the given type.
    return QString("data:%1;base64,").arg(type) + QString::fromLatin1(bytes.toBase64());
}

// A picture of many pixels in few bytes: one bit each, all white.
QByteArray LargePicture(int side) {
    // One bit a pixel: a picture of 5000 by 5000 stays small as a file but decodes to a great many
    // pixels.
    QImage image(side, side, QImage::Format_Mono);
    image.fill(1);
    return PictureBytes(image, "PNG");
}

} // namespace

TEST_F(HtmlViewer, DataPicturesAreDecodedByTheView) {
    const QByteArray red = PictureBytes(QSize(4, 4), Qt::red, "PNG");
    const struct {
        const char* Name;
        QString Url;
        bool Shown;
    } cases[] = {
        {"base64", DataUrl("image/png", red), true},
        {"base64 over lines", DataUrl("image/png", red).insert(40, "\n "), true},
        {"percent-encoded",
         "data:image/bmp," + QUrl::toPercentEncoding(
                                 QString::fromLatin1(PictureBytes(QSize(4, 4), Qt::red, "BMP"))),
         true},
        {"type in capitals", DataUrl("IMAGE/PNG", red), true},
        {"not a picture type", DataUrl("text/plain", red), false},
        {"no type", "data:;base64," + QString::fromLatin1(red.toBase64()), false},
        {"bad base64", "data:image/png;base64,iVBOR*w0KGgo", false},
        {"no data", "data:image/png;base64", false},
        {"not a picture", DataUrl("image/png", "GIF89a but not"), false},
    };
    QString body;
    for (const auto& c : cases)
        body += "<img src=\"" + c.Url.toHtmlEscaped() + "\" width=4 height=4>";
    view.LoadStrings({body}, TValueOrigin::Own);
    // A picture that is shown decodes at its own 4 by 4 size; any other case leaves a 1 by 1 box
    // in its place.
    for (const auto& c : cases)
        EXPECT_EQ(PictureSize(*view.document(), c.Url), c.Shown ? QSize(4, 4) : QSize(1, 1))
            << c.Name;
    // Painted as pictures from files are.
    const int margin = int(view.document()->documentMargin());
    // The first picture, the base64 red one, is painted at the document margin.
    EXPECT_EQ(PixelAt({margin + 1, margin + 1}), QColor(Qt::red));
}

TEST_F(HtmlViewer, APagesPicturesDecodeWithinItsPixels) {
    using HtmlLimits::MaxPagePicturePixels;
    // Two of these fit in a page, a third does not: from the archive, the
    // disk or the page itself, they count alike.
    constexpr int Side = 5000;
    // Each picture has 25,000,000 pixels: two come to 50,000,000 and fit within
    // MaxPagePicturePixels; three come to 75,000,000 and do not.
    static_assert(2LL * Side * Side <= MaxPagePicturePixels &&
                  3LL * Side * Side > MaxPagePicturePixels);
    const QByteArray large = LargePicture(Side);
    ASSERT_TRUE(fx.Open(
        {{"a.png", large, 0}, {"small.png", PictureBytes(QSize(40, 40), Qt::red, "PNG"), 0}}));
    fx.WriteFile("b.png", large);
    const QString c = DataUrl("image/png", large);
    // a.png (archive) and b.png (disk) use up the budget, the data URL would pass it, small.png
    // still fits, and A.PNG is a.png again.
    const QStringList names = {"a.png", "b.png", c, "small.png", "A.PNG"};
    QString body;
    for (const QString& name : names)
        body += "<p><img src=\"" + name + "\" width=40 height=40></p>";
    // Asked for in the page's order, as its painting does; not drawn, which
    // would take a while.
    view.hide();
    // Two loads, to show that the pixel budget and its log line start afresh with each load.
    for (int load = 0; load < 2; ++load) {
        TLogCapture log;
        view.LoadStrings({body}, TValueOrigin::Own);
        EXPECT_EQ(PictureSize(*view.document(), "a.png"), QSize(Side, Side));
        EXPECT_EQ(PictureSize(*view.document(), "b.png"), QSize(Side, Side));
        // Past the page's pixels: an empty box, said once a load.
        EXPECT_EQ(PictureSize(*view.document(), c), QSize(1, 1));
        EXPECT_EQ(log.With("pictures past").size(), 1);
        // Smaller pictures still fit, and one already shown costs nothing more.
        EXPECT_EQ(PictureSize(*view.document(), "small.png"), QSize(40, 40));
        // A.PNG resolves to the picture a.png already decoded, so it shows at full size without
        // drawing on the budget.
        EXPECT_EQ(PictureSize(*view.document(), "A.PNG"), QSize(Side, Side));
    }
}

TEST_F(HtmlViewer, AJpegOfTooManyScansIsAnEmptyBoxAndAnOrdinaryProgressiveOneShows) {
    const QByteArray ordinary = ProgressiveJpeg(SmoothPicture({40, 30}));
    // Repeats the last scan of an ordinary progressive JPEG until the picture has MaxJpegScans
    // scans, past what the view decodes.
    const QByteArray repeated = RepeatLastScan(ordinary, MaxJpegScans);
    ASSERT_TRUE(fx.Open({{"ok.jpg", ordinary, 0}, {"many.jpg", repeated, 1}}));
    fx.WriteFile("disk.jpg", repeated);
    const QString data = DataUrl("image/jpeg", repeated);
    // The same over-scanned picture from the archive, from the disk and as a data URL; all three
    // are refused.
    const QStringList refused = {"many.jpg", "disk.jpg", data};
    QString body;
    // many.jpg is named a second time at the end of the page.
    for (const QString& name : refused + QStringList{"ok.jpg", "many.jpg"})
        body += "<img src=\"" + name + "\">";
    TLogCapture log;
    view.LoadStrings({body}, TValueOrigin::Own);
    view.viewport()->grab();
    EXPECT_EQ(PictureSize(*view.document(), "ok.jpg"), QSize(40, 30));
    for (const QString& name : refused)
        EXPECT_EQ(PictureSize(*view.document(), name), QSize(1, 1)) << name.left(20).toStdString();
    // Once a picture, though the page names one twice.
    EXPECT_EQ(log.With("scans: not decoded").size(), 3);
}

TEST_F(HtmlViewer, AViewLeavesQtsCapOnDecodingAsTheProgramSetIt) {
    // The program's cap is set to 0 before a view is made; building and destroying a view must
    // leave it at 0. The cap it had when the test started is put back afterwards.
    const int started = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    { THtmlEx another; }
    EXPECT_EQ(QImageReader::allocationLimit(), 0);
    QImageReader::setAllocationLimit(started);
}

namespace {

// The colour the paragraph of that text shows in.
QColor TextColour(const QTextDocument& document, const QString& text) {
    // The first block whose whole text matches; its colour is that of its first fragment.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text() == text) return block.begin().fragment().charFormat().foreground().color();
    ADD_FAILURE() << "no paragraph " << text.toStdString();
    return {};
}

} // namespace

TEST_F(HtmlViewer, StyleRulesPastThePagesWorkAreLeftOut) {
    // Qt tests every element against every rule: two thousand rules over five
    // thousand paragraphs are past it, the first ones still apply. In a
    // style element or a linked sheet alike.
    QString sheet, body;
    // Two thousand rules, one class each.
    for (int i = 0; i < 2000; ++i)
        sheet += QString(".c%1 { color: #ff0000 }\n").arg(i);
    // Five thousand paragraphs using the classes in turn: x0 has class c0 and x1999 has c1999, the
    // last rule.
    for (int i = 0; i < 5000; ++i)
        body += QString("<p class=\"c%1\">x%2</p>").arg(i % 2000).arg(i);
    ASSERT_TRUE(fx.Open({
        TextEntry("inline.htm", "<html><head><style>" + sheet + "</style></head><body>" + body),
        TextEntry("linked.htm", "<link rel=stylesheet href=\"rules.css\"><body>" + body),
        TextEntry("rules.css", sheet),
        // Qt's "~" looks at every sibling for every sibling (and matches
        // none): seconds for a few thousand.
        TextEntry("siblings.htm",
                  "<style>h1 ~ p { color: #ff0000 }</style><h1>h</h1>" + Repeat("<p>y</p>", 3000)),
    }));
    for (const char* page : {"inline.htm", "linked.htm"}) {
        TLogCapture log;
        view.LoadFile(page);
        // The first rules still apply and the last are cut, in a style element and in a linked
        // sheet alike, and the cut is logged once per page.
        EXPECT_EQ(TextColour(*view.document(), "x0"), QColor(Qt::red)) << page;
        EXPECT_NE(TextColour(*view.document(), "x1999"), QColor(Qt::red)) << page;
        EXPECT_EQ(log.With("style rules left out").size(), 1) << page;
    }
    TLogCapture log;
    view.LoadFile("siblings.htm");
    EXPECT_EQ(log.With("style rules left out").size(), 1);
    // One h1 and 3000 paragraphs make 3001 blocks: leaving out the sibling rule leaves out no
    // content.
    EXPECT_EQ(view.document()->blockCount(), 3001);
}

TEST_F(HtmlViewer, StyleRulesOfANormalPageApplyAndSheetsAreReadOnlyWhenLinked) {
    // Qt would read an imported sheet, or one linked by its type, from the
    // disk itself: only sheets the viewer inlines count.
    fx.WriteFile("disk/red.css", "p.imported { color: #ff0000 }");
    ASSERT_TRUE(fx.Open(
        {TextEntry("page.htm", "<style>@import \"" + fx.Folder() +
                                   "disk/red.css\";\n"
                                   ".x { color: #ff0000 } div p { font-weight: bold }</style>"
                                   "<link type=\"text/css\" href=\"" +
                                   fx.Folder() +
                                   "disk/red.css\"></link>"
                                   "<h1>h</h1><p class=x>класс</p><p class=imported>чужой</p>" +
                                   Repeat("<p>y</p>", 50) + "<div><p>y</p></div>")}));
    TLogCapture log;
    view.LoadFile("page.htm");
    // The page's own rules apply: the class rule and the descendant rule, which makes the
    // paragraph inside the div bold.
    EXPECT_EQ(TextColour(*view.document(), "класс"), QColor(Qt::red));
    const QTextBlock last = view.document()->lastBlock();
    EXPECT_EQ(last.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    // The disk sheet's rule is not applied, though two kinds of link point at it.
    EXPECT_NE(TextColour(*view.document(), "чужой"), QColor(Qt::red));
    // A page of ordinary size has no rules cut, and says nothing about style rules.
    EXPECT_TRUE(log.With("style rules").isEmpty());
}

// A page's sheets count with it against MaxPageChars, and one file is read
// once under every name: a sheet of 1.5 MB linked under many spellings
// shows, where each spelling once read it again until the page was refused.
// Past the budget the rest are left out, said once; a page linking a few
// sheets shows them all.
TEST_F(HtmlViewer, APagesSheetsCountWithItAndAFileIsReadOnce) {
    // A rule line of 17 bytes repeated 85,333 times: about 1.45 MB of filler for each large sheet.
    const QByteArray filler = QByteArray(".f { margin: 0 }\n").repeated(1500 * 1024 / 18);
    fx.WriteFile("s.css", "p.x { color: #ff0000 }\n" + filler);
    fx.WriteFile("t.css", "p.y { color: #ff0000 }\n" + filler);
    fx.WriteFile("u.css", "p.z { color: #ff0000 }\n");
    QString links;
    // s.css under four spellings is read once; with t.css after it the page passes its budget, so
    // t.css and u.css are left out.
    for (const char* href : {"s.css", "./s.css", "././s.css", "x1/s.css", "t.css", "u.css"})
        links += QString("<link rel=stylesheet href=\"%1\">").arg(href);
    const QString body = "<body><p class=x>xx</p><p class=y>yy</p><p class=z>zz</p></body>";
    ASSERT_TRUE(fx.Open({TextEntry("page.htm", "<html><head>" + links + "</head>" + body),
                         TextEntry("few.htm", "<html><head><link rel=stylesheet href=a.css>"
                                              "<link rel=stylesheet href=b.css>"
                                              "<link rel=stylesheet href=u.css></head>" +
                                                  body),
                         TextEntry("a.css", "p.x { color: #ff0000 }"),
                         TextEntry("b.css", "p.y { color: #ff0000 }")}));
    {
        TLogCapture log;
        view.LoadFile("page.htm");
        EXPECT_EQ(TextColour(*view.document(), "xx"), QColor(Qt::red));
        EXPECT_NE(TextColour(*view.document(), "yy"), QColor(Qt::red));
        EXPECT_NE(TextColour(*view.document(), "zz"), QColor(Qt::red));
        // The log line names the count left out and the first of them, with its full path.
        EXPECT_EQ(
            log.With("2 style sheets of the page left out, from \"" + fx.Folder() + "t.css").size(),
            1);
    }
    TLogCapture log;
    // Three small sheets fit within the budget: all apply, and nothing at all is logged or put in
    // a box.
    view.LoadFile("few.htm");
    for (const char* text : {"xx", "yy", "zz"})
        EXPECT_EQ(TextColour(*view.document(), text), QColor(Qt::red)) << text;
    EXPECT_TRUE(log.Lines.isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}
