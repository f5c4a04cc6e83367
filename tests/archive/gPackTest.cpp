/*
 * Tests the archive reader: opening a packed data file whose 15-byte header points at a directory
 * at the back, finding entries by name, unscrambling entries flagged 1, and falling back to loose
 * files on disk. Each test either builds an archive through TArchiveFixture or writes raw bytes
 * with the Header and DirEntry helpers. It then calls OpenPack and checks the global DatPack
 * state, or the bytes that TPack and the typed loaders return. TRecordingDialogs collects every
 * message the code would show, so tests compare its texts with the expected not-found or
 * bad-signature messages. DatPack persists across opens, so looping cases call ClosePack before
 * the next one.
 */
#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/skUtils.h"
#include "archive/uIniFiles.h"
#include "archive/uUtils.h"
#include "platform/Exceptions.h"
#include "platform/Win1251.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Loaders show this text with the missing name appended directly, so tests compare against
// NotFound + name.
const QString NotFound = QStringLiteral("Не найден файл \r\n");
// Only a file shorter than the signature or with wrong signature bytes gives this message; a
// correct signature with a short header fails silently.
const QString BadSignature = QStringLiteral("Неверная сигнатура архива");

// Gives value as exactly sizeof(T) little-endian bytes; for example LittleEndian<qint32>(15) gives
// the four bytes 0F 00 00 00.
template <class T> QByteArray LittleEndian(T value) {
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Builds a 15-byte header: 3 signature bytes, 4 zero bytes, then the 64-bit directory offset. Data
// written right after it starts at offset 15, which is why entries below use offset 15 and why
// Header(20) follows five data bytes.
QByteArray Header(qint64 dirOffset) {
    return QByteArray("BMA\0\0\0\0", 7) + LittleEndian<qint64>(dirOffset);
}

// Builds one directory record: a length byte, the raw name bytes, the 32-bit size, the 32-bit
// offset and the flag byte. For "a.txt" this is 1 + 5 + 4 + 4 + 1 = 15 bytes.
QByteArray DirEntry(const QByteArray& name, qint32 size, qint32 offset, quint8 flag = 0) {
    return char(name.size()) + name + LittleEndian(size) + LittleEndian(offset) + char(flag);
}

// Every load through TPack must leave the stream rewound to position 0, so each read is checked
// for that before its bytes are returned.
QByteArray PackBytes(const QString& name) {
    TPack pack(name);
    EXPECT_EQ(pack.Position(), 0);
    return pack.Bytes();
}

class PackTest : public ::testing::Test {
protected:
    // The state after ClosePack or a failed open: no directory, no open stream and an empty file
    // name.
    void ExpectClosed() {
        EXPECT_FALSE(DatPack.Items);
        EXPECT_FALSE(DatPack.Stream);
        EXPECT_TRUE(DatPack.FileName.isEmpty());
    }

    // Writes files and archives under a scratch folder; its Open builds an archive from entries
    // and opens it, returning whether OpenPack succeeded.
    TArchiveFixture fixture;
    TRecordingDialogs dialogs;
};

// --- opening ----------------------------------------------------------------------

TEST_F(PackTest, OpensOrRejectsArchivesByTheirHeaderAndDirectory) {
    // Describes five bytes at offset 15, exactly the "hello" written after a 15-byte header, so
    // Header(20) puts the directory right after the data.
    const QByteArray entryA = DirEntry("a.txt", 5, 15);
    // Opens says whether OpenPack must succeed, SignatureMessage whether the bad-signature text
    // must appear. Offset (1 << 32) | 20 still opens, so only the low 32 bits of the offset count,
    // while an offset with bit 31 set is refused like one past the end.
    const struct {
        const char* What;
        QByteArray Bytes;
        bool Opens;
        bool SignatureMessage;
    } cases[] = {
        {"empty file: an archive without entries", QByteArray(), true, false},
        {"one byte", "B", false, true},
        {"two bytes", "BM", false, true},
        {"wrong signature", QByteArray("BMX") + QByteArray(12, '\0'), false, true},
        {"signature, header cut short", "BMA\0\0", false, false},
        {"14 bytes", QByteArray("BMA") + QByteArray(11, '\0'), false, false},
        {"directory offset at the end", Header(15), false, false},
        {"directory offset past the end", Header(1000) + "hello", false, false},
        {"directory offset with bit 31 set", Header(0x80000000LL | 20) + "hello" + entryA, false,
         false},
        {"truncated entry", Header(20) + "hello" + entryA.left(entryA.size() - 3), false, false},
        {"name longer than the directory", Header(20) + "hello" + char(32) + "a.txt", false, false},
        {"high half of the directory offset ignored", Header((1LL << 32) | 20) + "hello" + entryA,
         true, false},
        {"one entry", Header(20) + "hello" + entryA, true, false},
    };
    // Messages are cleared and ClosePack runs for every case, so each case starts closed and sees
    // only its own dialogs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        dialogs.Messages.clear();
        fixture.WriteFile("test.dat", c.Bytes);
        EXPECT_EQ(OpenPack(fixture.Path("test.dat")), c.Opens);
        EXPECT_EQ(dialogs.Texts(), c.SignatureMessage ? QStringList{BadSignature} : QStringList());
        if (c.Opens) {
            ASSERT_TRUE(DatPack.Items);
            // An empty file opens as an archive with an empty directory; every other case that
            // opens holds exactly entryA.
            EXPECT_EQ(DatPack.Items->size(), c.Bytes.isEmpty() ? 0 : 1);
            EXPECT_EQ(DatPack.FileName, fixture.Path("test.dat"));
        } else {
            ExpectClosed();
        }
        ClosePack();
    }
}

// A failed open leaves no directory, so FindPackEntry gives -1 and TPack still reads the loose
// file from disk.
TEST_F(PackTest, AFailedOpenLeavesDiskLookupsWorking) {
    fixture.WriteFile("loose.txt", "from disk");
    fixture.WriteFile("bad.dat", "XY");
    EXPECT_FALSE(OpenPack(fixture.Path("bad.dat")));
    EXPECT_EQ(PackBytes("loose.txt"), "from disk");
    EXPECT_EQ(FindPackEntry("loose.txt"), -1);
}

TEST_F(PackTest, AMissingArchiveFileKeepsTheOpenOneAndShowsNothing) {
    ASSERT_TRUE(fixture.Open({TextEntry("a.txt", "archive")}, "pack/interface.dat"));
    EXPECT_EQ(DatPack.BaseDir, fixture.Path("pack/"));

    // A missing file is refused silently and the open archive stays usable, yet BaseDir is reset
    // before the check.
    EXPECT_FALSE(OpenPack(fixture.Path("none.dat")));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(PackBytes("a.txt"), "archive");
    // The base folder still goes back to the program folder.
    EXPECT_EQ(DatPack.BaseDir, fixture.Folder());
}

// Reopening the same file replaces the directory instead of appending to it, so it still holds two
// entries at their first indexes.
TEST_F(PackTest, OpeningTheOpenArchiveAgainDoesNotDoubleItsDirectory) {
    ASSERT_TRUE(fixture.Open({TextEntry("a.txt", "1"), TextEntry("b.txt", "2")}));
    ASSERT_TRUE(OpenPack(fixture.Path("interface.dat")));
    ASSERT_TRUE(DatPack.Items);
    EXPECT_EQ(DatPack.Items->size(), 2);
    EXPECT_EQ(FindPackEntry("b.txt"), 1);
    EXPECT_EQ(PackBytes("a.txt"), "1");

    // Another archive replaces the open one.
    ASSERT_TRUE(fixture.Open({TextEntry("c.txt", "3")}, "other.dat"));
    // Opening a different archive drops the old directory entirely, so a.txt is no longer found.
    EXPECT_EQ(DatPack.Items->size(), 1);
    EXPECT_EQ(FindPackEntry("a.txt"), -1);
    EXPECT_EQ(PackBytes("c.txt"), "3");
}

// --- entries ----------------------------------------------------------------------

TEST_F(PackTest, OnlyFlagOneIsUnscrambled) {
    // Fourteen bytes given with an explicit length, including the non-text bytes 0x01 and 0xfe.
    const QByteArray plain("plain \x01\xfe bytes", 14);
    ASSERT_TRUE(
        fixture.Open({{"f0", plain, 0}, {"f1", plain, 1}, {"f2", plain, 2}, {"f255", plain, 255}}));
    // Flags 0, 2 and 255 come back like flag 1, which shows that only flag 1 is reversed on load.
    for (const char* name : {"f0", "f1", "f2", "f255"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PackBytes(name), plain);
    }

    // The archive really holds the scrambled bytes once, the plain ones three times.
    QFile file(fixture.Path("interface.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray archive = file.readAll();
    // XOR with PackScrambleByte is its own inverse, so the same loop that unscrambles also
    // produces the stored form.
    QByteArray scrambled = plain;
    for (char& c : scrambled)
        c = char(quint8(c) ^ PackScrambleByte);
    EXPECT_EQ(archive.count(scrambled), 1);
    EXPECT_EQ(archive.count(plain), 3);
}

// The source position is 2, yet the whole source is XORed from its first byte. Each byte is XORed
// with the scramble byte, dest is left at its end (3) rather than rewound, and the source bytes
// stay as they were.
TEST_F(PackTest, UnscrambleStreamXorsTheWholeSourceIntoTheDestination) {
    TMemoryStream source(QByteArray("\x00\x5a\xff", 3));
    source.SetPosition(2);
    TMemoryStream dest;
    UnscrambleStream(dest, source);
    EXPECT_EQ(dest.Bytes(), QByteArray("\x5a\x00\xa5", 3));
    EXPECT_EQ(dest.Position(), 3);
    EXPECT_EQ(source.Bytes(), QByteArray("\x00\x5a\xff", 3));
}

TEST_F(PackTest, ScrambledEntriesOfAnySizeComeBackWhole) {
    // Sizes around the wide steps and the pieces the reader unscrambles at a time.
    const qsizetype sizes[] = {1, 31, 32, 33, 256 * 1024 + 1, 3 * 1024 * 1024 + 37};
    QList<TPackEntry> entries;
    for (const qsizetype size : sizes) {
        // The pattern i * 7 + size differs between positions and between sizes, so a piece
        // unscrambled at the wrong place or taken from the wrong entry fails the comparison.
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + size);
        entries << TPackEntry{QString::number(size), bytes, 1};
    }
    ASSERT_TRUE(fixture.Open(entries));
    for (const TPackEntry& entry : entries)
        EXPECT_TRUE(PackBytes(entry.Name) == entry.Bytes) << entry.Name.toStdString();

    // A destination that already holds more keeps what lies past the entry.
    TMemoryStream dest(QByteArray(40, 'x'));
    dest.SetPosition(17);
    ExtractEntry(dest, 3);
    EXPECT_EQ(dest.Bytes(), entries[3].Bytes + QByteArray(7, 'x'));
    EXPECT_EQ(dest.Position(), 0);
}

// With duplicate names the lookup returns the later index, 2, so the scrambled "second" is what
// loads.
TEST_F(PackTest, TheLaterOfTwoEntriesOfOneNameWins) {
    ASSERT_TRUE(fixture.Open(
        {TextEntry("a.txt", "first"), TextEntry("b.txt", "b"), TextEntry("a.txt", "second", 1)}));
    EXPECT_EQ(FindPackEntry("a.txt"), 2);
    EXPECT_EQ(PackBytes("a.txt"), "second");
}

// Queries are lower-cased and "/" is treated like "\", Cyrillic included. Stored names are not
// lower-cased, so "Pics\Big.bmp" misses even when spelled exactly. A bare file name without its
// folder, or an empty query, also gives -1.
TEST_F(PackTest, QueriesIgnoreCaseButEntriesWithCapitalsAreNeverFound) {
    ASSERT_TRUE(fixture.Open({TextEntry("pics\\fon.bmp", "fon"), TextEntry("Pics\\Big.bmp", "big"),
                              TextEntry("тексты\\а.txt", "ru")}));
    const struct {
        const char* Query;
        int Index;
    } cases[] = {
        {"pics\\fon.bmp", 0},  {"Pics\\Fon.BMP", 0}, {"PICS/FON.BMP", 0}, {"Pics\\Big.bmp", -1},
        {"pics\\big.bmp", -1}, {"Тексты\\А.TXT", 2}, {"fon.bmp", -1},     {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindPackEntry(QString::fromUtf8(c.Query)), c.Index) << c.Query;
}

// Directory sizes and offsets are clamped to the file: "over" (1000 bytes) and "huge" (0x7fffffff,
// scrambled) give everything from offset 15 to the end. An offset past the end, a negative size or
// a negative offset gives nothing. None of these shows a message.
TEST_F(PackTest, EntriesReachingPastTheFileGiveOnlyTheBytesThatExist) {
    const QByteArray data = "hello";
    const QByteArray directory = DirEntry("over", 1000, 15) + DirEntry("huge", 0x7fffffff, 15, 1) +
                                 DirEntry("past", 4, 5000) + DirEntry("negsize", -1, 15) +
                                 DirEntry("negoffset", 5, -5) + DirEntry("ok", 5, 15);
    // The directory sits right after the data, so the tail from offset 15 holds "hello" followed
    // by all the directory bytes.
    const QByteArray archive = Header(15 + data.size()) + data + directory;
    fixture.WriteFile("interface.dat", archive);
    ASSERT_TRUE(OpenPack(fixture.Path("interface.dat")));

    // The bytes an oversized entry at offset 15 can actually reach; "huge" gets the same tail
    // XORed because its flag is 1.
    const QByteArray tail = archive.mid(15);
    QByteArray scrambledTail = tail;
    for (char& c : scrambledTail)
        c = char(quint8(c) ^ PackScrambleByte);
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"over", tail},
        {"huge", scrambledTail},
        {"past", QByteArray()},
        {"negsize", QByteArray()},
        {"negoffset", QByteArray()},
        {"ok", data},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackBytes(c.Name), c.Bytes) << c.Name;
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    // The directory knows each entry only as large as the file holds past its
    // offset: no load makes room for bytes that are not there.
    for (const TData& entry : *DatPack.Items)
        EXPECT_LE(entry.Size, std::max<qint64>(0, archive.size() - entry.Offset))
            << entry.Name.toStdString();
}

// --- lookup order -------------------------------------------------------------------

TEST_F(PackTest, AbsoluteNamesUnderTheBaseFolderAreLookedUpAsKeys) {
    // Absolute names under BaseDir are cut to relative keys, so the archive wins over the disk
    // copy. Backslashes and capitals in the relative part still match the key.
    fixture.WriteFile("texts/a.txt", "disk");
    ASSERT_TRUE(fixture.Open({TextEntry("texts\\a.txt", "archive")}));
    EXPECT_EQ(DatPack.BaseDir, fixture.Folder());
    EXPECT_EQ(PackBytes(fixture.Path("texts/a.txt")), "archive");
    EXPECT_EQ(PackBytes(fixture.Path("Texts\\A.txt")), "archive");
    EXPECT_EQ(PackBytes("texts/a.txt"), "archive");
}

// An unrelated absolute name of the archive folder's length, and its twin
// inside the folder: only the twin is the archive's entry.
TEST_F(PackTest, AnAbsoluteNameOfTheFoldersLengthElsewhereIsNotTheArchives) {
    ASSERT_TRUE(fixture.Open({TextEntry("texts\\a.txt", "archive")}));
    // An absolute name inside the base folder and one the same length but elsewhere, to show that
    // matching checks the folder itself, not just its length.
    const QString inside = DatPack.BaseDir + "texts/a.txt";
    QString outside = inside;
    // Changes the second character, picking 'r' when it is already 'q', so the outside name always
    // differs from the inside one.
    outside[1] = outside[1] == u'q' ? u'r' : u'q';
    ASSERT_EQ(outside.size(), inside.size());
    ASSERT_FALSE(QFileInfo::exists(outside));

    // The inside name resolves to entry 0 through every route: the existence test, the source
    // lookup and the loader.
    EXPECT_TRUE(PackFileExists(inside));
    EXPECT_EQ(FindPackSource(inside).Entry, 0);
    EXPECT_EQ(PackBytes(inside), "archive");
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    // The outside name misses everywhere and shows the not-found message with the full name as
    // passed.
    EXPECT_FALSE(PackFileExists(outside));
    EXPECT_EQ(FindPackSource(outside).Entry, -1);
    EXPECT_EQ(PackBytes(outside), "");
    EXPECT_EQ(dialogs.Texts(), QStringList({NotFound + outside}));
}

TEST_F(PackTest, CutBaseFolderDropsTheBaseFromAbsoluteNamesUnderItOnly) {
    // The base is cut only when the name starts with it through its final separator. Either slash
    // counts in both the name and the base, but letter case must match. An empty base cuts
    // nothing, a name equal to the base gives "", and a base missing from the name leaves the name
    // whole.
    const struct {
        const char* Name;
        const char* Base;
        const char* Result;
    } cases[] = {
        {"/g/x/pics/a.bmp", "/g/x/", "pics/a.bmp"},
        {"/g/x\\pics\\a.bmp", "/g/x/", "pics\\a.bmp"},
        {"/g/x/pics/a.bmp", "/g\\x\\", "pics/a.bmp"},
        // Elsewhere, though as long as the base or in a folder named alike.
        {"/h/y/pics/a.bmp", "/g/x/", "/h/y/pics/a.bmp"},
        {"/g/xy/a.bmp", "/g/x/", "/g/xy/a.bmp"},
        {"/G/X/pics/a.bmp", "/g/x/", "/G/X/pics/a.bmp"},
        {"pics/a.bmp", "/g/x/", "pics/a.bmp"},
        {"\\pics\\a.bmp", "/g/x/", "\\pics\\a.bmp"},
        {"/g/x", "/g/x/", "/g/x"},
        {"/g/x/", "/g/x/", ""},
        {"/g/x/a", "", "/g/x/a"},
        {"", "/g/x/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutBaseFolder(c.Name, c.Base), QString(c.Result)) << c.Name << " | " << c.Base;
}

TEST_F(PackTest, AnAbsoluteNameOutsideTheBaseIsFoundOnDiskAsPassed) {
    // An absolute name outside the base folder, longer than the base, is read from disk as passed
    // rather than cut into a key.
    ASSERT_TRUE(fixture.Open({TextEntry("a.txt", "archive")}));
    QTemporaryDir other;
    const QString name = other.filePath("some/longer/folder/a.txt");
    QDir().mkpath(other.filePath("some/longer/folder"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("elsewhere");
    file.close();
    ASSERT_GE(name.size(), DatPack.BaseDir.size());
    EXPECT_EQ(PackBytes(name), "elsewhere");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(PackTest, NamesMissingFromTheArchiveComeFromDisk) {
    // The archive's folder is the base; the program's own folder is the current one.
    ASSERT_TRUE(fixture.Open({TextEntry("a.txt", "archive")}, "pack/interface.dat"));
    // Loose files sit in three places: beside the archive (the base folder), in the program folder
    // (the current folder), and reached through "..\" from the base.
    fixture.WriteFile("pack/Texts/Loose.txt", "beside the archive");
    fixture.WriteFile("current.txt", "current folder");
    fixture.WriteFile("up.txt", "one folder up");

    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"Texts\\Loose.txt", "beside the archive"}, // written case kept on disk
        {"Texts/Loose.txt", "beside the archive"},
        {"current.txt", "current folder"},
        {"..\\up.txt", "one folder up"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackBytes(c.Name), c.Bytes) << c.Name;
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// Found nowhere, the name gives an empty stream and exactly one message. An empty name shows
// nothing and leaves the destination's bytes and position untouched.
TEST_F(PackTest, ANameFoundNowhereShowsTheMessageAndAnEmptyNameNothing) {
    ASSERT_TRUE(fixture.Open({TextEntry("a.txt", "archive")}));
    TPack missing("texts\\Нет.txt");
    EXPECT_EQ(missing.Size(), 0);
    EXPECT_EQ(dialogs.Texts(), QStringList{NotFound + QString::fromUtf8("texts\\Нет.txt")});

    dialogs.Messages.clear();
    TMemoryStream untouched(QByteArray("keep"));
    untouched.SetPosition(2);
    LoadPackStream(untouched, QString());
    EXPECT_EQ(untouched.Bytes(), "keep");
    EXPECT_EQ(untouched.Position(), 2);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(PackTest, AfterClosingLookupsUseTheDiskAndTheLastBaseFolder) {
    // After ClosePack, BaseDir keeps the closed archive's folder, so loose files beside it still
    // load. Names that were only in the archive now miss and show the message.
    ASSERT_TRUE(fixture.Open({TextEntry("only.txt", "archive")}, "pack/interface.dat"));
    fixture.WriteFile("pack/late.txt", "disk");
    ClosePack();
    ExpectClosed();
    EXPECT_EQ(DatPack.BaseDir, fixture.Path("pack/"));
    EXPECT_EQ(FindPackEntry("only.txt"), -1);
    EXPECT_EQ(PackBytes("late.txt"), "disk");
    EXPECT_EQ(PackBytes("only.txt"), QByteArray());
    EXPECT_EQ(dialogs.Texts(), QStringList{NotFound + "only.txt"});
    // Closing an already closed pack must not fail.
    ClosePack(); // closing twice is harmless
}

TEST_F(PackTest, LoadsStopAtTheirLimitInTheArchiveAndOnDisk) {
    // 17 bytes: "one\r\n" (5) + "two\r\n" (5) + "three\r\n" (7).
    const QByteArray text = "one\r\ntwo\r\nthree\r\n";
    ASSERT_TRUE(fixture.Open({{"plain.txt", text, 0}, {"scrambled.txt", text, 1}}));
    fixture.WriteFile("loose.txt", text);
    // Limits of 7 and 8 bytes on the 17-byte text, traced case by case. Cut keeps exactly 7 bytes.
    // CutAtLine at 7 falls back to the last line break in them, "one\r\n". At 8 the next byte is
    // '\r', so "one\r\ntwo" ends a line and is kept. Refuse keeps nothing.
    const struct {
        const char* Name;
        TReadLimit Limit;
        TReadOutcome Outcome;
        QByteArray Bytes;
    } cases[] = {
        {"within", {17, TPastLimit::Refuse, "list file"}, TReadOutcome::Whole, text},
        {"cut", {7, TPastLimit::Cut, "list file"}, TReadOutcome::Cut, "one\r\ntw"},
        {"cut at a line", {7, TPastLimit::CutAtLine, "list file"}, TReadOutcome::Cut, "one\r\n"},
        {"cut where a line ends",
         {8, TPastLimit::CutAtLine, "list file"},
         TReadOutcome::Cut,
         "one\r\ntwo"},
        {"refused", {7, TPastLimit::Refuse, "list file"}, TReadOutcome::Refused, ""},
    };
    // Each limit is checked on a plain entry, a scrambled entry and a loose file, so all three
    // read paths enforce it alike.
    for (const auto& c : cases)
        for (const QString name : {"plain.txt", "scrambled.txt", "loose.txt"}) {
            SCOPED_TRACE(c.Name + (" " + name).toStdString());
            TLogCapture log;
            TMemoryStream dest;
            const TPackRead read = LoadPackStream(dest, name, c.Limit);
            EXPECT_EQ(read.Outcome, c.Outcome);
            EXPECT_EQ(dest.Bytes(), c.Bytes);
            EXPECT_EQ(dest.Position(), 0);
            // Any cut or refused read must report a Seen count above the limit and log exactly one
            // warning that starts with the limit's label.
            const bool past = c.Outcome != TReadOutcome::Whole;
            EXPECT_EQ(read.Seen > c.Limit.Bytes, past);
            EXPECT_EQ(log.Warnings.size(), past ? 1 : 0);
            if (past) {
                EXPECT_TRUE(log.Warnings.first().startsWith("list file: \""));
                EXPECT_TRUE(log.Warnings.first().contains(
                    QString("%1\" is longer than %2 bytes").arg(name).arg(c.Limit.Bytes)));
            }
        }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(PackTest, ALooseFileThatIsNoRegularFileIsNeverRead) {
    // A named pipe and /dev/zero are not regular files; a reader that opened them could block on
    // the pipe or never reach an end on /dev/zero.
    ASSERT_TRUE(fixture.Open({TextEntry("a.txt", "archive")}));
    ASSERT_EQ(mkfifo(QFile::encodeName(fixture.Path("pipe.txt")).constData(), 0600), 0);
    for (const QString name : {"pipe.txt", "/dev/zero"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(LoadPackStrings(name, ReadLimits::ListFile).isEmpty());
    }
    // Found nowhere as a file: the archive's own message.
    EXPECT_EQ(dialogs.Texts(), QStringList({NotFound + "pipe.txt", NotFound + "/dev/zero"}));
}

// --- typed loaders ------------------------------------------------------------------

TEST_F(PackTest, LoadPackTextNormalisesLineBreaks) {
    // Lone LF, lone CR and CRLF all become CRLF, and a final break is added when missing. NUL
    // bytes are kept and an empty file stays empty. Bytes are decoded as Windows-1251; Text holds
    // the expected result in UTF-8.
    const struct {
        const char* Name;
        QByteArray Bytes;
        QByteArray Text; // UTF-8
    } cases[] = {
        {"lf.txt", "a\nb", "a\r\nb\r\n"},
        {"crlf.txt", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"cr.txt", "a\rb\r", "a\r\nb\r\n"},
        {"blank.txt", "a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"nul.txt", QByteArray("a\nb\0c\nd", 7), QByteArray("a\r\nb\0c\r\nd\r\n", 11)},
        {"empty.txt", "", ""},
        {"ru.txt", Win1251::Encode(QString::fromUtf8("Привет\nмир")), "Привет\r\nмир\r\n"},
    };
    QList<TPackEntry> entries;
    for (const auto& c : cases)
        entries << TPackEntry{c.Name, c.Bytes, 1};
    ASSERT_TRUE(fixture.Open(entries));
    for (const auto& c : cases)
        EXPECT_EQ(LoadPackText(c.Name), QString::fromUtf8(c.Text)) << c.Name;

    EXPECT_EQ(LoadPackText("missing.txt"), QString());
    EXPECT_EQ(dialogs.Texts(), QStringList{NotFound + "missing.txt"});
}

TEST_F(PackTest, LoadPackStringsGivesOneItemPerLine) {
    // Lines split at both CRLF and LF, and the Cyrillic words are decoded from the stored bytes; a
    // missing file gives an empty list.
    ASSERT_TRUE(fixture.Open({TextEntry("words.txt", "кот\r\nпёс\nёж", 1)}));
    EXPECT_EQ(LoadPackStrings("words.txt"), QString::fromUtf8("кот|пёс|ёж").split(u'|'));
    EXPECT_TRUE(LoadPackStrings("none.txt").isEmpty());
}

TEST_F(PackTest, LoadPackBitmapDecodesBmpByNameAndEverythingElseAsJpeg) {
    // The same 3×2 picture encoded as BMP and as JPEG, so each name can be loaded with either
    // content.
    const QByteArray bmp = PictureBytes(QSize(3, 2), Qt::darkGreen, "BMP");
    const QByteArray jpeg = PictureBytes(QSize(3, 2), Qt::darkGreen, "JPG");
    ASSERT_FALSE(bmp.isEmpty());
    ASSERT_FALSE(jpeg.isEmpty());
    ASSERT_TRUE(fixture.Open({{"pics\\a.bmp", bmp},
                              {"pics\\a.jpeg", jpeg},
                              {"pics\\a.gif", jpeg},
                              {"pics\\noext", jpeg},
                              {"pics.bmp\\photo", jpeg},
                              {"pics\\b.bmp", jpeg},
                              {"pics\\c.jpg", bmp},
                              {"pics\\png.jpg", PictureBytes(QSize(3, 2), Qt::darkGreen, "PNG")},
                              {"pics\\empty.bmp", ""}}));
    // Only a last path part ending in ".bmp" (case ignored) decodes as BMP; everything else,
    // including "pics.bmp\photo", decodes as JPEG. Content that does not match the chosen format
    // throws EInvalidGraphic. Empty ".bmp" data gives a 0×0 image, and a missing ".jpg" throws
    // because empty data fails to decode as JPEG.
    const struct {
        const char* Name;
        bool Decodes;
    } cases[] = {
        {"Pics\\A.BMP", true},        {"pics\\a.jpeg", true},    {"pics\\a.gif", true},
        {"pics\\noext", true},        {"pics.bmp\\photo", true}, {"pics\\b.bmp", false},
        {"pics\\c.jpg", false},       {"pics\\png.jpg", false},  {"pics\\empty.bmp", true},
        {"pics\\missing.jpg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Decodes) {
            const QImage image = LoadPackBitmap(c.Name);
            const bool empty = QByteArray(c.Name).contains("empty");
            EXPECT_EQ(image.size(), empty ? QSize(0, 0) : QSize(3, 2));
        } else {
            EXPECT_THROW(LoadPackBitmap(c.Name), EInvalidGraphic);
        }
    }

    dialogs.Messages.clear();
    // A missing ".bmp" does not throw: it gives a null image plus the not-found message.
    EXPECT_TRUE(LoadPackBitmap("pics\\missing.bmp").isNull());
    EXPECT_EQ(dialogs.Texts(), QStringList{NotFound + "pics\\missing.bmp"});
}

// --- existence test and the INI file ------------------------------------------------

TEST_F(PackTest, PackFileExistsKeepsItsOwnOrder) {
    // PackFileExists tries the archive key and then the base folder on disk, and never the current
    // folder. A leading "\" stays in the key but is dropped for the disk test. An absolute name
    // under the base is cut to its key first.
    ASSERT_TRUE(
        fixture.Open({TextEntry("texts\\a.txt", "archive"), TextEntry("both.txt", "archive")}));
    fixture.WriteFile("loose.txt", "disk");
    fixture.WriteFile("texts/disk.txt", "disk");
    QTemporaryDir current;
    QFile cwd(current.filePath("cwd.txt"));
    ASSERT_TRUE(cwd.open(QIODevice::WriteOnly));
    cwd.write("current");
    cwd.close();
    // Points the process's current folder at a separate temporary folder, so a hit for cwd.txt
    // could only come from there.
    QDir::setCurrent(current.path());

    const struct {
        QString Name;
        bool Exists;
    } cases[] = {
        {"", false},
        {"texts\\a.txt", true}, // only in the archive
        {"TEXTS/A.TXT", true},
        {"\\texts\\a.txt", false}, // the leading "\" stays in the key
        {"\\loose.txt", true},     // but goes for the disk test
        {"texts\\disk.txt", true},
        {"cwd.txt", false}, // the current folder is never tried
        {"missing.txt", false},
        {fixture.Path("loose.txt"), true},
        {fixture.Path("texts/a.txt"), true}, // absolute, found as the key texts/a.txt
        {fixture.Path("texts/none.txt"), false},
        {current.filePath("cwd.txt"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackFileExists(c.Name), c.Exists) << c.Name.toStdString();
    // The existence test shows no message, even for the names it does not find.
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    // The loader, unlike the test, does try the current folder.
    EXPECT_EQ(PackBytes("cwd.txt"), "current");
}

TEST_F(PackTest, CutProgramFolderDropsTheProgramFolderFromNamesInsideIt) {
    const QString folder = GetProgramFolder();
    // A name inside the program folder loses the folder; a relative name passes unchanged.
    EXPECT_EQ(CutProgramFolder(folder + "help/a.htm"), "help/a.htm");
    // As long as the folder, but elsewhere.
    const QString other = QString(folder.size(), u'z').replace(0, 1, u'/') + "b.htm";
    EXPECT_EQ(CutProgramFolder(other), other);
    EXPECT_EQ(CutProgramFolder("help/a.htm"), "help/a.htm");
}

TEST_F(PackTest, TPakIniFileReadsAStructureFileFromTheArchive) {
    // The structure text mixes LF and CRLF, starts with a ";" comment line, and puts spaces around
    // one "=".
    ASSERT_TRUE(fixture.Open({TextEntry("struct_main.txt",
                                        "; главная форма\n"
                                        "[form]\r\n"
                                        "caption = Главное окно\n"
                                        "width=300\n"
                                        "[Button1]\n"
                                        "type=button\n"
                                        "caption=Выход\n",
                                        1)}));
    // The file name is found case-insensitively, sections come back in file order with their
    // written case, section lookup ignores case, and values are trimmed.
    TPakIniFile ini("Struct_Main.txt");
    EXPECT_EQ(ini.ReadSections(), QStringList({"form", "Button1"}));
    EXPECT_EQ(ini.ReadString("FORM", "caption", ""), QString::fromUtf8("Главное окно"));
    EXPECT_EQ(ini.ReadInteger("form", "width", 0), 300);
    EXPECT_EQ(ini.ReadString("button1", "caption", ""), QString::fromUtf8("Выход"));
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    // A missing structure file gives no sections and one not-found message.
    TPakIniFile missing("struct_none.txt");
    EXPECT_TRUE(missing.ReadSections().isEmpty());
    EXPECT_EQ(dialogs.Texts(), QStringList{NotFound + "struct_none.txt"});
}

} // namespace
