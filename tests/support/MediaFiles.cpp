/*
 * Builds test media byte by byte: RIFF chunks for a WAV tone and an MJPEG AVI, SWF tag streams for
 * Flash movies, and a GIF89a. Chunk and List wrap a body in a RIFF header with its padding, and
 * WavBytes and AviBytes nest them into whole files. Body writes a movie's rectangle, rate and
 * frame count, then one DoAction tag per matching call and one ShowFrame per frame; Fws and Cws
 * put a signature, version and length before it. AnimatedGif packs its own LZW codes, so it needs
 * no encoder.
 */
#include "support/MediaFiles.h"

#include <QBuffer>
#include <QImage>

#include <cmath>

namespace {

// --- RIFF -------------------------------------------------------------------------------

void PutLE(QByteArray& out, quint32 value, int bytes) {
    // Low byte first: PutLE(out, 0x1234, 2) appends 0x34 then 0x12.
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A four-character id, the body's length as 32 bits little-endian, the body, and one zero byte
// when the length is odd so the next chunk starts on an even offset; the length field does not
// count that pad.
QByteArray Chunk(const char* id, const QByteArray& body) {
    QByteArray out(id, 4);
    PutLE(out, quint32(body.size()), 4);
    out += body;
    if (body.size() % 2) out.append('\0');
    return out;
}

// The list type sits inside the body, so the LIST size counts its four bytes.
QByteArray List(const char* type, const QByteArray& body) {
    return Chunk("LIST", QByteArray(type, 4) + body);
}

// --- Flash ------------------------------------------------------------------------------

// A tag, in the long form when it must be.
void PutTag(QByteArray& out, int code, const QByteArray& body) {
    // The short form keeps the code in the top 10 bits and the length in the low 6: code 12 with
    // 10 bytes gives 12 << 6 | 10 = 0x030A. A length of 0x3F itself must take the long form, since
    // 0x3F in the low bits means a 32-bit length follows.
    if (body.size() < 0x3F) {
        PutU16(out, quint32(code << 6) | quint32(body.size()));
    } else {
        PutU16(out, quint32(code << 6) | 0x3F);
        PutU32(out, quint32(body.size()));
    }
    out += body;
}

QByteArray Body(const TMovieSpec& spec) {
    QByteArray body = SwfRect(spec.Size);
    // The rate is 8.8 fixed point, so its fraction byte comes first.
    PutU16(body, spec.Rate);
    PutU16(body, quint32(spec.Frames));
    // Each call whose Frame matches gets its own DoAction tag (code 12) before that frame's
    // ShowFrame (code 1); a call with a Frame outside 0 to Frames - 1 is never written.
    for (int frame = 0; frame < spec.Frames; ++frame) {
        for (const TFrameCall& call : spec.Calls) {
            if (call.Frame != frame) continue;
            const QByteArray payload = call.Url + '\0' + call.Target + '\0';
            QByteArray actions;
            // Action 0x83 is GetURL; codes from 0x80 up carry a 16-bit length of their data, here
            // the two null-terminated strings.
            actions.append(char(0x83));
            PutU16(actions, quint32(payload.size()));
            actions += payload;
            // A zero action ends the DoAction's list.
            actions.append('\0');
            PutTag(body, 12, actions);
        }
        PutTag(body, 1, {});
    }
    // Tag 0 ends the movie.
    PutTag(body, 0, {});
    return body;
}

} // namespace

void PutU16(QByteArray& out, quint32 v) {
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void PutU32(QByteArray& out, quint32 v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Twenty twips to a unit: a width of 550 gives 11000. The field width (16) goes first in 5 bits,
// then the four fields in 16 bits each, highest bit first: 69 bits, so 9 bytes with the last 3
// bits zero.
QByteArray SwfRect(QSize size) {
    const quint32 fields[] = {0, quint32(size.width() * 20), 0, quint32(size.height() * 20)};
    QList<bool> bits;
    for (int i = 4; i >= 0; --i)
        bits << bool((16 >> i) & 1);
    for (quint32 f : fields)
        for (int i = 15; i >= 0; --i)
            bits << bool((f >> i) & 1);
    QByteArray out((bits.size() + 7) / 8, '\0');
    for (qsizetype i = 0; i < bits.size(); ++i)
        if (bits[i]) out[i / 8] = char(quint8(out[i / 8]) | (0x80 >> (i % 8)));
    return out;
}

QByteArray WavBytes(int ms) {
    const int rate = 8000;
    // At 8000 a second, 250 ms gives 2000 samples.
    const int samples = rate * ms / 1000;
    QByteArray fmt;
    PutLE(fmt, 1, 2); // PCM
    PutLE(fmt, 1, 2); // mono
    PutLE(fmt, rate, 4);
    // Bytes a second and bytes a sample follow from mono 16-bit: 8000 * 2 and 2.
    PutLE(fmt, rate * 2, 4);
    PutLE(fmt, 2, 2);
    PutLE(fmt, 16, 2);
    QByteArray data;
    for (int i = 0; i < samples; ++i)
        PutLE(data, quint16(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate))), 2);
    return Chunk("RIFF", "WAVE" + Chunk("fmt ", fmt) + Chunk("data", data));
}

QByteArray AviBytes(int frames, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kFrameColour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // The frame is encoded once and the same JPEG stands for every frame.
    const QList<QByteArray> jpegs(frames, buffer.data());
    QByteArray avih;
    // 100000 microseconds a frame is 10 frames a second; 0x10 says the file has an index; then the
    // frame count, one stream, and the size.
    for (quint32 v : {100000u, 0u, 0u, 0x10u, quint32(frames), 0u, 1u, 0u, quint32(width),
                      quint32(height), 0u, 0u, 0u, 0u})
        PutLE(avih, v, 4);
    QByteArray strh("vidsMJPG", 8);
    // Scale 1 and rate 10 give 10 frames a second again; the length is the frame count and
    // 0xFFFFFFFF asks for the default quality. The four 16-bit values after it are the frame's
    // rectangle.
    for (quint32 v : {0u, 0u, 0u, 1u, 10u, 0u, quint32(frames), 0u, 0xFFFFFFFFu, 0u})
        PutLE(strh, v, 4);
    for (int v : {0, 0, width, height})
        PutLE(strh, quint32(v), 2);
    QByteArray strf;
    // A 40-byte bitmap header: one plane, 24 bits, MJPG compression and an image size of width *
    // height * 3.
    for (quint32 v : {40u, quint32(width), quint32(height)})
        PutLE(strf, v, 4);
    PutLE(strf, 1, 2);
    PutLE(strf, 24, 2);
    strf += "MJPG";
    for (quint32 v : {quint32(width * height * 3), 0u, 0u, 0u, 0u})
        PutLE(strf, v, 4);
    QByteArray movi, idx;
    for (const QByteArray& jpeg : jpegs) {
        idx += "00dc";
        PutLE(idx, 0x10, 4);                     // a key frame
        // Offsets count from the "movi" type, which sits 4 bytes before the first chunk, so the
        // first frame's offset is 4.
        PutLE(idx, quint32(movi.size() + 4), 4); // from the "movi" type
        PutLE(idx, quint32(jpeg.size()), 4);
        movi += Chunk("00dc", jpeg);
    }
    const QByteArray header =
        List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
    return Chunk("RIFF", "AVI " + header + List("movi", movi) + Chunk("idx1", idx));
}

QByteArray Fws(const TMovieSpec& spec) {
    const QByteArray body = Body(spec);
    QByteArray out = "FWS";
    out.append(char(spec.Version));
    // The length counts the whole file, the 8-byte header included.
    PutU32(out, quint32(8 + body.size()));
    return out + body;
}

QByteArray Cws(const TMovieSpec& spec, quint32 declared) {
    const QByteArray body = Body(spec);
    QByteArray out = "CWS";
    out.append(char(spec.Version));
    // The length stays the uncompressed one, as the format asks, unless a test wants a false one.
    PutU32(out, declared ? declared : quint32(8 + body.size()));
    return out + qCompress(body).mid(4); // qCompress puts a length before the zlib stream
}

QByteArray AnimatedGif(const QList<int>& frameColours, QSize canvas) {
    QByteArray g("GIF89a");
    const auto u16 = [&](int v) {
        g.append(char(v & 0xff));
        g.append(char(v >> 8));
    };
    u16(canvas.width());
    u16(canvas.height());
    // 0x91 also sets no sort; background index and aspect ratio follow as zeros.
    g.append(char(0x91)); // a global table of 4 colours
    g.append('\0');
    g.append('\0');
    for (const QRgb c : {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(0, 0, 0)}) {
        g.append(char(qRed(c)));
        g.append(char(qGreen(c)));
        g.append(char(qBlue(c)));
    }
    // The Netscape looping block with a loop count of 0, which repeats forever.
    g.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const int colour : frameColours) {
        g.append("\x21\xf9\x04\x04", 4); // graphic control: keep the frame
        u16(2);                          // 20 ms
        // No transparent index, then the end of the block.
        g.append("\x00\x00", 2);
        // An image of 2 x 2 at the canvas's top left, with no local table and not interlaced.
        g.append('\x2c');
        u16(0);
        u16(0);
        u16(2);
        u16(2);
        g.append('\0');
        g.append('\x02'); // LZW codes of 3 bits: clear 4, end 5
        // Clear before every two pixels, so the code width never grows.
        const QList<int> codes = {4, colour, colour, 4, colour, colour, 5};
        QByteArray data;
        int bits = 0, acc = 0;
        // Codes go in lowest bit first: seven codes of 3 bits are 21 bits, so 3 bytes once the
        // tail is flushed. A colour outside 0 to 3 would spill into the next code's bits.
        for (const int code : codes) {
            acc |= code << bits;
            bits += 3;
            while (bits >= 8) {
                data.append(char(acc & 0xff));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0) data.append(char(acc & 0xff));
        // All the data fits one sub-block, led by its length and closed by a zero one.
        g.append(char(data.size()));
        g.append(data);
        g.append('\0');
    }
    // The GIF trailer.
    g.append('\x3b');
    return g;
}
