#include "platform/PictureCheck.h"

#include "platform/PictureCost.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>

namespace {

constexpr uchar MarkerStart = 0xFF;
constexpr uchar StartOfImage = 0xD8;
constexpr uchar EndOfImage = 0xD9;
constexpr uchar StartOfScan = 0xDA;

// Markers that stand alone, without a length: TEM, RST0-7, SOI. A 0xFF00
// between segments is stuffing the decoder skips as well.
bool StandsAlone(uchar code) {
    return code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= StartOfImage);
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

int JpegScanCount(const QByteArray& bytes, int limit) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 2 || p[0] != MarkerStart || p[1] != StartOfImage) return 0;
    // The next 0xFF from at, or size.
    const auto nextMarkerStart = [&](qsizetype at) {
        const void* found =
            at < size ? std::memchr(p + at, MarkerStart, size_t(size - at)) : nullptr;
        return found ? qsizetype(static_cast<const uchar*>(found) - p) : size;
    };
    int scans = 0;
    qsizetype at = 2;
    while (scans <= limit) {
        // Bytes before a marker are skipped, as the decoder skips them;
        // 0xFF may repeat as fill before the code.
        at = nextMarkerStart(at);
        while (at < size && p[at] == MarkerStart)
            ++at;
        if (at >= size) break;
        const uchar code = p[at++];
        if (code == EndOfImage) break;
        if (StandsAlone(code)) continue;
        if (at + 2 > size) break;
        const int length = p[at] << 8 | p[at + 1];
        if (length < 2) break;
        at += length;
        if (code != StartOfScan) continue;
        ++scans;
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
    return scans;
}

bool PictureWorkBounded(const QByteArray& bytes, const QString& name) {
    if (JpegScanCount(bytes) <= MaxJpegScans) return true;
    qWarning("picture: \"%s\" has more than %d scans: not decoded", qUtf8Printable(name),
             MaxJpegScans);
    return false;
}

QImage DecodePictureBytes(const QByteArray& bytes, const TPictureDecode& how, QString* error) {
    const auto refuse = [error](const QString& why) {
        if (error) *error = why;
        return QImage();
    };
    if (!PictureWorkBounded(bytes, how.Name))
        return refuse(QStringLiteral("more than %1 scans").arg(MaxJpegScans));
    if (!PictureCostBounded(bytes, how.Name)) return refuse(QStringLiteral("too costly"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, how.Format);
    reader.setAutoDetectImageFormat(how.Detect);
    if (how.Accept && !how.Accept(reader.size())) return refuse(QStringLiteral("too large"));
    QImage image = reader.read();
    if (image.isNull()) return refuse(reader.errorString());
    return image;
}
