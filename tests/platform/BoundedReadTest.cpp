/*
 * Tests ReadBoundedFile and TOpenedFile against files in a temporary folder, a FIFO, a folder,
 * devices, links to them and /proc/self/pagemap. Each read passes a TReadLimit of a byte count,
 * what to do past it and a name for the log, then checks the outcome, the bytes, the Seen count
 * and the warnings TLogCapture caught. Reads of what is no regular file run on a worker thread
 * with a ten-second wait, so a read held on a FIFO fails the case instead of hanging the run. The
 * last test counts descriptors under /proc/self/fd and the opens TOpenWatch sees.
 */
#include "platform/BoundedRead.h"

#include "support/LogCapture.h"
#include "support/OpenWatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <gtest/gtest.h>

// The one read of files that outside data names: regular files only, never
// past the caller's limit, and a file past it said once in the log.

namespace {

// Each test gets its own temporary folder, which goes with the fixture.
class BoundedRead : public ::testing::Test {
protected:
    // Writes the bytes into a file of the temporary folder and returns its full path; a failed
    // open is only a nonfatal failure, and the path still comes back.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir dir;
};

// What the log says of a file past its limit.
QString PastLine(const char* what, const QString& path, qint64 limit, const char* outcome) {
    // For example, PastLine("picture", path, 3, "not read") gives picture: "path" is longer than 3
    // bytes: not read, with the path in quotes.
    return QString("%1: \"%2\" is longer than %3 bytes: %4")
        .arg(what, path)
        .arg(limit)
        .arg(outcome);
}

TEST_F(BoundedRead, RegularFilesComeWholeOrCutAsTheirLimitSays) {
    // Nine bytes, a b LF c d CR LF e f: a limit of 9 reads it whole, and limits 4 to 6 fall just
    // before, between and inside its line breaks.
    const QString lines = Write("lines.txt", "ab\ncd\r\nef");
    const QString one = Write("one.txt", "abcdef");
    const QString empty = Write("empty.txt", "");
    const char* cut = "only its first bytes are read";
    // For CutAtLine the cases expect a cut back to the last LF when the byte after the limit
    // starts no line break (limit 4 gives ab and LF), the full limit when it does (limits 5 and
    // 6), and the full limit when there is no LF at all.
    const struct {
        const char* Name;
        QString Path;
        TReadLimit Limit;
        TReadOutcome Outcome;
        QByteArray Bytes;
        // A null name in the last case also keeps the log empty.
        QString Said; // empty: nothing in the log
    } cases[] = {
        {"under its limit",
         lines,
         {100, TPastLimit::Refuse, "list"},
         TReadOutcome::Whole,
         "ab\ncd\r\nef",
         {}},
        {"just at its limit",
         lines,
         {9, TPastLimit::Refuse, "list"},
         TReadOutcome::Whole,
         "ab\ncd\r\nef",
         {}},
        {"empty", empty, {0, TPastLimit::Refuse, "list"}, TReadOutcome::Whole, "", {}},
        {"cut",
         lines,
         {4, TPastLimit::Cut, "list"},
         TReadOutcome::Cut,
         "ab\nc",
         PastLine("list", lines, 4, cut)},
        {"cut at the last whole line",
         lines,
         {4, TPastLimit::CutAtLine, "list"},
         TReadOutcome::Cut,
         "ab\n",
         PastLine("list", lines, 4, cut)},
        {"cut just before a line break",
         lines,
         {5, TPastLimit::CutAtLine, "list"},
         TReadOutcome::Cut,
         "ab\ncd",
         PastLine("list", lines, 5, cut)},
        {"cut inside a CR LF",
         lines,
         {6, TPastLimit::CutAtLine, "list"},
         TReadOutcome::Cut,
         "ab\ncd\r",
         PastLine("list", lines, 6, cut)},
        {"one line longer than its limit",
         one,
         {3, TPastLimit::CutAtLine, "list"},
         TReadOutcome::Cut,
         "abc",
         PastLine("list", one, 3, cut)},
        {"refused",
         one,
         {3, TPastLimit::Refuse, "picture"},
         TReadOutcome::Refused,
         "",
         PastLine("picture", one, 3, "not read")},
        {"refused by a caller that says so itself",
         one,
         {3, TPastLimit::Refuse, nullptr},
         TReadOutcome::Refused,
         "",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture log;
        const TBoundedRead read = ReadBoundedFile(c.Path, c.Limit);
        EXPECT_EQ(read.Outcome, c.Outcome);
        EXPECT_EQ(read.Bytes, c.Bytes);
        // At most one warning per read, even for a refused file.
        EXPECT_EQ(log.Warnings, c.Said.isEmpty() ? QStringList() : QStringList{c.Said});
        if (c.Outcome != TReadOutcome::Whole) {
            // A cut or refused file was looked at past its limit, so Seen is greater than the
            // limit.
            EXPECT_GT(read.Seen, c.Limit.Bytes);
        }
    }
}

TEST_F(BoundedRead, AFileWithoutEndStopsAtItsLimitWhateverItsSizeSays) {
    // Size 0 to stat, and endless to read; its reads must be whole records.
    ASSERT_EQ(QFileInfo("/proc/self/pagemap").size(), 0);
    constexpr qint64 limit = 1 << 20;
    for (const TPastLimit past : {TPastLimit::Cut, TPastLimit::Refuse}) {
        TLogCapture log;
        const TBoundedRead read = ReadBoundedFile("/proc/self/pagemap", {limit, past, "picture"});
        EXPECT_EQ(read.Bytes.size(), past == TPastLimit::Cut ? limit : 0);
        EXPECT_EQ(read.Outcome,
                  past == TPastLimit::Cut ? TReadOutcome::Cut : TReadOutcome::Refused);
        // One byte past the limit is read to learn the file is longer, and no more, though the
        // file never ends.
        EXPECT_EQ(read.Seen, limit + 1);
        EXPECT_EQ(log.Warnings.size(), 1);
        EXPECT_TRUE(
            log.Warnings.value(0).contains("\"/proc/self/pagemap\" is longer than 1048576"));
    }
}

TEST_F(BoundedRead, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    const QString fifo = dir.filePath("pipe.htm");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    const struct {
        const char* Name;
        QString Path;
        TReadOutcome Outcome;
    } cases[] = {
        {"a FIFO with no writer", fifo, TReadOutcome::NotRegular},
        {"a folder", dir.filePath("folder.png"), TReadOutcome::NotRegular},
        {"an endless device", "/dev/zero", TReadOutcome::NotRegular},
        {"nothing there", dir.filePath("missing.txt"), TReadOutcome::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture log;
        // On its own thread, so an open that blocks on a FIFO with no writer cannot stop the test.
        auto reading = std::async(std::launch::async, [&] {
            return ReadBoundedFile(c.Path, {1 << 20, TPastLimit::Cut, "list"});
        });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // A reader held in the open of the FIFO: a writer lets it go.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            ADD_FAILURE() << "the read waited";
        }
        const TBoundedRead read = reading.get();
        EXPECT_EQ(read.Outcome, c.Outcome);
        EXPECT_TRUE(read.Bytes.isEmpty());
        // Both a non-regular path and a missing one give an error text, no bytes and no warning;
        // warnings belong only to files past their limit.
        EXPECT_FALSE(read.Error.isEmpty());
        EXPECT_FALSE(read.Read());
        EXPECT_TRUE(log.Warnings.isEmpty());
    }
}

// The descriptors of this process open on that file now.
int DescriptorsOn(const QString& file) {
    int count = 0;
    // Each entry of /proc/self/fd is a link to what that descriptor has open, so its target is
    // compared with the file.
    for (QDirIterator it("/proc/self/fd", QDir::Files | QDir::System); it.hasNext();)
        if (QFileInfo(it.next()).symLinkTarget() == file) ++count;
    return count;
}

// Opening some devices acts (a tape rewinds, a serial line raises its
// lines) even without a read: what is no regular file is looked at, and
// never opened.
TEST_F(BoundedRead, WhatIsNoRegularFileIsNeverOpened) {
    // Canonical, because the links in /proc/self/fd name real paths; a folder path through a link
    // would never match.
    const QString fifo = QFileInfo(dir.path()).canonicalFilePath() + "/pipe.htm";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString plain = QFileInfo(Write("plain.txt", "text")).canonicalFilePath();
    ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("null.htm")));
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("pipe-link.htm")));
    const struct {
        const char* Name;
        QString Path;
        QString Target; // what an open of it opens
        bool Regular;
    } cases[] = {
        {"a FIFO", fifo, fifo, false},
        {"a device", "/dev/null", "/dev/null", false},
        {"a link to a device", dir.filePath("null.htm"), "/dev/null", false},
        {"a link to a FIFO", dir.filePath("pipe-link.htm"), fifo, false},
        {"a regular file", plain, plain, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int before = DescriptorsOn(c.Target);
        const TOpenedFile file(c.Path);
        // Constructing TOpenedFile opens only a regular file: one more descriptor for it, none for
        // a device or FIFO, however the path links to them.
        EXPECT_EQ(DescriptorsOn(c.Target) - before, c.Regular ? 1 : 0);
        EXPECT_TRUE(file.Exists());
        EXPECT_EQ(file.IsRegular(), c.Regular);
        EXPECT_EQ(file.Error(), c.Regular ? QString() : QString("not a regular file"));
    }

    // Nobody opened the FIFO, however it was named and read; the regular
    // file was opened once for its read.
    TOpenWatch fifoOpens(fifo), plainOpens(plain);
    ASSERT_TRUE(fifoOpens.Watching() && plainOpens.Watching());
    for (const QString& name : {fifo, dir.filePath("pipe-link.htm")})
        EXPECT_EQ(ReadBoundedFile(name, {100, TPastLimit::Cut, "list"}).Outcome,
                  TReadOutcome::NotRegular);
    // The FIFO was never opened, by its name or through its link.
    EXPECT_EQ(fifoOpens.Opens(), 0);
    EXPECT_EQ(ReadBoundedFile(plain, {100, TPastLimit::Cut, "list"}).Bytes, "text");
    // The plain file's read opened it exactly once.
    EXPECT_EQ(plainOpens.Opens(), 1);
}

} // namespace
