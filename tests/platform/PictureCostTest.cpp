#include "platform/PictureCost.h"
#include "platform/PictureCheck.h"

#include "support/LogCapture.h"
#include "support/ThreadClock.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <zlib.h>

#include <functional>

#include <gtest/gtest.h>

// What pixels do not price in the one decode of outside pictures: the text
// a PNG's compressed chunks inflate to, and plain PNM files.

namespace {

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

QByteArray Chunk(const char* type, const QByteArray& data) {
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((data.size() >> shift) & 0xFF));
    const QByteArray typed = QByteArray(type, 4) + data;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()));
    out += typed;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((crc >> shift) & 0xFF));
    return out;
}

QByteArray Deflated(const QByteArray& data) {
    return qCompress(data, 9).mid(4); // a zlib stream, without Qt's length
}

// The picture with the chunks after its header chunk.
QByteArray WithChunks(const QByteArray& png, const QByteArray& chunks) {
    return png.left(8 + 25) + chunks + png.mid(8 + 25);
}

const QByteArray Megabyte(1 << 20, 't');

QByteArray ZText(int count) {
    return Chunk("zTXt", QByteArray("Comment\0\0", 9) + Deflated(Megabyte)).repeated(count);
}

QByteArray ITextCompressed(int count) {
    return Chunk("iTXt", QByteArray("Comment\0\1\0en\0\0", 14) + Deflated(Megabyte))
        .repeated(count);
}

// An ICO whose one entry is the PNG, as newer icons hold their large pictures.
QByteArray IconOf(const QByteArray& png) {
    QByteArray ico("\0\0\1\0\1\0\x08\x06\0\0\1\0\x20\0", 14);
    for (quint32 v : {quint32(png.size()), quint32(22)})
        for (int shift = 0; shift < 32; shift += 8)
            ico.append(char((v >> shift) & 0xFF));
    return ico + png;
}

} // namespace

TEST(PictureCost, APngWhoseCompressedTextInflatesPastItsBoundIsNotDecoded) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QByteArray png = Png(image);
    const qint64 bound = MaxPngInflatedText >> 20;
    // Each chunk inflates to a megabyte: Qt's reader kept them all, a 64 MiB
    // file of them past a gigabyte before its first pixel.
    const struct {
        const char* Name;
        QByteArray Chunks;
        bool Shown;
    } cases[] = {
        {"zTXt past the bound", ZText(int(bound) + 1), false},
        {"compressed iTXt past the bound", ITextCompressed(int(bound) + 1), false},
        {"both, each under it", ZText(int(bound) / 2) + ITextCompressed(int(bound) / 2 + 1), false},
        // The twins: text within the bound, and plain text, which the file's
        // own size bounds.
        {"zTXt within the bound", ZText(int(bound) - 1), true},
        {"uncompressed iTXt and tEXt",
         Chunk("iTXt", QByteArray("Comment\0\0\0en\0\0", 14) + Megabyte).repeated(int(bound) + 1) +
             Chunk("tEXt", QByteArray("Comment\0", 8) + Megabyte),
         true},
        {"none", {}, true},
    };
    for (const auto& c : cases) {
        // As a PNG, and as the one picture of an ICO.
        for (const bool icon : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (icon ? " in an ICO" : ""));
            const QByteArray picture = WithChunks(png, c.Chunks);
            TLogCapture log;
            QString error;
            const QImage decoded = DecodePictureBytes(icon ? IconOf(picture) : picture,
                                                      {nullptr, true, {}, "t.png"}, &error);
            EXPECT_EQ(decoded.isNull(), !c.Shown) << error.toStdString();
            if (c.Shown) {
                EXPECT_EQ(decoded.size(), image.size());
            }
            EXPECT_EQ(log.With("\"t.png\" holds more than 8 MB of compressed text").size(),
                      c.Shown ? 0 : 1);
        }
    }
}

TEST(PictureCost, APngWhoseChunkClaimsMoreThanItsBytesIsNotDecoded) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    const QByteArray png = Png(image);
    const QByteArray end = png.right(12);
    // A text chunk whose length claims 2 GB, followed by a few bytes: libpng
    // took the 2 GB before it read them.
    const QByteArray claim = QByteArray("\x7F\xFF\xFF\xF0tEXtComment\0x", 17);
    const struct {
        const char* Name;
        QByteArray Bytes;
        bool Shown;
    } cases[] = {
        {"before the image data", WithChunks(png, claim), false},
        {"after the image data", png.chopped(12) + claim + end, false},
        {"its header alone at the end", png.chopped(12) + claim.left(8), false},
        {"the image data cut short", png.chopped(20), false},
        // The twins: the whole picture, and the claim after its end chunk,
        // where the decoder never reads.
        {"none", png, true},
        {"after the end chunk", png + claim, true},
    };
    for (const auto& c : cases) {
        for (const bool icon : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (icon ? " in an ICO" : ""));
            TLogCapture log;
            const TThreadClock clock;
            const QImage decoded =
                DecodePictureBytes(icon ? IconOf(c.Bytes) : c.Bytes, {nullptr, true, {}, "c.png"});
            // Taking and clearing the 2 GB cost seconds.
            EXPECT_LT(clock.Elapsed(), 200.0);
            EXPECT_EQ(decoded.isNull(), !c.Shown);
            if (c.Shown) {
                EXPECT_EQ(decoded.size(), image.size());
            }
            EXPECT_EQ(log.With("\"c.png\" has a PNG chunk longer than the bytes after it").size(),
                      c.Shown ? 0 : 1);
        }
    }
}

// An icon's directory may name any place of the file for each of its
// 65,535 entries: the walks of its pictures together stay within the file's
// bytes, once each, however the entries overlap.
TEST(PictureCost, AnIconsEntriesThatShareTheirBytesAreNotWalkedOverAgain) {
    const int entries = 65535;
    const qsizetype directory = 6 + qsizetype(entries) * 16;
    const auto icon = [&](const std::function<quint32(int)>& offset, const QByteArray& body) {
        QByteArray ico("\0\0\1\0\xFF\xFF", 6);
        for (int i = 0; i < entries; ++i) {
            ico += QByteArray("\x10\x10\0\0\1\0\x20\0\xFF\xFF\xFF\xFF", 12);
            for (int shift = 0; shift < 32; shift += 8)
                ico.append(char((offset(i) >> shift) & 0xFF));
        }
        return ico + body;
    };
    // Every entry a byte further into 2 MB of nothing, each claiming the rest.
    const QByteArray nothing =
        icon([&](int i) { return quint32(directory + i); }, QByteArray(2 << 20, '\0'));
    // Every entry a PNG's start whose first chunk leaps to one tail of 80,000
    // small chunks that all the PNGs share.
    const QByteArray head("\x89PNG\r\n\x1A\n", 8);
    const qsizetype heads = qsizetype(entries) * 16;
    QByteArray shared;
    for (int i = 0; i < entries; ++i) {
        const quint32 leap = quint32(heads - qsizetype(i) * 16 - 16);
        QByteArray length;
        for (int shift = 24; shift >= 0; shift -= 8)
            length.append(char((leap >> shift) & 0xFF));
        shared += head + length + "tEXt";
    }
    shared += QByteArray(4, '\0') + Chunk("tEXt", "a").repeated(80000);
    const QByteArray overlapping =
        icon([&](int i) { return quint32(directory + qsizetype(i) * 16); }, shared);
    const struct {
        const char* Name;
        QByteArray Bytes;
        bool Bounded;
    } cases[] = {
        {"entries claiming the rest of the file", nothing, true},
        {"PNGs sharing their chunks", overlapping, false},
        // The twin: one PNG of those chunks.
        {"one PNG of the chunks",
         IconOf(head + Chunk("tEXt", "a").repeated(80000) + Chunk("IEND", {})), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture log;
        const TThreadClock clock;
        EXPECT_EQ(PictureCostBounded(c.Bytes, "i.ico"), c.Bounded);
        // None of them starts with a header chunk.
        EXPECT_FALSE(IconPngSize(c.Bytes).isValid());
        // Each byte walked again for each entry took minutes.
        EXPECT_LT(clock.Elapsed(), 500.0);
        EXPECT_EQ(log.With("\"i.ico\" has PNG pictures that share their chunks").size(),
                  c.Bounded ? 0 : 1);
    }
}

TEST(PictureCost, CompressedTextIsCountedToItsLimitAndDamageEndsTheCount) {
    const QByteArray png = Png(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_EQ(PngInflatedText(WithChunks(png, ZText(2))), 2 << 20);
    // Counting stops past the limit, not at the end of the file.
    EXPECT_LE(PngInflatedText(WithChunks(png, ZText(40)), 3 << 20), (3 << 20) + (1 << 20));
    EXPECT_GT(PngInflatedText(WithChunks(png, ZText(40)), 3 << 20), 3 << 20);
    // A stream cut short counts what it gave; a chunk longer than the file ends the walk.
    const QByteArray stream = Deflated(Megabyte);
    const QByteArray cut = Chunk("zTXt", QByteArray("k\0\0", 3) + stream.left(stream.size() / 2));
    const qint64 half = PngInflatedText(WithChunks(png, cut));
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 1 << 20);
    QByteArray past = ZText(1);
    past[0] = char(0x7F);
    EXPECT_EQ(PngInflatedText(WithChunks(png, past + ZText(1))), 0);
    EXPECT_EQ(PngInflatedText("GIF89a"), 0);
}

TEST(PictureCost, APictureInTextPastItsSizeIsNotDecodedAndABinaryOneIs) {
    // 4096 x 2048 pixels: as "0 1 ", past the bound; as bits, a megabyte.
    const QByteArray plain = "P1\n4096 2048\n" + QByteArray("0 1 ").repeated(4096 * 2048 / 2);
    ASSERT_GT(plain.size(), MaxTextPictureBytes);
    const QByteArray binary = "P4\n4096 2048\n" + QByteArray(4096 / 8 * 2048, '\x55');
    const QByteArray small = "P1\n64 32\n" + QByteArray("0 1 ").repeated(64 * 32 / 2);
    // An XPM of two colours, two characters a pixel.
    const auto xpm = [](int side) {
        return "/* XPM */\nstatic char *p[] = {\n\"" + QByteArray::number(side) + " " +
               QByteArray::number(side) + " 2 2\",\n\"aa c #102030\",\n\"bb c #A0B0C0\",\n" +
               ("\"" + QByteArray("aabb").repeated(side / 2) + "\",\n").repeated(side) + "};\n";
    };
    const QByteArray xbm =
        "#define p_width 4096\n#define p_height 4096\nstatic char p_bits[] = {\n" +
        QByteArray("0x55,").repeated(512 * 4096) + "};\n";
    const struct {
        const char* Name;
        QByteArray Bytes;
        QSize Shown; // empty: not decoded
    } cases[] = {
        {"plain PBM", plain, {}},
        {"XPM", xpm(2100), {}},
        {"XBM", xbm, {}},
        {"binary PBM of the same pixels", binary, {4096, 2048}},
        {"small plain PBM", small, {64, 32}},
        {"small XPM", xpm(200), {200, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture log;
        const QImage decoded = DecodePictureBytes(c.Bytes, {nullptr, true, {}, "p"});
        EXPECT_EQ(decoded.isNull(), c.Shown.isEmpty());
        if (!c.Shown.isEmpty()) {
            EXPECT_EQ(decoded.size(), c.Shown);
        }
        EXPECT_EQ(log.With("\"p\" is a picture in text of more than 8 MB").size(),
                  c.Shown.isEmpty() ? 1 : 0);
    }
}
