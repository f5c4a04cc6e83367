#include "platform/PictureCost.h"

#include "platform/Strings.h"

#include <QSet>
#include <QtGlobal>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace {

quint32 BigEndian32(QByteArrayView bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return quint32(uchar(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// What the deflated stream inflates to, counted to one past limit.
qint64 Inflated(const char* data, qsizetype size, qint64 limit) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = uInt(size);
    std::array<Bytef, 65536> scratch;
    qint64 total = 0;
    int status = Z_OK;
    while (status == Z_OK && total <= limit) {
        stream.next_out = scratch.data();
        stream.avail_out = uInt(scratch.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = qint64(scratch.size() - stream.avail_out);
        total += produced;
        // Nothing more to give and nothing produced: a stream cut short.
        if (status == Z_BUF_ERROR || (status == Z_OK && produced == 0)) break;
    }
    inflateEnd(&stream);
    return total;
}

quint32 LittleEndian32(QByteArrayView bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return quint32(uchar(bytes[at + i])); };
    return byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
}

const QByteArrayView PngSignature("\x89PNG\r\n\x1A\n", 8);

// A chunk takes at least 12 bytes (its length, type and checksum): pictures
// that share no bytes hold no more chunks together than this.
qint64 MostChunks(qsizetype bytes) {
    return bytes / 12 + 1;
}

// What walking a PNG's chunks finds: the text its zTXt and compressed iTXt
// chunks inflate to, counted to one past a limit (the chunks after are
// walked, not inflated), whether a chunk before its end chunk claims more
// bytes than follow it, and whether the chunks left to walk ran out (only
// pictures that share their bytes walk more chunks than their file holds).
struct TPngWalk {
    qint64 Text = 0;
    bool Cut = false;
    bool Shared = false;
};

TPngWalk WalkPng(QByteArrayView bytes, qint64 limit, qint64& chunksLeft) {
    TPngWalk walk;
    if (!bytes.startsWith(PngSignature)) return walk;
    // Each chunk: its length, its type, its data and a checksum.
    for (qsizetype at = PngSignature.size(); at + 8 <= bytes.size();) {
        if (chunksLeft-- <= 0) {
            walk.Shared = true;
            break;
        }
        const quint32 length = BigEndian32(bytes, at);
        const QByteArrayView type = bytes.sliced(at + 4, 4);
        const qsizetype data = at + 8;
        if (type == "IEND") break;
        if (length > quint32(bytes.size() - data)) {
            walk.Cut = true;
            break;
        }
        const qsizetype end = data + qsizetype(length);
        // zTXt: keyword, 0, method, stream. iTXt: keyword, 0, compressed,
        // method, language, 0, translated keyword, 0, text.
        qsizetype text = -1;
        const bool zText = type == "zTXt", iText = type == "iTXt";
        if ((zText || iText) && walk.Text <= limit) {
            const QByteArrayView chunk = bytes.sliced(0, end);
            const qsizetype keyword = chunk.indexOf('\0', data);
            if (keyword >= 0 && zText) {
                text = keyword + 2;
            } else if (keyword >= 0 && keyword + 2 < end && chunk[keyword + 1] != 0) {
                const qsizetype language = chunk.indexOf('\0', keyword + 3);
                const qsizetype translated = language >= 0 ? chunk.indexOf('\0', language + 1) : -1;
                if (translated >= 0) text = translated + 1;
            }
        }
        if (text >= 0 && text < end)
            walk.Text += Inflated(bytes.data() + text, end - text, limit - walk.Text);
        at = end + 4;
    }
    return walk;
}

// An ICO or CUR holds its pictures whole, a PNG among them as a PNG file:
// each place its directory names, once, until visit says to stop.
template <typename Visit> void ForEachIconPicture(QByteArrayView bytes, Visit visit) {
    if (bytes.size() < 6 || bytes[0] != 0 || bytes[1] != 0 || (bytes[2] != 1 && bytes[2] != 2) ||
        bytes[3] != 0)
        return;
    const int count = uchar(bytes[4]) | uchar(bytes[5]) << 8;
    QSet<quint32> seen;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + qsizetype(i) * 16;
        if (entry + 16 > bytes.size()) break;
        const quint32 size = LittleEndian32(bytes, entry + 8);
        const quint32 offset = LittleEndian32(bytes, entry + 12);
        if (offset >= quint32(bytes.size()) || seen.contains(offset)) continue;
        seen.insert(offset);
        const qsizetype length = std::min<qsizetype>(size, bytes.size() - offset);
        if (!visit(bytes.sliced(offset, length))) break;
    }
}

// The walks of every PNG of an ICO or CUR, together: their chunks, however
// the directory makes the pictures overlap, no more than the file holds.
TPngWalk WalkIcon(QByteArrayView bytes, qint64 limit) {
    TPngWalk walk;
    qint64 chunksLeft = MostChunks(bytes.size());
    ForEachIconPicture(bytes, [&](QByteArrayView picture) {
        const TPngWalk png = WalkPng(picture, limit - walk.Text, chunksLeft);
        walk.Text += png.Text;
        walk.Cut = walk.Cut || png.Cut;
        walk.Shared = walk.Shared || png.Shared;
        return walk.Text <= limit && !walk.Shared;
    });
    return walk;
}

// Plain PBM, PGM or PPM, XPM or XBM, as Qt's readers know them.
bool IsTextPicture(const QByteArray& bytes) {
    const bool plainPnm =
        bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '3';
    return plainPnm || bytes.startsWith("/* XPM */") ||
           bytes.left(1024).trimmed().startsWith("#define");
}

} // namespace

qint64 PngInflatedText(const QByteArray& bytes, qint64 limit) {
    qint64 chunksLeft = MostChunks(bytes.size());
    return WalkPng(bytes, limit, chunksLeft).Text;
}

QSize IconPngSize(const QByteArray& bytes) {
    QSize largest;
    ForEachIconPicture(bytes, [&](QByteArrayView picture) {
        // The signature, then the first chunk: IHDR's length, type, width, height.
        if (picture.size() >= 24 && picture.startsWith(PngSignature) &&
            picture.sliced(12, 4) == "IHDR") {
            const auto side = [&](qsizetype at) {
                return int(std::min<quint32>(BigEndian32(picture, at), INT_MAX));
            };
            largest = largest.expandedTo(QSize(side(16), side(20)));
        }
        return true;
    });
    return largest;
}

bool PictureCostBounded(const QByteArray& bytes, const QString& name) {
    qint64 chunksLeft = MostChunks(bytes.size());
    const TPngWalk png = WalkPng(bytes, MaxPngInflatedText, chunksLeft);
    const TPngWalk icon = WalkIcon(bytes, MaxPngInflatedText);
    if (icon.Shared) {
        qWarning("picture: \"%s\" has PNG pictures that share their chunks: not decoded",
                 qUtf8Printable(EscapedForLog(name)));
        return false;
    }
    if (png.Text > MaxPngInflatedText || icon.Text > MaxPngInflatedText) {
        qWarning("picture: \"%s\" holds more than %lld MB of compressed text: not decoded",
                 qUtf8Printable(EscapedForLog(name)), qlonglong(MaxPngInflatedText >> 20));
        return false;
    }
    if (png.Cut || icon.Cut) {
        qWarning("picture: \"%s\" has a PNG chunk longer than the bytes after it: not decoded",
                 qUtf8Printable(EscapedForLog(name)));
        return false;
    }
    if (bytes.size() > MaxTextPictureBytes && IsTextPicture(bytes)) {
        qWarning("picture: \"%s\" is a picture in text of more than %lld MB: not decoded",
                 qUtf8Printable(EscapedForLog(name)), qlonglong(MaxTextPictureBytes >> 20));
        return false;
    }
    return true;
}
