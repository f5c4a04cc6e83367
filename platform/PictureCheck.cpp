#include "platform/PictureCheck.h"
#include "platform/Strings.h"

#include "platform/PictureCost.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>
#include <limits>

namespace {

constexpr uchar MarkerStart = 0xFF;
constexpr uchar StartOfImage = 0xD8;
constexpr uchar EndOfImage = 0xD9;
constexpr uchar StartOfScan = 0xDA;

// How libjpeg reads each marker code once it has found it. Qt's reader is
// libjpeg: a picture is walked here as it walks it, and a code it would not
// read one sure way makes the walk give up.
enum class TMarker {
    Alone,     // TEM, RST0-7, and 0xFF00 stuffing: no length, nothing to skip
    Exact,     // SOF, DHT, DAC, DQT, DRI, SOS: read by their length, or the decoder fails
    Lenient,   // APPn, COM, DNL: a length below 2 skips nothing, the next marker is sought there
    End,       // EOI: the decoder reads no further
    Unfollowed // SOI again, unsupported SOFs, reserved codes: the decoder fails there, or
               // inside a scan with restarts may seek on past them
};

TMarker MarkerKind(uchar code) {
    switch (code) {
    case 0x00:
    case 0x01:
        return TMarker::Alone;
    case 0xC0: // baseline, extended, progressive, and their arithmetic kinds
    case 0xC1:
    case 0xC2:
    case 0xC9:
    case 0xCA:
    case 0xC4: // Huffman tables
    case 0xCC: // arithmetic conditioning
    case 0xDB: // quantisation tables
    case 0xDD: // restart interval
    case StartOfScan:
        return TMarker::Exact;
    case 0xDC: // number of lines
    case 0xFE: // comment
        return TMarker::Lenient;
    case EndOfImage:
        return TMarker::End;
    default:
        break;
    }
    if (code >= 0xD0 && code <= 0xD7) return TMarker::Alone;
    if (code >= 0xE0 && code <= 0xEF) return TMarker::Lenient;
    return TMarker::Unfollowed;
}

// Comment and application segments: Qt has libjpeg keep COM, APP1 and
// APP2, at a cost that grows with the square of their number; the others of
// the kind are counted with them, as no picture needs hundreds.
bool IsCommentOrApplication(uchar code) {
    return code == 0xFE || (code >= 0xE0 && code <= 0xEF);
}

// Inside entropy-coded data 0xFF00 is a stuffed 0xFF and RST0-7 mark
// restart intervals; any other code ends the data.
bool InsideScan(uchar code) {
    return code == 0x00 || (code >= 0xD0 && code <= 0xD7);
}

} // namespace

void LimitPictureAllocation() {
    // Qt takes QT_IMAGEIO_MAXALLOC over any limit set, once it has read it:
    // a lower one is kept as set, and the variable goes before Qt reads it.
    bool given = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("QT_IMAGEIO_MAXALLOC", &given);
    qunsetenv("QT_IMAGEIO_MAXALLOC");
    if (given) QImageReader::setAllocationLimit(fromEnvironment);
    const int now = QImageReader::allocationLimit();
    if (now <= 0 || now > MaxPictureMegabytes)
        QImageReader::setAllocationLimit(MaxPictureMegabytes);
}

TJpegWalk WalkJpeg(const QByteArray& bytes, int scanLimit, int segmentLimit) {
    TJpegWalk walk;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 2 || p[0] != MarkerStart || p[1] != StartOfImage) return walk;
    // The next 0xFF from at, or size.
    const auto nextMarkerStart = [&](qsizetype at) {
        const void* found =
            at < size ? std::memchr(p + at, MarkerStart, size_t(size - at)) : nullptr;
        return found ? qsizetype(static_cast<const uchar*>(found) - p) : size;
    };
    qsizetype at = 2;
    while (walk.Scans <= scanLimit && walk.Segments <= segmentLimit) {
        // Bytes before a marker are skipped, as the decoder skips them;
        // 0xFF may repeat as fill before the code.
        at = nextMarkerStart(at);
        while (at < size && p[at] == MarkerStart)
            ++at;
        if (at >= size) break;
        const uchar code = p[at++];
        const TMarker kind = MarkerKind(code);
        if (kind == TMarker::End) break;
        if (kind == TMarker::Alone) continue;
        if (kind == TMarker::Unfollowed) {
            walk.Followed = false;
            break;
        }
        if (IsCommentOrApplication(code)) ++walk.Segments;
        // A length cut off by the end: the decoder sees its end of image there.
        if (at + 2 > size) break;
        const int length = p[at] << 8 | p[at + 1];
        if (length < 2) {
            // The decoder fails on such a table, or skips nothing and seeks
            // the next marker right after the length.
            if (kind == TMarker::Exact) {
                walk.Followed = false;
                break;
            }
            at += 2;
            continue;
        }
        at += length;
        if (code != StartOfScan) continue;
        ++walk.Scans;
        // The scan's data runs to the first marker that is not part of it.
        while (at < size) {
            at = nextMarkerStart(at);
            qsizetype codeAt = at + 1;
            while (codeAt < size && p[codeAt] == MarkerStart)
                ++codeAt;
            if (codeAt >= size) {
                at = size;
                break;
            }
            if (!InsideScan(p[codeAt])) break;
            at = codeAt + 1;
        }
    }
    return walk;
}

int JpegScanCount(const QByteArray& bytes, int limit) {
    return WalkJpeg(bytes, limit, std::numeric_limits<int>::max()).Scans;
}

namespace {

// Why the decoder's work on the bytes is not bounded, said once in the log;
// empty when it is bounded.
QString RefuseUnbounded(const QByteArray& bytes, const QString& name) {
    const TJpegWalk walk = WalkJpeg(bytes);
    QString why;
    if (!walk.Followed)
        why = QStringLiteral("markers that cannot be checked");
    else if (walk.Scans > MaxJpegScans)
        why = QStringLiteral("more than %1 scans").arg(MaxJpegScans);
    else if (walk.Segments > MaxJpegSegments)
        why = QStringLiteral("more than %1 comment or application segments").arg(MaxJpegSegments);
    if (!why.isEmpty())
        qWarning("picture: \"%s\" has %s: not decoded", qUtf8Printable(EscapedForLog(name)),
                 qUtf8Printable(why));
    return why;
}

// The size a picture's check is told: the reader's, and for a GIF its
// logical screen too, which Qt's reader paints every frame onto whatever the
// frames' sizes, while the size it gives comes partly from the first frame;
// for an ICO or CUR its PNG pictures' own sizes too.
QSize SizeToCheck(QImageReader& reader, const QByteArray& bytes) {
    QSize size = reader.size();
    if (const QSize icon = IconPngSize(bytes); icon.isValid())
        size = size.isValid() ? size.expandedTo(icon) : icon;
    if (!bytes.startsWith("GIF8") || bytes.size() < 10) return size;
    const auto word = [&](int at) { return uchar(bytes[at]) | uchar(bytes[at + 1]) << 8; };
    const QSize screen(word(6), word(8));
    return size.isValid() ? size.expandedTo(screen) : screen;
}

} // namespace

bool PictureWorkBounded(const QByteArray& bytes, const QString& name) {
    return RefuseUnbounded(bytes, name).isEmpty() && PictureCostBounded(bytes, name);
}

QImage DecodePictureBytes(const QByteArray& bytes, const TPictureDecode& how, QString* error) {
    const auto refuse = [error](const QString& why) {
        if (error) *error = why;
        return QImage();
    };
    if (const QString why = RefuseUnbounded(bytes, how.Name); !why.isEmpty()) return refuse(why);
    if (!PictureCostBounded(bytes, how.Name)) return refuse(QStringLiteral("too costly"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, how.Format);
    reader.setAutoDetectImageFormat(how.Detect);
    const QSize told = SizeToCheck(reader, bytes);
    if (how.Accept && !how.Accept(told)) return refuse(QStringLiteral("too large"));
    QImage image = reader.read();
    if (image.isNull()) return refuse(reader.errorString());
    // An icon's directory gives a size of its own, not its picture's: a
    // picture larger than the check was told is checked again at its size.
    const auto pixels = [](QSize size) {
        return size.isValid() ? qint64(size.width()) * size.height() : 0;
    };
    if (how.Accept && pixels(image.size()) > pixels(told) && !how.Accept(image.size()))
        return refuse(QStringLiteral("too large"));
    return image;
}
