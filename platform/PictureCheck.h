#pragma once
// The one decode of a picture that outside data gives (pages, the picture
// window, thumbnails, the picture control, GIFs, glyphs, icons, skins, the
// splash screen), and the checks before it. Pixels alone do not bound the
// work: a progressive JPEG is decoded once per scan, and a small file may
// repeat a scan thousands of times, so its scans are counted from its
// markers before a pixel is decoded. Nor do bytes alone: reading the header
// keeps the comment and application segments Qt asks for at a cost that
// grows with the square of their number, so they are counted too.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// libjpeg's own progressive encodes have about 10 scans, tools that search
// for the smallest file a few dozen at most; each scan is a pass over the
// whole picture (some 10 ms for 16 million pixels), so 100 keeps a picture
// within a second or two of scans and leaves ordinary files far from it.
inline constexpr int MaxJpegScans = 100;

// Comment and application segments read before the first pixel: 1,000 empty
// ones take about 1 ms, 4,000 16 ms, 40,000 1.8 s. Cameras write one or two
// (EXIF, XMP), a colour profile in 64 KB pieces a few more; 256 take 0.1 ms.
inline constexpr int MaxJpegSegments = 256;

// Qt's cap on what one decode may allocate, in MB: a page's pictures
// together decode to no more (64 million pixels of 4 bytes).
inline constexpr int MaxPictureMegabytes = 256;

// Sets Qt's cap on one decode to MaxPictureMegabytes, unless it stands
// lower already (also by QT_IMAGEIO_MAXALLOC, which cannot lift it), once
// for the process before any picture decodes.
void LimitPictureAllocation();

// What walking a JPEG's markers as libjpeg walks them finds: its segments
// by their lengths, the entropy-coded data after each scan header, fill and
// garbage between. The walk stops one past either limit; all 0 for bytes
// that are no JPEG.
struct TJpegWalk {
    int Scans = 0;    // start-of-scan markers
    int Segments = 0; // comment (COM) and application (APPn) segments
    // False when a marker was met that the decoder fails on, or might read
    // past in a way the walk cannot tell: nothing after it is counted.
    bool Followed = true;
};
TJpegWalk WalkJpeg(const QByteArray& bytes, int scanLimit = MaxJpegScans,
                   int segmentLimit = MaxJpegSegments);

// The scans of WalkJpeg, counting stopped one past limit.
int JpegScanCount(const QByteArray& bytes, int limit = MaxJpegScans);

// Whether the decoder's work on the bytes is bounded: the JPEG walk followed
// them and found them within both limits, and the cost checks of the other
// formats pass. A refusal is said once in the log, naming the picture.
bool PictureWorkBounded(const QByteArray& bytes, const QString& name);

// Whether a picture of the size its header gives (invalid when the header
// gives none; for a GIF at least its logical screen, the size it decodes
// to) may be decoded; asked again with the decoded size when a picture
// came out larger (an icon's directory may give any size).
using TPictureCheck = std::function<bool(QSize size)>;

struct TPictureDecode {
    // The format to try first; null lets the content decide.
    const char* Format = nullptr;
    // False: that format only, bytes of another kind fail.
    bool Detect = true;
    TPictureCheck Accept;
    QString Name; // for the log
};

// The picture the bytes hold; null when they hold none, their work is
// unbounded or the check refuses them, all before a pixel is decoded.
// error (when given) says why a null came back.
QImage DecodePictureBytes(const QByteArray& bytes, const TPictureDecode& how = {},
                          QString* error = nullptr);
