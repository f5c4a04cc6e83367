#include "archive/gPackLoaders.h"

#include "archive/gPack.h"
#include "archive/skUtils.h"
#include "archive/uUtils.h"
#include "platform/Exceptions.h"
#include "platform/System.h"
#include "platform/Win1251.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace {

// The hour-glass for the length of a load, put back on every way out. Only
// a GUI application has a cursor to change.
class TWaitCursor {
public:
    TWaitCursor()
        : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_shown) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWaitCursor() {
        if (m_shown) QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool m_shown;
};

// The folder part of a file name, with its trailing separator.
QString FolderOf(const QString& fileName) {
    const QString path = NativePath(fileName);
    return path.left(path.lastIndexOf(u'/') + 1);
}

// The part after the last "\" or "/".
QString BareFileName(const QString& name) {
    return NativePath(name).section(u'/', -1);
}

struct TPictureSignature {
    QByteArray Header;
    TPictureFormat Format;
};

const std::array<TPictureSignature, 4>& PictureSignatures() {
    static const std::array<TPictureSignature, 4> signatures{{
        {QByteArrayLiteral("GIF8"), TPictureFormat::Gif},
        {QByteArrayLiteral("BM"), TPictureFormat::Bmp},
        {QByteArrayLiteral("\x89PNG\r\n\x1a\n"), TPictureFormat::Png},
        {QByteArrayLiteral("\xFF\xD8\xFF"), TPictureFormat::Jpeg},
    }};
    return signatures;
}

// Fewer bytes than this are no picture at all.
constexpr qsizetype PictureHeaderSize = 10;

bool StartsWithZlibHeader(const QByteArray& bytes) {
    static constexpr std::array<quint8, 4> levels{0x01, 0x5E, 0x9C, 0xDA};
    if (bytes.size() < 2 || quint8(bytes.at(0)) != 0x78) return false;
    return std::find(levels.begin(), levels.end(), quint8(bytes.at(1))) != levels.end();
}

// The whole zlib stream inflated; false when it is damaged, cut short, or
// would grow past limit bytes (a small file may inflate to gigabytes).
bool Inflate(const QByteArray& packed, QByteArray& plain, qsizetype limit) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());

    QByteArray out;
    std::array<char, 16384> chunk;
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk.data(), qsizetype(chunk.size() - stream.avail_out));
        if (out.size() > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        // No progress with input used up: the stream was cut short.
        if (status == Z_BUF_ERROR ||
            (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
            break;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return false;
    plain = std::move(out);
    return true;
}

// Qt decodes the pictures a sheet names itself, from the current folder: a
// JPEG, PNG, ICO or picture in text whose file is past the picture limit or whose
// decoding work is unbounded is left out of the sheet (its url emptied).
// Only those are read whole: a sheet may name files under /proc that never end.
QString LeaveOutUnboundedPictures(const QString& sheet) {
    static const QRegularExpression url(
        QStringLiteral("url\\(\\s*(?:\"([^\"]*)\"|'([^']*)'|([^)\\s]*))\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    if (!sheet.contains(QLatin1String("url"), Qt::CaseInsensitive)) return sheet;
    QHash<QString, bool> bounded;
    QString result;
    qsizetype done = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString file = match.captured(1) + match.captured(2) + match.captured(3);
        // Qt's own resources come with the program.
        if (file.isEmpty() || file.startsWith(u':')) continue;
        auto known = bounded.constFind(file);
        if (known == bounded.cend()) {
            bool ok = true;
            const TBoundedRead head = ReadBoundedFile(file, {8, TPastLimit::Cut, nullptr});
            const QByteArray& h = head.Bytes;
            const bool icon =
                h.startsWith(QByteArray("\0\0\1\0", 4)) || h.startsWith(QByteArray("\0\0\2\0", 4));
            // A picture in text may begin with blanks: any other beginning is read whole.
            const bool text = (h.size() >= 2 && h[0] == 'P' && h[1] >= '1' && h[1] <= '3') ||
                              h.startsWith("/* XPM ") || h.trimmed().isEmpty() ||
                              h.trimmed().startsWith('#');
            if (head.Read() &&
                (h.startsWith("\xFF\xD8") || h.startsWith("\x89PNG") || icon || text)) {
                const TBoundedRead read = ReadBoundedFile(file, ReadLimits::Picture);
                ok = read.Read() && PictureWorkBounded(read.Bytes, file);
            }
            known = bounded.insert(file, ok);
        }
        if (*known) continue;
        result += QStringView(sheet).mid(done, match.capturedStart() - done);
        result += QStringLiteral("url()");
        done = match.capturedEnd();
    }
    result += QStringView(sheet).mid(done);
    return result;
}

} // namespace

// --- HTML viewer ----------------------------------------------------------------

THtmlDocumentLoad
LoadHtmlDocument(const QString& name, THtmlDocumentKind kind, const QString& previousCurrentFile,
                 qint64 maxPageBytes,
                 const std::function<void(const QString& file, qint64 size)>& tooLarge) {
    TWaitCursor waitCursor;

    const qsizetype hash = name.indexOf(u'#');
    const QString fileName = hash < 0 ? name : name.left(hash);

    if (!PackFileExists(fileName))
        throw EInOutError(QString::fromUtf16(HtmlFileNotFound) + fileName);

    THtmlDocumentLoad load;
    load.Kind = kind;
    load.Anchor = hash < 0 ? QString() : name.mid(hash + 1);

    load.CurrentFile = ResolvePath(fileName, FolderOf(previousCurrentFile));
    const bool besidePrevious = PackFileExists(load.CurrentFile);
    if (!besidePrevious) load.CurrentFile = ResolvePath(fileName, GetProgramFolder());

    if (kind == THtmlDocumentKind::Picture) {
        load.Text = QStringLiteral("<img src=\"%1\">").arg(fileName.toHtmlEscaped());
        load.FromArchive = FindPackSource(load.CurrentFile).Entry >= 0;
        return load;
    }
    // The page beside the previous one is the page whose folder its links
    // resolve against, so its text comes from there too, not from the name
    // as passed (which may be another file of the same name).
    const QString readFrom = besidePrevious ? load.CurrentFile : fileName;
    load.FromArchive = FindPackSource(readFrom).Entry >= 0;
    // The caller says the refusal itself: the limit names no kind for the log.
    TMemoryStream page;
    const TPackRead read =
        LoadPackStream(page, readFrom, {maxPageBytes, TPastLimit::Refuse, nullptr});
    if (read.Outcome == TReadOutcome::Refused) {
        if (tooLarge) tooLarge(fileName, read.Seen);
        throw EInOutError(
            QStringLiteral("\"%1\" is longer than %2 bytes").arg(fileName).arg(maxPageBytes));
    }
    load.Text = Win1251::Decode(page.Bytes());
    return load;
}

TPictureFormat PackPictureFormat(const QString& name) {
    if (!PackFileExists(name)) return TPictureFormat::None;
    // The header is all the test needs.
    const auto pack = OpenPackFile(name, {PictureHeaderSize, TPastLimit::Cut, nullptr});
    const QByteArray& bytes = pack->Bytes();
    if (bytes.size() < PictureHeaderSize) return TPictureFormat::None;
    for (const TPictureSignature& signature : PictureSignatures())
        if (bytes.startsWith(signature.Header)) return signature.Format;
    return TPictureFormat::None;
}

QImage DecodePicture(const QByteArray& bytes, const TPictureCheck& accept, const char* format,
                     const QString& name) {
    return DecodePictureBytes(bytes, {format, true, accept, name});
}

TPackPicture LoadPackPicture(const QString& name, const TPictureCheck& accept, const char* format) {
    TPackPicture picture;
    if (!PackFileExists(name)) return picture;
    const auto pack = OpenPackFile(name, ReadLimits::Picture);
    picture.Image = DecodePicture(pack->Bytes(), accept, format, name);
    picture.Transparent = picture.Image.hasAlphaChannel();
    return picture;
}

QByteArray LoadPackGif(const QString& name, const TPictureCheck& accept) {
    try {
        TPack pack(name, ReadLimits::Picture);
        QByteArray bytes = pack.Bytes();
        if (DecodePicture(bytes, accept, "gif", name).isNull()) return QByteArray();
        return bytes;
    } catch (const std::exception&) {
        return QByteArray();
    }
}

QString LinkedStyleSheetName(const QString& href, const QString& currentDocument) {
    if (href.isEmpty()) return QString();
    const QString beside = ResolvePath(href, FolderOf(currentDocument));
    if (PackFileExists(beside)) return beside;
    const QString inProgram = GetProgramFolder() + BareFileName(href);
    return PackFileExists(inProgram) ? inProgram : QString();
}

QString LoadStyleSheetFile(const QString& name, const TReadLimit& limit, bool* tooLong) {
    if (tooLong) *tooLong = false;
    try {
        TMemoryStream stream;
        const TPackRead read = LoadPackStream(stream, name, limit);
        if (read.Outcome == TReadOutcome::Refused && tooLong) *tooLong = true;
        QString text = Win1251::Decode(stream.Bytes());
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        text.replace(lineBreak, QStringLiteral("\r\n"));
        return text;
    } catch (const std::exception&) {
        return QString();
    }
}

QString LoadLinkedStyleSheet(const QString& href, const QString& currentDocument, bool report,
                             bool* missing) {
    if (href.isEmpty()) return QString();
    try {
        QString sheetName = LinkedStyleSheetName(href, currentDocument);
        const bool found = !sheetName.isEmpty();
        if (missing) *missing = !found;
        if (!found && !report) return QString();
        // Read anyway when missing: the archive says the missing file.
        if (!found) sheetName = GetProgramFolder() + BareFileName(href);
        return LoadStyleSheetFile(sheetName, ReadLimits::StyleSheet, nullptr);
    } catch (const std::exception&) {
        return QString();
    }
}

// --- theme engine ---------------------------------------------------------------

bool ReadThemeText(const QByteArray& bytes, QString& text) {
    if (bytes.isEmpty()) return false;
    QByteArray plain = bytes;
    if (StartsWithZlibHeader(bytes) && !Inflate(bytes, plain, MaxThemeSize)) return false;
    text = LeaveOutUnboundedPictures(Win1251::Decode(plain));
    return true;
}

bool LoadPackTheme(const QString& name, QString& text) {
    if (!PackFileExists(name)) return false;
    const auto pack = OpenPackFile(name, ThemeFileLimit);
    return ReadThemeText(pack->Bytes(), text);
}

// --- printing -------------------------------------------------------------------

void CheckPrinterForDocument() {
    if (TSystem::Current().Printers().isEmpty())
        throw EPrinter(QString::fromUtf16(PrinterNotAvailable));
}
