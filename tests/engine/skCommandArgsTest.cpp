#include "engine/skCommandArgs.h"

#include "platform/testing/SeamDoubles.h"

#include <gtest/gtest.h>

namespace {

// Records the filter each file dialog was asked with.
class TFilterDialogs : public TRecordingDialogs {
public:
    QString OpenFileName(const QString& caption, const QString& folder,
                         const QString& filter) override {
        Filters << filter;
        return TRecordingDialogs::OpenFileName(caption, folder, filter);
    }
    QStringList Filters;
};

// --- GetCommandArg ------------------------------------------------------------------

TEST(GetCommandArg, PlainArgumentsComeBackAsWrittenWithoutADialog) {
    TFilterDialogs dialogs;
    const QStringList args = {QStringLiteral("Main Form"), QStringLiteral("open_files"),
                              QStringLiteral("my_open_file(.txt)")};
    EXPECT_EQ(GetCommandArg(args, 0), QStringLiteral("Main Form"));
    EXPECT_EQ(GetCommandArg(args, 1), QStringLiteral("open_files"));
    EXPECT_EQ(GetCommandArg(args, 2), QStringLiteral("my_open_file(.txt)"));
    EXPECT_EQ(GetCommandArg(args, 3), QString());
    EXPECT_EQ(GetCommandArg(args, -1), QString());
    EXPECT_EQ(GetCommandArg({}, 0), QString());
    EXPECT_TRUE(dialogs.Filters.isEmpty());
}

TEST(GetCommandArg, OpenFileAsksForAFileWithTheExtensionInLowerCase) {
    struct {
        const char* Arg;
        const char* Filter;
    } const cases[] = {
        {"OPEN_FILE(.TXT)", "*.txt"}, {"Open_File(.Bmp)*ignored", "*.bmp"}, {"open_file", "*"},
        {"open_file()", "*"},         {"open_file(.swf", "*.swf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arg);
        TFilterDialogs dialogs;
        dialogs.FileAnswers << QStringLiteral("/home/user/Файл.txt");
        EXPECT_EQ(GetCommandArg({QStringLiteral("x"), QString::fromUtf8(c.Arg)}, 1),
                  QStringLiteral("/home/user/Файл.txt"));
        EXPECT_EQ(dialogs.Filters, QStringList{QString::fromUtf8(c.Filter)});
    }
}

TEST(GetCommandArg, CancelGivesEmptyAndEveryReadAsksAgain) {
    TFilterDialogs dialogs;
    const QStringList args = {QStringLiteral("open_file(.swf)")};
    EXPECT_EQ(GetCommandArg(args, 0), QString());
    dialogs.FileAnswers << QStringLiteral("/tmp/movie.swf");
    EXPECT_EQ(GetCommandArg(args, 0), QStringLiteral("/tmp/movie.swf"));
    EXPECT_EQ(dialogs.Filters.size(), 2);
}

// --- InsertCommandValue and GetField ---------------------------------------------------

TEST(InsertCommandValue, PutsTheValueIntoTheAction) {
    struct {
        const char* Action;
        const char* Value;
        bool Append;
        const char* Expected;
    } const cases[] = {
        {"html_load*insert", "page.htm", true, "html_load*page.htm"},
        {"html_load*insert", "page.htm", false, "html_load*page.htm"},
        // Every occurrence, also inside longer words; case matters.
        {"a*insert//b*inserted*INSERT", "v", false, "a*v//b*ved*INSERT"},
        {"html_load", "page.htm", true, "html_load*page.htm"},
        {"html_load*", "page.htm", true, "html_load*page.htm"},
        {"a//html_load", "page.htm", true, "a//html_load*page.htm"},
        {"html_load", "page.htm", false, "html_load"},
        {"", "page.htm", true, ""},
        {"", "page.htm", false, ""},
        // A value that reads "insert" still counts as put in.
        {"go*insert", "insert", true, "go*insert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action);
        EXPECT_EQ(
            InsertCommandValue(QString::fromUtf8(c.Action), QString::fromUtf8(c.Value), c.Append),
            QString::fromUtf8(c.Expected));
    }
}

TEST(GetField, PicksTheNthStarSeparatedField) {
    struct {
        const char* Text;
        int N;
        const char* Expected;
    } const cases[] = {
        {"file.txt", 1, "file.txt"},
        {"file.txt", 2, ""},
        {"file.txt*obj", 1, "file.txt"},
        {"file.txt*obj", 2, "obj"},
        {"a*b*c", 3, "c"},
        {"a**c", 2, ""},
        {"a**c", 3, "c"},
        {"a*b", 0, ""},
        {"a*b", -1, ""},
        {"", 1, ""},
        {"a*b", 2147483647, ""},
        {" a * b ", 2, " b "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Text << " " << c.N);
        EXPECT_EQ(GetField(QString::fromUtf8(c.Text), c.N), QString::fromUtf8(c.Expected));
    }
}

} // namespace
