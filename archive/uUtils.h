#pragma once
// The common helpers of every program: splitters of the small embedded
// syntaxes of structure files, list files and command strings; value
// conversions; paths against the program folder; thin wrappers of the
// system services.

#include "platform/Graphics.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

// --- splitters ---------------------------------------------------------------

// Head := the part before the first delim, text := the part after it; with no
// delim the whole text goes to head and text becomes empty.
void SplitFirst(QString& text, const QString& delim, QString& head);
// Cuts text back to the part before the last delim (empty when there is none).
void SplitLast(QString& text, const QString& delim);
// 1-based position of the last character of the last occurrence of sub; 0 when none.
int LastPos(const QString& sub, const QString& text);
QString TextBefore(const QString& text, const QString& delim);
void CutChars(int n, QString& text, QString& head);

// --- values ------------------------------------------------------------------

bool TextToBool(const QString& text, bool def);
QString BoolToText(bool value);
// "#RRGGBB" or hexadecimal $BBGGRR (with or without "$"); throws EConvertError.
TColor TextToColor(const QString& text);
QString SwapRGB(const QString& text);
// The parts of a font value name*size*colour*styles; missing ones are empty,
// and the styles are all that follows the third "*".
struct TFontSpec {
    QString Name;
    QString Size;
    QString Colour;
    QString Styles;
};
TFontSpec SplitFontSpec(const QString& spec);
// spec = name*size*colour*styles; empty parts leave the font as it was.
// A size is in points, a negative one in pixels; either is held to at most
// MaxFontSize.
TFont& ApplyFontSpec(TFont& font, const QString& spec);
inline constexpr int MaxFontSize = 4096;
bool IsEven(int n);
// "hh:nn:ss"; throws EConvertError outside 0..86399.
QString SecondsToTimeStr(int seconds);
void SplitSeconds(int seconds, int& h, int& m, int& s);

// --- texts and lists ----------------------------------------------------------

QString CutWithEllipsis(const QString& text, int n);
void CopyNames(const QStringList& source, QStringList& dest);
// progress (may be empty) moves a progress bar: it gets the index after each
// line tested, so the archive needs no widget.
int FindInList(const QStringList& list, const QString& text, int start, bool atLineStart,
               const std::function<void(int)>& progress);

// --- paths and folders ---------------------------------------------------------
// Paths are native ("/" separated). Names from data may use "\" as well; an
// absolute name is one that starts with "/".

bool IsAbsoluteName(const QString& name);
// "\" becomes "/": every disk access goes through it.
QString NativePath(const QString& name);

// The executable's folder with a trailing "/".
QString GetProgramFolder();
// The Windows folder of the data (where wallpaper bitmaps go): the program
// family's folder under the application-data folder, trailing "/".
QString GetWindowsFolder();
// Without a trailing "/"; the application-data folder falls back to the
// home folder rather than the root when the system gives none.
QString GetSpecialFolder(int csidl);
QString AddSlash(const QString& path);
QString DelSlash(const QString& path);
QString MakeFullPath(const QString& name);
QString ResolvePath(const QString& name, const QString& base);

// --- system services -----------------------------------------------------------

int DriveTypeOf(const QString& path);
int ProgramDriveType();
void ShellOpen(const QString& file, const QString& parameters, const QString& verb);
void SetWallpaper(const QString& file, bool tile);
QString GetDefaultPrinter();
bool PrinterMissing(const QString& message);
// JPEG bytes of the picture at that quality; empty for a null picture.
QByteArray BitmapToJpeg(const QImage& bitmap, int quality);

// Tests only: makes GetProgramFolder answer folder (with a trailing "/");
// an empty folder goes back to the executable's.
void OverrideProgramFolder(const QString& folder);
