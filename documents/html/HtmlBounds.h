#pragma once
// The bounds on what of a page reaches Qt's text engine, and the scan of the
// page that holds it to them.

#include <QList>
#include <QString>
#include <QtGlobal>

// What reaches Qt's text engine is bounded: its table layout doubles in time
// with every level of nesting, the layout of one paragraph grows with the
// square of the pictures in it, its parser's work with the nesting of the
// elements, its style matching with the rules times the elements, and a
// page costs about fifteen times its size in memory.
namespace HtmlLimits {
// Deeper tables are shown as blocks: any page nesting them deeper is made
// by a program, not written for reading.
inline constexpr int MaxTableDepth = 8;
// Layouts of content again that nested tables may cost a page, counted in
// elements (or 32 characters of text): Qt lays a cell's content out again
// for each table around it, about twice as often per level, so an element
// n tables deep costs 2^(n-1) - 1 of them. 300 short paragraphs take 56 ms
// five deep (4,500) and 108 ms six deep (9,300), and 1.7 s eight deep
// (38,100). Past it nested tables are shown as blocks, innermost first.
inline constexpr double MaxNestedTableWork = 16384;
// Pictures past these counts are left out.
inline constexpr int MaxImagesPerBlock = 250;
inline constexpr int MaxImagesPerPage = 10000;
// Elements open at once, as Qt's parser nests them: it takes time growing
// with the nesting for every element it adds, and no page of the programs
// nests a tenth of this. Further openings are left out, their text kept.
inline constexpr int MaxOpenElements = 512;
// Characters of a page (bytes of its file): a few hundred milliseconds and
// some tens of megabytes to show, many times any help page.
inline constexpr qsizetype MaxPageChars = 2 * 1024 * 1024;
// Tests of an element against a selector that the page's style rules may
// cost Qt, counted as if every rule matched every element (about fifty
// nanoseconds each: under a second). A help page of a few thousand elements
// and a few hundred rules takes a tenth of it; rules past it are left out.
inline constexpr double MaxStyleWork = 16.0 * 1024 * 1024;
// Words of a class list: a rule that names a class walks the list at
// every test of the element. Further words are cut.
inline constexpr int MaxClassWords = 32;
// Characters of an attribute's value, but for src, href, background and
// style (pictures, links and declarations, kept whole): a rule that tests
// an attribute walks its value. The rest is cut.
inline constexpr qsizetype MaxAttributeChars = 1024;
// Style blocks a page's text holds: Qt visits each at every test of an
// element. Those past the last are read as one with it.
inline constexpr int MaxStyleBlocks = 8;
// Pixels the pictures of one page decode to together: a quarter of a
// gigabyte at four bytes a pixel, a photograph of 8,000 x 8,000 alone.
// Past it a picture is left empty.
inline constexpr qint64 MaxPagePicturePixels = 64LL * 1024 * 1024;
// Font families a page may name: Qt's font lookup takes time growing with
// the square of the distinct families (10,000 take seconds), while distinct
// sizes, weights and styles cost it little. Families past it are dropped
// from their attribute or declaration, the text taking the font around it.
inline constexpr int MaxFontFamilies = 256;
// Characters of text without a place to break a line: at every line it
// fills, Qt's line breaking looks ahead to the run's next place to break,
// so its work grows with the square of a run's length (one run of 100,000
// letters takes 0.4 to 1 s, of 1,000,000 two minutes). A page of 2 MiB in
// runs of 1,024 letters takes 0.8 s, of 2,048 1.0 s, of 4,096 1.4 s and of
// 16,384 4 s. Runs within it (keys, hashes, long links) reach Qt as written;
// past it an invisible break (a zero-width space) goes in.
inline constexpr int MaxUnbrokenRun = 2048;
// Cells the grids of a page's tables hold beyond those written: Qt makes
// every cell of a table's rows times its columns, so one wide row or one
// wide span fills every row (about five microseconds and a few hundred
// bytes a cell). Past it a table's spans are cut, and a table still over
// it is shown as blocks.
inline constexpr qint64 MaxTableGridCells = 65536;
} // namespace HtmlLimits

// The page as it may reach Qt: tables nested deeper than MaxTableDepth, and
// nested ones past MaxNestedTableWork, become blocks, pictures past the caps, openings past
// MaxOpenElements and the style rules past MaxStyleWork are left out; class lists and attribute
// values are cut, and style blocks past MaxStyleBlocks read as one; font families past
// MaxFontFamilies are dropped, long runs of text given places to break, and
// tables' spans cut (or the tables shown as blocks) past MaxTableGridCells. Tolerant of bad markup,
// and linear in the text and the open elements; what was cut is said in the log.
QString BoundHtml(const QString& html);

// A link of a page to a style sheet (rel="stylesheet" with an href), read
// by the same walk of tags as the bounds: none inside a comment. From
// `Start` to `End` in the page; the href with its references decoded.
struct THtmlStyleLink {
    qsizetype Start, End;
    QString Href;
};
QList<THtmlStyleLink> StyleSheetLinks(const QString& html);
