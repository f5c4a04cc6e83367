#pragma once
// What a picture's pixels do not price, for formats other than JPEG: the
// text a PNG's compressed chunks inflate to, which Qt's reader keeps in
// memory whole before it looks at a pixel, and the chunks that claim more
// than the file holds (both also for a PNG inside an ICO or CUR), and
// pictures in text (plain PBM, PGM and PPM, XPM, XBM), which it
// reads a character at a time.

#include <QByteArray>
#include <QSize>
#include <QString>

// A PNG's zTXt and compressed iTXt chunks together inflate to no more than
// this: the metadata of ordinary pictures takes kilobytes, while a chunk of
// a kilobyte may inflate to megabytes and a file may hold 60,000 of them.
inline constexpr qint64 MaxPngInflatedText = 8 << 20;

// A picture in text of this size reads in about a second (an XPM of many
// colours takes longest).
inline constexpr qsizetype MaxTextPictureBytes = 8 << 20;

// What the zTXt and compressed iTXt chunks of the PNG inflate to, counted
// to one past limit (0 for bytes that are no PNG). Damaged streams count
// what they gave.
qint64 PngInflatedText(const QByteArray& bytes, qint64 limit = MaxPngInflatedText);

// Whether the bytes (of any format) are within these bounds, and no chunk
// of a PNG (also inside an ICO or CUR) before its end chunk claims more bytes
// than follow it: libpng takes the memory a text chunk's length claims, up
// to 2 GB, before it reads a byte of it, while a PNG cut short never
// decodes. A refusal is said once in the log, naming the picture.
bool PictureCostBounded(const QByteArray& bytes, const QString& name);

// The largest size the IHDR chunks of an ICO's or CUR's PNG pictures give
// (invalid when it holds none). Qt's reader tells the directory's size, a
// byte a side, while it decodes a PNG inside at the PNG's own size.
QSize IconPngSize(const QByteArray& bytes);
