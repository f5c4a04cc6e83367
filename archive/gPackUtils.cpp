#include "archive/gPackUtils.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Win1251.h"

#include <QtEndian>

#include <cstring>

namespace {

const QString BadSignatureMessage = QStringLiteral("Неверная сигнатура архива");

constexpr int HeaderSize = 15; // signature 3, unused 4, directory offset 8
constexpr int DirOffsetPosition = 7;
constexpr qint64 TrustedPartSize = 64 * 1024;

QFile& PackFile() {
    if (!DatPack.Stream) throw EReadError(QStringLiteral("The archive is not open"));
    return *DatPack.Stream;
}

void ReadExact(QFile& file, void* buffer, qint64 count) {
    if (count > 0 && file.read(static_cast<char*>(buffer), count) != count)
        throw EReadError(QStringLiteral("Stream read error"));
}

void XorInPlace(QByteArray& bytes) {
    for (char& c : bytes)
        c = static_cast<char>(static_cast<quint8>(c) ^ PackScrambleByte);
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

    bool atEnd = false;
    while (!atEnd) {
        TData entry;
        atEnd = ReadDirEntry(entry);
        DatPack.Items->append(entry);
        // The later of two entries of one name wins.
        DatPack.Index.insert(TPackIndexKey{entry.Name},
                             static_cast<int>(DatPack.Items->size() - 1));
    }
}

bool ReadDirEntry(TData& entry) {
    QFile& file = PackFile();
    ReadExact(file, &entry.NameLen, 1);
    QByteArray name(entry.NameLen, Qt::Uninitialized);
    ReadExact(file, name.data(), entry.NameLen);
    entry.Name = Win1251::Decode(name);

    uchar tail[9]; // size 4, offset 4, flag 1: size comes first in the file
    ReadExact(file, tail, sizeof tail);
    entry.Size = qFromLittleEndian<qint32>(tail);
    entry.Offset = qFromLittleEndian<qint32>(tail + 4);
    entry.Scrambled = tail[8];
    return file.pos() >= file.size();
}

void CopyStreamPart(QIODevice& source, TMemoryStream& dest, qint64 count) {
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
    const qint64 got = count > 0 ? qMax<qint64>(0, source.read(bytes.data() + at, count)) : 0;
    bytes.resize(at + got);
    dest.SetPosition(at + got);
}

void UnscrambleStream(TMemoryStream& dest, TMemoryStream& source) {
    QByteArray bytes = source.Bytes();
    XorInPlace(bytes);
    source.SetPosition(source.Size());
    dest.SetPosition(0);
    dest.WriteBytes(bytes);
}

void ExtractEntry(TMemoryStream& dest, int index) {
    if (index < 0 || !DatPack.Items || index >= DatPack.Items->size()) return;
    const TData& entry = DatPack.Items->at(index);
    QFile& file = PackFile();

    qint64 count = entry.Size;
    if (entry.Offset < 0 || !file.seek(entry.Offset)) count = 0;

    if (entry.Scrambled == 1) {
        TMemoryStream plain;
        CopyStreamPart(file, plain, count);
        // The temporary is ours, so it is unscrambled where it lies.
        XorInPlace(plain.Bytes());
        if (dest.Size() == 0) {
            dest.Assign(std::move(plain.Bytes()));
        } else {
            dest.SetPosition(0);
            dest.WriteBytes(plain.Bytes());
        }
    } else {
        CopyStreamPart(file, dest, count);
    }
    dest.SetPosition(0);
}
