#pragma once
// The reader of the packed resource archive "interface.dat" and the typed
// loaders over it. A request for a named resource takes the archive entry
// when there is one and the file on disk otherwise; a resource found in
// neither place shows "Не найден файл" and yields empty content.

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

bool OpenPack(const QString& fileName);
void ClosePack();
void LoadPackStream(TMemoryStream& dest, const QString& fileName);
// Where LoadPackStream reads a name from: its archive entry when there is
// one, else the disk file; found nowhere, Entry is -1 and File empty.
struct TPackSource {
    int Entry = -1;
    QString File; // native path
    qint64 Size() const;
};
TPackSource FindPackSource(const QString& fileName);
int FindPackEntry(const QString& fileName);
QString CutBaseFolder(const QString& name, const QString& base);
// The archive key of a name: lower case, "\" as separator.
QString PackKey(const QString& name);

// The whole content of one named resource, position 0.
class TPack : public TMemoryStream {
public:
    explicit TPack(const QString& fileName);
};

std::unique_ptr<TPack> OpenPackFile(const QString& fileName);
// The resource as text: lines joined with "\r\n", also after the last one.
QString LoadPackText(const QString& fileName);
QStringList LoadPackStrings(const QString& fileName);
// ".bmp" loads as a bitmap, any other name is decoded as JPEG; a picture
// that does not decode throws EInvalidGraphic (a missing ".bmp" is empty).
QImage LoadPackBitmap(const QString& fileName);
