// The records file: the input is a name as the player types it followed by
// an existing records file; the name's record is appended as the end-of-game
// dialog does. Whatever the old file held, its lines survive byte for byte
// and the record adds exactly one line that reads back as its columns; a
// failed append leaves the file as it was.

#include "FuzzSupport.h"

#include "games/hidden_words/uRecords.h"
#include "platform/Win1251.h"

#include <QFile>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// The lines of a file as the records file splits them: CR LF, CR or LF end a
// line, and a final line break adds no empty line.
QList<QByteArray> Lines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines << bytes.mid(start, i - start);
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) lines << bytes.mid(start);
    return lines;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Fuzz::Fail("the records file cannot be read back");
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string name = input.ConsumeRandomLengthString(80);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray old(rest.data(), static_cast<qsizetype>(rest.size()));

    const QString path = Fuzz::WriteFile(QStringLiteral("records1.txt"), old);
    // No old file: the first record starts it with the header.
    if (old.isEmpty()) QFile::remove(path);
    const TRecordsFile records(path);
    const QString header = QStringLiteral("Имя&&Время");
    const QString field = CleanRecordField(QString::fromUtf8(name.data(), qsizetype(name.size())));
    const QStringList fields = {field, QStringLiteral("00:01:05"), QStringLiteral("4"),
                                QStringLiteral("1"), QStringLiteral("12.12.2026")};
    const QString record = fields.join(QStringLiteral("&&"));
    const bool appended = records.Append(record, {header});

    if (!appended) {
        if (!old.isEmpty() && ReadAll(path) != old) Fuzz::Fail("a failed append changed the file");
    } else {
        const QByteArray now = ReadAll(path);
        QList<QByteArray> before = Lines(old);
        if (old.isEmpty()) before << Win1251::Encode(header);
        const QList<QByteArray> after = Lines(now);
        if (after.size() != before.size() + 1)
            Fuzz::Fail("the append did not add exactly one line");
        for (qsizetype i = 0; i < before.size(); ++i)
            if (after[i] != before[i]) Fuzz::Fail("an old line of the records file changed");
        // The name stays in its column, whatever it holds (as far as the
        // code page can store it).
        QStringList expected = fields;
        expected[0] = Win1251::Decode(Win1251::Encode(field));
        if (Win1251::Decode(after.last()).split(QStringLiteral("&&")) != expected)
            Fuzz::Fail("the new record does not read back as its columns");
    }
    Fuzz::EndInput();
    return 0;
}
