#pragma once
// The loads of the HTML viewer and of the theme engine, routed through the
// archive: pages, pictures, GIFs, linked style sheets and theme files are
// taken from "interface.dat" (or the disk beside it) instead of the file
// system, and the printed preview stops when no printer is installed.

#include "archive/gPack.h"
#include "platform/PictureCheck.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

// --- HTML viewer ----------------------------------------------------------------

// What the viewer shows: HTML, plain text, or a picture wrapped in a page.
enum class THtmlDocumentKind : int { Html = 0, PlainText = 1, Picture = 2 };

struct THtmlDocumentLoad {
    QString Text;        // decoded; for a picture, a page of one img element
    QString CurrentFile; // what the page's relative links and pictures resolve against
    QString Anchor;      // the part after "#", empty when none
    THtmlDocumentKind Kind = THtmlDocumentKind::Html;
    // The text (for a picture, the picture) comes from an entry of the
    // program's archive, not from the disk.
    bool FromArchive = false;
};

inline constexpr char16_t HtmlFileNotFound[] = u"Не найден файл (HtmlView): ";

// Loads name ("file#anchor") as a document of the kind. The hour-glass
// cursor shows meanwhile. A file that does not exist throws EInOutError with
// HtmlFileNotFound + the file part, and the caller keeps its document.
// A page is read up to maxPageBytes only: a longer one goes to tooLarge with
// the file part and the bytes seen (more than maxPageBytes), which throws
// the caller's refusal; without one, EInOutError.
THtmlDocumentLoad
LoadHtmlDocument(const QString& name, THtmlDocumentKind kind, const QString& previousCurrentFile,
                 qint64 maxPageBytes = ReadLimits::Text.Bytes,
                 const std::function<void(const QString& file, qint64 size)>& tooLarge = {});

enum class TPictureFormat { None, Gif, Bmp, Png, Jpeg };

// The format by the first bytes; None for a missing file or one shorter
// than the header test needs.
TPictureFormat PackPictureFormat(const QString& name);

struct TPackPicture {
    QImage Image;             // null when missing or not decodable
    bool Transparent = false; // the picture carries a mask (its alpha channel)
};

// The picture the bytes hold (of the format, or the one their content shows
// when none is given); null when they hold none, their decoding work is
// unbounded or the check refuses it, all before a pixel is decoded. name
// is what the log calls it.
QImage DecodePicture(const QByteArray& bytes, const TPictureCheck& accept = {},
                     const char* format = nullptr, const QString& name = QString());

// The picture, with the checks of DecodePicture.
TPackPicture LoadPackPicture(const QString& name, const TPictureCheck& accept = {},
                             const char* format = nullptr);

// The bytes of a (possibly animated) GIF for a QMovie over a QBuffer; empty
// when the file is missing, is no GIF or the check refuses it.
QByteArray LoadPackGif(const QString& name, const TPictureCheck& accept = {});

// The text of a linked style sheet, href expanded against the current
// document's folder; when nothing exists there, the href's bare file name in
// the program folder. Line breaks come back as "\r\n"; empty when the sheet
// is missing, empty or unreadable.
// A missing sheet is reported as a missing file unless report is false;
// missing (when given) says whether it was.
QString LoadLinkedStyleSheet(const QString& href, const QString& currentDocument,
                             bool report = true, bool* missing = nullptr);
// The file a linked sheet is read from, found as LoadLinkedStyleSheet finds
// it; empty when it exists nowhere.
QString LinkedStyleSheetName(const QString& href, const QString& currentDocument);
// A sheet's text read as LoadLinkedStyleSheet reads it, within the limit;
// tooLong (when given) says whether the file was refused past it.
QString LoadStyleSheetFile(const QString& name, const TReadLimit& limit, bool* tooLong);

// --- theme engine ---------------------------------------------------------------

// A theme file's bytes as style-sheet text: inflated first when they start
// with a zlib header, then decoded from Windows-1251. False for empty bytes
// or a stream that does not inflate, or that inflates past MaxThemeSize
// (far above any real skin: inflating stops there); text is then left alone.
// A JPEG the sheet names (url(...), from the current folder) that is past
// the picture limit or whose decoding work is unbounded gets an empty url.
bool ReadThemeText(const QByteArray& bytes, QString& text);
inline constexpr qsizetype MaxThemeSize = 16 * 1024 * 1024;
// A theme file is read up to what it may inflate to: packed, it is smaller.
inline constexpr TReadLimit ThemeFileLimit{MaxThemeSize, TPastLimit::Refuse, "skin"};

// The theme engine's load: the theme file through the archive (or the disk
// beside it). False, with text left alone, when it exists nowhere or does not
// read as a theme.
bool LoadPackTheme(const QString& name, QString& text);

// --- printing -------------------------------------------------------------------

inline constexpr char16_t PrinterNotAvailable[] = u"Принтер не доступен";

// The start of a printed document: throws EPrinter(PrinterNotAvailable) when
// the system lists no printer.
void CheckPrinterForDocument();
