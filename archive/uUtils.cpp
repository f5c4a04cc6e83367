/*
 * Implements the shared helpers: splitters that edit their text argument in place, conversions of
 * booleans, colours, fonts and times, paths against the program folder, and thin wrappers over the
 * system, registry and dialog services. Paths meet at GetProgramFolder, which a test can redirect
 * through the function-local static that OverrideProgramFolder sets; MakeFullPath, ResolvePath
 * with an empty base, and ProgramDriveType all read it. Conversion failures throw EConvertError.
 * The splitters never throw and treat an empty delimiter like a missing one.
 */
#include "archive/uUtils.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/SysUtils.h"
#include "platform/System.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace {

// A function-local static set by OverrideProgramFolder; empty means GetProgramFolder answers the
// executable's folder.
QString& ProgramFolderOverride() {
    static QString folder;
    return folder;
}

// ASCII hexadecimal digits only, so a sign, an "x" or any other character fails the colour test.
bool IsHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

const QString WallpaperKey = QStringLiteral("Control Panel\\Desktop");
const QString FamilyFolder = QStringLiteral("Velmora/");

} // namespace

// --- splitters ---------------------------------------------------------------

void SplitFirst(QString& text, const QString& delim, QString& head) {
    // An empty delimiter is never found.
    const qsizetype p = delim.isEmpty() ? -1 : text.indexOf(delim);
    // With no delimiter the whole text moves to head and text is left empty, so a chain of
    // SplitFirst calls ends cleanly on the last piece.
    if (p < 0) {
        head = text;
        text.clear();
        return;
    }
    head = text.left(p);
    text = text.mid(p + delim.size());
}

// Uses LastPos's 1-based end position. For text "a/b/c" and delim "/", LastPos gives 4 and text
// becomes left(3) = "a/b". With no delim LastPos gives 0 and text is cleared.
void SplitLast(QString& text, const QString& delim) {
    const int p = LastPos(delim, text);
    if (p == 0)
        text.clear();
    else
        text = text.left(p - delim.size());
}

// Adds the length to the 0-based start, so 0 is free to mean "not found": "/" in "a/b/c" starts at
// 3, which gives 4. An empty sub, or one longer than text, also gives 0.
int LastPos(const QString& sub, const QString& text) {
    if (sub.isEmpty() || sub.size() > text.size()) return 0;
    const qsizetype p = text.lastIndexOf(sub);
    return p < 0 ? 0 : int(p + sub.size());
}

QString TextBefore(const QString& text, const QString& delim) {
    // Without delim, or with an empty one, the whole text comes back.
    const qsizetype p = delim.isEmpty() ? -1 : text.indexOf(delim);
    return p < 0 ? text : text.left(p);
}

// A negative n moves nothing; an n beyond the length moves the whole text into head.
void CutChars(int n, QString& text, QString& head) {
    const qsizetype count = std::max(n, 0);
    head = text.left(count);
    text.remove(0, count);
}

// --- values ------------------------------------------------------------------

bool TextToBool(const QString& text, bool def) {
    // Trimmed and compared ignoring case, so " TRUE " is true; any other word returns def.
    const QString t = Trim(text).toLower();
    if (t == u"true" || t == u"1") return true;
    if (t == u"false" || t == u"0") return false;
    return def;
}

QString BoolToText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

TColor TextToColor(const QString& text) {
    // The "#" form is written RGB and is swapped into the BBGGRR order the other forms already
    // use: "#FF8000" becomes "$0080FF".
    QString hex;
    if (text.startsWith(u'#'))
        hex = u'$' + SwapRGB(text.mid(1));
    else if (!text.startsWith(u'$'))
        hex = u'$' + text;
    else
        hex = text;
    // Only hexadecimal digits may follow the "$": StrToInt alone would also
    // take a sign or "0x" there, and a colour with either is an error.
    const QStringView digits = QStringView(hex).mid(1);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), IsHexDigit))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(hex));
    return StrToInt(hex);
}

QString SwapRGB(const QString& text) {
    // Five characters or fewer come back unchanged. Otherwise only the first six are used,
    // reordered in pairs: "FF8000" gives "0080FF".
    if (text.size() <= 5) return text;
    return text.mid(4, 2) + text.mid(2, 2) + text.left(2);
}

TFontSpec SplitFontSpec(const QString& spec) {
    TFontSpec parts;
    // Works on a copy. Each SplitFirst takes one "*"-separated part off the front, so a missing
    // "*" leaves every later part empty.
    QString rest = spec;
    SplitFirst(rest, QStringLiteral("*"), parts.Name);
    SplitFirst(rest, QStringLiteral("*"), parts.Size);
    SplitFirst(rest, QStringLiteral("*"), parts.Colour);
    parts.Styles = rest;
    return parts;
}

TFont& ApplyFontSpec(TFont& font, const QString& spec) {
    const auto [name, size, colour, styles] = SplitFontSpec(spec);
    if (!name.isEmpty()) font.Font.setFamily(name);
    if (!size.isEmpty()) {
        const int points = StrToInt(size);
        // A negative size is a height in pixels and 0 the default size; Qt
        // only warns about sizes <= 0. Sizes are held to MaxFontSize, so no
        // number of a file overflows on its way to pixels (INT_MIN cannot
        // even be negated).
        if (points > 0)
            font.Font.setPointSize(std::min(points, MaxFontSize));
        else if (points < 0)
            font.Font.setPixelSize(points < -MaxFontSize ? MaxFontSize : -points);
    }
    if (!colour.isEmpty()) font.Color = TextToColor(colour);
    if (!styles.isEmpty()) {
        // Any style text sets all three flags from its letters and always clears strike-out, so
        // "x" clears italic, bold and underline.
        const QString s = styles.toLower();
        font.Font.setItalic(s.contains(u'i'));
        font.Font.setBold(s.contains(u'b'));
        font.Font.setUnderline(s.contains(u'u'));
        font.Font.setStrikeOut(false);
    }
    return font;
}

bool IsEven(int n) {
    return n % 2 == 0;
}

QString SecondsToTimeStr(int seconds) {
    int h, m, s;
    // The seconds are split before the range test so the error message can show the parts; 3725
    // gives "01:02:05".
    SplitSeconds(seconds, h, m, s);
    if (seconds < 0 || seconds >= 24 * 3600)
        throw EConvertError(QStringLiteral("'%1:%2:%3' is not a valid time").arg(h).arg(m).arg(s));
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

void SplitSeconds(int seconds, int& h, int& m, int& s) {
    h = seconds / 3600;
    m = (seconds % 3600) / 60;
    s = seconds % 60;
}

// --- texts and lists ----------------------------------------------------------

QString CutWithEllipsis(const QString& text, int n) {
    // n = 0, or an n greater than the length, returns the text uncut.
    if (n == 0 || n > text.size()) return text;
    // A negative n keeps the whole text, so it is cut back at its last blank.
    const QString kept = n > 0 ? text.left(n - 1) : text;
    // The kept text is cut at its last blank. "the quick brown" with n = 8 keeps "the qui" and
    // returns "the...". With no blank, the kept text comes back without "...".
    const qsizetype blank = kept.lastIndexOf(u' ');
    if (blank < 0) return kept;
    return kept.left(blank) + QStringLiteral("...");
}

void CopyNames(const QStringList& source, QStringList& dest) {
    // Appends without clearing dest. A line with no "=" adds an empty name, so each source line
    // adds exactly one entry.
    for (const QString& line : source) {
        const qsizetype p = line.indexOf(u'=');
        dest << (p < 0 ? QString() : line.left(p));
    }
}

int FindInList(const QStringList& list, const QString& text, int start, bool atLineStart,
               const std::function<void(int)>& progress) {
    if (list.isEmpty()) return -1;
    // The search ignores case and a negative start counts as 0. progress is called for each tested
    // line, the matching one included, before its index is returned.
    const QString wanted = text.toLower();
    for (qsizetype i = std::max(start, 0); i < list.size(); ++i) {
        const QString line = list.at(i).toLower();
        // An empty text is never found.
        const bool match =
            !wanted.isEmpty() && (atLineStart ? line.startsWith(wanted) : line.contains(wanted));
        if (progress) progress(int(i + 1));
        if (match) return int(i);
    }
    return -1;
}

// --- paths and folders ---------------------------------------------------------

bool IsAbsoluteName(const QString& name) {
    // Only a leading "/" counts. A name starting with "\" is relative, and MakeFullPath drops that
    // one character.
    return name.startsWith(u'/');
}

QString NativePath(const QString& name) {
    QString result = name;
    result.replace(u'\\', u'/');
    return result;
}

QString GetProgramFolder() {
    const QString& folder = ProgramFolderOverride();
    if (!folder.isEmpty()) return folder;
    return AddSlash(QCoreApplication::applicationDirPath());
}

QString GetWindowsFolder() {
    // AddSlash comes first, since the special folder has no trailing "/".
    return AddSlash(GetSpecialFolder(CSIDL_APPDATA)) + FamilyFolder;
}

QString GetSpecialFolder(int csidl) {
    const QString folder = TSystem::Current().SpecialFolder(csidl);
    // Records and wallpapers go under the application-data folder: without
    // one they would land in the root, which is never writable.
    if (folder.isEmpty() && csidl == CSIDL_APPDATA) return QDir::homePath();
    return folder;
}

QString AddSlash(const QString& path) {
    if (path.isEmpty() || path.endsWith(u'/')) return path;
    return path + u'/';
}

QString DelSlash(const QString& path) {
    return path.endsWith(u'/') ? path.chopped(1) : path;
}

QString MakeFullPath(const QString& name) {
    if (name.isEmpty()) return QString();
    if (IsAbsoluteName(name)) return name;
    // One leading "\" is dropped before joining: "\skins\a.bmp" becomes the program folder plus
    // "skins/a.bmp".
    const QString relative = name.startsWith(u'\\') ? name.mid(1) : name;
    return NativePath(GetProgramFolder() + relative);
}

QString ResolvePath(const QString& name, const QString& base) {
    if (name.isEmpty() || IsAbsoluteName(name)) return name;
    // An empty base means the program folder. The folder gets a trailing "/" so kept can be
    // appended directly.
    const QString folder = AddSlash(NativePath(base.isEmpty() ? GetProgramFolder() : base));

    // Only the piece after the last "../" is kept; a name ending in "../"
    // keeps the piece before it and climbs one folder less.
    const QStringList pieces = NativePath(name).split(QStringLiteral("../"));
    // With name "../../img/a.bmp" and base "/opt/app/data/", the pieces are "", "" and
    // "img/a.bmp", so climb is 2 and kept is "img/a.bmp".
    qsizetype climb = pieces.size() - 1;
    QString kept = pieces.last();
    if (kept.isEmpty() && climb > 0) {
        kept = pieces.at(climb - 1);
        --climb;
    }
    if (climb == 0) return folder + kept;

    const bool absolute = IsAbsoluteName(folder);
    QString up = DelSlash(folder);
    // Each step drops the last folder: "/opt/app/data" goes to "/opt/app" and then "/opt", so the
    // example returns "/opt/img/a.bmp".
    for (qsizetype i = 0; i < climb && !up.isEmpty(); ++i) {
        const qsizetype slash = up.lastIndexOf(u'/');
        // The root stays the root; a relative folder climbs to the current one.
        up = slash <= 0 ? QString() : up.left(slash);
    }
    // Climbing past the top gives "/" plus kept for an absolute base, and kept alone for a
    // relative one.
    if (up.isEmpty()) return (absolute ? QStringLiteral("/") : QString()) + kept;
    return up + u'/' + kept;
}

// --- system services -----------------------------------------------------------

int DriveTypeOf(const QString& path) {
    return TSystem::Current().DriveType(path);
}

int ProgramDriveType() {
    return DriveTypeOf(GetProgramFolder());
}

void ShellOpen(const QString& file, const QString& parameters, const QString& verb) {
    Q_UNUSED(verb); // every caller asks for "open"
    OpenDocumentFile(NativePath(file), parameters, "ShellOpen");
}

void SetWallpaper(const QString& file, bool tile) {
    {
        TRegistry registry;
        if (registry.OpenKey(WallpaperKey, true)) {
            registry.WriteString(QStringLiteral("Wallpaper"), file);
            registry.WriteString(QStringLiteral("TileWallpaper"), BoolToText(tile));
        }
        registry.CloseKey();
    }
    TSystem::Current().ApplyWallpaper(NativePath(file));
}

QString GetDefaultPrinter() {
    return TSystem::Current().DefaultPrinter().left(255);
}

bool PrinterMissing(const QString& message) {
    // With a default printer the answer is false and no dialog appears. Otherwise a non-empty
    // message is shown with one OK button, and true comes back.
    if (!GetDefaultPrinter().isEmpty()) return false;
    if (!message.isEmpty()) {
        TMessageRequest request;
        request.Kind = TMsgKind::Plain;
        request.Text = message;
        request.Buttons = mbOK;
        TDialogs::Current().MessageBox(request);
    }
    return true;
}

QByteArray BitmapToJpeg(const QImage& bitmap, int quality) {
    if (bitmap.isNull()) return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality is clamped to 0..100. A failed encode returns empty bytes, not whatever the buffer
    // already holds.
    if (!bitmap.save(&buffer, "JPG", std::clamp(quality, 0, 100))) return QByteArray();
    return bytes;
}

void OverrideProgramFolder(const QString& folder) {
    // Stored with a trailing "/" so callers of GetProgramFolder can append names directly. An
    // empty folder stays empty, which turns the override off.
    ProgramFolderOverride() = AddSlash(folder);
}
