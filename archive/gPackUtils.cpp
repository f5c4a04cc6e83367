#include "archive/gPackUtils.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Win1251.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

const QString BadSignatureMessage = QStringLiteral("Неверная сигнатура архива");

constexpr int HeaderSize = 15; // signature 3, unused 4, directory offset 8
constexpr int DirOffsetPosition = 7;
constexpr int EntryTailSize = 9; // size 4, offset 4, flag 1: size comes first in the file
constexpr qint64 TrustedPartSize = 64 * 1024;
// Scrambled entries are read and unscrambled a cache-sized piece at a time,
// so each byte is XORed while it is still in the cache the read put it in.
constexpr qint64 UnscrambleChunk = 256 * 1024;

QFile& PackFile() {
    if (!DatPack.Stream) throw EReadError(QStringLiteral("The archive is not open"));
    return *DatPack.Stream;
}

[[noreturn]] void ThrowReadError() {
    throw EReadError(QStringLiteral("Stream read error"));
}

// Wide steps through GCC's vector types, with an AVX2 copy picked at run
// time where the processor has it: the unscrambling then keeps up with the read.
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void XorPackBytes(char* data, qint64 count) {
    qint64 i = 0;
#if defined(__GNUC__)
    using TBlock = quint8 __attribute__((vector_size(32)));
    for (; i + qint64(sizeof(TBlock)) <= count; i += sizeof(TBlock)) {
        TBlock block;
        std::memcpy(&block, data + i, sizeof block);
        block ^= PackScrambleByte;
        std::memcpy(data + i, &block, sizeof block);
    }
#endif
    for (; i < count; ++i)
        data[i] = static_cast<char>(static_cast<quint8>(data[i]) ^ PackScrambleByte);
}

void XorInPlace(QByteArray& bytes) {
    XorPackBytes(bytes.data(), bytes.size());
}

// Reads up to count bytes; how many came.
qint64 ReadPart(QIODevice& source, char* to, qint64 count, bool unscramble) {
    if (!unscramble) return qMax<qint64>(0, source.read(to, count));
    qint64 done = 0;
    while (done < count) {
        const qint64 got = source.read(to + done, qMin(UnscrambleChunk, count - done));
        if (got <= 0) break;
        XorPackBytes(to + done, got);
        done += got;
    }
    return done;
}

void CopyPart(QIODevice& source, TMemoryStream& dest, qint64 count, bool unscramble) {
    // Never more than the source still holds: a damaged directory may claim
    // any size, and what is not there must not be allocated or handed out.
    // Small parts skip the question (a file's size costs a system call) and
    // are cut to what the read gave.
    if (count < 0) count = 0;
    if (count > TrustedPartSize && !source.isSequential())
        count = qMin(count, qMax<qint64>(0, source.size() - source.pos()));

    // The destination is cut to count and the bytes go in at its position,
    // read straight into its own buffer.
    const qint64 at = qMin(dest.Position(), count);
    if (dest.Size() < at) dest.SetSize(at);
    QByteArray& bytes = dest.Bytes();
    bytes.resize(at + count);
    const qint64 got = count > 0 ? ReadPart(source, bytes.data() + at, count, unscramble) : 0;
    bytes.resize(at + got);
    dest.SetPosition(at + got);
}

// The directory, read in one piece, walked entry by entry.
struct TDirReader {
    const char* Data;
    qsizetype Size;
    qint64 FileSize;
    qsizetype Pos = 0;
    // Made once for the whole directory; names are nearly all ASCII and skip it.
    QStringDecoder Decoder = Win1251::Decoder();
};

// The number of entries the directory holds; throws when its last entry is cut short.
qsizetype CountDirEntries(const QByteArray& directory) {
    qsizetype count = 0;
    qsizetype pos = 0;
    do {
        pos += 1 + static_cast<quint8>(directory.at(pos)) + EntryTailSize;
        ++count;
    } while (pos < directory.size());
    if (pos > directory.size()) ThrowReadError();
    return count;
}

bool IsAscii(const char* data, qsizetype count) {
    quint8 any = 0;
    for (qsizetype i = 0; i < count; ++i)
        any |= static_cast<quint8>(data[i]);
    return any < 0x80;
}

// Windows-1251 agrees with ASCII below 0x80.
QString DecodeName(TDirReader& reader, const char* name, qsizetype count) {
    if (IsAscii(name, count)) return QString::fromLatin1(name, count);
    return reader.Decoder.decode(QByteArrayView(name, count));
}

// One entry at the reader's position; true when it is the directory's last.
// The directory has been counted, so every entry is whole.
bool ReadDirEntry(TDirReader& reader, TData& entry) {
    const char* at = reader.Data + reader.Pos;
    entry.NameLen = static_cast<quint8>(*at);
    entry.Name = DecodeName(reader, at + 1, entry.NameLen);
    const char* tail = at + 1 + entry.NameLen;
    entry.Size = qFromLittleEndian<qint32>(tail);
    entry.Offset = qFromLittleEndian<qint32>(tail + 4);
    entry.Scrambled = static_cast<quint8>(tail[8]);
    // A size is cut to the bytes the file holds past the offset: what is not
    // there is never made room for.
    const qint64 room =
        entry.Offset >= 0 && entry.Offset < reader.FileSize ? reader.FileSize - entry.Offset : 0;
    entry.Size = static_cast<qint32>(std::clamp<qint64>(entry.Size, 0, room));
    reader.Pos += 1 + entry.NameLen + EntryTailSize;
    return reader.Pos >= reader.Size;
}

} // namespace

void ReadPackDirectory() {
    QFile& file = PackFile();
    const qint64 fileSize = file.size();
    // An empty file is an archive without entries.
    if (fileSize == 0) return;

    char header[HeaderSize];
    file.seek(0);
    const qint64 got = file.read(header, HeaderSize);
    if (got < 3 || std::memcmp(header, PackSignature, 3) != 0) {
        ShowMessage(BadSignatureMessage);
        throw EReadError(BadSignatureMessage);
    }
    if (got < HeaderSize) throw EReadError(QStringLiteral("The archive header is cut short"));

    DatPack.DirOffset = qFromLittleEndian<qint64>(header + DirOffsetPosition);
    // Only the low 32 bits count, as a signed offset: one with bit 31 set, or
    // one at or past the end, has no directory to read.
    const qint32 dirOffset = static_cast<qint32>(static_cast<quint32>(DatPack.DirOffset));
    if (dirOffset < 0 || dirOffset >= fileSize || !file.seek(dirOffset))
        throw EReadError(QStringLiteral("The archive directory lies outside the file"));

    // The directory runs to the end of the file: one read, one count, one
    // reservation, then the entries straight from memory.
    QByteArray directory(fileSize - dirOffset, Qt::Uninitialized);
    if (file.read(directory.data(), directory.size()) != directory.size()) ThrowReadError();
    const qsizetype count = CountDirEntries(directory);
    DatPack.Items->reserve(DatPack.Items->size() + count);
    DatPack.Index.reserve(DatPack.Index.size() + count);

    TDirReader reader{directory.constData(), directory.size(), fileSize};
    bool atEnd = false;
    while (!atEnd) {
        TData& entry = DatPack.Items->emplace_back();
        atEnd = ReadDirEntry(reader, entry);
        // The later of two entries of one name wins.
        DatPack.Index.insert(TPackIndexKey{entry.Name},
                             static_cast<int>(DatPack.Items->size() - 1));
    }
}

void CopyStreamPart(QIODevice& source, TMemoryStream& dest, qint64 count) {
    CopyPart(source, dest, count, false);
}

void UnscrambleStream(TMemoryStream& dest, TMemoryStream& source) {
    QByteArray bytes = source.Bytes();
    XorInPlace(bytes);
    source.SetPosition(source.Size());
    dest.SetPosition(0);
    dest.WriteBytes(bytes);
}

void ExtractEntry(TMemoryStream& dest, int index, qint64 limit) {
    if (index < 0 || !DatPack.Items || index >= DatPack.Items->size()) return;
    const TData& entry = DatPack.Items->at(index);
    QFile& file = PackFile();

    qint64 count = std::min<qint64>(entry.Size, limit);
    if (entry.Offset < 0 || !file.seek(entry.Offset)) count = 0;

    if (entry.Scrambled == 1) {
        // Unscrambled as it is read. A destination that already holds bytes
        // is overwritten from its start and keeps what lies past the entry.
        dest.SetPosition(0);
        if (dest.Size() == 0) {
            CopyPart(file, dest, count, true);
        } else {
            TMemoryStream plain;
            CopyPart(file, plain, count, true);
            dest.WriteBytes(plain.Bytes());
        }
    } else {
        CopyStreamPart(file, dest, count);
    }
    dest.SetPosition(0);
}
