#include "archive/gPack.h"

#include "archive/gPackUtils.h"
#include "archive/uUtils.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/PictureCheck.h"
#include "platform/Strings.h"

#include <QFileInfo>

TDatPack DatPack;

namespace {

const QString NotFoundMessage = QStringLiteral("Не найден файл \r\n");

void ReleasePack(TDatPack& pack) {
    // The index first: its keys are views of the names the entries own.
    pack.Index = {};
    pack.Items.reset();
    pack.Stream.reset();
    pack.FileName.clear();
    // BaseDir stays: relative names keep resolving against the last archive's folder.
}

bool IsDiskFile(const QString& name) {
    return QFileInfo(NativePath(name)).isFile();
}

} // namespace

bool OpenPack(const QString& fileName) {
    DatPack.BaseDir = GetProgramFolder();
    const QString path = NativePath(fileName);
    if (!QFileInfo(path).isFile()) return false;

    try {
        // Also when the same archive is open again: reading its directory a
        // second time would only pile up duplicate entries.
        ClosePack();
        DatPack.FileName = fileName;
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash >= 0) DatPack.BaseDir = path.left(slash + 1);

        DatPack.Items = std::make_unique<QList<TData>>();
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            throw EFOpenError(
                QStringLiteral("Cannot open file \"%1\". %2").arg(path, file->errorString()));
        DatPack.Stream = std::move(file);
        ReadPackDirectory();
        return true;
    } catch (const std::exception&) {
        ClosePack();
        return false;
    }
}

void ClosePack() {
    ReleasePack(DatPack);
}

QString PackKey(const QString& name) {
    // Names are nearly always ASCII: lower-case those in one pass, and hand
    // back the name itself when it already is a key.
    qsizetype first = -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c >= 0x80) {
            QString key = name.toLower();
            key.replace(u'/', u'\\');
            return key;
        }
        if (first < 0 && ((c >= u'A' && c <= u'Z') || c == u'/')) first = i;
    }
    if (first < 0) return name;
    QString key = name;
    QChar* data = key.data();
    for (qsizetype i = first; i < key.size(); ++i) {
        const char16_t c = data[i].unicode();
        if (c >= u'A' && c <= u'Z')
            data[i] = QChar(c + (u'a' - u'A'));
        else if (c == u'/')
            data[i] = u'\\';
    }
    return key;
}

int FindPackEntry(const QString& fileName) {
    if (!DatPack.Items) return -1;
    const QString key = PackKey(fileName);
    return DatPack.Index.value(TPackIndexKey{key}, -1);
}

QString CutBaseFolder(const QString& name, const QString& base) {
    if (name.isEmpty() || base.isEmpty() || !IsAbsoluteName(name)) return name;
    // Either separator may spell the folder; its letters' case counts, as on the disk.
    if (!NativePath(name).startsWith(NativePath(base))) return name;
    return name.mid(base.size());
}

TPackSource FindPackSource(const QString& fileName) {
    TPackSource source;
    if (fileName.isEmpty()) return source;
    const QString cut = CutBaseFolder(fileName, DatPack.BaseDir);
    // An absolute name outside the archive's folder is never one of its entries.
    if (!IsAbsoluteName(cut)) source.Entry = FindPackEntry(cut);
    if (source.Entry >= 0) return source;

    // The disk keeps the case the name was written in: Linux file names are
    // case-sensitive, unlike the archive's keys.
    QString candidate = NativePath(ResolvePath(cut, DatPack.BaseDir));
    if (IsDiskFile(fileName)) candidate = NativePath(fileName);
    if (QFileInfo(candidate).isFile()) source.File = candidate;
    return source;
}

TPackRead LoadPackStream(TMemoryStream& dest, const QString& fileName, const TReadLimit& limit) {
    if (fileName.isEmpty()) return {};
    const TPackSource source = FindPackSource(fileName);
    if (source.Entry >= 0) {
        // The size is the directory's, already cut to what the archive holds.
        const qint64 size = DatPack.Items->at(source.Entry).Size;
        if (size <= limit.Bytes) {
            ExtractEntry(dest, source.Entry);
            return {TReadOutcome::Whole, size};
        }
        SayPastLimit(fileName, limit);
        if (limit.Past == TPastLimit::Refuse) return {TReadOutcome::Refused, size};
        ExtractEntry(dest, source.Entry, limit.Bytes + 1);
        CutPastLimit(dest.Bytes(), limit);
        dest.SetPosition(0);
        return {TReadOutcome::Cut, size};
    }
    if (source.File.isEmpty()) {
        ShowMessage(NotFoundMessage + fileName);
        return {};
    }
    TBoundedRead read = ReadBoundedFile(source.File, limit);
    if (read.Outcome == TReadOutcome::NotRegular || read.Outcome == TReadOutcome::Failed)
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(source.File, read.Error));
    dest.Assign(std::move(read.Bytes));
    return {read.Outcome, read.Seen};
}

// --- typed loaders ---------------------------------------------------------------

TPack::TPack(const QString& fileName, const TReadLimit& limit) {
    TMemoryStream loaded;
    LoadPackStream(loaded, fileName, limit);
    Assign(std::move(loaded.Bytes()));
}

std::unique_ptr<TPack> OpenPackFile(const QString& fileName, const TReadLimit& limit) {
    return std::make_unique<TPack>(fileName, limit);
}

QString LoadPackText(const QString& fileName) {
    return StringsText(LoadPackStrings(fileName));
}

QStringList LoadPackStrings(const QString& fileName, const TReadLimit& limit) {
    const auto pack = OpenPackFile(fileName, limit);
    return StringsFromBytes(pack->Bytes());
}

namespace {

// From the last "." on, unless a folder separator comes after it.
QString ExtractFileExt(const QString& name) {
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name.at(i);
        if (c == u'.') return name.mid(i);
        if (c == u'/' || c == u'\\') break;
    }
    return QString();
}

// Decodes with that one format only: a picture whose bytes are of another
// kind than its name says fails, and is not recognised by its content.
QImage DecodeAs(const QByteArray& bytes, const char* format, const QString& fileName) {
    QString error;
    QImage image = DecodePictureBytes(bytes, {format, false, {}, fileName}, &error);
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("%1 image is not valid: %2 (%3)")
                                  .arg(QString::fromLatin1(format), fileName, error));
    return image;
}

} // namespace

QImage LoadPackBitmap(const QString& fileName) {
    const auto pack = OpenPackFile(fileName, ReadLimits::Picture);
    if (ExtractFileExt(fileName).toLower() == QLatin1String(".bmp")) {
        // A missing bitmap leaves an empty picture; only bytes that are there can be damaged.
        if (pack->Size() == 0) return QImage();
        return DecodeAs(pack->Bytes(), "BMP", fileName);
    }
    return DecodeAs(pack->Bytes(), "JPG", fileName);
}
