/*
 * Tests TRecordsFile, which keeps game results as lines of a text file, and CleanRecordField,
 * which readies one field for such a line. Lines are stored in the Win1251 code page with CR LF
 * after each. Append adds one line and writes the header lines only when it has to create the
 * file. Write stores a whole list of lines, and DeleteLine removes a line only when both its index
 * and its text match. Each failing case (an unreadable path, a full disk, text outside the code
 * page) returns false and leaves the old bytes as they were, and a successful write clears
 * leftover temporary copies.
 */
#include "games/hidden_words/uRecords.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened yields an empty array, the same as an empty file.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Records, ANewFileStartsWithTheHeaderAndEndsEveryLineWithCrLf) {
    QTemporaryDir dir;
    // The file's folder does not exist yet, and the first Append still succeeds.
    const TRecordsFile records(dir.filePath("Velmora/records1.txt"));
    const QStringList header = {QString::fromUtf8("Имя[120]&&Время&&Строк")};
    ASSERT_TRUE(records.Append(QString::fromUtf8("Аня&&00:00:10&&6"), header));
    // The same header passed again is not written again: it goes into the file only when Append
    // creates it.
    ASSERT_TRUE(records.Append(QString::fromUtf8("Петя&&00:00:20&&4"), header));
    // Every line, the last one included, ends with CR LF, and the text is Win1251 with one byte
    // per letter.
    EXPECT_EQ(Bytes(records.Path()),
              Win1251::Encode(QString::fromUtf8(
                  "Имя[120]&&Время&&Строк\r\nАня&&00:00:10&&6\r\nПетя&&00:00:20&&4\r\n")));
}

TEST(Records, DeletesOnlyTheLineItShowed) {
    QTemporaryDir dir;
    const TRecordsFile records(dir.filePath("r.txt"));
    ASSERT_TRUE(records.Write({"h", "a", "b"}));
    EXPECT_FALSE(records.DeleteLine(1, "b")); // the file changed since the list was read
    // An index past the three lines fails as well.
    EXPECT_FALSE(records.DeleteLine(7, "a"));
    // Index 1 is the first line after the header, and it still reads "a".
    ASSERT_TRUE(records.DeleteLine(1, "a"));
    QStringList lines;
    ASSERT_TRUE(records.Read(lines));
    EXPECT_EQ(lines, QStringList({"h", "b"}));
    ASSERT_TRUE(records.Remove());
    EXPECT_FALSE(records.Exists());
    // Removing a file that is already gone counts as success.
    EXPECT_TRUE(records.Remove());
}

TEST(Records, AFileThatCannotBeReadIsNeverOverwritten) {
    QTemporaryDir dir;
    // A folder in the file's place cannot be read by anyone, root included.
    const TRecordsFile folder(dir.filePath("folder.txt"));
    ASSERT_TRUE(QDir().mkpath(folder.Path() + "/inside"));
    // The list starts non-empty to show that a failed Read clears it.
    QStringList lines = {"stale"};
    // Exists holds for a folder as well as for a file.
    EXPECT_TRUE(folder.Exists());
    EXPECT_FALSE(folder.Read(lines));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(folder.Append("b", {"h"}));
    EXPECT_FALSE(folder.Write({"h"}));
    // Neither call replaced the folder or touched its child.
    EXPECT_TRUE(QFileInfo(folder.Path() + "/inside").isDir());

    // A file without read permission, where the user is not one who reads anything.
    const TRecordsFile records(dir.filePath("r.txt"));
    ASSERT_TRUE(records.Write({"h", "a"}));
    QFile::setPermissions(records.Path(), QFileDevice::Permissions());
    if (!QFile(records.Path()).open(QIODevice::ReadOnly)) {
        // Append refuses the file it cannot read rather than writing the header and b over it.
        EXPECT_FALSE(records.Append("b", {"h"}));
        QFile::setPermissions(records.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(records.Read(lines));
        // Once the file is readable again, it still holds its two lines.
        EXPECT_EQ(lines, QStringList({"h", "a"}));
    }
}

namespace {

// Files may grow only to limit bytes for the object's life, as on a disk
// that fills up: a write past it stops short.
class TFileSizeLimit {
public:
    // SIGXFSZ is ignored while the limit holds, so a write past it fails with an error instead of
    // ending the test process.
    explicit TFileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = limit;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the
        // soft one back.
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~TFileSizeLimit() {
        // The limit is raised before the old handler returns, so no write in between can be killed
        // by SIGXFSZ.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
};

} // namespace

TEST(Records, AWriteCutShortByAFullDiskKeepsTheOldFile) {
    QStringList many = {QString::fromUtf8("Имя[160]&&Время[90]&&Строк[70]")};
    // A header and 500 rows make a file far larger than the two-line one, so the limit is tried on
    // both a small and a large file.
    for (int i = 0; i < 500; ++i)
        many << QString::fromUtf8("Игрок номер %1&&00:01:05&&6&&2&&12.12.2026").arg(i);
    const QList<QStringList> files = {{"h", "a"}, many};
    for (const QStringList& lines : files) {
        QTemporaryDir dir;
        const TRecordsFile records(dir.filePath("records1.txt"));
        ASSERT_TRUE(records.Write(lines));
        const QByteArray before = Bytes(records.Path());
        {
            // The limit equals the file's present size, so the file may not grow by a single byte.
            const TFileSizeLimit full(before.size());
            // No header is given, since the file already exists.
            EXPECT_FALSE(records.Append("b", {})) << lines.size();
        }
        EXPECT_EQ(Bytes(records.Path()), before) << lines.size();
        // QDir::Hidden takes in dot-files too, so a hidden temporary copy would also be caught
        // here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"records1.txt"}))
            << "no temporary copy left";
    }
}

TEST(Records, EveryByteOfTheOldLinesSurvivesAnAppend) {
    // A NUL, the bytes the code page leaves unassigned, everything but the
    // line breaks.
    QByteArray line;
    // Every byte from 255 down to 0 except CR and LF: 254 bytes in one line.
    for (int b = 255; b >= 0; --b)
        if (b != '\r' && b != '\n') line += char(b);
    const QByteArray old = "h\r\n" + line + "\r\nafter\r\n";
    QTemporaryDir dir;
    const TRecordsFile records(dir.filePath("r.txt"));
    QFile file(records.Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();

    ASSERT_TRUE(records.Append(QString::fromUtf8("Аня"), {}));
    // The old bytes come back unchanged, and only the new line is encoded.
    EXPECT_EQ(Bytes(records.Path()), old + Win1251::Encode(QString::fromUtf8("Аня\r\n")));
}

TEST(Records, ARecordTheCodePageCannotHoldIsNotWritten) {
    QTemporaryDir dir;
    const TRecordsFile records(dir.filePath("r.txt"));
    ASSERT_TRUE(records.Write({"h", "a"}));
    const QByteArray before = Bytes(records.Path());
    // ë and the two CJK characters are outside Win1251, so the whole record is refused.
    EXPECT_FALSE(records.Append(QString::fromUtf8("Zoë 日本&&00:00:10"), {}));
    EXPECT_EQ(Bytes(records.Path()), before);
    // Even with a header that fits, no file is created when the record does not fit.
    EXPECT_FALSE(TRecordsFile(dir.filePath("new.txt")).Append(QString::fromUtf8("日本"), {"h"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("new.txt")));
}

TEST(Records, ASuccessfulWriteRemovesTheCopiesThatKilledWritesLeft) {
    QTemporaryDir dir;
    const TRecordsFile records(dir.filePath("records1.txt"));
    // Only names made of the file name, a dot and exactly six letters or digits count as
    // leftovers; a three-character suffix, a longer one, and another file's name are kept.
    const QStringList kept = {"records1.txt.bak", "records1.txt.Ab3", "records1.txt.Ab3dEf.x",
                              "records2.txt.AbCdEf"};
    const QStringList leftovers = {"records1.txt.AbCdEf", "records1.txt.x9Y8z7"};
    for (const QString& name : kept + leftovers) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each file holds a header and half a line, as a write killed midway would leave.
        f.write("h\r\nhalf a li");
    }
    ASSERT_TRUE(records.Append("a", {"h"}));
    QStringList expected = kept;
    expected << "records1.txt";
    expected.sort();
    // The two leftovers are gone and everything else stays, with records1.txt added.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

TEST(Records, FieldsCannotShiftTheColumns) {
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"Аня", "Аня"},
        {"a&&b", "a& &b"},
        {"a&&&b", "a& & &b"},
        {"x#:#y", "x#: #y"},
        {"tab\there\r\n", "tab here  "},
        {"Bob&", "Bob& "},
        {"a&&", "a& & "},
        {"&", "& "},
    };
    for (const auto& c : cases) {
        // Uncleaned, "Bob&" followed by "&&next" gives "Bob&&&next", whose first && is at index 3,
        // inside the name; cleaned to "Bob& ", the first && is at 5, the name's length.
        const QString clean = CleanRecordField(QString::fromUtf8(c.In));
        EXPECT_EQ(clean, QString::fromUtf8(c.Out)) << c.In;
        // Followed by the next field, the cleaned text is exactly the first one.
        EXPECT_EQ((clean + "&&next").indexOf("&&"), clean.size()) << c.In;
    }
}
