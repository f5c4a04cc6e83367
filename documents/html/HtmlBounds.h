#pragma once
// The bounds on what of a page reaches Qt's text engine, and the scan of the
// page that holds it to them.

#include <QString>
#include <QtGlobal>

// What reaches Qt's text engine is bounded: its table layout doubles in time
// with every level of nesting, the layout of one paragraph grows with the
// square of the pictures in it, its parser's work with the nesting of the
// elements, its style matching with the rules times the elements, and a
// page costs about fifteen times its size in memory.
namespace HtmlLimits {
// Deeper tables are flattened into blocks; eight levels lay out in
// milliseconds and are more than any page of the programs uses.
inline constexpr int MaxTableDepth = 8;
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
} // namespace HtmlLimits

// The page as it may reach Qt: tables nested deeper than MaxTableDepth become
// blocks, pictures past the caps, openings past MaxOpenElements and the style
// rules past MaxStyleWork are left out; class lists and attribute values are
// cut, and style blocks past MaxStyleBlocks read as one. Tolerant of bad markup, and linear in
// the text and the open elements; what was cut is said in the log.
QString BoundHtml(const QString& html);
