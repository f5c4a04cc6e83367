/*
 * Runs the built packdat program as a separate process and reads what it wrote through the
 * programs' own archive reader. The fixture's source folder mixes a UTF-8 text in a mixed-case
 * path, an upper-case HTML page in nested folders, a file of every byte value and a style sheet.
 * The tests check keys, scrambling, conversion and repeatable output. They also cover how the
 * source folder is named, empty folders, failing input and several folders packed into one
 * archive.
 */
#include "archive/gPack.h"
#include "platform/Win1251.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// `ExitCode` stays -1 when the process did not end normally within 30 seconds, which tells a hang
// or crash apart from a failing exit code.
struct TRun {
    int ExitCode = -1;
    QString Errors;
};

// Only standard error is kept, for the error messages the tests look for; an empty working folder
// leaves the test's own current directory.
TRun RunPackdat(const QStringList& arguments, const QString& workingFolder = QString()) {
    QProcess process;
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(PACKDAT_EXE), arguments);
    TRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.ExitCode = process.exitCode();
    run.Errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PackdatTest : public ::testing::Test {
protected:
    // `binary` holds each of the 256 byte values once, so any conversion or scrambling applied to
    // a non-text entry would change it.
    void SetUp() override {
        for (int i = 0; i < 256; ++i)
            binary.append(char(i));
        fixture.WriteFile("src/Texts/Приветствие.txt", "Привет, мир\nВторая строка «ё»\n");
        fixture.WriteFile("src/SubFolder/Deep/Page.HTM", "<p>Страница</p>");
        fixture.WriteFile("src/pics/Logo.bin", binary);
        fixture.WriteFile("src/style.css", "p { color: red }");
    }

    TArchiveFixture fixture;
    TRecordingDialogs dialogs;
    QByteArray binary;
};

TEST_F(PackdatTest, PacksAFolderIntoAnArchiveTheReaderOpens) {
    const QString archive = fixture.Path("out/interface.dat");
    QDir().mkpath(fixture.Path("out"));
    const TRun run = RunPackdat({fixture.Path("src"), archive});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    // `OpenPack` loads into the global `DatPack` that the lookups below read.
    ASSERT_TRUE(OpenPack(archive));

    // Keys: relative, lower case, "\" separated, sorted; only texts scrambled.
    ASSERT_TRUE(DatPack.Items);
    QStringList names;
    QList<int> flags;
    for (const TData& entry : *DatPack.Items) {
        names << entry.Name;
        flags << entry.Scrambled;
    }
    EXPECT_EQ(names, QStringList({"pics\\logo.bin", "style.css", "subfolder\\deep\\page.htm",
                                  QString::fromUtf8("texts\\приветствие.txt")}));
    // Flags follow the sorted names: only the .txt entry is scrambled, while .htm and .css are
    // converted as text but stored plain.
    EXPECT_EQ(flags, QList<int>({0, 0, 0, 1}));

    // The lookup uses the original case and still finds the lower-cased key.
    EXPECT_EQ(LoadPackText(QString::fromUtf8("Texts\\Приветствие.txt")),
              QString::fromUtf8("Привет, мир\r\nВторая строка «ё»\r\n"));
    // Lookups also accept "/" separators; the page comes back as the Windows-1251 bytes of its
    // UTF-8 source.
    EXPECT_EQ(TPack("subfolder/deep/page.htm").Bytes(),
              Win1251::Encode(QString::fromUtf8("<p>Страница</p>")));
    EXPECT_EQ(TPack("pics\\logo.bin").Bytes(), binary);
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    // The same folder gives the same bytes.
    const QString again = fixture.Path("out/again.dat");
    // Repeatable output follows from the sorted key order in the writer.
    ASSERT_EQ(RunPackdat({fixture.Path("src"), again}).ExitCode, 0);
    EXPECT_EQ(FileBytes(again), FileBytes(archive));
}

TEST_F(PackdatTest, KeysAreRelativeToTheSourceFolderHoweverItIsGiven) {
    const QStringList keys({"pics\\logo.bin", "style.css", "subfolder\\deep\\page.htm",
                            QString::fromUtf8("texts\\приветствие.txt")});
    QDir().mkpath(fixture.Path("work"));
    // Each case names the same src folder differently; "../src" is resolved from the "work"
    // folder. The keys must not change with the spelling.
    const struct {
        const char* Folder;
        const char* WorkingFolder;
    } cases[] = {
        {"src", ""},
        {"./src/", ""},
        {"src/../src", ""},
        {"../src", "work"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder);
        const QString archive = fixture.Path("relative.dat");
        const TRun run = RunPackdat({QString::fromLatin1(c.Folder), archive},
                                    fixture.Path(QString::fromLatin1(c.WorkingFolder)));
        ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
        ASSERT_TRUE(OpenPack(archive));
        QStringList names;
        for (const TData& entry : *DatPack.Items)
            names << entry.Name;
        EXPECT_EQ(names.join(u' ').toStdString(), keys.join(u' ').toStdString());
        // Closed before the next case reopens the same archive path, which each run overwrites.
        ClosePack();
    }
}

TEST_F(PackdatTest, AnEmptyFolderGivesAnArchiveWithoutEntries) {
    QDir().mkpath(fixture.Path("empty"));
    // An empty folder gives an empty output file, and the reader must accept it as an archive with
    // no entries.
    ASSERT_EQ(RunPackdat({fixture.Path("empty"), fixture.Path("empty.dat")}).ExitCode, 0);
    ASSERT_TRUE(OpenPack(fixture.Path("empty.dat")));
    EXPECT_TRUE(DatPack.Items->isEmpty());
}

TEST_F(PackdatTest, FailsWithAMessageOnBadInput) {
    // The "bad" case names only smile.txt, so the error must come from the text entry, not from
    // this binary one beside it.
    fixture.WriteFile("bad/ok.bin", "\xf0\x9f\x98\x80"); // binary entries are never converted
    fixture.WriteFile("bad/Texts/smile.txt", "строка\nулыбка 😀\n");
    fixture.WriteFile("broken/a.htm", "\xff\xfe not UTF-8");
    // "A.txt" and "a.txt" both lower-case to the key "a.txt".
    fixture.WriteFile("twins/A.txt", "1");
    fixture.WriteFile("twins/a.txt", "2");

    const struct {
        const char* What;
        QStringList Arguments;
        QStringList Mentions;
    } cases[] = {
        {"character outside the code page",
         {fixture.Path("bad"), fixture.Path("bad.dat")},
         {"smile.txt", QString::fromUtf8("😀"), "U+1F600", "line 2"}},
        {"text that is not UTF-8",
         {fixture.Path("broken"), fixture.Path("broken.dat")},
         {"a.htm", "UTF-8"}},
        {"two files of one key", {fixture.Path("twins"), fixture.Path("twins.dat")}, {"a.txt"}},
        {"missing folder", {fixture.Path("none"), fixture.Path("none.dat")}, {"none"}},
        {"no arguments", {}, {"usage"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TRun run = RunPackdat(c.Arguments);
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_GT(run.ExitCode, -1) << "packdat did not finish";
        for (const QString& mention : c.Mentions)
            EXPECT_TRUE(run.Errors.contains(mention)) << run.Errors.toStdString();
        // Every case with a source and an output also checks that no output file is left behind
        // after the failure.
        if (c.Arguments.size() == 2) {
            EXPECT_FALSE(QFileInfo::exists(c.Arguments[1]));
        }
    }
}

} // namespace

// Keys from "src" and "shared" are merged into one archive.
TEST_F(PackdatTest, PacksSeveralFoldersIntoOneArchiveAndRefusesAKeyTwice) {
    fixture.WriteFile("shared/struct_print.txt", "[main]\ntype=form\n");
    const QString archive = fixture.Path("both.dat");
    const TRun run = RunPackdat({fixture.Path("src"), fixture.Path("shared"), archive});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    ASSERT_TRUE(OpenPack(archive));
    EXPECT_EQ(LoadPackText("struct_print.txt"), "[main]\r\ntype=form\r\n");
    EXPECT_EQ(LoadPackText("style.css"), "p { color: red }\r\n");

    // One name in two folders: neither wins unseen.
    fixture.WriteFile("shared/Style.css", "p { color: blue }");
    const TRun twice =
        RunPackdat({fixture.Path("src"), fixture.Path("shared"), fixture.Path("twice.dat")});
    EXPECT_EQ(twice.ExitCode, 1);
    EXPECT_TRUE(twice.Errors.contains("style.css")) << twice.Errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fixture.Path("twice.dat")));
}
