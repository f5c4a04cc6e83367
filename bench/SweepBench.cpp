// The sweep: for every construct a document can repeat, an input at its
// format's size limit, shown through the control the programs show it with,
// each in a process of its own. A child is timed from the load until its
// window has painted and then answered (a key press and a posted event
// handled), with its processor time over the same span and its peak
// resident memory; it ends itself past 512 MB resident, and the sweep ends
// it past the time cap. The bound: shown and answering within 2 s (of
// processor time, the window's and its page trials', so that a busy machine
// does not make a shape look slow; the wall time is printed beside it) and under 512 MB, or refused
// within that time (the load threw, or said so in a message box). A load that shows more than 3
// message boxes is over whatever its time: each would hold the user.
//
// Run by hand: sweep_bench [-j N] [--cap SECONDS] [--list] [NAME-PART...]
// Only the shapes whose names contain one of the parts run. Offscreen
// unless DISPLAY is set.

#include "bench/BenchSupport.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skGif.h"
#include "controls/skImage.h"
#include "controls/skListBox.h"
#include "controls/skListView.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "documents/chart/skDiagram.h"
#include "documents/flash/skFlash.h"
#include "documents/grid/skHtmlGrid.h"
#include "documents/html/HtmlTrial.h"
#include "documents/html/skHTML.h"
#include "documents/html/uHTMLEx.h"
#include "documents/picture/skListImg.h"
#include "documents/picture/uViewPic.h"
#include "engine/skForm.h"
#include "platform/Application.h"
#include "platform/PictureCheck.h"
#include "platform/Win1251.h"
#include "platform/testing/SeamDoubles.h"
#include "tests/support/JpegScans.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace {

// Every page built through PageOf stays within these 2 MiB. Fill stops before a unit would push
// head, units and tail past it. The selector shapes fill their rules to half of it, and the td and
// tr rewrite cuts its page back to it.
constexpr qsizetype PageLimit = 2 * 1024 * 1024;
// Picture inputs are filled to this 64 MiB. AddPictureShapes keeps 4096 bytes of it as room for
// the small picture around the repeated part.
constexpr qsizetype PictureLimit = 64 * 1024 * 1024;
// Chart files are filled to 2 MiB through FileShape.
constexpr qsizetype ChartLimit = 2 * 1024 * 1024;
// List box, records, tree, table and strip files are filled to 1 MiB.
constexpr qsizetype ListLimit = 1024 * 1024;
// Movies work with room = MovieLimit - 4096, so the header, the closing tags and the end tag fit
// beside the repeated part.
constexpr qsizetype MovieLimit = 64 * 1024 * 1024;
// The cap is checked twice. In the child, WatchMemory compares resident size against it every 2 ms
// and exits past it. In the parent, Verdict compares the reported peak against it.
constexpr long MemoryCapMb = 512;
// Verdict compares this against the child's processor time, not its wall time.
constexpr double BoundMs = 2000;

// How a shape reaches the screen.
enum class TView {
    Page,     // TSkHtml, the page control, from page.htm on disk
    PageEx,   // THtmlEx, the bare view, from page.htm on disk
    PagePic,  // the picture in a page: <img src="NAME">
    Image,    // the picture control, fitted to its parent
    Window,   // the enlarged-picture window
    Gif,      // the GIF control
    Movie,    // the Flash control, playing from its first frame
    ListBox,  // list box file
    ListView, // records table file
    Tree,     // tree file
    TreeEx,   // check-box tree file
    Chart,    // chart file
    Table,    // table file of the table page control
    Strip,    // thumbnail strip list
};

// The names run in both directions. The parent passes a view's name as the child's argument and
// prints it in each row. The child finds the view by comparing its argument with each name in
// turn. A view with no entry here would make at() throw in the parent.
const std::map<TView, const char*> ViewNames = {
    {TView::Page, "page"},     {TView::PageEx, "page-ex"},   {TView::PagePic, "in-page"},
    {TView::Image, "control"}, {TView::Window, "window"},    {TView::Gif, "gif-control"},
    {TView::Movie, "flash"},   {TView::ListBox, "list-box"}, {TView::ListView, "records"},
    {TView::Tree, "tree"},     {TView::TreeEx, "tree-ex"},   {TView::Chart, "chart"},
    {TView::Table, "table"},   {TView::Strip, "strip"},
};

// One input. Name is matched against the command-line parts and names the folder in/Name. What is
// the description printed in each row. The writer runs once, and each view gets its own child
// process over the same file.
struct TShape {
    QString Name;
    QString What;
    // Each entry gives one run. A page shape with both page views is loaded twice, once by TSkHtml
    // and once by the bare THtmlEx.
    std::vector<TView> Views;
    // Writes the input into the folder and returns its file name there.
    std::function<QString(const QString& folder)> Write;
};

// Any failure to open, or a write shorter than the array, exits with code 2. In the sweep that
// ends the whole run. In a child, during the PagePic setup, it leaves no result line, and the
// parent reports "over (failed)".
void WriteBytes(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) std::exit(2);
}

// head, then unit(0), unit(1), ... while the whole stays within limit, then tail.
QByteArray Fill(const QByteArray& head, const std::function<QByteArray(int)>& unit,
                const QByteArray& tail, qsizetype limit) {
    // Room for the whole limit is reserved at the start, so the many small appends below do not
    // reallocate.
    QByteArray out = head;
    out.reserve(limit);
    for (int i = 0;; ++i) {
        const QByteArray next = unit(i);
        // An empty unit ends the filling early; counted shapes use this, for example i < 40000.
        // Otherwise the first unit that would overflow ends it. With limit 100, head 10, tail 10
        // and units of 30, two units make 70; a third would make 110, so the result is 80 bytes.
        if (next.isEmpty() || out.size() + next.size() + tail.size() > limit) break;
        out += next;
    }
    // The tail is added after the loop and is always present. The result stays within limit only
    // when head and tail alone fit.
    return out + tail;
}

// This is shorthand for the many decimal numbers the units are built from.
QByteArray Num(qint64 i) {
    return QByteArray::number(i);
}

// --- pages ---------------------------------------------------------------------------------

QByteArray PageOf(const QByteArray& head, const std::function<QByteArray(int)>& unit,
                  const QByteArray& tail = {}) {
    // The head goes inside <head> after a fixed title. The tail goes before the closing tags and
    // is counted against PageLimit, as is this fixed wrapper of about 60 bytes.
    return Fill("<html><head><title>sweep</title>" + head + "</head><body>", unit,
                tail + "</body></html>", PageLimit);
}

// A small picture beside the page, for the elements and attributes that name one.
void SmallPicture(const QString& folder) {
    // s.png is written beside every page shape, whether its page names it or not. Units refer to
    // it as src=s.png and background=s.png.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    image.save(folder + "/s.png");
}

// The page bytes are built once, when the shape list is made, and moved into the writer. Every
// view therefore writes the same bytes. Without views given, only the page control loads the page.
TShape PageShape(const QString& name, const QString& what, QByteArray page,
                 std::vector<TView> views = {TView::Page}) {
    return {name, what, std::move(views), [page = std::move(page)](const QString& folder) {
                SmallPicture(folder);
                WriteBytes(folder + "/page.htm", page);
                return QStringLiteral("page.htm");
            }};
}

// The elements of Qt's HTML reader (its elements table), and whether one
// takes content.
const std::vector<std::pair<const char*, bool>>& Elements() {
    // The flag decides the shapes made in AddPageShapes. Elements that take content get a closed
    // "el-" unit and an unclosed "nest-" unit; the others get only the bare "el-" tag.
    static const std::vector<std::pair<const char*, bool>> elements = {
        {"a", true},          {"address", true}, {"b", true},      {"big", true},
        {"blockquote", true}, {"body", true},    {"br", false},    {"caption", true},
        {"center", true},     {"cite", true},    {"code", true},   {"dd", true},
        {"del", true},        {"dfn", true},     {"div", true},    {"dl", true},
        {"dt", true},         {"em", true},      {"font", true},   {"h1", true},
        {"h2", true},         {"h3", true},      {"h4", true},     {"h5", true},
        {"h6", true},         {"head", true},    {"hr", false},    {"html", true},
        {"i", true},          {"img", false},    {"ins", true},    {"kbd", true},
        {"li", true},         {"link", false},   {"meta", false},  {"nobr", true},
        {"ol", true},         {"p", true},       {"pre", true},    {"qt", true},
        {"s", true},          {"samp", true},    {"script", true}, {"small", true},
        {"span", true},       {"strong", true},  {"style", true},  {"sub", true},
        {"sup", true},        {"table", true},   {"tbody", true},  {"td", true},
        {"tfoot", true},      {"th", true},      {"thead", true},  {"title", true},
        {"tr", true},         {"tt", true},      {"u", true},      {"ul", true},
        {"var", true},
    };
    return elements;
}

// The attributes Qt's HTML reader reads, on an element that takes each,
// with many distinct values.
struct TAttribute {
    // The unit built around the attribute depends on this tag: td and tr go in a table, and img,
    // hr, meta and link are left unclosed.
    const char* Element;
    const char* Name;
    // This maps the unit's index to the attribute's text. When Value(0) equals Value(1), the
    // shape's description says "one" value instead of "distinct".
    std::function<QByteArray(int)> Value;
};

// 0x100000 plus a remainder below 0xEFFFFF always has six hex digits, in lower case from
// QByteArray::number. For example, i = 0 gives "#100000" and i = 1 gives "#101eef", since 7919 is
// 0x1EEF.
QByteArray Colour(int i) {
    return "#" + QByteArray::number(0x100000 + (i * 7919) % 0xEFFFFF, 16);
}

// font size appears twice, once as 1..7 and once as "+N". The second gets a "+" on its shape name
// so that the two names differ.
const std::vector<TAttribute>& Attributes() {
    static const std::vector<TAttribute> attributes = {
        {"font", "face", [](int i) { return "q" + Num(i); }},
        {"font", "size", [](int i) { return Num(i % 7 + 1); }},
        {"font", "size", [](int i) { return "+" + Num(i % 2000); }},
        {"font", "color", Colour},
        {"a", "href", [](int i) { return "u" + Num(i) + ".htm#a" + Num(i); }},
        {"a", "name", [](int i) { return "n" + Num(i); }},
        {"img", "src", [](int i) { return "m" + Num(i) + ".png"; }},
        {"img", "width", [](int i) { return Num(i % 3000 + 1); }},
        {"img", "height", [](int i) { return Num(i % 3000 + 1); }},
        {"img", "alt", [](int i) { return "alt" + Num(i); }},
        {"p", "align", [](int i) { return QByteArray(i % 2 ? "justify" : "right"); }},
        {"p", "dir", [](int i) { return QByteArray(i % 2 ? "rtl" : "ltr"); }},
        {"span", "class", [](int i) { return "c" + Num(i); }},
        {"span", "id", [](int i) { return "i" + Num(i); }},
        {"span", "title", [](int i) { return "t" + Num(i); }},
        {"span", "style", [](int i) { return "color:" + Colour(i); }},
        {"td", "bgcolor", Colour},
        {"td", "background", [](int i) { return "b" + Num(i) + ".png"; }},
        {"td", "width", [](int i) { return Num(i % 5000 + 1); }},
        {"td", "valign", [](int i) { return QByteArray(i % 2 ? "bottom" : "middle"); }},
        {"td", "nowrap", [](int) { return QByteArray("nowrap"); }},
        {"td", "colspan", [](int i) { return Num(i % 100 + 1); }},
        {"td", "rowspan", [](int i) { return Num(i % 100 + 1); }},
        {"table", "border", [](int i) { return Num(i % 50); }},
        {"table", "cellspacing", [](int i) { return Num(i % 50); }},
        {"table", "cellpadding", [](int i) { return Num(i % 50); }},
        {"table", "width", [](int i) { return Num(i % 5000 + 1); }},
        {"table", "height", [](int i) { return Num(i % 5000 + 1); }},
        {"table", "bgcolor", Colour},
        {"tr", "bgcolor", Colour},
        {"ol", "type", [](int i) { return QByteArray(1, "1aAiI"[i % 5]); }},
        {"ol", "start", [](int i) { return Num(2000000000 - i); }},
        {"li", "value", [](int i) { return Num(i); }},
        {"hr", "width", [](int i) { return Num(i % 5000 + 1); }},
        {"meta", "content", [](int i) { return "text/html; charset=c" + Num(i); }},
        {"link", "href", [](int i) { return "s" + Num(i) + ".css"; }},
        {"body", "bgcolor", Colour},
        {"body", "background", [](int i) { return "b" + Num(i) + ".png"; }},
        {"div", "align", [](int i) { return QByteArray(i % 2 ? "center" : "left"); }},
    };
    return attributes;
}

// The style properties of Qt's CSS reader (its property table), each with a
// value of index i.
const std::vector<std::pair<const char*, std::function<QByteArray(int)>>>& Properties() {
    // These helpers are copied into the table below only on the first call, when the static is
    // built. px gives 1px to 400px, and border gives a width of 1 to 20 px with a colour.
    const auto px = [](int i) { return Num(i % 400 + 1) + "px"; };
    const auto colour = [](int i) { return Colour(i); };
    const auto border = [](int i) { return Num(i % 20 + 1) + "px solid " + Colour(i); };
    // font-size and line-height each appear twice with other units. Their shape names get "-pt" or
    // "-pct" from the unit of value 0.
    static const std::vector<std::pair<const char*, std::function<QByteArray(int)>>> properties = {
        {"-qt-background-role", [](int) { return QByteArray("base"); }},
        {"-qt-block-indent", [](int i) { return Num(i % 1000); }},
        {"-qt-list-indent", [](int i) { return Num(i % 1000); }},
        {"-qt-list-number-prefix", [](int i) { return "'" + Num(i) + "'"; }},
        {"-qt-list-number-suffix", [](int i) { return "'" + Num(i) + "'"; }},
        {"-qt-paragraph-type", [](int) { return QByteArray("empty"); }},
        {"-qt-style-features", [](int) { return QByteArray("background-color"); }},
        {"-qt-table-type", [](int) { return QByteArray("frame"); }},
        {"-qt-user-state", [](int i) { return Num(i); }},
        {"alternate-background-color", colour},
        {"background", colour},
        {"background-attachment", [](int) { return QByteArray("fixed"); }},
        {"background-clip", [](int) { return QByteArray("content"); }},
        {"background-color", colour},
        {"background-image", [](int i) { return "url(b" + Num(i) + ".png)"; }},
        {"background-origin", [](int) { return QByteArray("padding"); }},
        {"background-position", [](int) { return QByteArray("center"); }},
        {"background-repeat", [](int) { return QByteArray("repeat-y"); }},
        {"border", border},
        {"border-bottom", border},
        {"border-bottom-color", colour},
        {"border-bottom-left-radius", px},
        {"border-bottom-right-radius", px},
        {"border-bottom-style", [](int) { return QByteArray("dotted"); }},
        {"border-bottom-width", px},
        {"border-collapse", [](int) { return QByteArray("collapse"); }},
        {"border-color", colour},
        {"border-image", [](int i) { return "url(b" + Num(i) + ".png) 1 1 1 1 stretch"; }},
        {"border-left", border},
        {"border-radius", px},
        {"border-right", border},
        {"border-style", [](int) { return QByteArray("double"); }},
        {"border-top", border},
        {"border-width", px},
        {"bottom", px},
        {"color", colour},
        {"float", [](int i) { return QByteArray(i % 2 ? "left" : "right"); }},
        {"font", [](int i) { return "bold " + Num(i % 90 + 8) + "px q" + Num(i); }},
        {"font-family", [](int i) { return "q" + Num(i); }},
        {"font-kerning", [](int) { return QByteArray("none"); }},
        {"font-size", [](int i) { return Num(i % 2000 + 1) + "px"; }},
        {"font-size", [](int i) { return Num(i % 1000 + 1) + "pt"; }},
        {"font-style", [](int) { return QByteArray("italic"); }},
        {"font-variant", [](int) { return QByteArray("small-caps"); }},
        {"font-weight", [](int i) { return Num(i % 9 * 100 + 100); }},
        {"height", px},
        {"image", [](int i) { return "url(m" + Num(i) + ".png)"; }},
        {"image-position", [](int) { return QByteArray("right"); }},
        {"left", px},
        {"letter-spacing", px},
        {"line-height", [](int i) { return Num(i % 5000 + 1) + "px"; }},
        {"line-height", [](int i) { return Num(i % 5000 + 1) + "%"; }},
        {"list-style", [](int) { return QByteArray("upper-roman"); }},
        {"list-style-type", [](int i) { return QByteArray(i % 2 ? "lower-alpha" : "square"); }},
        {"margin", px},
        {"margin-bottom", px},
        {"margin-left", [](int i) { return Num(i % 30000) + "px"; }},
        {"margin-right", px},
        {"margin-top", [](int i) { return Num(i % 30000) + "px"; }},
        {"max-height", px},
        {"max-width", px},
        {"min-height", px},
        {"min-width", px},
        {"outline", border},
        {"padding", [](int i) { return Num(i % 30000) + "px"; }},
        {"page-break-after", [](int) { return QByteArray("always"); }},
        {"page-break-before", [](int) { return QByteArray("always"); }},
        {"position", [](int) { return QByteArray("absolute"); }},
        {"right", px},
        {"selection-background-color", colour},
        {"selection-color", colour},
        {"spacing", px},
        {"text-align", [](int i) { return QByteArray(i % 2 ? "justify" : "center"); }},
        {"text-decoration", [](int) { return QByteArray("underline overline line-through"); }},
        {"text-indent", [](int i) { return Num(i % 30000) + "px"; }},
        {"text-transform", [](int) { return QByteArray("uppercase"); }},
        {"text-underline-style", [](int) { return QByteArray("wave"); }},
        {"top", px},
        {"vertical-align", [](int i) { return QByteArray(i % 2 ? "super" : "middle"); }},
        {"white-space", [](int i) { return QByteArray(i % 2 ? "pre" : "nowrap"); }},
        {"width", [](int i) { return Num(i % 30000 + 1) + "px"; }},
        {"word-spacing", px},
    };
    return properties;
}

// Letters of a script as the page carries them: Windows-1251 text or
// character references.
struct TScript {
    const char* Name;
    // These are raw bytes as the page carries them. The Cyrillic letter is encoded to
    // Windows-1251, and the rest are character references, so those pages stay ASCII.
    QByteArray Letter;    // one letter
    QByteArray Separator; // between words of the line shape
};

// Each script gives three shapes: one unbroken word in a paragraph, words of seven letters with
// the separator between them, and one <pre> line.
const std::vector<TScript>& Scripts() {
    static const std::vector<TScript> scripts = {
        {"latin", "a", " "},
        {"cyrillic", Win1251::Encode(QStringLiteral("ж")), " "},
        {"arabic", "&#1576;", " "},
        {"hebrew", "&#1488;", " "},
        {"devanagari", "&#2325;&#2367;", " "},
        {"thai", "&#3585;", " "},
        {"cjk", "&#19968;", " "},
        {"combining", "a&#769;&#776;", " "},
        {"emoji-zwj", "&#128104;&#8205;&#128105;&#8205;&#128103;", " "},
        {"soft-hyphen", "ab&shy;", " "},
        {"nbsp", "a&nbsp;", " "},
        {"bidi", "a&#1576;&#8207;", " "},
    };
    return scripts;
}

void AddPageShapes(std::vector<TShape>& shapes) {
    // The issue's shapes, in both views.
    const std::vector<TView> both{TView::Page, TView::PageEx};
    // Here the count ends the page, not the limit. 40,000 units of about 22 to 26 bytes make
    // roughly 1 MB of the 2 MiB.
    shapes.push_back(PageShape("issue-font-faces", "40,000 <font face=qN>",
                               PageOf({},
                                      [](int i) {
                                          return i < 40000 ? "<font face=q" + Num(i) + ">x</font>"
                                                           : QByteArray();
                                      }),
                               both));
    shapes.push_back(PageShape("issue-family-style", "40,000 style=\"font-family:qN\"",
                               PageOf({},
                                      [](int i) {
                                          return i < 40000 ? "<span style=\"font-family:q" +
                                                                 Num(i) + "\">x</span>"
                                                           : QByteArray();
                                      }),
                               both));
    // This is built directly, not through PageOf, so it has no title, no head and no size limit.
    // The paragraph is never closed.
    shapes.push_back(PageShape("issue-long-word", "a word of 1,000,000 letters",
                               "<html><body><p>" + QByteArray(1000000, 'a') + "</body></html>",
                               both));
    // This is built directly: 1,000 one-cell rows of 31 bytes each, about 31 KB in all.
    shapes.push_back(PageShape("issue-colspan", "1,000 rows of colspan=20000",
                               "<html><body><table>" +
                                   QByteArray("<tr><td colspan=20000>x</td></tr>").repeated(1000) +
                                   "</table></body></html>",
                               both));

    // img gets a source naming the small picture, and link gets a stylesheet relation, so each
    // element is read with the attribute it usually carries.
    for (const auto& [element, content] : Elements()) {
        const QByteArray e(element);
        const QByteArray open = "<" + e + (e == "img" ? " src=s.png" : "") +
                                (e == "link" ? " rel=stylesheet href=s.css" : "") + ">";
        // Content elements are closed around a letter. Empty ones repeat as the bare tag.
        const QByteArray unit = content ? open + "x</" + e + ">" : open;
        shapes.push_back(
            PageShape("el-" + e, "<" + e + "> repeated", PageOf({}, [unit](int) { return unit; })));
        // Each unit opens another element without closing it, so nesting depth grows with the
        // page. With "<b>x" at 4 bytes, about half a million levels fit in 2 MiB.
        if (content)
            shapes.push_back(PageShape("nest-" + e, "<" + e + "> open, nested",
                                       PageOf({}, [open](int) { return open + "x"; })));
    }
    // Each attribute gives one page shape, shown only in the page control.
    for (const TAttribute& a : Attributes()) {
        const QByteArray e(a.Element), n(a.Name);
        // td and tr units need an enclosing table. The tail "</table>" closes it, and the rewrite
        // below opens it after <body>.
        const bool table = e == "td" || e == "tr";
        // This is true when the first two values differ. For td nowrap both are "nowrap", so the
        // description reads "one values".
        const bool value0 = a.Value(0) != a.Value(1);
        // The name is "attr-" element "-" attribute. For example, the "+N" font sizes become
        // "attr-font-size+".
        const QByteArray name =
            "attr-" + e + "-" + n + (n == "size" && a.Value(0)[0] == '+' ? "+" : "");
        // The unit lambda below captures with [=], so it keeps its own copy of this function along
        // with e and n.
        const auto value = a.Value;
        shapes.push_back(PageShape(
            name, QString("<%1 %2=...> with %3 values").arg(e, n, value0 ? "distinct" : "one"),
            PageOf(
                {},
                [=](int i) -> QByteArray {
                    // The value is quoted, so values with spaces and semicolons, such as meta
                    // content, stay one attribute.
                    const QByteArray tag = "<" + e + " " + n + "=\"" + value(i) + "\"";
                    // A new row opens before cells 0, 20, 40 and so on, which makes rows of 20
                    // cells.
                    if (e == "td") return (i % 20 == 0 ? "<tr>" : "") + tag + ">x</td>";
                    // Each unit is a whole one-cell row carrying the attribute.
                    if (e == "tr") return tag + "><td>x</td></tr>";
                    // Empty elements are left unclosed. An img whose attribute is not src still
                    // gets src=s.png so it has a picture, and link gets rel=stylesheet.
                    if (e == "img" || e == "hr" || e == "meta" || e == "link")
                        return tag + (e == "img" && n != "src" ? " src=s.png" : "") +
                               (e == "link" ? " rel=stylesheet" : "") + ">";
                    // Each unit is a complete one-cell table, so a table attribute repeats once
                    // per table.
                    if (e == "table") return tag + "><tr><td>x</td></tr></table>";
                    // Each unit is another body element nested in the page's body, closed after
                    // its letter.
                    if (e == "body") return tag + ">x</body>";
                    return tag + ">x</" + e + ">";
                },
                table ? "</table>" : ""),
            {TView::Page}));
    }
    // Cells need their table: the td and tr shapes put one around them.
    for (TShape& shape : shapes)
        if (shape.Name.startsWith("attr-td-") || shape.Name.startsWith("attr-tr-")) {
            // The shape's own writer runs first. Its page is then read back, and "<table>" is
            // inserted after "<body>". The wrap runs only when the sweep writes the inputs.
            auto write = shape.Write;
            shape.Write = [write](const QString& folder) {
                const QString name = write(folder);
                QFile file(folder + "/" + name);
                file.open(QIODevice::ReadWrite);
                QByteArray page = file.readAll();
                // Every "<body>" is replaced. In these shapes only the page's own body tag
                // matches, since td and tr units hold no body tag.
                page.replace("<body>", "<body><table>");
                file.resize(0);
                // Inserting "<table>" adds 7 bytes. left() keeps the first PageLimit bytes, so the
                // file stays within the limit, at the cost of up to 7 bytes at its end.
                file.write(page.left(PageLimit));
                return name;
            };
        }
    // Each property gives two shapes: an inline style on every paragraph, and a sheet of class
    // rules that paragraphs refer to.
    for (const auto& [property, value] : Properties()) {
        const QByteArray p(property);
        const auto v = value;
        // The inline form has distinct values per paragraph, named like css-color. The font-size
        // and line-height doubles get "-pt" and "-pct" from their value 0.
        shapes.push_back(PageShape(
            "css-" + p + (p == "font-size" && v(0).endsWith("pt") ? "-pt" : "") +
                (p == "line-height" && v(0).endsWith("%") ? "-pct" : ""),
            "style=\"" + p + ":...\" with distinct values",
            PageOf({}, [p, v](int i) { return "<p style=\"" + p + ":" + v(i) + "\">x</p>"; })));
        // The page is built at once by the lambda. 20,000 class rules go in the head and count
        // against the limit. Paragraphs then cycle through classes c0 to c19999 until the page is
        // full.
        shapes.push_back(PageShape("css-rule-" + p +
                                       (p == "font-size" && v(0).endsWith("pt") ? "-pt" : "") +
                                       (p == "line-height" && v(0).endsWith("%") ? "-pct" : ""),
                                   "a class rule of " + p + " a paragraph", [&] {
                                       QByteArray rules = "<style>";
                                       for (int i = 0; i < 20000; ++i)
                                           rules += ".c" + Num(i) + "{" + p + ":" + v(i) + "}";
                                       rules += "</style>";
                                       return PageOf(rules, [](int i) {
                                           return "<p class=c" + Num(i % 20000) + ">x</p>";
                                       });
                                   }()));
    }
    // Each kind of selector: rules up to half the page, paragraphs after.
    const std::vector<std::pair<const char*, QByteArray>> selectors = {
        {"universal", "*"},
        {"type", "p"},
        {"class", ".c%"},
        {"id", "#i%"},
        {"attr", "[t%]"},
        {"attr-eq", "[title=\"%\"]"},
        {"attr-word", "[title~=\"%\"]"},
        {"attr-dash", "[title|=\"%\"]"},
        {"attr-prefix", "[title^=\"%\"]"},
        {"attr-suffix", "[title$=\"%\"]"},
        {"attr-sub", "[title*=\"%\"]"},
        {"descendant", "div p.c%"},
        {"child", "div > p.c%"},
        {"adjacent", "h1 + p.c%"},
        {"sibling", "h1 ~ p.c%"},
        {"hover", "p.c%:hover"},
        {"first-child", "p:first-child.c%"},
        {"not", "p:not(.c%)"},
        {"pseudo-element", "p.c%::first-line"},
        {"list", "p.c%, div.c%, span.c%"},
    };
    // Each pattern's % becomes the rule's index. Paragraphs carry class c<i>, the title "a b-c
    // <i>", and a div and an h1 around and before them, so each selector kind has something of its
    // shape to test.
    for (const auto& [kind, pattern] : selectors) {
        QByteArray rules = "<style>";
        // Rules are added until the sheet first passes PageLimit / 2, so it ends just over 1 MiB
        // and the paragraphs take the rest.
        for (int i = 0; rules.size() < PageLimit / 2; ++i)
            rules += QByteArray(pattern).replace("%", Num(i)) + "{color:red}";
        rules += "</style>";
        shapes.push_back(PageShape(QString("sel-") + kind,
                                   QString("rules of ") + pattern + " over paragraphs",
                                   PageOf(rules, [](int i) {
                                       return "<div><h1>h</h1><p class=c" + Num(i) +
                                              " title=\"a b-c " + Num(i) + "\">x</p></div>";
                                   })));
    }
    // The letters repeat with no markup between them, so each shape tests the text layout of one
    // script at the page limit.
    for (const TScript& s : Scripts()) {
        const QByteArray letter = s.Letter, separator = s.Separator;
        // No separator is used, so the whole page body is a single word.
        shapes.push_back(PageShape(QString("word-") + s.Name, QString("one word of ") + s.Name,
                                   PageOf("<p>", [letter](int) { return letter; })));
        // Seven letters and a separator per unit. For "latin" that is "aaaaaaa " repeated.
        shapes.push_back(PageShape(
            QString("line-") + s.Name, QString("one line of words of ") + s.Name,
            PageOf("<p>", [letter, separator](int) { return letter.repeated(7) + separator; })));
        // In a <pre> the line is never wrapped, so all the letters stay on one line.
        shapes.push_back(PageShape(QString("pre-") + s.Name, QString("one <pre> line of ") + s.Name,
                                   PageOf("<pre>", [letter](int) { return letter; })));
    }
    // Each entity is repeated in one paragraph to the page limit. The list covers known, numeric,
    // unknown, unterminated and out-of-range references.
    const std::vector<std::pair<const char*, QByteArray>> entities = {
        {"named", "&amp;"},         {"latin", "&eacute;"}, {"decimal", "&#65;"},
        {"hex", "&#x1F600;"},       {"unknown", "&zzzz;"}, {"unclosed", "&amp"},
        {"huge", "&#99999999999;"},
    };
    for (const auto& [kind, entity] : entities)
        shapes.push_back(PageShape(QString("entity-") + kind, "the entity " + entity + " repeated",
                                   PageOf("<p>", [e = entity](int) { return e; })));
    // The head opens the table and the tail "</table>" closes it, both counted against the limit.
    const auto table = [](const QByteArray& head, const std::function<QByteArray(int)>& unit) {
        return PageOf(head, unit, "</table>");
    };
    shapes.push_back(PageShape("table-rows", "rows of one cell",
                               table("<table>", [](int) { return "<tr><td>x</td></tr>"; })));
    shapes.push_back(PageShape("table-columns", "one row of cells",
                               table("<table><tr>", [](int) { return "<td>x</td>"; })));
    // A new row starts before every 100th cell, so the rows have 100 cells each.
    shapes.push_back(PageShape("table-grid", "rows of 100 cells", table("<table>", [](int i) {
                                   return (i % 100 == 0 ? "<tr>" : "") + QByteArray("<td>x</td>");
                               })));
    // Each row holds one cell claiming 20,000 columns, and the rows fill the page.
    shapes.push_back(
        PageShape("table-colspan", "rows of one cell of colspan=20000",
                  table("<table>", [](int) { return "<tr><td colspan=20000>x</td></tr>"; })));
    // All cells are in one row, each claiming 20,000 rows.
    shapes.push_back(
        PageShape("table-rowspan", "cells of rowspan=20000 in one row",
                  table("<table><tr>", [](int) { return "<td rowspan=20000>x</td>"; })));
    shapes.push_back(PageShape(
        "table-spans", "rows of a cell of colspan and rowspan 1,000",
        table("<table>", [](int) { return "<tr><td colspan=1000 rowspan=1000>x</td></tr>"; })));
    // The picture is s.png, and a row starts every 50 cells.
    shapes.push_back(PageShape(
        "table-backgrounds", "cells each with a picture background", table("<table>", [](int i) {
            return (i % 50 == 0 ? "<tr>" : "") + QByteArray("<td background=s.png>x</td>");
        })));
    // Each 16-byte unit opens a table, a row and a cell that are never closed. The depth grows
    // with the page, to about 131,000 levels in 2 MiB.
    shapes.push_back(PageShape("table-nested", "tables in cells, nested",
                               PageOf({}, [](int) { return "<table><tr><td>x"; })));
    // Each unit is a closed nest of eight tables, placed side by side until the page is full.
    shapes.push_back(PageShape("table-nested-8", "tables 8 deep, repeated", PageOf({}, [](int) {
                                   return QByteArray("<table><tr><td>").repeated(8) + "x" +
                                          QByteArray("</td></tr></table>").repeated(8);
                               })));
    for (const int words : {3000, 6000}) {
        // Each level of nesting lays its cells out again: cheap at one
        // width, many times that at another.
        const QByteArray page = "<html><body>" +
                                QByteArray("<table><tr><td>a b</td><td>").repeated(8) +
                                QByteArray("word ").repeated(words) +
                                QByteArray("</td></tr></table>").repeated(8) + "</body></html>";
        // Only the word count differs between the two shapes. Both have eight levels, each with a
        // two-word cell beside the next level.
        shapes.push_back(PageShape("table-nested-words-" + QString::number(words),
                                   "tables 8 deep of two cells, words in the innermost", page));
    }
    // Each unit is a closed one-cell table claiming a width of 30,000 and padding of 5,000, with a
    // border of 50.
    shapes.push_back(
        PageShape("table-wide", "tables width=30000 cellpadding=5000", PageOf({}, [](int) {
                      return "<table width=30000 cellpadding=5000 border=50><tr><td>"
                             "x</td></tr></table>";
                  })));
    // The items are closed, inside one <ul> that is never closed.
    shapes.push_back(
        PageShape("list-items", "list items", PageOf("<ul>", [](int) { return "<li>x</li>"; })));
    // Each unit opens a list and an item without closing them, so every list sits in the item
    // before it.
    shapes.push_back(PageShape("list-nested", "lists nested in items",
                               PageOf({}, [](int) { return "<ul><li>x"; })));
    // Items numbered upward from 2,000,000,000. The items are unclosed, and the page holds about
    // 400,000 of them.
    shapes.push_back(
        PageShape("list-roman", "an ordered roman list from 2,000,000,000",
                  PageOf("<ol type=I start=2000000000>", [](int) { return "<li>x"; })));
    // The list type cycles through the five values, one list per unit.
    shapes.push_back(
        PageShape("list-many", "one-item ordered lists of each type", PageOf({}, [](int i) {
                      return "<ol type=" + QByteArray(1, "1aAiI"[i % 5]) + "><li>x</ol>";
                  })));
    // Pictures drawn at sizes other than their own.
    shapes.push_back(
        PageShape("img-stretched", "a 16 x 16 picture drawn at 30000 x 30000",
                  "<html><body><img src=s.png width=30000 height=30000></body></html>"));
    // Each image is drawn at 30,000 x 30,000 from the same 16 x 16 file.
    shapes.push_back(PageShape("img-stretched-many", "that, repeated", PageOf({}, [](int) {
                                   return "<img src=s.png width=30000 height=30000>";
                               })));
    shapes.push_back(PageShape("img-small-many", "the 16 x 16 picture drawn 1 x 1, repeated",
                               PageOf({}, [](int) { return "<img src=s.png width=1 height=1>"; })));
    // This writer does not write s.png. It writes an 8000 x 8000 big.png and a page drawing it at
    // 10 x 10.
    shapes.push_back({"img-shrunk",
                      "a picture of 8000 x 8000 drawn at 10 x 10",
                      {TView::Page},
                      [](const QString& folder) {
                          QImage image(8000, 8000, QImage::Format_RGB32);
                          image.fill(QColor(90, 40, 200));
                          image.save(folder + "/big.png");
                          WriteBytes(folder + "/page.htm",
                                     "<html><body><img src=big.png width=10 height=10>"
                                     "</body></html>");
                          return QStringLiteral("page.htm");
                      }});
    // No file m<i>.png is written, so each image names a different file that is absent.
    shapes.push_back(PageShape("img-distinct-missing", "<img> of distinct missing files",
                               PageOf({}, [](int i) { return "<img src=m" + Num(i) + ".png>"; })));
    // Each anchor links to the name of the next unit's anchor.
    shapes.push_back(
        PageShape("anchors", "distinct anchors and links to them", PageOf({}, [](int i) {
                      return "<a name=a" + Num(i) + " href=#a" + Num(i + 1) + ">x</a>";
                  })));
    // An ordinary page built directly, shown in both page views, to compare against the other page
    // shapes.
    shapes.push_back(PageShape("plain", "an ordinary page: 3,000 elements",
                               "<html><body>" +
                                   QByteArray("<h2>Chapter</h2><p>Text of <b>the chapter</b> "
                                              "with <a href=\"#x\">a link</a>.</p>")
                                       .repeated(1000) +
                                   "</body></html>",
                               {TView::Page, TView::PageEx}));
}

// --- pictures ------------------------------------------------------------------------------

QByteArray Encoded(const QImage& image, const char* format, int quality = -1) {
    // The image is encoded into memory with QImageWriter in the given format. The quality is set
    // only when it is 0 or more, so the default is left to the writer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A single flat colour gives every shape built on it the same compact encoding.
QImage Plain(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image;
}

// Only the low 16 bits of v are written, high byte first; 0x1234 gives 12 34.
void PutU16BE(QByteArray& out, quint32 v) {
    out.append(char(v >> 8)).append(char(v & 0xFF));
}
// Low byte first; 0x1234 gives 34 12.
void PutU16LE(QByteArray& out, quint32 v) {
    out.append(char(v & 0xFF)).append(char(v >> 8));
}
// The low half comes first, so 0x11223344 gives 44 33 22 11.
void PutU32LE(QByteArray& out, quint32 v) {
    PutU16LE(out, v & 0xFFFF);
    PutU16LE(out, v >> 16);
}
// The high half comes first, so 0x11223344 gives 11 22 33 44.
void PutU32BE(QByteArray& out, quint32 v) {
    PutU16BE(out, v >> 16);
    PutU16BE(out, v & 0xFFFF);
}

// A JPEG with the segments put right after its start marker.
QByteArray JpegAfterSoi(const QByteArray& jpeg, const QByteArray& segments) {
    // The first two bytes are the start marker. The segments go between them and the rest, so a
    // reader meets them before any of the picture's own segments.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// The big-endian length counts its own two bytes plus the body. An empty body makes a 4-byte
// segment with a length of 2.
QByteArray Segment(quint8 marker, const QByteArray& body) {
    QByteArray out("\xFF", 1);
    out.append(char(marker));
    PutU16BE(out, quint32(body.size() + 2));
    return out + body;
}

// Segments of that marker, each of that body, to the picture limit.
QByteArray JpegSegments(quint8 marker, const QByteArray& body, qsizetype room) {
    // Only whole segments are used, room / size of them, so the total stays within room. A
    // 65,533-byte body makes 65,537-byte segments, and 1,023 of them fit in the 67,104,768 bytes
    // of room.
    const QByteArray one = Segment(marker, body);
    return one.repeated(room / one.size());
}

// The length counts only the data. The CRC from zlib's crc32 covers the type and the data, as PNG
// requires.
QByteArray PngChunk(const char* type, const QByteArray& data) {
    QByteArray out;
    PutU32BE(out, quint32(data.size()));
    QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    PutU32BE(out, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                uInt(typed.size()))));
    return out;
}

QByteArray Deflated(const QByteArray& data) {
    // Level 9 keeps the repeated fills below, which are long runs of one byte, small on disk.
    return qCompress(data, 9).mid(4); // without Qt's length prefix: a zlib stream
}

// A PNG with the chunks put right after its header chunk.
QByteArray PngAfterHeader(const QByteArray& png, const QByteArray& chunks) {
    // The 8-byte signature plus the 25-byte header chunk (4 bytes of length, 4 of type, 13 of
    // data, 4 of CRC) are kept first. The new chunks follow before the picture's own.
    return png.left(8 + 25) + chunks + png.mid(8 + 25);
}

QByteArray PngChunks(const char* type, const QByteArray& data, qsizetype room) {
    const QByteArray one = PngChunk(type, data);
    // Whole chunks only, room / size of them, so the total stays within room.
    return one.repeated(room / one.size());
}

// A PNG of that size written by hand: one IDAT of rows of one colour.
QByteArray PngOfSize(quint32 width, quint32 height, qsizetype rows) {
    // The width and height go first, big-endian, then five fixed bytes.
    QByteArray header;
    PutU32BE(header, width);
    PutU32BE(header, height);
    header += QByteArray("\x08\x02\x00\x00\x00", 5);
    QByteArray raw;
    // Each row is a zero byte and three bytes per pixel of width. An 8000-wide row is 24,001
    // bytes.
    const QByteArray row = QByteArray(1, '\0') + QByteArray(qsizetype(width) * 3, '\x40');
    // Only rows rows are written, which can be fewer than the height. png-huge-claim writes 1 row
    // of the 100,000 it claims. png-large builds 192,008,000 raw bytes in memory before deflating.
    for (qsizetype y = 0; y < rows; ++y)
        raw += row;
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) +
           PngChunk("IDAT", Deflated(raw)) + PngChunk("IEND", {});
}

// GIF: codes of a given width, least significant bit first.
struct TBits {
    // Acc holds the bits not yet written out, and Count says how many. Count stays below 8 between
    // calls.
    QByteArray Bytes;
    quint32 Acc = 0;
    int Count = 0;
    // The code is shifted in above the pending bits, and each full byte leaves lowest first. For
    // example, the pair (4,3),(0,3) gives Acc 4 and Count 6. A third Put(4,3) makes Acc 260 and
    // Count 9, which writes byte 4 and leaves Acc 1 and Count 1.
    void Put(quint32 code, int width) {
        Acc |= code << Count;
        Count += width;
        while (Count >= 8) {
            Bytes.append(char(Acc & 0xFF));
            Acc >>= 8;
            Count -= 8;
        }
    }
    // A partial last byte is written with its high bits zero.
    QByteArray Done() {
        if (Count > 0) Bytes.append(char(Acc & 0xFF));
        Count = 0;
        return Bytes;
    }
};

// The data is split into blocks of at most 255 bytes, each led by its length, and a zero byte ends
// them. 600 bytes give blocks of 255, 255 and 90 plus the terminator, 604 bytes in all. Empty data
// gives the lone zero byte.
QByteArray SubBlocks(const QByteArray& data) {
    QByteArray out;
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray part = data.mid(at, 255);
        out.append(char(part.size()));
        out += part;
    }
    return out.append('\0');
}

// The image data of a frame of that many pixels of colour 0: each pixel
// after a clear code, so the code width stays 3.
QByteArray GifPixels(qint64 pixels) {
    // Each pixel costs two 3-bit codes. 4000 x 4000 pixels make 96 million bits, so 12,000,000
    // bytes, plus about 47,000 block lengths.
    TBits bits;
    for (qint64 i = 0; i < pixels; ++i) {
        bits.Put(4, 3);
        bits.Put(0, 3);
    }
    bits.Put(5, 3);
    // The leading byte is the code size of the image data, which goes before the sub-blocks.
    return QByteArray(1, '\x02') + SubBlocks(bits.Done());
}

// The sizes are 16-bit little-endian, so 65,535 is the largest canvas a shape can claim.
QByteArray GifHead(int width, int height) {
    QByteArray out("GIF89a");
    PutU16LE(out, quint32(width));
    PutU16LE(out, quint32(height));
    out += QByteArray("\x81\x00\x00", 3); // a table of 4 colours
    out += QByteArray("\xFF\x00\x00\x00\x00\xFF\x00\xFF\x00\x00\x00\x00", 12);
    return out;
}

// Each frame is placed at 0,0. The control extension and the local table are optional, so the
// shapes can test frames with and without them.
QByteArray GifFrame(int width, int height, const QByteArray& pixels, bool control = true,
                    bool localTable = false) {
    QByteArray out;
    if (control) out += QByteArray("\x21\xF9\x04\x04\x02\x00\x00\x00", 8); // 20 ms
    out += "\x2C";
    PutU16LE(out, 0);
    PutU16LE(out, 0);
    PutU16LE(out, quint32(width));
    PutU16LE(out, quint32(height));
    if (localTable) {
        out.append('\x81');
        out += QByteArray("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\xFF", 12);
    } else {
        out.append('\0');
    }
    return out + pixels;
}

// Every 1 x 1 frame in the shapes below uses these five bytes. A whole frame with its control
// extension is 23 bytes.
const QByteArray OnePixel = QByteArray("\x02\x02\x44\x01\x00", 5);

// These are the 19 bytes of the NETSCAPE application extension, put after the head of the looping
// shapes and repeated by "gif-applications".
QByteArray GifLoop() {
    return QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
}

// This builds the 40-byte info header first, because the 14-byte file header in front of it needs
// its size. The pixel offset is 14 plus the info header plus the palette. A negative height, such
// as bmp-top-down's -4000, is stored through the unsigned cast as its two's complement.
QByteArray Bmp(qint32 width, qint32 height, quint16 bits, quint32 compression,
               const QByteArray& palette, const QByteArray& pixels) {
    QByteArray info;
    PutU32LE(info, 40);
    PutU32LE(info, quint32(width));
    PutU32LE(info, quint32(height));
    PutU16LE(info, 1);
    PutU16LE(info, bits);
    PutU32LE(info, compression);
    PutU32LE(info, quint32(pixels.size()));
    PutU32LE(info, 2835);
    PutU32LE(info, 2835);
    // The colour count is the palette bytes divided by 4, which is 2 for Palette2 and 256 for
    // Palette256.
    PutU32LE(info, quint32(palette.size() / 4));
    PutU32LE(info, 0);
    QByteArray out("BM");
    PutU32LE(out, quint32(14 + info.size() + palette.size() + pixels.size()));
    PutU32LE(out, 0);
    // The pixels start right after the two headers and the palette.
    PutU32LE(out, quint32(14 + info.size() + palette.size()));
    return out + info + palette + pixels;
}

const QByteArray Palette2 = QByteArray("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);

// Entry i is three bytes of value i and a zero byte, making 1,024 bytes in all.
QByteArray Palette256() {
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette += QByteArray(3, char(i)) + '\0';
    return palette;
}

// The bytes are made only when the writer runs, in the sweep just before the shape's first view.
// The large inputs are therefore not all in memory at once. Without views given, the picture goes
// in a page, the picture control and the enlarged window.
TShape PictureShape(const QString& name, const QString& what, const QString& file,
                    std::function<QByteArray()> bytes, std::vector<TView> views = {}) {
    if (views.empty()) views = {TView::PagePic, TView::Image, TView::Window};
    return {name, what, std::move(views), [file, bytes = std::move(bytes)](const QString& folder) {
                WriteBytes(folder + "/" + file, bytes());
                return file;
            }};
}

void AddPictureShapes(std::vector<TShape>& shapes) {
    // 4096 bytes of the 64 MiB are left for the picture that the repeated part is put into.
    const qsizetype room = PictureLimit - 4096;
    // The 8 x 8 JPEG is encoded again on each call, inside each writer.
    const auto small = [] { return Encoded(Plain(8, 8), "jpeg"); };
    shapes.push_back(
        PictureShape("jpeg-issue-comments", "8 x 8 JPEG, 300,000 empty COM segments", "p.jpg", [=] {
            // 300,000 segments of 4 bytes add 1.2 MB before the picture's own segments.
            return JpegAfterSoi(small(), QByteArray("\xFF\xFE\x00\x02", 4).repeated(300000));
        }));
    shapes.push_back(
        PictureShape("jpeg-issue-bad-app", "bad-length APP0 after SOI, 5,000 scans", "p.jpg", [] {
            // ProgressiveJpeg and RepeatLastScan come from the test support: a 4000 x 4000
            // progressive encoding with its last scan repeated 5,000 times. The 4 bytes put before
            // it are the bad-length segment the name gives.
            const QByteArray jpeg = RepeatLastScan(ProgressiveJpeg(Plain(4000, 4000)), 5000);
            return JpegAfterSoi(jpeg, QByteArray("\xFF\xE0\x00\x01", 4));
        }));
    shapes.push_back(
        PictureShape("jpeg-empty-com", "8 x 8 JPEG, empty COM segments to 64 MiB", "p.jpg",
                     [=] { return JpegAfterSoi(small(), JpegSegments(0xFE, {}, room)); }));
    // n takes 0, 5, 10 and 15, giving four shapes of full segments for markers 0xE0 + n.
    for (int n = 0; n < 16; n += 5)
        shapes.push_back(PictureShape(
            QString("jpeg-app%1-full").arg(n),
            QString("8 x 8 JPEG, APP%1 segments of 65,533 bytes to 64 MiB").arg(n), "p.jpg", [=] {
                return JpegAfterSoi(small(),
                                    JpegSegments(quint8(0xE0 + n), QByteArray(65533, 'a'), room));
            }));
    shapes.push_back(
        PictureShape("jpeg-app-empty", "8 x 8 JPEG, empty APPn of every n to 64 MiB", "p.jpg", [=] {
            // One empty segment of each of the 16 markers makes a 64-byte group. room / 64 copies
            // of the group follow the start marker.
            QByteArray segments;
            for (int n = 0; n < 16; ++n)
                segments += Segment(quint8(0xE0 + n), {});
            return JpegAfterSoi(small(), segments.repeated(room / segments.size()));
        }));
    shapes.push_back(
        PictureShape("jpeg-com-full", "8 x 8 JPEG, COM segments of 65,533 bytes", "p.jpg", [=] {
            return JpegAfterSoi(small(), JpegSegments(0xFE, QByteArray(65533, 'c'), room));
        }));
    shapes.push_back(
        PictureShape("jpeg-tables", "8 x 8 JPEG, its tables repeated to 64 MiB", "p.jpg", [=] {
            const QByteArray jpeg = small();
            // Its quantisation and Huffman tables, before its frame.
            const qsizetype frame = jpeg.indexOf("\xFF\xC0");
            const qsizetype first = jpeg.indexOf("\xFF\xDB");
            const QByteArray tables = jpeg.mid(first, frame - first);
            // The copies go right before the frame, so the reader takes each copy as another set
            // of tables.
            return jpeg.left(frame) + tables.repeated(room / tables.size()) + jpeg.mid(frame);
        }));
    shapes.push_back(
        PictureShape("jpeg-restart", "8 x 8 JPEG, DRI segments to 64 MiB", "p.jpg", [=] {
            // Each DRI segment is 6 bytes, with a 2-byte body. Over 11 million of them fill the
            // room.
            return JpegAfterSoi(small(), JpegSegments(0xDD, QByteArray("\x00\x01", 2), room));
        }));
    shapes.push_back(
        PictureShape("jpeg-fill", "8 x 8 JPEG, fill bytes 0xFF to 64 MiB", "p.jpg", [=] {
            const QByteArray jpeg = small();
            const qsizetype at = jpeg.indexOf("\xFF\xDB");
            // The 0xFF bytes go before the first table segment, where the reader has to step over
            // them on its way to the next marker.
            return jpeg.left(at) + QByteArray(room, '\xFF') + jpeg.mid(at);
        }));
    shapes.push_back(PictureShape("jpeg-trailing", "8 x 8 JPEG, 64 MiB after its end", "p.jpg",
                                  [=] { return small() + QByteArray(room, 'z'); }));
    shapes.push_back(
        PictureShape("jpeg-scans-limit", "4000 x 4000 progressive, 100 scans", "p.jpg", [] {
            const QByteArray jpeg = ProgressiveJpeg(Plain(4000, 4000));
            // Scans are added until the total is 100. If the encoder gives 10, the last one is
            // repeated 90 times.
            return RepeatLastScan(jpeg, 100 - JpegScanCount(jpeg));
        }));
    shapes.push_back(
        PictureShape("jpeg-scans-many", "4000 x 4000 progressive, 5,000 more scans", "p.jpg",
                     [] { return RepeatLastScan(ProgressiveJpeg(Plain(4000, 4000)), 5000); }));
    // 64 M pixels at quality 50 keeps the file inside the picture limit.
    shapes.push_back(PictureShape("jpeg-large", "8000 x 8000 baseline (64 M pixels)", "p.jpg",
                                  [] { return Encoded(Plain(8000, 8000), "jpeg", 50); }));
    shapes.push_back(
        PictureShape("jpeg-huge-claim", "a frame of 65,500 x 65,500 over 8 x 8 data", "p.jpg", [=] {
            QByteArray jpeg = small();
            // Plus 5 steps over the two marker bytes, the two length bytes and the precision byte
            // of the frame header, to its height. The next four writes set the height and the
            // width to the same 16-bit value, while the data stays 8 x 8.
            const qsizetype at = jpeg.indexOf("\xFF\xC0") + 5;
            jpeg[at] = char(0xFF), jpeg[at + 1] = char(0xDC);
            jpeg[at + 2] = char(0xFF), jpeg[at + 3] = char(0xDC);
            return jpeg;
        }));
    shapes.push_back(PictureShape("jpeg-small", "an ordinary 640 x 480 JPEG", "p.jpg", [] {
        // SmoothPicture comes from the test support. This ordinary picture is the baseline for the
        // JPEG shapes.
        return Encoded(SmoothPicture({640, 480}), "jpeg");
    }));

    const auto png = [] { return Encoded(Plain(8, 8), "png"); };
    shapes.push_back(
        PictureShape("png-text-many", "8 x 8 PNG, tEXt chunks to 64 MiB", "p.png",
                     [=] { return PngAfterHeader(png(), PngChunks("tEXt", "k\0v", room)); }));
    // Each chunk holds a keyword, a zero and 1 MiB of text, so about 63 of them fill the room.
    shapes.push_back(PictureShape("png-text-large", "8 x 8 PNG, tEXt chunks of 1 MB", "p.png", [=] {
        return PngAfterHeader(
            png(),
            PngChunks("tEXt", "Comment" + QByteArray(1, '\0') + QByteArray(1 << 20, 'v'), room));
    }));
    shapes.push_back(
        PictureShape("png-ztxt-bombs", "8 x 8 PNG, zTXt chunks of 1 MB deflated", "p.png", [=] {
            // The 9-byte prefix is the keyword, its zero terminator and the compression method.
            // Each chunk holds 1 MiB of one letter deflated to a small size, so many chunks fit
            // and each inflates to 1 MiB.
            const QByteArray data =
                QByteArray("Comment\0\0", 9) + Deflated(QByteArray(1 << 20, 'z'));
            return PngAfterHeader(png(), PngChunks("zTXt", data, room));
        }));
    shapes.push_back(
        PictureShape("png-ztxt-bomb", "8 x 8 PNG, one zTXt of 512 MB deflated", "p.png", [=] {
            // 512 MiB is held in the sweep process while it deflates, then cleared. The single
            // chunk inflates to more than the child's 512 MB cap.
            QByteArray inflated(1 << 29, 'z');
            const QByteArray data = QByteArray("Comment\0\0", 9) + Deflated(inflated);
            inflated.clear();
            return PngAfterHeader(png(), PngChunk("zTXt", data));
        }));
    shapes.push_back(
        PictureShape("png-itxt-bombs", "8 x 8 PNG, compressed iTXt of 1 MB each", "p.png", [=] {
            // The 12-byte prefix is the keyword, its terminator, the compressed flag, the method,
            // and empty language and translated-keyword fields. The text follows, deflated.
            const QByteArray data =
                QByteArray("Comment\0\x01\0\0\0", 12) + Deflated(QByteArray(1 << 20, 'i'));
            return PngAfterHeader(png(), PngChunks("iTXt", data, room));
        }));
    shapes.push_back(
        PictureShape("png-unknown", "8 x 8 PNG, unknown ancillary chunks", "p.png",
                     [=] { return PngAfterHeader(png(), PngChunks("zzZz", "x", room)); }));
    shapes.push_back(
        PictureShape("png-idat-split", "2000 x 2000 PNG, IDAT in 1-byte chunks", "p.png", [=] {
            // A 2000 x 2000 PNG made by PngOfSize, whose data sits in a single IDAT.
            const QByteArray whole = PngOfSize(2000, 2000, 2000);
            // The chunk's length is the 4 bytes before its type, read as hex.
            const qsizetype at = whole.indexOf("IDAT") - 4;
            const quint32 length = quint32(whole.mid(at, 4).toHex().toUInt(nullptr, 16));
            const QByteArray data = whole.mid(at + 8, length);
            QByteArray chunks;
            // Each byte of the data becomes its own 13-byte chunk. The IEND is rebuilt after them,
            // since only the part before the IDAT is kept.
            for (char c : data)
                chunks += PngChunk("IDAT", QByteArray(1, c));
            return whole.left(at) + chunks + PngChunk("IEND", {});
        }));
    // The raw rows, about 192 MB, are deflated to a small file, since every row is one colour.
    shapes.push_back(PictureShape("png-large", "8000 x 8000 PNG (64 M pixels)", "p.png",
                                  [] { return PngOfSize(8000, 8000, 8000); }));
    // The header claims 100,000 x 100,000, but the data holds a single row.
    shapes.push_back(PictureShape("png-huge-claim", "PNG of 100,000 x 100,000, one row of data",
                                  "p.png", [] { return PngOfSize(100000, 100000, 1); }));
    shapes.push_back(PictureShape("png-interlaced", "4000 x 4000 interlaced PNG", "p.png", [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        // The text entry adds a text chunk. The 4000 x 4000 SmoothPicture goes through Qt's own
        // PNG writer.
        writer.setText("k", "v");
        writer.write(SmoothPicture({4000, 4000}));
        return bytes;
    }));

    // GIFs: in pages, the picture control and window, and the GIF control.
    const std::vector<TView> gifViews{TView::PagePic, TView::Image, TView::Window, TView::Gif};
    // Each 1 x 1 frame with its control extension is 23 bytes, so about 2.9 million frames follow
    // the head and the loop extension.
    shapes.push_back(PictureShape(
        "gif-frames-many", "1 x 1 GIF, 1 x 1 frames to 64 MiB", "p.gif",
        [=] {
            const QByteArray frame = GifFrame(1, 1, OnePixel);
            return GifHead(1, 1) + GifLoop() + frame.repeated(room / frame.size()) + ";";
        },
        gifViews));
    shapes.push_back(PictureShape(
        "gif-frames-large", "4000 x 4000 GIF of 4 full frames", "p.gif",
        [] {
            // Each frame's data is about 12 MB, as GifPixels gives it, so the four frames come to
            // about 48 MB.
            const QByteArray frame = GifFrame(4000, 4000, GifPixels(4000LL * 4000));
            return GifHead(4000, 4000) + GifLoop() + frame.repeated(4) + ";";
        },
        gifViews));
    shapes.push_back(PictureShape(
        "gif-frames-claimed", "65,535 x 65,535 frames of 1 pixel data", "p.gif",
        [=] {
            // Every frame claims 65,535 x 65,535 but carries one pixel of data. Frames repeat to
            // the room.
            const QByteArray frame = GifFrame(65535, 65535, OnePixel);
            return GifHead(65535, 65535) + GifLoop() + frame.repeated(room / frame.size()) + ";";
        },
        gifViews));
    // A single frame on a claimed canvas of 65,535 x 65,535, with no loop extension.
    shapes.push_back(PictureShape(
        "gif-canvas", "65,535 x 65,535 canvas, one 1 x 1 frame", "p.gif",
        [] { return GifHead(65535, 65535) + GifFrame(1, 1, OnePixel) + ";"; }, gifViews));
    shapes.push_back(PictureShape(
        "gif-local-tables", "1 x 1 frames with local colour tables", "p.gif",
        [=] {
            // With its 12-byte local table each frame is 35 bytes, and no loop extension comes
            // before them.
            const QByteArray frame = GifFrame(1, 1, OnePixel, true, true);
            return GifHead(1, 1) + frame.repeated(room / frame.size()) + ";";
        },
        gifViews));
    // The extension is repeated to the room, then one 1 x 1 frame follows, so the picture has
    // something to show after all of them.
    const auto extensions = [=](const QByteArray& extension) {
        return [=] {
            return GifHead(1, 1) + extension.repeated(room / extension.size()) +
                   GifFrame(1, 1, OnePixel) + ";";
        };
    };
    // 200 full blocks make each extension 51,203 bytes, so 1,310 of them fill the room.
    shapes.push_back(PictureShape("gif-comments", "comment extensions of 255-byte blocks", "p.gif",
                                  extensions("\x21\xFE" + SubBlocks(QByteArray(255 * 200, 'c'))),
                                  gifViews));
    // Each extension is 3 bytes, so there are over 22 million of them.
    shapes.push_back(PictureShape("gif-comments-empty", "empty comment extensions", "p.gif",
                                  extensions(QByteArray("\x21\xFE\x00", 3)), gifViews));
    shapes.push_back(PictureShape("gif-applications", "NETSCAPE application extensions", "p.gif",
                                  extensions(GifLoop()), gifViews));
    // The fixed 12-byte block and the text sub-blocks make each extension 21 bytes.
    shapes.push_back(PictureShape(
        "gif-plain-text", "plain text extensions", "p.gif",
        extensions(QByteArray("\x21\x01\x0C", 3) + QByteArray(12, '\x01') + SubBlocks("text")),
        gifViews));
    shapes.push_back(PictureShape("gif-controls", "graphic control extensions", "p.gif",
                                  extensions(QByteArray("\x21\xF9\x04\x04\x02\x00\x00\x00", 8)),
                                  gifViews));
    // An ordinary looping GIF of 10 frames of 64 x 64, the baseline for the GIF shapes.
    shapes.push_back(PictureShape(
        "gif-small", "an ordinary 64 x 64 GIF of 10 frames", "p.gif",
        [] {
            const QByteArray frame = GifFrame(64, 64, GifPixels(64 * 64));
            return GifHead(64, 64) + GifLoop() + frame.repeated(10) + ";";
        },
        gifViews));

    shapes.push_back(
        PictureShape("bmp-rle-huge", "RLE8 BMP of 30,000 x 30,000 in a few bytes", "p.bmp", [] {
            // The file claims 30,000 x 30,000 at 8 bits with the RLE compression value, and its
            // pixel data is only 2 bytes.
            return Bmp(30000, 30000, 8, 1, Palette256(), QByteArray("\x00\x01", 2));
        }));
    shapes.push_back(
        PictureShape("bmp-rle-runs", "RLE8 BMP of 8000 x 8000, runs to 64 MiB", "p.bmp", [=] {
            QByteArray runs;
            // Each row is 8,000 two-byte pairs and a two-byte end, 16,002 bytes. Rows are added
            // while another still fits, which makes 4,193 rows of the 8,000 claimed. The data then
            // closes with two more bytes.
            while (runs.size() + 16002 < room)
                runs += QByteArray("\x01\x07", 2).repeated(8000) + QByteArray("\x00\x00", 2);
            return Bmp(8000, 8000, 8, 1, Palette256(), runs + QByteArray("\x00\x01", 2));
        }));
    shapes.push_back(
        PictureShape("bmp-rle-deltas", "RLE8 BMP of 60,000 x 60,000, deltas", "p.bmp", [=] {
            // The four-byte group is repeated room / 4 times over a claimed 60,000 x 60,000.
            return Bmp(60000, 60000, 8, 1, Palette256(),
                       QByteArray("\x00\x02\xFF\xFF", 4).repeated(room / 4));
        }));
    shapes.push_back(PictureShape("bmp-mono", "1-bit BMP of 22,000 x 22,000 (60 MB)", "p.bmp", [] {
        // 22,000 bits are 2,750 bytes, and BMP rows are padded to 4 bytes, giving 2,752. That is
        // 60,544,000 bytes in 22,000 rows.
        return Bmp(22000, 22000, 1, 0, Palette2, QByteArray(qsizetype(2752) * 22000, '\x55'));
    }));
    shapes.push_back(
        PictureShape("bmp-top-down", "24-bit top-down BMP of 4000 x 4000", "p.bmp", [] {
            // Three bytes a pixel gives 12,000 bytes per row. The negative height makes the
            // picture top-down.
            return Bmp(4000, -4000, 24, 0, {}, QByteArray(qsizetype(12000) * 4000, '\x30'));
        }));
    shapes.push_back(PictureShape("bmp-small", "an ordinary 640 x 480 BMP", "p.bmp", [] {
        return Encoded(SmoothPicture({640, 480}), "bmp");
    }));

    shapes.push_back(PictureShape("pbm-ascii", "ASCII PBM of 8000 x 4000", "p.pbm", [] {
        // 16,000,000 groups of "0 1 " hold 32,000,000 pixel values, the 8000 x 4000 the header
        // claims, in 64 MB.
        return "P1\n8000 4000\n" + QByteArray("0 1 ").repeated(16000000);
    }));
    shapes.push_back(
        PictureShape("pgm-claim", "PGM of 65,535 x 65,535, one row of data", "p.pgm",
                     [] { return "P5\n65535 65535\n255\n" + QByteArray(65535, 'x'); }));
    // 4500 x 4500 pixels of three bytes each is 60,750,000 bytes.
    shapes.push_back(PictureShape("ppm-large", "binary PPM of 4500 x 4500 (60 MB)", "p.ppm", [] {
        return "P6\n4500 4500\n255\n" + QByteArray(qsizetype(4500) * 4500 * 3, '\x60');
    }));
    for (const int side : {2000, 4000})
        shapes.push_back(
            PictureShape(QString("xpm-colours-%1").arg(side),
                         QString("XPM of 60,000 colours, %1 x %1").arg(side), "p.xpm", [side] {
                             // The header gives width, height, 60,000 colours and 3 characters per
                             // pixel.
                             QByteArray xpm = "/* XPM */\nstatic char *p[] = {\n\"" + Num(side) +
                                              " " + Num(side) + " 60000 3\",\n";
                             // Three characters from 35 to 124, least significant first, spell a
                             // number in base 90. 90^3 = 729,000, so the 60,000 codes are
                             // distinct.
                             const auto code = [](int i) {
                                 QByteArray c(3, ' ');
                                 for (int k = 0; k < 3; ++k, i /= 90)
                                     c[k] = char(35 + i % 90);
                                 return c;
                             };
                             for (int i = 0; i < 60000; ++i)
                                 xpm += "\"" + code(i) + " c " + Colour(i) + "\",\n";
                             for (int y = 0; y < side; ++y) {
                                 xpm += "\"";
                                 // The pixel at (x, y) takes colour (x * 31 + y) % 60000. The 4000
                                 // side makes 48 MB of pixels, the 2000 side 12 MB.
                                 for (int x = 0; x < side; ++x)
                                     xpm += code((x * 31 + y) % 60000);
                                 xpm += "\",\n";
                             }
                             return xpm + "};\n";
                         }));
    shapes.push_back(
        PictureShape("xpm-large", "XPM of 8000 x 8000, 1 character a pixel", "p.xpm", [] {
            QByteArray xpm = "/* XPM */\nstatic char *p[] = {\n"
                             "\"8000 8000 2 1\",\n\"a c #102030\",\n"
                             "\"b c #A0B0C0\",\n";
            // Each row is 8,000 characters in quotes. The 8,000 rows make about 64 MB.
            const QByteArray row = "\"" + QByteArray("ab").repeated(4000) + "\",\n";
            return xpm + row.repeated(8000) + "};\n";
        }));
    shapes.push_back(
        PictureShape("png-iccp", "8 x 8 PNG, iCCP chunks of 1 MB deflated", "p.png", [=] {
            // The prefix is the profile name, its terminator and the compression method. A
            // zero-filled 1 MiB profile deflates small, so the chunks fill the room.
            const QByteArray data = QByteArray("icc\0\0", 5) + Deflated(QByteArray(1 << 20, '\0'));
            return PngAfterHeader(png(), PngChunks("iCCP", data, room));
        }));
    shapes.push_back(PictureShape(
        "ico-png-text", "ICO of one PNG of zTXt chunks of 1 MB deflated", "p.ico", [=] {
            const QByteArray data =
                QByteArray("Comment\0\0", 9) + Deflated(QByteArray(1 << 20, 'z'));
            // 64 bytes are kept back from the room for the ICO header and its one entry.
            const QByteArray inner =
                PngAfterHeader(Encoded(Plain(32, 32), "png"), PngChunks("zTXt", data, room - 64));
            QByteArray ico("\0\0\1\0\1\0", 6);
            // A 6-byte header and one directory entry. The entry's last two fields, added next,
            // are the PNG's size and its offset 22, right after the header and the entry.
            ico += QByteArray("\x20\x20\x00\x00\x01\x00\x20\x00", 8);
            PutU32LE(ico, quint32(inner.size()));
            PutU32LE(ico, 22);
            return ico + inner;
        }));
    shapes.push_back(PictureShape("xbm-large", "XBM of 10,000 x 10,000", "p.xbm", [] {
        // 1,250 bytes make one 10,000-pixel row. 12,500,000 bytes written as "0x55," come to about
        // 62.5 MB.
        return "#define p_width 10000\n#define p_height 10000\n"
               "static char p_bits[] = {\n" +
               QByteArray("0x55,").repeated(1250 * 10000) + "};\n";
    }));
    shapes.push_back(
        PictureShape("ico-entries", "ICO of 65,535 entries of one 256 x 256 BMP", "p.ico", [] {
            // Qt's own ICO of one entry, its entry repeated.
            const QByteArray ico = Encoded(Plain(256, 256), "ico");
            // Qt's entry after the 6-byte header is kept for its first 12 bytes. Its offset is
            // replaced with 6 + 16 * 65535, past the enlarged directory, so every entry points at
            // the one image that follows.
            QByteArray entry = ico.mid(6, 12);
            PutU32LE(entry, 6 + 16 * 65535);
            QByteArray head = ico.left(4);
            // The first 4 header bytes are kept, and the count becomes 65,535.
            PutU16LE(head, 65535);
            return head + entry.repeated(65535) + ico.mid(22);
        }));
    // The directory of 65,535 entries, each at its own place of the body.
    const auto spread = [](const QByteArray& body, qsizetype step) {
        // The directory ends at 6 + 16 * 65535 = 1,048,566. With step 1, entry 0 points there,
        // entry 1 at 1,048,567, and so on.
        QByteArray ico("\0\0\1\0\xFF\xFF", 6);
        const qsizetype directory = 6 + 16 * 65535;
        for (int i = 0; i < 65535; ++i) {
            // This is the fixed first 12 bytes of each entry; its offset follows.
            ico += QByteArray("\x10\x10\0\0\1\0\x20\0\xFF\xFF\xFF\xFF", 12);
            PutU32LE(ico, quint32(directory + i * step));
        }
        return ico + body;
    };
    shapes.push_back(PictureShape(
        "ico-entries-apart", "ICO of 65,535 entries a byte apart, each claiming the rest", "p.ico",
        [=] { return spread(QByteArray(room - 16 * 65535, '\0'), 1); }));
    shapes.push_back(
        PictureShape("ico-pngs-shared",
                     "ICO of 65,535 PNG starts leaping to one tail of small chunks", "p.ico", [=] {
                         // heads is the directory's size. The body's PNG starts are 16 bytes each,
                         // the same size in all as the directory.
                         const qsizetype heads = 16 * 65535;
                         QByteArray body;
                         for (int i = 0; i < 65535; ++i) {
                             body += QByteArray("\x89PNG\r\n\x1A\n", 8);
                             // Start i sits at D + 16i. Its chunk data begins 16 bytes on, at D +
                             // 16i + 16, and the leap of heads - 16i - 16 lands every start on D +
                             // heads, the shared tail, where D is where the body begins.
                             const quint32 leap = quint32(heads - i * 16 - 16);
                             for (int shift = 24; shift >= 0; shift -= 8)
                                 body.append(char((leap >> shift) & 0xFF));
                             body += "tEXt";
                         }
                         // These 4 bytes at D + heads are taken as the CRC after each leap. The
                         // chunks of the shared tail start right after them.
                         body += QByteArray(4, '\0');
                         const QByteArray chunk("\0\0\0\0tEXt\0\0\0\0", 12);
                         // Each tail chunk is 12 bytes: zero length, the tEXt type and a zero CRC.
                         // They fill what room is left after the directory and the starts.
                         return spread(body + chunk.repeated((room - 2 * heads) / 12), 16);
                     }));
}

// --- movies --------------------------------------------------------------------------------

void PutTag(QByteArray& out, int code, const QByteArray& body) {
    // Short bodies, under 63 bytes, go in one 16-bit field: the code in the high 10 bits and the
    // length in the low 6. Longer bodies set the low 6 bits and add a 32-bit length. Tag(1, {}) is
    // the 2 bytes 40 00.
    if (body.size() < 0x3F) {
        PutU16LE(out, quint32(code << 6) | quint32(body.size()));
    } else {
        PutU16LE(out, quint32(code << 6) | 0x3F);
        PutU32LE(out, quint32(body.size()));
    }
    out += body;
}

QByteArray Tag(int code, const QByteArray& body) {
    QByteArray out;
    PutTag(out, code, body);
    return out;
}

QByteArray GetUrl(const QByteArray& url, const QByteArray& target) {
    // The URL and the target are each terminated by a zero byte.
    const QByteArray payload = url + '\0' + target + '\0';
    QByteArray action(1, char(0x83));
    // The 16-bit length after the action code covers the payload. For FSCommand:nil with no target
    // the action is 18 bytes.
    PutU16LE(action, quint32(payload.size()));
    return action + payload;
}

// A movie of 550 x 400 at 12 frames a second: its frame count, then the tags.
QByteArray Movie(int frames, const QByteArray& tags, bool compressed = false) {
    QByteArray body("\x78\x00\x05\x5F\x00\x00\x0F\xA0\x00", 9); // the frame rectangle
    // The frame rate is 8.8 fixed point, so 12 << 8 means 12 frames per second.
    PutU16LE(body, 12 << 8);
    PutU16LE(body, quint32(frames));
    // A closing end tag, two zero bytes, follows the given tags.
    body += tags + Tag(0, {});
    QByteArray out(compressed ? "CWS" : "FWS");
    out.append(char(8));
    // The length counts the 8-byte header plus the uncompressed body, even when the body is then
    // deflated.
    PutU32LE(out, quint32(8 + body.size()));
    // For CWS only the body is deflated. The 8 header bytes stay plain.
    return out + (compressed ? Deflated(body) : body);
}

// Every movie is written to m.swf and shown only in the Flash control.
TShape MovieShape(const QString& name, const QString& what, std::function<QByteArray()> bytes) {
    return PictureShape(name, what, "m.swf", std::move(bytes), {TView::Movie});
}

void AddMovieShapes(std::vector<TShape>& shapes) {
    const qsizetype room = MovieLimit - 4096;
    shapes.push_back(
        MovieShape("swf-issue-fscommands", "200,000 FSCommand form_maxi in frame 0", [] {
            // Each command is 24 bytes, so 200,000 of them make 4.8 MB in one DoAction tag,
            // followed by a zero end action and a ShowFrame. In the child each form_maxi toggles
            // the window's maximised state.
            const QByteArray actions = GetUrl("FSCommand:form_maxi", "").repeated(200000) + '\0';
            return Movie(1, Tag(12, actions) + Tag(1, {}));
        }));
    shapes.push_back(MovieShape("swf-fscommands-full", "FSCommand nil in frame 0 to 64 MiB", [=] {
        const QByteArray one = GetUrl("FSCommand:nil", "");
        // The 18-byte commands fill the room, about 3.7 million of them in one DoAction.
        return Movie(1, Tag(12, one.repeated(room / one.size()) + '\0') + Tag(1, {}));
    }));
    shapes.push_back(MovieShape("swf-doactions", "DoAction tags of one FSCommand in frame 0", [=] {
        // Each DoAction holds one command and its end action, 21 bytes with the short header.
        // About 3.2 million tags fit in the frame.
        const QByteArray one = Tag(12, GetUrl("FSCommand:nil", "") + '\0');
        return Movie(1, one.repeated(room / one.size()) + Tag(1, {}));
    }));
    shapes.push_back(MovieShape("swf-frames", "65,535 frames, a command in each", [] {
        // DoAction then ShowFrame, 23 bytes a frame, so the 65,535 frames take about 1.5 MB.
        const QByteArray frame = Tag(12, GetUrl("FSCommand:nil", "") + '\0') + Tag(1, {});
        return Movie(65535, frame.repeated(65535));
    }));
    // Over 33 million two-byte ShowFrame tags, against the 65,535 frames the header declares.
    shapes.push_back(MovieShape("swf-show-frames", "ShowFrame tags to 64 MiB, 65,535 declared",
                                [=] { return Movie(65535, Tag(1, {}).repeated(room / 2)); }));
    shapes.push_back(MovieShape("swf-actions", "every action kind, to 64 MiB in one frame", [=] {
        QByteArray actions;
        // Codes from 0x80 up carry a 16-bit length, here zero, so one round of all 255 is 511
        // bytes. The round is repeated about 131,000 times.
        for (int code = 1; code < 256; ++code) {
            actions.append(char(code));
            if (code >= 0x80) PutU16LE(actions, 0);
        }
        return Movie(1, Tag(12, actions.repeated(room / actions.size()) + '\0') + Tag(1, {}));
    }));
    shapes.push_back(MovieShape("swf-tags", "every tag kind, repeated to 64 MiB", [=] {
        QByteArray tags;
        // There are 97 kinds, codes 2 to 99 without DoAction, each with 8 zero bytes, so a round
        // is 970 bytes.
        for (int code = 2; code < 100; ++code)
            if (code != 12) tags += Tag(code, QByteArray(8, '\0'));
        return Movie(1, tags.repeated(room / tags.size()) + Tag(1, {}));
    }));
    shapes.push_back(MovieShape("swf-sprites", "sprites nested 100,000 deep", [] {
        // Built from its ends, every sprite's header in
        // the long form: a sprite's length holds all
        // the sprites inside it and their end tags.
        const QByteArray inner = Tag(12, GetUrl("FSCommand:nil", "") + '\0') + Tag(1, {});
        // 100,000 sprites of 10 bytes, the inner tags, and 200,000 end bytes make about 1.2 MB.
        constexpr int depth = 100000;
        QByteArray nested;
        for (int i = depth; i > 0; --i) {
            // Sprite i holds its 4 bytes, i - 1 sprites
            // (10 bytes and an end tag each), the inner
            // tags and its own end tag.
            const quint32 content = quint32(4 + 12 * (i - 1) + inner.size() + 2);
            PutU16LE(nested, (39u << 6) | 0x3F);
            PutU32LE(nested, content);
            nested += QByteArray("\x01\x00\x01\x00", 4);
        }
        // The 2 * depth zero bytes are one end tag for each sprite, in order from the innermost.
        nested += inner + QByteArray(2 * depth, '\0');
        return Movie(1, nested + Tag(1, {}));
    }));
    shapes.push_back(MovieShape("swf-long-args", "FSCommands with arguments of 1 MB", [=] {
        // Each command's target is 1 MiB of letters, repeated to the room.
        const QByteArray one = GetUrl("FSCommand:test", QByteArray(1 << 20, 'a'));
        return Movie(1, Tag(12, one.repeated(room / one.size()) + '\0') + Tag(1, {}));
    }));
    shapes.push_back(MovieShape("swf-compressed", "CWS inflating to 64 MiB of commands", [=] {
        const QByteArray one = GetUrl("FSCommand:nil", "");
        // The same commands as swf-fscommands-full, deflated: the file is small and inflates to
        // near 64 MiB.
        return Movie(1, Tag(12, one.repeated(room / one.size()) + '\0') + Tag(1, {}), true);
    }));
    shapes.push_back(MovieShape("swf-small", "an ordinary movie of 20 frames", [] {
        QByteArray tags;
        for (int i = 0; i < 20; ++i)
            tags += Tag(12, GetUrl("FSCommand:nil", "") + '\0') + Tag(1, {});
        // An ordinary movie of 20 frames, the baseline for the movie shapes.
        return Movie(20, tags);
    }));
}

// --- list, tree, chart, table and strip files ---------------------------------------------

TShape FileShape(const QString& name, const QString& what, TView view, qsizetype limit,
                 const QByteArray& head, std::function<QByteArray(int)> line,
                 std::function<void(const QString&)> extra = {}) {
    // The extra files, such as icons or thumbnails, are written first. The list itself is always
    // f.txt, filled to the limit with no tail.
    return {name, what, {view}, [=](const QString& folder) {
                if (extra) extra(folder);
                WriteBytes(folder + "/f.txt", Fill(head, line, {}, limit));
                return QStringLiteral("f.txt");
            }};
}

void AddFileShapes(std::vector<TShape>& shapes) {
    using V = TView;
    const auto l = ListLimit;
    // This returns a unit that always gives the same text, so the file is that text repeated to
    // the limit. For example, "x\n" gives 524,288 lines in 1 MiB.
    const auto one = [](const char* text) { return [t = QByteArray(text)](int) { return t; }; };
    shapes.push_back(FileShape("list-box-short", "1-letter lines", V::ListBox, l, {}, one("x\n")));
    // Each line is "item <i>#;#v<i>" with CRLF endings.
    shapes.push_back(FileShape("list-box-values", "lines with values", V::ListBox, l, {},
                               [](int i) { return "item " + Num(i) + "#;#v" + Num(i) + "\r\n"; }));
    // There is no newline, so the 8 letters repeat 131,072 times as one line of 1 MiB.
    shapes.push_back(
        FileShape("list-box-long", "one line of 1 MiB", V::ListBox, l, {}, one("abcdefgh")));
    shapes.push_back(FileShape("list-box-wide", "lines of 2,000 letters", V::ListBox, l, {},
                               [](int) { return QByteArray(2000, 'w') + "\n"; }));
    // There is no newline, so the whole file is a single header line of columns "c<i>[50]".
    shapes.push_back(FileShape("records-columns", "a header of many columns", V::ListView, l, {},
                               [](int i) { return "c" + Num(i) + "[50]&&"; }));
    // Three header columns, then over 500,000 one-letter rows.
    shapes.push_back(FileShape("records-rows", "a header of 3 columns, 1-cell rows", V::ListView, l,
                               "a[50]&&b[50]&&c[50]\n", one("x\n")));
    // Each row is 200 cells plus "#:#d", about 605 bytes, so some 1,700 rows fit.
    shapes.push_back(FileShape("records-cells", "rows of 200 cells", V::ListView, l,
                               "a[50]&&b[50]&&c[50]\n",
                               [](int) { return QByteArray("x&&").repeated(200) + "#:#d\n"; }));
    // The header has 100 columns and each row 100 cells of "xy".
    shapes.push_back(FileShape("records-both", "100 columns, rows of 100 cells", V::ListView, l,
                               "c[20]&&" + QByteArray("c[20]&&").repeated(99) + "\n",
                               [](int) { return QByteArray("xy&&").repeated(100) + "\n"; }));
    // i.bmp is a 64 x 64 picture, written only for the "-icons" shapes.
    const auto icon = [](const QString& folder) {
        QImage(64, 64, QImage::Format_RGB32).save(folder + "/i.bmp");
    };
    // The same eight shapes are made for each of the two tree controls, named with its prefix.
    for (const auto& [view, prefix] :
         {std::pair{V::Tree, "tree"}, std::pair{V::TreeEx, "tree-ex"}}) {
        const QString p(prefix);
        shapes.push_back(FileShape(p + "-flat", "1-letter lines", view, l, {}, one("x\n")));
        shapes.push_back(FileShape(p + "-actions", "lines with actions", view, l, {},
                                   [](int i) { return "n" + Num(i) + ";a" + Num(i) + "\n"; }));
        // Line i is indented i spaces, so lines grow longer. About 1,450 lines fit in 1 MiB.
        shapes.push_back(FileShape(p + "-deep", "each line one level deeper", view, l, {},
                                   [](int i) { return QByteArray(i, ' ') + "x\n"; }));
        // The same as the deep shape, with tabs.
        shapes.push_back(FileShape(p + "-deep-tabs", "each line one tab deeper", view, l, {},
                                   [](int i) { return QByteArray(i, '\t') + "x\n"; }));
        shapes.push_back(
            FileShape(p + "-stairs", "levels 0 to 100 and back, repeated", view, l, {}, [](int i) {
                // k rises from 0 to 99 spaces, then 200 - k falls from 100 back to 1. For example,
                // i = 150 gives 50 spaces, and the cycle repeats every 200 lines.
                const int k = i % 200;
                return QByteArray(k < 100 ? k : 200 - k, ' ') + "x\n";
            }));
        // Every line names a different i<i>.bmp, none of which is written.
        shapes.push_back(FileShape(p + "-icons-missing", "distinct missing icons", view, l, {},
                                   [](int i) { return "n;a;i" + Num(i) + ".bmp\n"; }));
        // The extra writer puts i.bmp beside the file, so every line names the same existing icon.
        shapes.push_back(FileShape(p + "-icons", "one icon on every line", view, l, {},
                                   one("n;a;i.bmp\n"), icon));
        // Lines of 10,001 bytes, so about 104 fit.
        shapes.push_back(FileShape(p + "-long", "lines of 10,000 letters", view, l, {},
                                   [](int) { return QByteArray(10000, 'c') + ";a\n"; }));
    }
    const auto c = ChartLimit;
    // Rows "a=0" to "a=99" with CRLF endings, repeated to 2 MiB, far past 10,000 rows.
    shapes.push_back(FileShape("chart-rows", "rows \"a=1\" past the 10,000", V::Chart, c, {},
                               [](int i) { return "a=" + Num(i % 100) + "\r\n"; }));
    shapes.push_back(FileShape(
        "chart-captions", "10,000 rows of 200-letter captions", V::Chart, c, {}, [](int i) {
            // Rows are about 206 bytes, so 10,000 of them take about 2.06 MB. The count ends the
            // file before the limit does.
            return i < 10000 ? QByteArray(200, 'c') + "=" + Num(i) + "\n" : QByteArray();
        }));
    // The values alternate between 1e308 and 1e-308.
    shapes.push_back(
        FileShape("chart-values", "rows of huge and tiny values", V::Chart, c, {},
                  [](int i) { return QByteArray(i % 2 ? "a=1e308\n" : "a=1e-308\n"); }));
    shapes.push_back(FileShape("chart-equal", "rows of one value", V::Chart, c, {}, one("a=5\n")));
    // There is no newline, so the file is one caption of 2 MiB.
    shapes.push_back(
        FileShape("chart-long", "one caption of 2 MiB", V::Chart, c, {}, one("cccccccc")));
    // The first line of each table file gives rows, then columns, joined by "#".
    const auto cells = [](int rows, int cols) { return Num(rows) + "#" + Num(cols) + "\n"; };
    // The header claims 128 x 128 = 16,384 cells, while 1 MiB of "x\n" holds 524,288 lines.
    shapes.push_back(FileShape("table-file-cells", "16,384 cells claimed, 1-letter cells", V::Table,
                               l, cells(128, 128), one("x\n")));
    // The header claims 1,000,000 x 1,000,000 over the same 1 MiB of one-letter lines.
    shapes.push_back(FileShape("table-file-claim", "1,000,000 x 1,000,000 claimed", V::Table, l,
                               cells(1000000, 1000000), one("x\n")));
    // Each line is 65,001 bytes, so 16 fit in 1 MiB (1,040,016 bytes) and a 17th does not.
    shapes.push_back(FileShape("table-file-long", "16 cells of 64 KB", V::Table, l, cells(4, 4),
                               [](int) { return QByteArray(65000, 'w') + "\n"; }));
    shapes.push_back(FileShape("table-file-faces", "cells of distinct font faces", V::Table, l,
                               cells(128, 128),
                               [](int i) { return "<font face=q" + Num(i) + ">x</font>\n"; }));
    // Each cell line is a complete table claiming 20,000 columns.
    shapes.push_back(FileShape("table-file-spans", "cells holding tables of colspan=20000",
                               V::Table, l, cells(128, 128), [](int) {
                                   return QByteArray("<table><tr><td colspan=20000>x</td></tr>"
                                                     "</table>\n");
                               }));
    // There is no newline, so the single claimed cell is one word of 1 MiB.
    shapes.push_back(FileShape("table-file-word", "one cell of a word of 1 MiB", V::Table, l,
                               cells(1, 1), one("aaaaaaaa")));
    // Both pictures are written for every strip shape. Only strip-large names large.png.
    const auto thumbs = [](const QString& folder) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(folder + "/t.png");
        QImage large(5600, 5600, QImage::Format_RGB32);
        large.fill(Qt::darkRed);
        large.save(folder + "/large.png");
    };
    // Every line names the same t.png with a distinct second name, so the list reaches far past
    // 1,000 items.
    shapes.push_back(FileShape(
        "strip-items", "thumbnails past the 1,000", V::Strip, l, {},
        [](int i) { return "t.png=b" + Num(i) + ".jpg;hint\n"; }, thumbs));
    // Every line names a different t<i>.png, none of which is written.
    shapes.push_back(FileShape(
        "strip-missing", "distinct missing thumbnails", V::Strip, l, {},
        [](int i) { return "t" + Num(i) + ".png=b.jpg;h\n"; }, thumbs));
    // The count ends the file at 1,000 lines, each naming the 5600 x 5600 picture.
    shapes.push_back(FileShape(
        "strip-large", "1,000 thumbnails of 5600 x 5600", V::Strip, l, {},
        [](int i) { return i < 1000 ? QByteArray("large.png=b.jpg;h\n") : QByteArray(); }, thumbs));
    shapes.push_back(FileShape(
        "strip-hints", "1,000 items of 1 KB hints", V::Strip, l, {},
        [](int i) {
            // 1,000 lines of about 1 KB each, so the count ends it near the limit.
            return i < 1000 ? "t.png=b" + Num(i) + ".jpg;" + QByteArray(1000, 'h') + "\n"
                            : QByteArray();
        },
        thumbs));
    // Both the second name and the hint are markup, with a distinct font face on each line.
    shapes.push_back(FileShape(
        "strip-markup", "hints and names of markup", V::Strip, l, {},
        [](int i) { return "t.png=<b>" + Num(i) + "</b>;<font face=q" + Num(i) + ">h</font>\n"; },
        thumbs));
}

// The order here is the order the sweep starts runs in and prints its final table in.
std::vector<TShape> Shapes() {
    std::vector<TShape> shapes;
    AddPageShapes(shapes);
    AddPictureShapes(shapes);
    AddMovieShapes(shapes);
    AddFileShapes(shapes);
    return shapes;
}

// --- the child -----------------------------------------------------------------------------

long ResidentMb() {
    // The second field of statm is resident pages. Pages times page size in KiB, divided by 1024,
    // gives MB. 131,072 pages of 4096 bytes is 512 MB.
    QFile statm("/proc/self/statm");
    // An unreadable file gives 0, so the watcher then never trips.
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) / 1024 : 0;
}

// The process's own peak: ru_maxrss would carry the sweep's over the exec.
long PeakMb() {
    // PeakMegabytesIn is part of the support code. A negative result is clamped to 0.
    return long(std::max<qint64>(0, PeakMegabytesIn(QStringLiteral("/proc/self/status"))));
}

// The window's processor time and its page trials': a trial's child works
// while the window waits for it, and the user waits for both.
double CpuMs() {
    // User plus system time of this process and of its reaped children, added to what
    // HtmlTrialCpuMsSpent reports.
    double ms = HtmlTrialCpuMsSpent();
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        ms += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    return ms;
}

// Ends the process once it passes the memory cap, saying so.
void WatchMemory() {
    // A detached thread polls every 2 ms from before the load until the process exits.
    std::thread([] {
        for (;;) {
            const long mb = ResidentMb();
            if (mb > MemoryCapMb) {
                // This prints the larger of the current and the peak figure. The parent reads the
                // "memory" line instead of the "done" line.
                std::printf("memory %ld\n", std::max(mb, PeakMb()));
                // stdout is flushed first, because _exit does not flush stdio buffers.
                std::fflush(stdout);
                // Exit code 3 ends at once, skipping destructors that could take long with a large
                // document loaded.
                _exit(3);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }).detach();
}

// This is the mark that the event loop has caught up. Its event is posted after the key press, so
// by the time Answered turns true the earlier posted events have been handled.
class TAnswer : public QObject {
public:
    bool Answered = false;

protected:
    bool event(QEvent* e) override {
        // Only the User event sets the flag and is taken here; every other event goes to QObject.
        if (e->type() == QEvent::User) {
            Answered = true;
            return true;
        }
        return QObject::event(e);
    }
};

// Runs the load in a shown window; prints "wall-ms cpu-ms peak-MB refused".
int Show(TView view, const QString& folder, const QString& file) {
    // Ends with the sweep, should the sweep be stopped.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A backstop past the cap, should the watcher be too late.
    const rlimit space{4LL << 30, 4LL << 30};
    // 4LL << 30 is 4 GiB of address space. Allocations past it fail in the child.
    setrlimit(RLIMIT_AS, &space);
    // The watcher starts before any control is made, so everything from here on runs under the
    // cap.
    WatchMemory();
    // The inputs' folder, with a trailing slash. Every load below except the movie's passes only
    // the bare file name.
    OverrideProgramFolder(folder + u'/');
    // Its Messages are read after the load. Their count goes into the result line and decides the
    // "message" outcome.
    TRecordingDialogs dialogs;
    TSkForm window;
    window.resize(800, 600);
    window.show();
    // The window is shown and settled before the timer starts, so its first paint is not counted.
    Settle();

    // This is the control that is updated and, with no focus widget, sent the key press. The
    // Window view sets it only inside its load.
    QWidget* shown = nullptr;
    std::function<void()> load;
    std::unique_ptr<TfrmViewPic> viewer;
    const QString path = folder + u'/' + file;
    // Each control is made a child of the window and fills its 800 x 600.
    const auto place = [&](QWidget* widget) {
        widget->setGeometry(0, 0, 800, 600);
        widget->show();
        shown = widget;
    };
    switch (view) {
    case TView::Page:
    case TView::PageEx:
    case TView::PagePic: {
        // TSkHtml is held as a THtmlEx, so one load call serves both page views.
        THtmlEx* html = view == TView::PageEx ? new THtmlEx(&window) : new TSkHtml(&window);
        place(html);
        if (view == TView::PagePic) {
            // The wrapper page is written here, in the child, before timing starts. The picture's
            // name goes in as Latin-1.
            WriteBytes(folder + "/pic.htm", "<html><body><p>A picture:<img src=\"" +
                                                file.toLatin1() + "\"></body></html>");
            load = [html] { html->LoadFile(QStringLiteral("pic.htm")); };
        } else {
            load = [html, file] { html->LoadFile(file); };
        }
        break;
    }
    case TView::Image: {
        auto* image = new TSkImage(&window);
        // After place, the control is shrunk to 100 x 100, so a large picture has to be fitted
        // down into it.
        image->MaxScale = 100;
        image->SetFit(true);
        place(image);
        image->resize(100, 100);
        load = [image, file] { image->LoadPicture(file); };
        break;
    }
    case TView::Window:
        // The viewer is made inside the load, so its construction is timed. The reference captures
        // stay valid, because Show never returns before _exit.
        load = [&] {
            viewer = std::make_unique<TfrmViewPic>();
            viewer->ShowPicture(QString(), file);
            viewer->show();
            shown = viewer.get();
        };
        break;
    case TView::Gif: {
        auto* gif = new TSkGif(&window);
        place(gif);
        load = [gif, file] { gif->LoadGif(file); };
        break;
    }
    case TView::Movie: {
        auto* flash = new TSkFlash(&window);
        place(flash);
        // As the engine runs the commands a movie sends: form_maxi turns
        // its window's maximised state.
        flash->OnAction = [&window](RHelpAction& action) {
            if (action.Command.startsWith(QLatin1String("form_maxi")))
                window.setWindowState(window.windowState() ^ Qt::WindowMaximized);
        };
        // As the engine's "load" key gives it: a full path.
        load = [flash, path] {
            flash->LoadMovie(path);
            flash->Player().Play();
        };
        break;
    }
    case TView::ListBox: {
        auto* box = new TSkListBox(&window);
        place(box);
        load = [box, file] { box->LoadListFile(file); };
        break;
    }
    case TView::ListView: {
        auto* records = new TSkListView(&window);
        place(records);
        load = [records, file] { records->LoadListFile(file); };
        break;
    }
    case TView::Tree: {
        auto* tree = new TSkTree(&window);
        place(tree);
        load = [tree, file] { tree->LoadTreeFile(file); };
        break;
    }
    case TView::TreeEx: {
        auto* tree = new TSkTreeEx(&window);
        place(tree);
        load = [tree, file] { tree->LoadTreeFile(file); };
        break;
    }
    case TView::Chart: {
        auto* chart = new TskDiagram(&window);
        place(chart);
        load = [chart, file] { chart->LoadFromFile(file); };
        break;
    }
    case TView::Table: {
        auto* grid = new TskHtmlGrid(&window);
        place(grid);
        load = [grid, file] {
            // The table is read through TPack with the list-file limits, and its origin comes from
            // the file.
            TPack pack(file, ReadLimits::ListFile);
            grid->LoadTable(pack, OriginOfFile(file));
        };
        break;
    }
    case TView::Strip: {
        auto* strip = new TListImg(&window);
        place(strip);
        load = [strip, file] { strip->LoadList(file); };
        break;
    }
    }
    // A final settle keeps events left from the setup out of the timed span.
    Settle();
    // This watches every widget's events through the application filter and notes the first paint
    // after installation.
    TPaintWatch watch;
    qApp->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    // The processor time is read after the timer starts, so both spans cover the same work.
    const double cpu0 = CpuMs();
    bool refused = false;
    // Only a std::exception counts as refused. Any other throw ends the child without a result
    // line, which the parent reports as crashed or failed.
    try {
        load();
    } catch (const std::exception&) {
        refused = true;
    }
    // A trial's verdict the window went on without: the user waits for it.
    const auto pending = [&window] {
        for (const THtmlEx* view : window.findChildren<THtmlEx*>())
            if (view->PagePending()) return true;
        return false;
    };
    // This wait has no limit of its own. The parent's time cap ends a child that waits forever.
    while (pending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Any message box at all marks the load as "message", unless it threw.
    const bool said = !dialogs.Messages.isEmpty();
    if (said && qEnvironmentVariableIsSet("SWEEP_VERBOSE"))
        std::fprintf(stderr, "%lld messages, the first: %s\n", qlonglong(dialogs.Messages.size()),
                     qPrintable(dialogs.Messages.first().Text));
    {
        // Refused or not, the window still shows and answers. Whatever the load changed, the window
        // paints once more.
        if (shown) shown->update();
        // Updating both ensures a paint event comes even when the load changed nothing on screen.
        // The paint wait, like the answer wait, relies on the parent's cap.
        window.update();
        while (!watch.Painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Then it answers: a key press and a posted event, handled in turn.
        TAnswer answer;
        // The key press goes where the user's keys would go, the focus widget, or else the
        // control.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : shown;
        if (target)
            QCoreApplication::postEvent(
                target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
        // Posted after the key press, so Answered means the key press was handled first.
        QCoreApplication::postEvent(&answer, new QEvent(QEvent::User));
        while (!answer.Answered)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The wall time runs from before the load until the answer was handled.
    const double ms = t.nsecsElapsed() / 1e6;
    const double cpu = CpuMs() - cpu0;
    qApp->removeEventFilter(&watch);
    // The result line is "done wall cpu peak how messages". The outcome is 1 when the load threw,
    // else 2 when any message box showed, else 0. Verdict reads the fields in this order.
    std::printf("done %.0f %.0f %ld %d %lld\n", ms, cpu, PeakMb(),
                refused ? 1
                : said  ? 2
                        : 0,
                qlonglong(dialogs.Messages.size()));
    std::fflush(stdout);
    _exit(0); // the figures are out; tearing down a large document is no part of them
}

// --- the parent ----------------------------------------------------------------------------

struct TJob {
    // This points into the shapes vector in main, which lives until the end.
    const TShape* Shape;
    TView View;
    // in/<Name>, shared by all the views of a shape.
    QString Folder;
    // Set from the writer's result when the job starts.
    QString File;
    // Owned by the job from its start until its result is read, then deleted.
    QProcess* Process = nullptr;
    QElapsedTimer Started;
    // The formatted result, printed at once to stderr and again, in queue order, in the final
    // table.
    QString Row;
    // This feeds the count of runs over the bound in the summary.
    bool Over = false;
};

// Past this many message boxes a load holds the user as a frozen window would.
constexpr int MaxMessages = 3;

QString Verdict(const QStringList& f) {
    // done wall cpu peak how messages
    const double cpu = f.value(2).toDouble();
    const long peak = f.value(3).toLong();
    const int messages = f.value(5).toInt();
    // More than three message boxes is over, whatever the time and whatever the outcome.
    if (messages > MaxMessages) return QString("over (%1 messages)").arg(messages);
    // Both over processor time and over peak memory count.
    const bool over = cpu > BoundMs || peak > MemoryCapMb;
    // 1: the load threw; 2: it said something in a message box.
    const QString how = f.value(4) == QLatin1String("1")   ? QStringLiteral("refused")
                        : f.value(4) == QLatin1String("2") ? QStringLiteral("message")
                                                           : QString();
    if (how.isEmpty()) return over ? "over" : "ok";
    // For example, "done 3000 2500 100 1 0" gives "over (refused late)", "done 800 900 100 2 1"
    // gives "message", and "done 900 2100 100 0 0" gives "over".
    return over ? "over (" + how + " late)" : how;
}

} // namespace

// The same executable is both the sweep and the child. The child is the same binary started with
// "--show".
int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    // Set before any application exists. The children inherit it through the environment QProcess
    // passes on by default.
    qputenv("QT_LOGGING_RULES", "*.warning=false;*.critical=false");
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() == 5 && args.at(1) == QLatin1String("--show")) {
        TApplication app(argc, argv);
        // With every Qt message dropped, the child's own output is just its result line.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        for (const auto& [view, name] : ViewNames)
            if (args.at(2) == QLatin1String(name)) return Show(view, args.at(3), args.at(4));
        // An unknown view name exits with 2 and no result line, which the parent reports as
        // failed.
        return 2;
    }
    TApplication app(argc, argv);
    if (!home.isValid()) return 1;
    // By default 4 children run at once, each with a 20-second cap.
    int jobs = 4;
    int cap = 20;
    bool list = false;
    QStringList only;
    // "-j N", "-jN" and "--cap N" are read. Any other argument, unknown options included, becomes
    // a name part.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "-j" && i + 1 < args.size())
            jobs = std::max(1, args[++i].toInt());
        else if (args[i].startsWith("-j"))
            jobs = std::max(1, args[i].mid(2).toInt());
        else if (args[i] == "--cap" && i + 1 < args.size())
            cap = std::max(1, args[++i].toInt());
        else if (args[i] == "--list")
            list = true;
        else
            only << args[i];
    }
    const std::vector<TShape> shapes = Shapes();
    std::vector<TJob> queue;
    for (const TShape& shape : shapes) {
        // No parts selects every shape. Otherwise a shape runs when any part is a substring of its
        // name.
        bool wanted = only.isEmpty();
        for (const QString& part : only)
            wanted = wanted || shape.Name.contains(part);
        if (!wanted) continue;
        // One job per view, all with the same folder. Views of one shape share the written file.
        for (TView view : shape.Views)
            queue.push_back(
                {&shape, view, home.filePath("in/" + shape.Name), {}, nullptr, {}, {}, false});
    }
    // --list prints the runs and Qt's image formats, and starts nothing.
    if (list) {
        for (const TJob& job : queue)
            std::printf("%-28s %-12s %s\n", qPrintable(job.Shape->Name), ViewNames.at(job.View),
                        qPrintable(job.Shape->What));
        std::printf("%zu runs. Image formats:", queue.size());
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            std::printf(" %s", format.constData());
        std::printf("\n");
        return 0;
    }
    // The inputs of a shape are written once, before its first view, and go
    // after its last.
    std::map<const TShape*, int> left;
    // Remembers each shape's file name, so the writer runs only once per shape.
    std::map<const TShape*, QString> written;
    for (const TJob& job : queue)
        ++left[job.Shape];
    std::vector<TJob*> running;
    size_t next = 0, done = 0;
    QElapsedTimer all;
    all.start();
    while (done < queue.size()) {
        // New children start only up to the job count. Writing inputs happens here in the sweep,
        // before each shape's first child.
        while (running.size() < size_t(jobs) && next < queue.size()) {
            TJob& job = queue[next++];
            if (!written.count(job.Shape)) {
                QDir().mkpath(job.Folder);
                written[job.Shape] = job.Shape->Write(job.Folder);
            }
            job.File = written[job.Shape];
            job.Process = new QProcess;
            // The child is this program, given its view's name, the folder and the file name.
            job.Process->start(app.applicationFilePath(),
                               {"--show", ViewNames.at(job.View), job.Folder, job.File});
            job.Started.start();
            running.push_back(&job);
        }
        // Each pass waits roughly 10 to 20 ms before checking the running children.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
        for (auto it = running.begin(); it != running.end();) {
            TJob& job = **it;
            QProcess& child = *job.Process;
            // waitForFinished(0) gives QProcess the chance to notice an exit without blocking.
            const bool finished = child.state() == QProcess::NotRunning || child.waitForFinished(0);
            // The cap is counted from the child's start, in wall time.
            const bool late = !finished && job.Started.elapsed() > cap * 1000;
            if (!finished && !late) {
                ++it;
                continue;
            }
            QString time, cpu, peak, verdict;
            if (late) {
                // The peak is read before the kill, while the process still exists.
                peak = PeakMegabytes(child.processId());
                child.kill();
                child.waitForFinished();
                time = QString(">%1 s").arg(cap);
                cpu = "-";
                verdict = "over";
            } else {
                // The child's stdout is read whole, once it has finished. Its one line is split on
                // spaces.
                const QStringList f =
                    QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' ');
                if (f.value(0) == QLatin1String("done")) {
                    verdict = Verdict(f);
                    time = f.value(1);
                    cpu = f.value(2);
                    peak = f.value(3);
                } else if (f.value(0) == QLatin1String("memory")) {
                    time = cpu = "-";
                    peak = ">" + QString::number(MemoryCapMb) + " (" + f.value(1) + ")";
                    verdict = "over";
                } else {
                    time = cpu = peak = "-";
                    verdict = child.exitStatus() == QProcess::CrashExit ? "over (crashed)"
                                                                        : "over (failed)";
                }
            }
            job.Over = verdict.startsWith(QLatin1String("over"));
            job.Row = QString::asprintf("%-28s %-12s %10s %10s %14s  %-9s %s",
                                        qPrintable(job.Shape->Name), ViewNames.at(job.View),
                                        qPrintable(time), qPrintable(cpu), qPrintable(peak),
                                        qPrintable(verdict), qPrintable(job.Shape->What));
            // Rows go to stderr in the order the runs finish, so progress shows while the sweep
            // runs.
            std::fprintf(stderr, "%s\n", qPrintable(job.Row));
            delete job.Process;
            job.Process = nullptr;
            // The shape's folder is removed when its last view has finished.
            if (--left[job.Shape] == 0) QDir(job.Folder).removeRecursively();
            ++done;
            it = running.erase(it);
        }
    }
    // The final table goes to stdout in queue order, which is the order of Shapes.
    std::printf("%-28s %-12s %10s %10s %14s  %-9s %s\n", "shape", "view", "wall ms", "cpu ms",
                "peak MB", "verdict", "");
    int over = 0;
    for (const TJob& job : queue) {
        std::printf("%s\n", qPrintable(job.Row));
        over += job.Over ? 1 : 0;
    }
    // The summary gives the runs, how many are over, the memory cap and the sweep's whole wall
    // time in seconds.
    std::printf("%zu runs, %d over the bound (2 s of processor time, %ld MB), %.0f s\n",
                queue.size(), over, MemoryCapMb, all.elapsed() / 1e3);
    return 0;
}
