/*
 * Builds archives from folders. `PackFolders` maps each file to a lower-case, backslash-separated
 * key in a sorted map and refuses any key seen twice. It then reads each file, converts text
 * extensions from UTF-8 to Windows-1251 and marks .txt entries scrambled. `WritePack` lays out a
 * 15-byte header, the entries' data back to back, then a directory of one record per entry. It
 * writes through `QSaveFile`, so a failure leaves no file at the target.
 */
#include "tools/packdat/PackWriter.h"

#include "archive/gPackUtils.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

#include <limits>

namespace {

// "BMA", four zero bytes and an eight-byte directory offset: 3 + 4 + 8.
constexpr int HeaderSize = 15;
// Sizes and offsets are stored as 32-bit signed values, so all data must end within this bound.
constexpr qint64 MaxArchiveSize = std::numeric_limits<qint32>::max();

const char* const TextExtensions[] = {".txt", ".htm", ".html", ".css", ".cap", ".qss"};
const char* const ScrambledExtensions[] = {".txt"};

// Matches suffixes without regard to case, so "page.HTM" counts as ".htm".
bool HasExtension(const QString& key, const char* const* begin, const char* const* end) {
    for (auto it = begin; it != end; ++it)
        if (key.endsWith(QLatin1String(*it), Qt::CaseInsensitive)) return true;
    return false;
}

bool Fail(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

template <class T> void AppendLittleEndian(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// Names the first character of text the code page cannot hold, with its line.
QString FirstUnencodable(const QString& text) {
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate at the very end has no partner and is checked alone.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (!Win1251::CanEncode(character))
            return QStringLiteral("\"%1\" (U+%2) on line %3")
                .arg(character)
                .arg(QString::number(character.toUcs4().value(0), 16)
                         .toUpper()
                         .rightJustified(4, u'0'))
                .arg(line);
        if (text.at(i) == u'\n') ++line;
        if (pair) ++i;
    }
    return QString();
}

// The archive's text: UTF-8 source turned into Windows-1251.
bool ConvertText(const QString& path, const QByteArray& utf8, QByteArray& out, QString* error) {
    // `hasError` after decoding catches any invalid byte sequence in the whole input.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(utf8);
    if (decoder.hasError()) return Fail(error, QStringLiteral("%1: not valid UTF-8").arg(path));
    bool ok = false;
    // `utf8` and `out` may be the same array; the text is fully decoded before `out` is assigned.
    out = Win1251::Encode(text, &ok);
    if (!ok)
        return Fail(error, QStringLiteral("%1: the character %2 cannot be written in Windows-1251")
                               .arg(path, FirstUnencodable(text)));
    return true;
}

} // namespace

bool IsTextKey(const QString& key) {
    return HasExtension(key, std::begin(TextExtensions), std::end(TextExtensions));
}

// Structure files and texts are scrambled, as the shipped archives always had them.
bool IsScrambledKey(const QString& key) {
    return HasExtension(key, std::begin(ScrambledExtensions), std::end(ScrambledExtensions));
}

bool WritePack(const QString& fileName, const QList<TPackEntry>& entries, QString* error) {
    QByteArray data;
    QByteArray directory;
    // Entry data starts right after the header; each entry's offset is taken before the running
    // offset grows, and its final value is where the directory starts.
    qint64 offset = HeaderSize;
    for (const TPackEntry& entry : entries) {
        bool ok = false;
        const QByteArray name = Win1251::Encode(entry.Name, &ok);
        if (!ok)
            return Fail(
                error,
                QStringLiteral("The name %1 cannot be written in Windows-1251").arg(entry.Name));
        // The name's length is stored in a single byte.
        if (name.size() > 255)
            return Fail(error,
                        QStringLiteral("The name %1 is longer than 255 bytes").arg(entry.Name));
        // Checked before the entry is appended, so the archive never passes the 32-bit bound.
        if (offset + entry.Bytes.size() > MaxArchiveSize)
            return Fail(error,
                        QStringLiteral("The archive would grow past 2 GiB at %1").arg(entry.Name));

        QByteArray bytes = entry.Bytes;
        // Only flag 1 is XORed; any other flag stores the bytes as given.
        if (entry.Flag == 1)
            for (char& c : bytes)
                c = static_cast<char>(static_cast<quint8>(c) ^ PackScrambleByte);
        data += bytes;

        // The record is a length byte, the name, a 4-byte size, a 4-byte offset and a flag byte:
        // 19 bytes for "style.css". With entries of 10 and 5 bytes, the offsets are 15 and 25 and
        // the directory starts at 30.
        directory.append(static_cast<char>(name.size()));
        directory += name;
        AppendLittleEndian<qint32>(directory, static_cast<qint32>(entry.Bytes.size()));
        AppendLittleEndian<qint32>(directory, static_cast<qint32>(offset));
        directory.append(static_cast<char>(entry.Flag));
        offset += entry.Bytes.size();
    }

    QByteArray archive;
    // A header without a directory does not open; the empty file is the
    // archive without entries.
    if (!entries.isEmpty()) {
        archive.reserve(HeaderSize + data.size() + directory.size());
        archive.append("BMA", 3);
        archive.append(4, '\0');
        AppendLittleEndian<qint64>(archive, offset);
        archive += data;
        archive += directory;
    }

    // `QSaveFile` replaces the target only on a successful `commit`.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.commit())
        return Fail(error, QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
    return true;
}

bool PackFolder(const QString& folder, const QString& fileName, QString* error) {
    return PackFolders({folder}, fileName, error);
}

bool PackFolders(const QStringList& folders, const QString& fileName, QString* error) {
    // Made absolute so that an output file inside a source folder is recognised and skipped during
    // the walk.
    const QString output = QFileInfo(fileName).absoluteFilePath();
    // Sorted by key, so the same folders always give the same bytes.
    QMap<QString, QString> files; // key -> path
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir())
            return Fail(error, QStringLiteral("No such folder: %1").arg(folder));
        // Walked from its absolute path: QDir gives a relative path back as it is,
        // folder in front, when either side of relativeFilePath is relative.
        const QDir root(QFileInfo(folder).absoluteFilePath());
        QDirIterator it(root.path(), QDir::Files | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).absoluteFilePath() == output) continue;
            // "Texts/Приветствие.txt" becomes "texts\приветствие.txt".
            const QString key = root.relativeFilePath(path).toLower().replace(u'/', u'\\');
            // A duplicate within one folder or across folders fails, naming both paths.
            if (files.contains(key))
                return Fail(error, QStringLiteral("%1 and %2 give the same key %3")
                                       .arg(files.value(key), path, key));
            files.insert(key, path);
        }
    }

    QList<TPackEntry> entries;
    // The map iterates in key order, which fixes the order of data and directory.
    for (auto i = files.cbegin(); i != files.cend(); ++i) {
        QFile file(i.value());
        if (!file.open(QIODevice::ReadOnly))
            return Fail(error,
                        QStringLiteral("Cannot read %1: %2").arg(i.value(), file.errorString()));
        TPackEntry entry;
        entry.Name = i.key();
        entry.Bytes = file.readAll();
        // The text is converted in place, and the first failure ends packing with its message.
        if (IsTextKey(i.key()) && !ConvertText(i.value(), entry.Bytes, entry.Bytes, error))
            return false;
        entry.Flag = IsScrambledKey(i.key()) ? 1 : 0;
        entries << entry;
    }
    return WritePack(fileName, entries, error);
}
