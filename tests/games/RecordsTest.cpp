/*
 * Checks TRecordsFile, which keeps a table of records as Windows-1251 text lines under a header
 * line, and CleanRecordField, which keeps one field from breaking the && columns. Append writes
 * the header first into a new file, even in a folder that does not exist yet. DeleteLine removes a
 * line only when its index and text both match, and a file that cannot be read is never rewritten.
 */
#include "games/hidden_words/uRecords.h"
#include "platform/Win1251.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Raw bytes of the file, or an empty array when it cannot be opened.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Records, ANewFileStartsWithTheHeaderAndEndsEveryLineWithCrLf) {
    QTemporaryDir dir;
    // The subfolder does not exist yet; Append creates it along with the file.
    const TRecordsFile records(dir.filePath("Velmora/records1.txt"));
    const QStringList header = {QString::fromUtf8("Имя[120]&&Время&&Строк")};
    ASSERT_TRUE(records.Append(QString::fromUtf8("Аня&&00:00:10&&6"), header));
    ASSERT_TRUE(records.Append(QString::fromUtf8("Петя&&00:00:20&&4"), header));
    // The bytes are Windows-1251 with CR LF after every line, the header written only once.
    EXPECT_EQ(Bytes(records.Path()),
              Win1251::Encode(QString::fromUtf8(
                  "Имя[120]&&Время&&Строк\r\nАня&&00:00:10&&6\r\nПетя&&00:00:20&&4\r\n")));
}

TEST(Records, DeletesOnlyTheLineItShowed) {
    QTemporaryDir dir;
    const TRecordsFile records(dir.filePath("r.txt"));
    ASSERT_TRUE(records.Write({"h", "a", "b"}));
    EXPECT_FALSE(records.DeleteLine(1, "b")); // the file changed since the list was read
    // An index past the end fails as well, leaving the file as it was.
    EXPECT_FALSE(records.DeleteLine(7, "a"));
    ASSERT_TRUE(records.DeleteLine(1, "a"));
    QStringList lines;
    ASSERT_TRUE(records.Read(lines));
    EXPECT_EQ(lines, QStringList({"h", "b"}));
    ASSERT_TRUE(records.Remove());
    EXPECT_FALSE(records.Exists());
    // Removing a file that is already gone still reports success.
    EXPECT_TRUE(records.Remove());
}

TEST(Records, AFileThatCannotBeReadIsNeverOverwritten) {
    QTemporaryDir dir;
    const TRecordsFile records(dir.filePath("r.txt"));
    ASSERT_TRUE(records.Write({"h", "a"}));
    // With every permission removed, Append must fail rather than write a new file that would lose
    // line a.
    QFile::setPermissions(records.Path(), QFileDevice::Permissions());
    if (QFile(records.Path()).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running as a user who reads anything";
    EXPECT_FALSE(records.Append("b", {"h"}));
    QFile::setPermissions(records.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringList lines;
    ASSERT_TRUE(records.Read(lines));
    EXPECT_EQ(lines, QStringList({"h", "a"}));
}

TEST(Records, FieldsCannotShiftTheColumns) {
    // Every && gets a space between its two marks, #:# likewise, and tabs, CR and LF become
    // spaces, so no field can add a column.
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"Аня", "Аня"},
        {"a&&b", "a& &b"},
        {"a&&&b", "a& & &b"},
        {"x#:#y", "x#: #y"},
        {"tab\there\r\n", "tab here  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanRecordField(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}
