/*
 * Tests that TMemoryStream keeps a byte buffer with a position that reads, writes and seeks move,
 * and that it saves the bytes to a file.
 */
#include "platform/MemoryStream.h"
#include "platform/Exceptions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(MemoryStream, ReadsWritesAndSeeksWithinItsBytes) {
    TMemoryStream s;
    s.WriteBytes("hello");
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Position(), 5);
    s.Seek(-2, TMemoryStream::soEnd);
    char buf[8] = {};
    // Seeking -2 from the end of 5 bytes leaves position 3, so only 2 bytes remain to read.
    EXPECT_EQ(s.Read(buf, 8), 2);
    EXPECT_EQ(QByteArray(buf, 2), "lo");
    EXPECT_EQ(s.Read(buf, 1), 0);
    s.SetPosition(1);
    // ReadBuffer throws when fewer bytes remain than it asks for, here 4 against 5.
    EXPECT_THROW(s.ReadBuffer(buf, 5), EReadError);

    s.SetPosition(7); // writing past the end fills the gap with zeros
    s.WriteBytes("!");
    EXPECT_EQ(s.Bytes(), QByteArray("hello\0\0!", 8));
    s.SetSize(2);
    // Shrinking the stream pulls the position back from 8 to the new size.
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(s.Bytes(), "he");
}

TEST(MemoryStream, SavesItsBytesAndAFileItCannotCreateThrows) {
    QTemporaryDir dir;
    TMemoryStream s(QByteArray("\x00\x01\xff", 3));
    s.SaveToFile(dir.filePath("f.bin"));
    QFile file(dir.filePath("f.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), s.Bytes());
    // The directory "none" does not exist, so the file cannot be created.
    EXPECT_THROW(s.SaveToFile(dir.filePath("none/f.bin")), EFOpenError);
}
