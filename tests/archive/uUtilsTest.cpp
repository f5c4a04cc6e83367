/*
 * Tests the general helpers: splitting strings, turning text into booleans, colours, font settings
 * and times, searching lists with progress, building and resolving paths against the program
 * folder, and system services. System services run against doubles: TFakeSystem supplies folders,
 * drives, printers and wallpapers, TRecordingShell records opened files, and TRecordingDialogs
 * records messages. Parameterised suites hold one table row per case. TProgramFolder pins the
 * program folder for one scope so path results are known.
 */
#include "archive/uUtils.h"

#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/testing/SeamDoubles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <tuple>

// QString in failure messages.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Points the program folder at a known folder for the test's life.
class TProgramFolder {
public:
    // Every path helper built on GetProgramFolder sees this folder until the object is destroyed.
    explicit TProgramFolder(const QString& folder) { OverrideProgramFolder(folder); }
    // An empty override returns GetProgramFolder to the executable's folder, as
    // ProgramFolderIsTheExecutablesOrTheOverride checks.
    ~TProgramFolder() { OverrideProgramFolder(QString()); }
};

// --- splitters ---------------------------------------------------------------

struct SplitFirstCase {
    const char* text;
    const char* delim;
    const char* head;
    const char* rest;
};

class SplitFirstTest : public testing::TestWithParam<SplitFirstCase> {};

TEST_P(SplitFirstTest, SplitsAtTheFirstDelimiter) {
    // Head starts as "stale" to prove it is always overwritten. With no delimiter the whole text
    // moves to head and text becomes empty. Matching is case-sensitive, and a delimiter at the
    // start gives an empty head.
    const SplitFirstCase& c = GetParam();
    QString text = QString::fromUtf8(c.text);
    QString head = QStringLiteral("stale");
    SplitFirst(text, QString::fromUtf8(c.delim), head);
    EXPECT_EQ(head, QString::fromUtf8(c.head));
    EXPECT_EQ(text, QString::fromUtf8(c.rest));
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitFirstTest,
                         testing::Values(SplitFirstCase{"no star", "*", "no star", ""},
                                         SplitFirstCase{"ends with*", "*", "ends with", ""},
                                         SplitFirstCase{"a*b*c", "*", "a", "b*c"},
                                         SplitFirstCase{"//comment", "//", "", "comment"},
                                         SplitFirstCase{"a//b//c", "//", "a", "b//c"},
                                         SplitFirstCase{"ABC", "b", "ABC", ""}, // case-sensitive
                                         SplitFirstCase{"", "*", "", ""},
                                         SplitFirstCase{"имя=значение", "=", "имя", "значение"}));

// LastPos gives the 1-based position of the last character of the last match, or 0 when there is
// none. For example, "bc" in "abcbc" last occupies characters 4–5, so the result is 5.
struct LastPosCase {
    const char* sub;
    const char* text;
    int pos;
};

class LastPosTest : public testing::TestWithParam<LastPosCase> {};

TEST_P(LastPosTest, GivesThePositionOfTheLastCharacter) {
    const LastPosCase& c = GetParam();
    EXPECT_EQ(LastPos(QString::fromUtf8(c.sub), QString::fromUtf8(c.text)), c.pos);
}

INSTANTIATE_TEST_SUITE_P(Cases, LastPosTest,
                         testing::Values(LastPosCase{"b", "abcb", 4}, LastPosCase{"bc", "abcbc", 5},
                                         LastPosCase{"a", "abc", 1}, LastPosCase{"abc", "abc", 3},
                                         LastPosCase{"x", "abc", 0},
                                         LastPosCase{"abcd", "abc", 0}));

struct SplitLastCase {
    const char* text;
    const char* delim;
    const char* rest;
};

class SplitLastTest : public testing::TestWithParam<SplitLastCase> {};

TEST_P(SplitLastTest, CutsBeforeTheLastDelimiter) {
    // SplitLast keeps only what precedes the last delimiter, so a trailing delimiter is simply
    // dropped. Text without a delimiter becomes empty, unlike SplitFirst, which keeps it in head.
    const SplitLastCase& c = GetParam();
    QString text = QString::fromUtf8(c.text);
    SplitLast(text, QString::fromUtf8(c.delim));
    EXPECT_EQ(text, QString::fromUtf8(c.rest));
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitLastTest,
                         testing::Values(SplitLastCase{"one two three", " ", "one two"},
                                         SplitLastCase{"one two ", " ", "one two"},
                                         SplitLastCase{"a--b--c", "--", "a--b"},
                                         SplitLastCase{"single", " ", ""},
                                         SplitLastCase{"", " ", ""}));

// Unlike SplitFirst, this leaves its input alone and gives the whole text when there is no
// delimiter.
TEST(TextBefore, GivesThePartBeforeTheFirstDelimiterOrTheWholeText) {
    EXPECT_EQ(TextBefore("a=b=c", "="), "a");
    EXPECT_EQ(TextBefore("=b", "="), "");
    EXPECT_EQ(TextBefore("abc", "="), "abc");
}

struct CutCharsCase {
    int n;
    const char* text;
    const char* head;
    const char* rest;
};

class CutCharsTest : public testing::TestWithParam<CutCharsCase> {};

TEST_P(CutCharsTest, MovesTheFirstCharactersToHead) {
    // n is clamped: a count past the end moves everything, and zero or a negative count moves
    // nothing.
    const CutCharsCase& c = GetParam();
    QString text = QString::fromUtf8(c.text);
    QString head;
    CutChars(c.n, text, head);
    EXPECT_EQ(head, QString::fromUtf8(c.head));
    EXPECT_EQ(text, QString::fromUtf8(c.rest));
}

INSTANTIATE_TEST_SUITE_P(Cases, CutCharsTest,
                         testing::Values(CutCharsCase{2, "abcd", "ab", "cd"},
                                         CutCharsCase{3, "abc", "abc", ""},
                                         CutCharsCase{5, "abc", "abc", ""},
                                         CutCharsCase{0, "abc", "", "abc"},
                                         CutCharsCase{-1, "abc", "", "abc"}));

// --- values ------------------------------------------------------------------

struct TextToBoolCase {
    const char* text;
    bool def;
    bool result;
};

class TextToBoolTest : public testing::TestWithParam<TextToBoolCase> {};

TEST_P(TextToBoolTest, ReadsTrueFalseOneZeroElseTheDefault) {
    // Surrounding blanks are trimmed and the words "true" and "false" are matched regardless of
    // case, along with "1" and "0". Anything else, including "10" or an empty text, gives the
    // default.
    const TextToBoolCase& c = GetParam();
    EXPECT_EQ(TextToBool(QString::fromUtf8(c.text), c.def), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToBoolTest,
    testing::Values(TextToBoolCase{"  TRUE  ", false, true}, TextToBoolCase{"1", false, true},
                    TextToBoolCase{"\tFalse\r\n", true, false}, TextToBoolCase{"0", true, false},
                    TextToBoolCase{"yes", true, true}, TextToBoolCase{"yes", false, false},
                    TextToBoolCase{"", true, true}, TextToBoolCase{"", false, false},
                    TextToBoolCase{"10", false, false}));

TEST(BoolToText, WritesOneOrZero) {
    EXPECT_EQ(BoolToText(true), "1");
    EXPECT_EQ(BoolToText(false), "0");
}

struct TextToColorCase {
    const char* text;
    TColor color;
};

class TextToColorTest : public testing::TestWithParam<TextToColorCase> {};

TEST_P(TextToColorTest, ReadsHexadecimal) {
    // A "#" prefix reads RRGGBB and swaps it into the stored order, so #123456 gives 0x563412 and
    // #FF0000 gives clRed. "$" or no prefix keeps the digits as written, so $FF0000 gives clBlue.
    // After "#", only the first six digits count when there are at least six; shorter runs are not
    // swapped. All 32 bits are kept as a signed value.
    const TextToColorCase& c = GetParam();
    EXPECT_EQ(TextToColor(QString::fromUtf8(c.text)), c.color) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToColorTest,
    testing::Values(TextToColorCase{"#FF0000", clRed}, TextToColorCase{"$FF0000", clBlue},
                    TextToColorCase{"FF0000", clBlue}, TextToColorCase{"#123456", 0x563412},
                    TextToColorCase{"#12345678", 0x563412},
                    TextToColorCase{"#FFF", 0xFFF}, // not expanded
                    TextToColorCase{"#ab", 0xAB},
                    TextToColorCase{"255", 0x255}, // decimal read as hex
                    TextToColorCase{"ffffff", clWhite},
                    // All 32 bits are read, none overflows.
                    TextToColorCase{"FFFFFFFF", -1}, TextToColorCase{"$80000000", INT_MIN},
                    TextToColorCase{"#FFFFFFFFFF", clWhite}));

class TextToColorErrorTest : public testing::TestWithParam<const char*> {};

TEST_P(TextToColorErrorTest, ThrowsTheConversionError) {
    // Failing texts include a missing digit, colour names, non-hex letters, a sign, a "0x" prefix,
    // an inner blank, and nine digits without "#".
    EXPECT_THROW(TextToColor(QString::fromUtf8(GetParam())), EConvertError) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToColorErrorTest,
                         testing::Values("#", "$", "clRed", "red", "#GG0000", "FG", "$-1", "-1",
                                         "0x10", "$ FF", "1FFFFFFFF"));

TEST(SwapRGB, SwapsTheRedAndBluePairsAndDropsTheRest) {
    // With six or more characters the first and third pairs of the first six swap and the rest is
    // dropped; shorter texts return unchanged.
    EXPECT_EQ(SwapRGB("12345678"), "563412");
    EXPECT_EQ(SwapRGB("1234567"), "563412");
    EXPECT_EQ(SwapRGB("123456"), "563412");
    EXPECT_EQ(SwapRGB("12345"), "12345");
    EXPECT_EQ(SwapRGB(""), "");
}

class ApplyFontSpecTest : public testing::Test {
protected:
    // Starts every case from Base, 10 points, bold, colour 0x123456; the cases turn the other
    // three styles on themselves.
    ApplyFontSpecTest() {
        font.Font.setFamily("Base");
        font.Font.setPointSize(10);
        font.Font.setBold(true);
        font.Color = 0x123456;
    }
    TFont font;
};

// Each part applies in turn, an empty part leaves its field, a bad part
// throws and leaves what came before it applied. The font starts as Base,
// 10 points, $123456, with every style on.
TEST_F(ApplyFontSpecTest, EachPartAppliesInTurn) {
    // Specs read family*size*colour*styles. The style letters stand for bold, italic, underline
    // and strikeout, in the order b, i, u, s. "big" throws after the family is already set, and
    // "navy" throws after the family and size are set.
    const struct {
        const char* Spec;
        bool Throws;
        const char* Family;
        int Points;
        TColor Color;
        const char* Styles; // the styles after it: b, i, u, s
    } cases[] = {
        {"Arial", false, "Arial", 10, 0x123456, "bius"},
        {"*14", false, "Base", 14, 0x123456, "bius"},
        {"***", false, "Base", 10, 0x123456, "bius"},
        // Styles replace the old ones, read ignoring case; other letters make the plain font.
        {"Times*12*#FF0000*ub", false, "Times", 12, clRed, "bu"},
        {"***I", false, "Base", 10, 0x123456, "i"},
        {"**#0000FF*xyz", false, "Base", 10, clBlue, ""},
        {"Verdana*big*#FF0000*i", true, "Verdana", 10, 0x123456, "bius"},
        {"Verdana*16*navy*i", true, "Verdana", 16, 0x123456, "bius"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Spec);
        // Each case works on a copy with every style turned on, so a replaced style set shows as
        // letters missing from "bius".
        TFont f = font;
        f.Font.setItalic(true);
        f.Font.setUnderline(true);
        f.Font.setStrikeOut(true);
        if (c.Throws)
            EXPECT_THROW(ApplyFontSpec(f, c.Spec), EConvertError);
        else
            EXPECT_NO_THROW(ApplyFontSpec(f, c.Spec));
        EXPECT_EQ(f.Font.family(), c.Family);
        EXPECT_EQ(f.Font.pointSize(), c.Points);
        EXPECT_EQ(f.Color, c.Color);
        const QString styles = QString(f.Font.bold() ? "b" : "") + (f.Font.italic() ? "i" : "") +
                               (f.Font.underline() ? "u" : "") + (f.Font.strikeOut() ? "s" : "");
        EXPECT_EQ(styles, c.Styles);
    }
}

TEST_F(ApplyFontSpecTest, ReturnsTheSameFont) {
    // The same object comes back, so calls can be chained on the font that was passed in.
    EXPECT_EQ(&ApplyFontSpec(font, ""), &font);
}

TEST_F(ApplyFontSpecTest, EverySizeIsHeldWithinTheLargestFont) {
    // A positive size sets points and a negative one sets pixels, with the magnitude clamped to
    // MaxFontSize. The clamp holds for INT_MIN and for the hex form "-$80000000" too. Zero leaves
    // the 10-point size alone.
    const struct {
        const char* Spec;
        int Points; // -1: the size is in pixels
        int Pixels;
    } cases[] = {
        {"*-5", -1, 5},
        {"*4096", MaxFontSize, -1},
        {"*4097", MaxFontSize, -1},
        {"*2147483647", MaxFontSize, -1},
        {"*-4096", -1, MaxFontSize},
        {"*-2147483647", -1, MaxFontSize},
        {"*-2147483648", -1, MaxFontSize},
        {"*-$80000000", -1, MaxFontSize},
        {"*0", 10, -1}, // the default size: unchanged
    };
    for (const auto& c : cases) {
        TFont f = font;
        ApplyFontSpec(f, c.Spec);
        EXPECT_EQ(f.Font.pointSize(), c.Points) << c.Spec;
        EXPECT_EQ(f.Font.pixelSize(), c.Pixels) << c.Spec;
    }
}

TEST(IsEven, HoldsForNegativeNumbers) {
    // Negative odd numbers must test odd too, so the check cannot rely on a positive remainder.
    EXPECT_TRUE(IsEven(0));
    EXPECT_TRUE(IsEven(2));
    EXPECT_TRUE(IsEven(-2));
    EXPECT_FALSE(IsEven(1));
    EXPECT_FALSE(IsEven(-1));
    EXPECT_FALSE(IsEven(-3));
}

TEST(SplitSeconds, UsesSignedIntegerDivision) {
    // Division truncates toward zero, so -3725 gives -1, -2, -5, and hours do not wrap at 24, so
    // 90061 gives 25, 1, 1.
    int h = 0, m = 0, s = 0;
    SplitSeconds(3725, h, m, s);
    EXPECT_EQ((std::tuple{h, m, s}), (std::tuple{1, 2, 5}));
    SplitSeconds(90061, h, m, s);
    EXPECT_EQ((std::tuple{h, m, s}), (std::tuple{25, 1, 1}));
    SplitSeconds(-3725, h, m, s);
    EXPECT_EQ((std::tuple{h, m, s}), (std::tuple{-1, -2, -5}));
}

TEST(SecondsToTimeStr, FormatsTwoDigitsEach) {
    EXPECT_EQ(SecondsToTimeStr(0), "00:00:00");
    EXPECT_EQ(SecondsToTimeStr(59), "00:00:59");
    EXPECT_EQ(SecondsToTimeStr(3725), "01:02:05");
    EXPECT_EQ(SecondsToTimeStr(86399), "23:59:59");
}

TEST(SecondsToTimeStr, ThrowsOutsideADay) {
    // Only 0 to 86399 seconds fit the "hh:mm:ss" form; the day's end and anything beyond it,
    // negatives included, throws.
    EXPECT_THROW(SecondsToTimeStr(86400), EConvertError);
    EXPECT_THROW(SecondsToTimeStr(100000), EConvertError);
    EXPECT_THROW(SecondsToTimeStr(-1), EConvertError);
    EXPECT_THROW(SecondsToTimeStr(INT_MIN), EConvertError);
    EXPECT_THROW(SecondsToTimeStr(INT_MAX), EConvertError);
}

// --- texts and lists ----------------------------------------------------------

struct EllipsisCase {
    const char* text;
    int n;
    const char* result;
};

class CutWithEllipsisTest : public testing::TestWithParam<EllipsisCase> {};

TEST_P(CutWithEllipsisTest, CutsAtTheLastBlankOfTheKeptPart) {
    // Texts shorter than n, or n of 0, come back whole. Otherwise the first n - 1 characters are
    // kept and cut back to their last blank, then "..." is appended. A kept part without a blank
    // returns bare: n = 5 keeps "one " and gives "one...", while n = 4 keeps "one" and gives
    // "one".
    const EllipsisCase& c = GetParam();
    EXPECT_EQ(CutWithEllipsis(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.result))
        << c.text << " / " << c.n;
}

// "one two three" has 13 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutWithEllipsisTest,
    testing::Values(EllipsisCase{"one two three", 0, "one two three"},
                    EllipsisCase{"one two three", 1, ""}, EllipsisCase{"one two three", 4, "one"},
                    EllipsisCase{"one two three", 5, "one..."},
                    EllipsisCase{"one two three", 9, "one two..."},
                    EllipsisCase{"one two three", 13, "one two..."},
                    EllipsisCase{"one two three", 14, "one two three"},
                    EllipsisCase{"one two three", -1, "one two..."},
                    EllipsisCase{"abcdef", 6, "abcde"}, EllipsisCase{"abcdef", -5, "abcdef"},
                    EllipsisCase{"a b", INT_MIN, "a..."}, EllipsisCase{"a b", INT_MAX, "a b"},
                    EllipsisCase{"", 0, ""}, EllipsisCase{"", 1, ""}));

TEST(CopyNames, AppendsTheNamePartOfEveryLine) {
    // Existing items stay and each name is appended after them. A line without "=" adds an empty
    // name, unlike TextBefore, which would keep the whole line.
    QStringList dest{"keep"};
    CopyNames({"a=1", "plain", "=x", "c=d=e"}, dest);
    EXPECT_EQ(dest, (QStringList{"keep", "a", "", "", "c"}));
}

class FindInListTest : public testing::Test {
protected:
    const QStringList list{"Alpha beta", "gamma ALPHA", "delta", "alphabet"};
};

TEST_F(FindInListTest, AtLineStartSkipsALineWithTheTextInTheMiddle) {
    EXPECT_EQ(FindInList(list, "alpha", 0, true, nullptr), 0);
    EXPECT_EQ(FindInList(list, "alpha", 1, true, nullptr), 3);
}

TEST_F(FindInListTest, AnywhereFindsTheTextInTheMiddle) {
    EXPECT_EQ(FindInList(list, "alpha", 1, false, nullptr), 1);
    EXPECT_EQ(FindInList(list, "ELT", 0, false, nullptr), 2);
}

TEST_F(FindInListTest, ComparesLowerCasedOnBothSides) {
    EXPECT_EQ(FindInList(list, "ALPHA BETA", 0, true, nullptr), 0);
    EXPECT_EQ(FindInList({"раз", "Привет мир"}, "ПРИВЕТ", 0, true, nullptr), 1);
}

TEST_F(FindInListTest, MinusOneWhenNothingMatches) {
    EXPECT_EQ(FindInList(list, "zeta", 0, false, nullptr), -1);
    EXPECT_EQ(FindInList(list, "", 0, false, nullptr), -1);
    // A start index at the end of the list, or an empty list, finds nothing without error; an
    // empty text never matches.
    EXPECT_EQ(FindInList(list, "alpha", 4, false, nullptr), -1);
    EXPECT_EQ(FindInList({}, "alpha", 0, false, nullptr), -1);
}

TEST_F(FindInListTest, ProgressBarEndsAfterTheLastLineTested) {
    // The callback receives the index of the last line tested plus one. "gamma" is found at 1, so
    // the bar reads 2; a miss over all four lines leaves 4. An empty text still tests every line.
    // A start past the end tests nothing and leaves the bar at 0.
    QProgressBar bar;
    bar.setRange(0, 10);
    bar.setValue(0);
    const auto moveBar = [&bar](int position) { bar.setValue(position); };

    EXPECT_EQ(FindInList(list, "gamma", 0, false, moveBar), 1);
    EXPECT_EQ(bar.value(), 2);

    EXPECT_EQ(FindInList(list, "delta", 1, true, moveBar), 2);
    EXPECT_EQ(bar.value(), 3);

    EXPECT_EQ(FindInList(list, "zeta", 0, false, moveBar), -1);
    EXPECT_EQ(bar.value(), 4);

    bar.setValue(0);
    EXPECT_EQ(FindInList(list, "", 1, false, moveBar), -1);
    EXPECT_EQ(bar.value(), 4);

    bar.setValue(0);
    EXPECT_EQ(FindInList(list, "alpha", 4, false, moveBar), -1);
    EXPECT_EQ(bar.value(), 0);
}

// --- paths and folders ---------------------------------------------------------

TEST(Paths, NativePathAndAbsoluteNames) {
    // Only a leading "/" makes a name absolute; a "\\server" name and an empty name do not count.
    EXPECT_EQ(NativePath("pics\\a\\b.bmp"), "pics/a/b.bmp");
    EXPECT_TRUE(IsAbsoluteName("/G/a.txt"));
    EXPECT_FALSE(IsAbsoluteName("G/a.txt"));
    EXPECT_FALSE(IsAbsoluteName("\\\\server\\a.txt"));
    EXPECT_FALSE(IsAbsoluteName(""));
}

TEST(Paths, AddSlashAndDelSlash) {
    // An empty path stays empty rather than becoming "/", and DelSlash removes at most one
    // trailing slash.
    EXPECT_EQ(AddSlash(""), "");
    EXPECT_EQ(AddSlash("/G"), "/G/");
    EXPECT_EQ(AddSlash("/G/"), "/G/");
    EXPECT_EQ(DelSlash("/G/"), "/G");
    EXPECT_EQ(DelSlash("/G"), "/G");
    EXPECT_EQ(DelSlash("/G//"), "/G/");
}

TEST(Paths, ProgramFolderIsTheExecutablesOrTheOverride) {
    // The program folder always ends in "/", added to an override that lacks it.
    EXPECT_EQ(GetProgramFolder(), QCoreApplication::applicationDirPath() + "/");
    {
        TProgramFolder folder("/G/x");
        EXPECT_EQ(GetProgramFolder(), "/G/x/");
    }
    EXPECT_EQ(GetProgramFolder(), QCoreApplication::applicationDirPath() + "/");
}

TEST(Paths, MakeFullPath) {
    // A leading "\" is dropped before joining with the program folder, and ".." parts are kept.
    // Absolute names are returned unchanged, backslashes included.
    TProgramFolder folder("/G/x/");
    EXPECT_EQ(MakeFullPath(""), "");
    EXPECT_EQ(MakeFullPath("\\help\\a.chm"), "/G/x/help/a.chm");
    EXPECT_EQ(MakeFullPath("pics/a.bmp"), "/G/x/pics/a.bmp");
    EXPECT_EQ(MakeFullPath("..\\a.txt"), "/G/x/../a.txt"); // left for the system
    EXPECT_EQ(MakeFullPath("/D/a\\b.txt"), "/D/a\\b.txt");
}

struct ResolveCase {
    const char* name;
    const char* base;
    const char* result;
};

class ResolvePathTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolvePathTest, ResolvesAgainstTheBase) {
    // An empty base stands for the program folder, and the base gains a trailing slash when it
    // lacks one.
    TProgramFolder folder("/P/prog/");
    const ResolveCase& c = GetParam();
    EXPECT_EQ(ResolvePath(QString::fromUtf8(c.name), QString::fromUtf8(c.base)),
              QString::fromUtf8(c.result))
        << c.name << " against " << c.base;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolvePathTest,
    testing::Values(ResolveCase{"pics/a.bmp", "/G/x", "/G/x/pics/a.bmp"},
                    ResolveCase{"pics\\a.bmp", "/G/x/", "/G/x/pics/a.bmp"},
                    ResolveCase{"..\\..\\a.txt", "/G/x/y/", "/G/a.txt"},
                    ResolveCase{"../../a.txt", "/G/x/y", "/G/a.txt"},
                    ResolveCase{"..\\", "/G/x/", "/G/x/"}, // trailing "..\" climbs one less
                    ResolveCase{"..\\..\\", "/G/x/y/", "/G/x/"},
                    ResolveCase{"a\\..\\b.txt", "/G/x/", "/G/b.txt"},    // the head is dropped
                    ResolveCase{"..\\..\\..\\a.txt", "/G/x/", "/a.txt"}, // the root stays
                    ResolveCase{"../a.txt", "/", "/a.txt"},
                    ResolveCase{"/D/..\\x/a.txt", "/G/x/", "/D/..\\x/a.txt"}, // absolute
                    ResolveCase{"\\\\server\\a.txt", "/G/x/", "/G/x///server/a.txt"},
                    ResolveCase{"", "/G/x/", ""}, ResolveCase{"a.txt", "", "/P/prog/a.txt"},
                    ResolveCase{"..\\a.txt", "", "/P/a.txt"}));

TEST(SpecialFolders, AppDataComesFromTheSystem) {
    // The application-data folder comes from the system double, and GetWindowsFolder adds the
    // program's own subfolder with a trailing slash.
    TFakeSystem system;
    system.Folders[CSIDL_APPDATA] = "/home/u/.local/share";
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), "/home/u/.local/share");
    EXPECT_EQ(GetWindowsFolder(), "/home/u/.local/share/Velmora/");
}

TEST(SpecialFolders, AppDataFallsBackToTheHomeFolder) {
    // With no folder set by the system, the home folder stands in.
    TFakeSystem system;
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), QDir::homePath());
    EXPECT_EQ(GetWindowsFolder(), AddSlash(QDir::homePath()) + "Velmora/");
}

TEST(SpecialFolders, OtherFoldersStayEmpty) {
    // Any folder id other than application data gives an empty path.
    TFakeSystem system;
    EXPECT_EQ(GetSpecialFolder(5), "");
}

// --- system services -----------------------------------------------------------

TEST(SystemServices, DriveTypes) {
    // A path under a registered mount takes its drive type and every other path reads as fixed;
    // ProgramDriveType uses the program folder's path.
    TFakeSystem system;
    system.Drives["/media/cd"] = dtCdRom;
    EXPECT_EQ(DriveTypeOf("/media/cd/game/"), dtCdRom);
    EXPECT_EQ(DriveTypeOf("/home/u/"), dtFixed);
    {
        TProgramFolder folder("/media/cd/game/");
        EXPECT_EQ(ProgramDriveType(), dtCdRom);
    }
    TProgramFolder folder("/home/u/game/");
    EXPECT_EQ(ProgramDriveType(), dtFixed);
}

TEST(SystemServices, ShellOpenOpensTheNativeFileWhenItIsADocument) {
    // Backslashes in the name are made native before opening. Only files that are documents are
    // handed to the shell, recorded as "path|parameters", so the desktop entry is never opened.
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("docs"));
    const struct {
        const char* Name;
        QByteArray Bytes;
    } files[] = {{"docs/manual.pdf", "%PDF-1.4\n"},
                 {"a.htm", "<html></html>"},
                 {"launch", "[Desktop Entry]\nExec=/bin/true\n"}};
    for (const auto& f : files) {
        QFile file(dir.filePath(f.Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.Bytes);
    }
    TRecordingShell shell;
    ShellOpen(dir.path() + "\\docs\\manual.pdf", "", "open");
    ShellOpen(dir.filePath("a.htm"), "-p", "open");
    ShellOpen(dir.filePath("launch"), "", "open");
    EXPECT_EQ(shell.Opened,
              (QStringList{dir.filePath("docs/manual.pdf") + "|", dir.filePath("a.htm") + "|-p"}));
}

TEST(SystemServices, SetWallpaperWritesTheRegistryAndAsksTheSystem) {
    // XDG_CONFIG_HOME must point at a test folder so the registry file written here cannot land in
    // the user's real settings.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(configHome.isEmpty()) << "the test main must point XDG_CONFIG_HOME elsewhere";
    ASSERT_TRUE(TRegistry::FileName().startsWith(configHome));

    TFakeSystem system;
    // Writes Wallpaper and TileWallpaper ("0" or "1") under the desktop key, then passes each path
    // to the system double in call order.
    SetWallpaper("/home/u/.local/share/Velmora/wall.bmp", false);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("Control Panel\\Desktop", false));
        EXPECT_EQ(registry.ReadString("Wallpaper"), "/home/u/.local/share/Velmora/wall.bmp");
        EXPECT_EQ(registry.ReadString("TileWallpaper"), "0");
    }
    SetWallpaper("/tmp/tiled.bmp", true);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("Control Panel\\Desktop", false));
        EXPECT_EQ(registry.ReadString("Wallpaper"), "/tmp/tiled.bmp");
        EXPECT_EQ(registry.ReadString("TileWallpaper"), "1");
    }
    EXPECT_EQ(system.Wallpapers,
              (QStringList{"/home/u/.local/share/Velmora/wall.bmp", "/tmp/tiled.bmp"}));
}

TEST(SystemServices, DefaultPrinterIsCutTo255Characters) {
    // No default printer gives an empty name; longer names are cut to 255 characters.
    TFakeSystem system;
    EXPECT_EQ(GetDefaultPrinter(), "");
    system.Default = "Office";
    EXPECT_EQ(GetDefaultPrinter(), "Office");
    system.Default = QString(300, u'p');
    EXPECT_EQ(GetDefaultPrinter(), QString(255, u'p'));
}

TEST(SystemServices, PrinterMissingIsFalseWithADefaultPrinter) {
    // With a default printer, nothing is missing and the message is not shown.
    TFakeSystem system;
    TRecordingDialogs dialogs;
    system.Default = "Office";
    EXPECT_FALSE(PrinterMissing("Принтер не найден."));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST(SystemServices, PrinterMissingWithAnEmptyMessageShowsNothing) {
    // With no printer the result is true either way; an empty message suppresses the dialog.
    TFakeSystem system;
    TRecordingDialogs dialogs;
    EXPECT_TRUE(PrinterMissing(""));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST(SystemServices, PrinterMissingShowsThePlainMessage) {
    // The message is shown once as a plain dialog with only the OK button.
    TFakeSystem system;
    TRecordingDialogs dialogs;
    EXPECT_TRUE(PrinterMissing("Принтер не найден."));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].Text, "Принтер не найден.");
    EXPECT_EQ(dialogs.Messages[0].Kind, TMsgKind::Plain);
    EXPECT_EQ(dialogs.Messages[0].Buttons, int(mbOK));
}

TEST(BitmapToJpeg, NullPictureGivesNothing) {
    EXPECT_TRUE(BitmapToJpeg(QImage(), 90).isEmpty());
}

TEST(BitmapToJpeg, EncodesAtTheGivenQuality) {
    // Pixel values vary in both directions so the quality setting visibly changes the encoded
    // size.
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256));

    const QByteArray high = BitmapToJpeg(picture, 95);
    const QByteArray low = BitmapToJpeg(picture, 10);
    // Output starts with the JPEG start-of-image marker, and the lower quality must give a smaller
    // file that decodes back at the original size.
    ASSERT_TRUE(high.startsWith("\xFF\xD8"));
    EXPECT_LT(low.size(), high.size());

    const QImage back = QImage::fromData(high, "JPG");
    EXPECT_EQ(back.size(), picture.size());
}

} // namespace
