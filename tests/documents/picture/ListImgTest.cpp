/*
 * Tests the thumbnail strip that the engine builds from a structure file. Helpers write the page
 * lines the strip is expected to produce, with the current item framed in red and the others
 * linked. Others read back the links, pictures and formats Qt parsed, or find a colour's box in a
 * screenshot. The fixture writes a three-item list, builds the strip after any extra sections and
 * collects what the strip reports through OnCommand. The screen subclass opens an archive of
 * coloured thumbnails on a shown form, so clicks, the cursor, hints and the red frame can be
 * checked by pixel.
 */
#include "support/StractFixture.h"

#include "archive/uUtils.h"
#include "controls/skButton.h"
#include "controls/skControls.h"
#include "documents/picture/skListImg.h"
#include "documents/skDocuments.h"
#include "engine/skUseStract.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QRect>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QToolTip>

#include <functional>
#include <ostream>

// gtest looks up a PrintTo overload for a value it has to print, so a failed QString comparison
// shows the text in quotes.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The thumbnail strip as the engine makes it from a structure file: its
// list, its page, its moves and the buttons whose clicks it takes over.

namespace {

const QString kForm = QStringLiteral("[main]\ntype=form\n");

// The body tag of every strip page, margins and all.
const QString kHead[] = {"<html>", "<head></head>",
                         "<body Link=FFFFFF leftMargin=0 topMargin=1 rigthMargin=0>"};
// Closes the thumbnail row, the table and the page; a centred page ends differently, so that test
// spells its tail out instead.
const QString kTail[] = {"</tr></table>", "</body>", "</html>"};

// The current item has a red border and no link, so the viewer has nothing to follow on it.
QString Current(const QString& thumbnail) {
    return "<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\" "
           "bordercolor=\"#FF0000\"><tr><td><img src=\"" +
           thumbnail + "\"></td></tr></table>";
}

QString Other(const QString& name, const QString& thumbnail) {
    // Every other item has a white border and links to its full name. HtmlLines is compared as
    // exact strings, so every character here must match what the strip writes, the double space
    // before bordercolor included.
    return "<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\"  "
           "bordercolor=\"#FFFFFF\"><tr><td><a href=\"" +
           name + "\"><img src=\"" + thumbnail + "\"></a></td></tr></table>";
}

// Every link and picture of the page, as the viewer read the attributes.
QStringList LinksAndPictures(const QTextDocument* document) {
    // An image inside a link gives one fragment that is both image and anchor, so the picture
    // comes before its link. For an unselected item this yields "img thumbnail" then "a name".
    QStringList out;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) out << "img " + format.toImageFormat().name();
            if (format.isAnchor()) out << "a " + format.anchorHref();
        }
    }
    // Adjacent fragments of one link or picture would repeat an entry; removeDuplicates keeps the
    // first of each, in document order.
    out.removeDuplicates();
    return out;
}

// The box of the pixels of that colour; empty when there are none.
QRect BoxOf(const QImage& image, QColor colour) {
    // A default QRect is null, and uniting it with a 1x1 rect yields that rect, so the box grows
    // from the first matching pixel. Only exact colour matches count, which leaves blended edge
    // pixels out.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

// The page as the viewer holds it: every frame's format and every piece of
// text with its format, in document order.
QStringList Dump(QTextDocument* document) {
    // Used to check that a page the strip changed step by step ends up as the document Qt builds
    // from the strip's lines in one load.
    QStringList out;
    const auto properties = [](const QTextFormat& format) {
        QStringList list;
        // properties() is a QMap keyed by property id, so the order is the same for equal formats
        // and two dumps can be compared line by line.
        const auto map = format.properties();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            QString value;
            // QDebug gives a printable form for any QVariant, whatever its type.
            QDebug(&value) << it.value();
            list << QString::number(it.key()) + u'=' + value;
        }
        return list.join(u' ');
    };
    // Frames are listed depth first from the root, so nested tables show as nested frames.
    std::function<void(QTextFrame*)> frames = [&](QTextFrame* frame) {
        out << "frame " + properties(frame->frameFormat());
        for (QTextFrame* child : frame->childFrames())
            frames(child);
    };
    frames(document->rootFrame());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            out << it.fragment().text() + u' ' + properties(it.fragment().charFormat());
    return out;
}

void MoveMouse(QWidget* viewport, QPoint at) {
    // A move with no button pressed is what hover handling sees. sendEvent delivers it
    // synchronously, so the tip and cursor are already set when the call returns.
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

} // namespace

class ListImgTest : public StractTest {
protected:
    // Registers the control and document types, so Build can make buttons and list_img sections.
    ListImgTest() {
        RegisterSkControls();
        RegisterSkDocuments();
    }

    // The three items a.jpg, b.jpg, c.jpg (thumbnails ta, tb, tc), the
    // strip's keys after the list.
    TListImg* Strip(const QString& keys = {}, const QString& more = {}) {
        // Each line is thumbnail=name;hint, ended by CR LF.
        fx.WriteFile("list.txt", "ta.png=a.jpg;A\r\ntb.png=b.jpg;B\r\ntc.png=c.jpg;C\r\n");
        // The more sections come before the strip, so buttons the strip names already exist when
        // it links them.
        Build(kForm + more + "[strip]\ntype=list_img\nload=list.txt\n" + keys);
        auto* strip = qobject_cast<TListImg*>(Widget("strip"));
        // Reports go to reports instead of the engine, which is why hostCommands stays empty
        // unless a button the strip does not own is clicked.
        if (strip) strip->OnCommand = [this](RHelpAction& a) { reports << a.Command; };
        return strip;
    }
    // Lower case below the program folder; the folder keeps its case.
    QString Abs(const QString& name) const { return fx.Folder() + name.toLower(); }
    TSkButton* Button(const QString& name) { return qobject_cast<TSkButton*>(Widget(name)); }

    // What the strip reported, in order: the bare name without an action key, or action*name with
    // one.
    QStringList reports;
};

// --- the list ---------------------------------------------------------------------------

TEST_F(ListImgTest, EachLineGivesAnAbsoluteLowerCaseItemAndItsHintAsWritten) {
    // A strip made directly, not by the engine, to check list parsing alone. The line is split at
    // the first '=' and then at the first ';', so "t.png=z.jpg;a;b=c" gives z.jpg with hint
    // "a;b=c". A line without '=' gives only a thumbnail and an empty name. Backslashes become
    // slashes and everything is lower-cased. Relative paths get the program folder in front, while
    // "/Abs/Y.jpg" stays absolute as "/abs/y.jpg".
    TListImg strip;
    struct {
        QString Line, Name, Thumbnail, Hint;
    } cases[] = {
        {"pics\\a.jpg=big\\a.jpg;First", Abs("big/a.jpg"), Abs("pics/a.jpg"), "First"},
        {"Pics\\B.JPG=Big\\B.JPG;Mixed Case", Abs("big/b.jpg"), Abs("pics/b.jpg"), "Mixed Case"},
        {"only.png", "", Abs("only.png"), ""},
        {"t.png=x.jpg", Abs("x.jpg"), Abs("t.png"), ""},
        {"t.png=z.jpg;a;b=c", Abs("z.jpg"), Abs("t.png"), "a;b=c"},
        {"t.png=/Abs/Y.jpg;y", "/abs/y.jpg", Abs("t.png"), "y"},
    };
    QStringList lines;
    for (const auto& c : cases)
        lines << c.Line;
    strip.PrepareList(lines, TValueOrigin::Own);
    ASSERT_EQ(strip.Items().size(), std::size(cases));
    for (qsizetype i = 0; i < strip.Items().size(); ++i) {
        SCOPED_TRACE(cases[i].Line.toStdString());
        EXPECT_EQ(strip.Items()[i].Name, cases[i].Name);
        EXPECT_EQ(strip.Items()[i].Value, cases[i].Thumbnail);
        EXPECT_EQ(strip.HintOf(cases[i].Name), cases[i].Hint);
    }
}

// The load that fails shows its dialog, empties the items and leaves both the shown page and the
// current name as they were.
TEST_F(ListImgTest, AMissingListLeavesThePageAndSelectsNothing) {
    TListImg* strip = Strip();
    ASSERT_NE(strip, nullptr);
    strip->SelectIndex(1);
    const QString page = strip->View()->toHtml();

    strip->LoadList("nowhere.txt");
    EXPECT_EQ(dialogs.Texts(), QStringList{"Не найден файл \r\nnowhere.txt"});
    EXPECT_TRUE(strip->Items().isEmpty());
    EXPECT_EQ(strip->View()->toHtml(), page);
    // With no items a select finds nothing, so b.jpg, chosen before the failed load, stays
    // current.
    strip->SelectName(Abs("a.jpg"));
    EXPECT_EQ(strip->CurrentName(), Abs("b.jpg"));
}

// --- the page ---------------------------------------------------------------------------

TEST_F(ListImgTest, AfterALoadNoItemIsFramedAndWithoutArrowsOnlyThumbnailsShow) {
    // No next_gif or prev_gif keys, so the row holds the three thumbnails and no arrow cells.
    TListImg* strip = Strip();
    ASSERT_NE(strip, nullptr);
    QStringList expected(std::begin(kHead), std::end(kHead));
    expected << "<table border=\"0\"><tr>";
    for (const QString n : {"a", "b", "c"})
        expected << "<td>" << Other(Abs(n + ".jpg"), Abs("t" + n + ".png")) << "</td>";
    expected << QStringList(std::begin(kTail), std::end(kTail));
    EXPECT_EQ(strip->HtmlLines(), expected);
    // Loading selects nothing: CurrentName is empty until a select or a move.
    EXPECT_EQ(strip->CurrentName(), QString());
}

TEST_F(ListImgTest, SelectingTheSecondOfThreeFramesItAndMovesTheArrowsAndButtons) {
    // center=1 wraps the table in a center tag. Each gif key is on*off, the picture for a usable
    // arrow and the one shown at the end of the list.
    TListImg* strip = Strip("center=1\nnext_gif=nx.gif*nx_off.gif\nprev_gif=pv.gif*pv_off.gif\n"
                            "next_button=next\nprev_button=prev\n",
                            "[next]\ntype=button\n[prev]\ntype=button\n");
    ASSERT_NE(strip, nullptr);
    TSkButton* next = Button("next");
    TSkButton* prev = Button("prev");

    // With index 1 current both arrows link to $prev and $next, and both buttons are enabled.
    strip->SelectIndex(1);
    EXPECT_EQ(strip->CurrentName(), Abs("b.jpg"));
    QStringList expected(std::begin(kHead), std::end(kHead));
    expected << "<center>"
             << "<table border=\"0\"><tr>"
             << "<td><a href=\"$prev\"><img src=\"pv.gif\" Active></a></td>"
             << "<td>" << Other(Abs("a.jpg"), Abs("ta.png")) << "</td>"
             << "<td>" << Current(Abs("tb.png")) << "</td>"
             << "<td>" << Other(Abs("c.jpg"), Abs("tc.png")) << "</td>"
             << "<td><a href=\"$next\"><img src=\"nx.gif\" Active></a></td>"
             << "</tr></table>"
             << "</center>"
             << "</body>"
             << "</html>";
    EXPECT_EQ(strip->HtmlLines(), expected);
    EXPECT_TRUE(prev->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    // On the last item the next arrow shows its off picture without a link, and the next button is
    // disabled.
    strip->SelectIndex(2);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(strip->HtmlLines().contains("<td><img src=\"nx_off.gif\"></td>"));
    EXPECT_FALSE(strip->HtmlLines().join("").contains("$next"));

    // On the first item the same holds for prev, and next comes back.
    strip->SelectIndex(0);
    EXPECT_FALSE(prev->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(strip->HtmlLines().contains("<td><img src=\"pv_off.gif\"></td>"));
}

TEST_F(ListImgTest, NamesWrittenIntoThePageReachTheViewerAsTheyAre) {
    // Quotes, ampersands and angle brackets in names and in the arrow picture. Whatever the strip
    // writes into its markup, Qt's parse must give back the names exactly as listed.
    fx.WriteFile("list.txt", "t\"h<1>.png=a\"b&c<d>.jpg;Quote\r\n");
    Build(kForm + "[strip]\ntype=list_img\nnext_gif=n\"x.gif\nload=list.txt\n");
    auto* strip = qobject_cast<TListImg*>(Widget("strip"));
    ASSERT_NE(strip, nullptr);
    const QString name = Abs("a\"b&c<d>.jpg");
    const QString thumbnail = Abs("t\"h<1>.png");
    ASSERT_EQ(strip->Items().size(), 1);
    EXPECT_EQ(strip->Items()[0].Name, name);

    EXPECT_EQ(LinksAndPictures(strip->View()->document()),
              (QStringList{"img " + thumbnail, "a " + name, "img n\"x.gif", "a $next"}));
    // Once current, the item's link is gone and only its picture is left; the arrow entries are
    // unchanged.
    strip->SelectName(name);
    EXPECT_EQ(LinksAndPictures(strip->View()->document()),
              (QStringList{"img " + thumbnail, "img n\"x.gif", "a $next"}));
}

// --- moves ------------------------------------------------------------------------------

TEST_F(ListImgTest, CommandsMoveTheCurrentItemAndReportItsNameAfterTheAction) {
    // action=show makes every report "show*" followed by a name.
    TListImg* strip = Strip("action=show\n");
    ASSERT_NE(strip, nullptr);
    struct {
        QString Command;
        QString Current; // after the command
    } steps[] = {
        {"next", "b.jpg"},                            // from nothing selected at index 0
        {"next", "c.jpg"},         {"next", "c.jpg"}, // the last item stays and is reported again
        {Abs("a.jpg"), "a.jpg"},                      // a clicked thumbnail
        {"prev", "a.jpg"},                            // the first stays
        {Abs("zzz.jpg"), "a.jpg"}, // an unknown target moves nothing, is still reported
    };
    QStringList expected;
    for (const auto& s : steps) {
        RHelpAction action;
        action.Command = s.Command;
        strip->DoAction(action);
        EXPECT_EQ(strip->CurrentName(), Abs(s.Current)) << s.Command.toStdString();
        EXPECT_TRUE(strip->View()->isEnabled());
        // An unknown target is reported as it was given; every other step reports the item current
        // after it.
        expected << "show*" + (s.Command == Abs("zzz.jpg") ? s.Command : Abs(s.Current));
    }
    EXPECT_EQ(reports, expected);
    EXPECT_TRUE(hostCommands.isEmpty());
}

TEST_F(ListImgTest, TheLinkedButtonsMoveTheStripInsteadOfSendingTheirAction) {
    // The lost strip names ghost, which no section defines, as its next button.
    TListImg* strip = Strip("next_button=next\nprev_button=prev\n"
                            "[lost]\ntype=list_img\nnext_button=ghost\n",
                            "[next]\ntype=button\naction=host_next\n"
                            "[prev]\ntype=button\naction=host_prev\n"
                            "[other]\ntype=button\naction=host_other\n");
    ASSERT_NE(strip, nullptr);
    // A name that is no button reports the miss and links nothing.
    EXPECT_EQ(dialogs.Texts(),
              QStringList{"struct_main.txt\r\nGetComponent. Не найден контрол: ghost"});
    // The miss is shown once as a dialog and leaves the button link null.
    EXPECT_EQ(qobject_cast<TListImg*>(Widget("lost"))->NextButton(), nullptr);

    // Clicks on linked buttons move the strip and report plain names, since this strip has no
    // action key; the host never sees host_next or host_prev.
    Button("next")->click();
    Button("next")->click();
    Button("prev")->click();
    EXPECT_EQ(strip->CurrentName(), Abs("b.jpg"));
    EXPECT_EQ(reports, (QStringList{Abs("b.jpg"), Abs("c.jpg"), Abs("b.jpg")}));
    // A button the strip did not link still sends its own action to the host.
    Button("other")->click();
    EXPECT_EQ(hostCommands, QStringList{"host_other"});
}

// Each step must change the document exactly once, and not at all when nothing moves. Afterwards
// the view must match a fresh viewer given the strip's lines joined by newlines.
TEST_F(ListImgTest, EachStepChangesThePageOnceIntoWhatItsLinesRead) {
    TListImg* strip = Strip("next_gif=nx.gif*nx_off.gif\nprev_gif=pv.gif*pv_off.gif\n"
                            "next_button=next\nprev_button=prev\n",
                            "[next]\ntype=button\n[prev]\ntype=button\n");
    ASSERT_NE(strip, nullptr);
    int changes = 0;
    QObject::connect(strip->View()->document(), &QTextDocument::contentsChanged,
                     [&changes] { ++changes; });
    const std::function<void()> steps[] = {
        [&] { QTest::keyClick(strip->View(), Qt::Key_Right); },
        [&] {
            RHelpAction next;
            next.Command = "next";
            strip->DoAction(next);
        },
        [&] { QTest::keyClick(strip->View(), Qt::Key_Left); },
        [&] { Button("prev")->click(); },
        [&] {
            RHelpAction clicked;
            clicked.Command = Abs("c.jpg");
            strip->DoAction(clicked);
        },
        [&] {
            RHelpAction next; // on the last item: nothing moves
            next.Command = "next";
            strip->DoAction(next);
        },
    };
    const struct {
        const char* Current;
        int Changes;
    } after[] = {{"b.jpg", 1}, {"c.jpg", 1}, {"b.jpg", 1},
                 {"a.jpg", 1}, {"c.jpg", 1}, {"c.jpg", 0}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        changes = 0;
        steps[i]();
        EXPECT_EQ(strip->CurrentName(), Abs(after[i].Current));
        EXPECT_EQ(changes, after[i].Changes);
        TSkHtml fresh;
        fresh.LoadFromString(strip->HtmlLines().join(u'\n'), TValueOrigin::Own);
        EXPECT_EQ(Dump(strip->View()->document()), Dump(fresh.document()));
    }
    // Six reports for six steps: the step that moves nothing is reported too.
    EXPECT_EQ(reports.size(), 6);

    // A page the viewer was given meanwhile is replaced by the strip's own.
    strip->View()->LoadFromString("<p>другая страница</p>", TValueOrigin::Own);
    QTest::keyClick(strip->View(), Qt::Key_Left);
    EXPECT_EQ(strip->CurrentName(), Abs("b.jpg"));
    TSkHtml fresh;
    fresh.LoadFromString(strip->HtmlLines().join(u'\n'), TValueOrigin::Own);
    EXPECT_EQ(Dump(strip->View()->document()), Dump(fresh.document()));
}

TEST_F(ListImgTest, ALongListKeepsItsFirstThousandAndStepsInBoundedTime) {
    // 20,000 lines, far past the strip's limit.
    QByteArray list;
    for (int i = 0; i < 20000; ++i)
        list += "t" + QByteArray::number(i) + ".png=p" + QByteArray::number(i) + ".jpg;" + "\r\n";
    fx.WriteFile("long.txt", list);
    QElapsedTimer clock;
    clock.start();
    Build(kForm + "[strip]\ntype=list_img\nload=long.txt\n");
    auto* strip = qobject_cast<TListImg*>(Widget("strip"));
    ASSERT_NE(strip, nullptr);
    // Only the first MaxItems are kept; the last one kept is p999.jpg, i.e. items 0 to 999.
    ASSERT_EQ(strip->Items().size(), TListImg::MaxItems);
    EXPECT_EQ(strip->Items().last().Name, Abs("p999.jpg"));
    // From nothing selected the first Right goes to index 1, so five Rights end at index 5.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(strip->View(), Qt::Key_Right);
    EXPECT_EQ(strip->CurrentIndex(), 5);
    // Loose: sanitizer builds are many times slower than the programs.
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST_F(ListImgTest, TheKeysSetTheViewAndTheStrip) {
    // The expected red shows that $0000FF is read with its last two digits as red. scroll=1 allows
    // horizontal scrolling only.
    TListImg* strip = Strip("scroll=1\ncolor=$0000FF\n");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->Scroll());
    EXPECT_TRUE(strip->View()->HorzAllowed());
    EXPECT_FALSE(strip->View()->VertAllowed());
    EXPECT_EQ(strip->View()->DefBackground(), QColor(Qt::red));
    // The strip's viewer neither zooms pictures nor lets text be selected.
    EXPECT_FALSE(strip->View()->PictureZoom);
    EXPECT_TRUE(strip->View()->NoSelect());
    strip->SetScroll(false);
    EXPECT_FALSE(strip->View()->HorzAllowed());
}

// --- on screen ---------------------------------------------------------------------------

// The third thumbnail's hint: wider than a tip Qt would wrap, and like markup.
const QString kLongHint = QStringLiteral("<img src=\"x.png\">Третья картинка с подписью длиннее");

// Screen tests need a shown, active window, so grabs render and tooltips and cursors apply.
class ListImgScreenTest : public ListImgTest {
protected:
    // Three thumbnails from the archive, green, blue and yellow, in a strip
    // on a shown form; the second is current.
    TListImg* Shown() {
        EXPECT_TRUE(fx.Open({
            TextEntry("pics\\list.txt", "pics\\ta.png=a.jpg;Первая\r\npics\\tb.png=b.jpg;B\r\n"
                                        "pics\\tc.png=c.jpg;" +
                                            kLongHint + "\r\n"),
            {"pics\\ta.png", PictureBytes(QSize(40, 40), Qt::green, "PNG"), 0},
            {"pics\\tb.png", PictureBytes(QSize(40, 40), Qt::blue, "PNG"), 1},
            {"pics\\tc.png", PictureBytes(QSize(40, 40), Qt::yellow, "PNG"), 0},
            {"pics\\nx.png", PictureBytes(QSize(20, 40), Qt::cyan, "PNG"), 0},
            {"pics\\nx_off.png", PictureBytes(QSize(20, 40), Qt::gray, "PNG"), 0},
        }));
        // Only a next arrow, 20x40 pictures, cyan while usable and gray at the end.
        Build(kForm + "[strip]\ntype=list_img\nleft=0\ntop=0\nwidth=400\nheight=80\n"
                      "next_gif=pics\\nx.png*pics\\nx_off.png\nload=pics\\list.txt\n");
        auto* strip = qobject_cast<TListImg*>(Widget("strip"));
        if (!strip) return nullptr;
        strip->OnCommand = [this](RHelpAction& a) { reports << a.Command; };
        // The form is a little larger than the strip and is made active, so tips and focus behave
        // as on screen.
        form->resize(420, 100);
        form->show();
        QApplication::setActiveWindow(form.get());
        // Blue, the second item, is current when each test starts.
        strip->SelectIndex(1);
        return strip;
    }
};

TEST_F(ListImgScreenTest, TheCurrentThumbnailAloneIsFramedInRed) {
    TListImg* strip = Shown();
    ASSERT_NE(strip, nullptr);
    const QImage shot = strip->grab().toImage();
    const QRect green = BoxOf(shot, Qt::green);
    const QRect blue = BoxOf(shot, Qt::blue);
    const QRect yellow = BoxOf(shot, Qt::yellow);
    // Blue at its full 40x40 means nothing was drawn over the current picture.
    ASSERT_EQ(blue.size(), QSize(40, 40));
    ASSERT_FALSE(green.isEmpty());
    ASSERT_FALSE(yellow.isEmpty());
    const QRect red = BoxOf(shot, Qt::red);
    ASSERT_FALSE(red.isEmpty());
    // The frame runs round the blue picture, clear of its neighbours.
    EXPECT_TRUE(red.contains(blue))
        << red.x() << "," << red.y() << " " << red.width() << "x" << red.height();
    // The red box must lie strictly between green and yellow, so only the current item is framed.
    EXPECT_GT(red.left(), green.right());
    EXPECT_LT(red.right(), yellow.left());
}

TEST_F(ListImgScreenTest, OverAThumbnailTheZoomCursorAndItsHintShow) {
    TListImg* strip = Shown();
    ASSERT_NE(strip, nullptr);
    QWidget* viewport = strip->View()->viewport();
    const QRect green = BoxOf(viewport->grab().toImage(), Qt::green);
    ASSERT_FALSE(green.isEmpty());
    const Qt::CursorShape before = viewport->cursor().shape();

    // The hint of a.jpg shows as the tip, and the cursor becomes the engine's zoom bitmap.
    MoveMouse(viewport, green.center());
    EXPECT_EQ(ShownTipText(strip->View()->toolTip()), "Первая");
    EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(viewport->cursor().pixmap().toImage(), EngineCursor(141).pixmap().toImage());

    // A long hint shows on one line, as written.
    const QRect yellow = BoxOf(viewport->grab().toImage(), Qt::yellow);
    ASSERT_FALSE(yellow.isEmpty());
    MoveMouse(viewport, yellow.center());
    QToolTip::hideText();
    const QPoint at = viewport->mapTo(strip->View(), yellow.center());
    // Sending the help event directly shows the tip at once instead of after Qt's hover delay.
    QHelpEvent help(QEvent::ToolTip, at, strip->View()->mapToGlobal(at));
    QApplication::sendEvent(strip->View(), &help);
    EXPECT_TRUE(TipShowsOneLine(kLongHint));
    QToolTip::hideText();

    // A spot past the arrow and thumbnails: no tip, and the cursor is back to what it was.
    MoveMouse(viewport, QPoint(390, 70));
    EXPECT_EQ(strip->View()->toolTip(), QString());
    EXPECT_EQ(viewport->cursor().shape(), before);
}

TEST_F(ListImgScreenTest, AClickedThumbnailBecomesCurrentAndTheArrowKeysMoveOn) {
    TListImg* strip = Shown();
    ASSERT_NE(strip, nullptr);
    QWidget* viewport = strip->View()->viewport();
    const QRect green = BoxOf(viewport->grab().toImage(), Qt::green);
    ASSERT_FALSE(green.isEmpty());
    // Clicking green follows its link, which makes a.jpg current and reports it.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, green.center());
    EXPECT_EQ(strip->CurrentName(), Abs("a.jpg"));

    strip->View()->setFocus();
    QTest::keyClick(strip->View(), Qt::Key_Right);
    EXPECT_EQ(strip->CurrentName(), Abs("b.jpg"));
    EXPECT_TRUE(strip->View()->hasFocus());
    QTest::keyClick(strip->View(), Qt::Key_Left);
    // The second Left stays on a.jpg but is still reported.
    QTest::keyClick(strip->View(), Qt::Key_Left); // the first stays
    EXPECT_EQ(strip->CurrentName(), Abs("a.jpg"));
    EXPECT_TRUE(strip->View()->hasFocus());

    // The arrow's link goes through the page as "next"; at the end of the
    // list its place holds the picture without a link.
    const QRect arrow = BoxOf(viewport->grab().toImage(), Qt::cyan);
    ASSERT_EQ(arrow.size(), QSize(20, 40));
    // Two clicks on the arrow go from a to b and then to c.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, arrow.center());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, arrow.center());
    EXPECT_EQ(strip->CurrentName(), Abs("c.jpg"));
    const QImage atEnd = viewport->grab().toImage();
    EXPECT_TRUE(BoxOf(atEnd, Qt::cyan).isEmpty());
    EXPECT_EQ(BoxOf(atEnd, Qt::gray), arrow);
    // Now the gray picture has no link, so this click adds no report. The six reports are the
    // click, Right, both Lefts and the two arrow moves.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, arrow.center());
    EXPECT_EQ(reports, (QStringList{Abs("a.jpg"), Abs("b.jpg"), Abs("a.jpg"), Abs("a.jpg"),
                                    Abs("b.jpg"), Abs("c.jpg")}));
}
