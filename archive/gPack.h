#pragma once
// The reader of the packed resource archive "interface.dat" and the typed
// loaders over it. A request for a named resource takes the archive entry
// when there is one and the file on disk otherwise; a resource found in
// neither place shows "Не найден файл" and yields empty content.

#include "platform/BoundedRead.h"
#include "platform/MemoryStream.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// One directory entry.
struct TData {
    quint8 NameLen = 0;
    QString Name; // decoded from Windows-1251, lower case as stored
    qint32 Offset = 0;
    qint32 Size = 0;
    quint8 Scrambled = 0; // 1 = scrambled
};

// A key of the directory index: a view of the entry's own name, so closing
// the archive frees each name once. Hashed without Qt's per-process seed: the
// seeded string hash costs several times a whole lookup, and the archive's
// names are our own data, not input an attacker chooses.
struct TPackIndexKey {
    QStringView Name;
    friend bool operator==(const TPackIndexKey&, const TPackIndexKey&) = default;
};
inline size_t qHash(const TPackIndexKey& key, size_t seed) noexcept {
    return qHash(key.Name, 0) ^ seed;
}

// The one archive state of the process.
struct TDatPack {
    qint64 DirOffset = 0;
    std::unique_ptr<QFile> Stream;       // the open archive, null when closed
    std::unique_ptr<QList<TData>> Items; // the directory in file order, null when closed
    QHash<TPackIndexKey, int> Index;     // name -> last entry of that name; views into Items
    QString FileName;                    // as passed to OpenPack; empty when closed
    QString BaseDir;                     // survives ClosePack
};

extern TDatPack DatPack;

inline constexpr char PackSignature[] = "BMA";

// How much of one resource a load takes, archive entry or disk file alike.
// No real content comes near them; they keep a file that claims any size,
// or never ends, from taking more memory than that.
namespace ReadLimits {
// Structure files, texts, word lists, INI files: a thousand times the
// largest the programs ship.
inline constexpr TReadLimit Text{4 << 20, TPastLimit::CutAtLine, "text"};
// Lists that become one item, node or cell a line (list and combo boxes,
// trees, records lists, thumbnail strips, tables): some 50,000 lines of
// 20 characters, while an item costs a box hundreds of bytes.
inline constexpr TReadLimit ListFile{1 << 20, TPastLimit::CutAtLine, "list file"};
// Picture bytes: a photograph of 40 megapixels is under 20 MB as a JPEG;
// what a picture decodes to is bounded apart.
inline constexpr TReadLimit Picture{64 << 20, TPastLimit::Refuse, "picture"};
// A page with its style sheets shows at most 2 MiB: a longer sheet never could.
inline constexpr TReadLimit StyleSheet{2 << 20, TPastLimit::Refuse, "style sheet"};
} // namespace ReadLimits

bool OpenPack(const QString& fileName);
void ClosePack();
// What came of a load: Bytes stay in dest; Seen as ReadBoundedFile gives it.
// A name found nowhere is Failed, after "Не найден файл".
struct TPackRead {
    TReadOutcome Outcome = TReadOutcome::Failed;
    qint64 Seen = 0;
};
// A disk file that is no regular file, or cannot be read, throws EFOpenError.
TPackRead LoadPackStream(TMemoryStream& dest, const QString& fileName,
                         const TReadLimit& limit = ReadLimits::Text);
// Where LoadPackStream reads a name from: its archive entry when there is
// one, else the disk file; found nowhere, Entry is -1 and File empty.
struct TPackSource {
    int Entry = -1;
    QString File; // native path
};
TPackSource FindPackSource(const QString& fileName);
int FindPackEntry(const QString& fileName);
// An absolute name under base without base; any other name unchanged.
QString CutBaseFolder(const QString& name, const QString& base);
// The archive key of a name: lower case, "\" as separator.
QString PackKey(const QString& name);

// The content of one named resource up to its limit, position 0.
class TPack : public TMemoryStream {
public:
    explicit TPack(const QString& fileName, const TReadLimit& limit = ReadLimits::Text);
};

std::unique_ptr<TPack> OpenPackFile(const QString& fileName,
                                    const TReadLimit& limit = ReadLimits::Text);
// The resource as text: lines joined with "\r\n", also after the last one.
QString LoadPackText(const QString& fileName);
QStringList LoadPackStrings(const QString& fileName, const TReadLimit& limit = ReadLimits::Text);
// ".bmp" loads as a bitmap, any other name is decoded as JPEG; a picture
// that does not decode throws EInvalidGraphic (a missing ".bmp" is empty).
QImage LoadPackBitmap(const QString& fileName);
