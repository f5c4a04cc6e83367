#pragma once
// The bounds on what of a page reaches Qt's text engine, and the scan of the
// page that holds it to them.

#include <QString>

// What reaches Qt's text engine is bounded: its table layout doubles in time
// with every level of nesting, the layout of one paragraph grows with the
// square of the pictures in it, and a page costs about fifteen times its
// size in memory.
namespace HtmlLimits {
// Deeper tables are flattened into blocks; eight levels lay out in
// milliseconds and are more than any page of the programs uses.
inline constexpr int MaxTableDepth = 8;
// Pictures past these counts are left out.
inline constexpr int MaxImagesPerBlock = 250;
inline constexpr int MaxImagesPerPage = 10000;
// Elements left open at once, tables apart: Qt's parser takes time growing
// with the nesting for every element it adds, and no page of the programs
// nests a tenth of this. Further openings are left out, their text kept.
inline constexpr int MaxOpenElements = 512;
// Characters of a page (bytes of its file): a few hundred milliseconds and
// some tens of megabytes to show, many times any help page.
inline constexpr qsizetype MaxPageChars = 2 * 1024 * 1024;
} // namespace HtmlLimits

// The page as it may reach Qt: tables nested deeper than MaxTableDepth become
// blocks, pictures past the caps and openings past MaxOpenElements are left out. Tolerant of bad
// markup and linear in the text; what was cut is said in the log.
QString BoundHtml(const QString& html);
