/*
 * Tests the helpers that read and assemble command arguments. GetCommandArg returns an argument as
 * written, unless it names open_file in any letter case; then it asks the user through the file
 * dialog, with a filter taken from the extension in parentheses. InsertCommandValue puts a value
 * into an action, replacing every "insert" or appending it after a "*". It cuts the value at the
 * first character that would start another argument, command or line, and logs each cut once.
 * CommandValue does the same for a command made only of a value, and GetField picks one
 * star-separated field.
 */
#include "engine/skCommandArgs.h"

#include "engine/skCommand.h"
#include "platform/testing/SeamDoubles.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Records the filter each file dialog was asked with.
class TFilterDialogs : public TRecordingDialogs {
public:
    // Records the filter, then defers to the recording double, which hands out the queued
    // FileAnswers; with none queued the answer is empty, as a cancel would be.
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
    // Indexes past either end, or into an empty list, give an empty string instead of failing.
    EXPECT_EQ(GetCommandArg(args, 3), QString());
    EXPECT_EQ(GetCommandArg(args, -1), QString());
    EXPECT_EQ(GetCommandArg({}, 0), QString());
    EXPECT_TRUE(dialogs.Filters.isEmpty());
}

TEST(GetCommandArg, OpenFileAsksForAFileWithTheExtensionInLowerCase) {
    // The filter is the extension in lower case with "*" before it. Text after ")" is ignored, a
    // missing ")" is tolerated, and no extension gives "*".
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

// Nothing is cached: the first read has no answer queued and yields empty, and the second read
// asks again, so two filters are recorded.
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
    // Own and Outside give the same results here, since none of these values holds a character
    // that gets cut.
    for (const auto& c : cases)
        for (const TValueOrigin origin : {TValueOrigin::Own, TValueOrigin::Outside}) {
            SCOPED_TRACE(c.Action);
            EXPECT_EQ(InsertCommandValue(QString::fromUtf8(c.Action), QString::fromUtf8(c.Value),
                                         c.Append, origin),
                      QString::fromUtf8(c.Expected));
        }
}

// Whatever a value holds, the action stays the commands it was written as; a
// value from outside stays one argument. Each cut is one line in the log.
TEST(InsertCommandValue, AValueStartsNoCommandAndOneFromOutsideAddsNoArgument) {
    using enum TValueOrigin;
    // This value holds a "//" that would start a second command and "*"s that would add arguments;
    // every case using it keeps only "p2.htm#top", whatever the origin.
    const QString attack = QStringLiteral("p2.htm#top//run*/bin/sh*-c \"echo ran > marker\"");
    const struct {
        const char* Action;
        QString Value;
        bool Append;
        TValueOrigin Origin;
        const char* Expected;
    } cases[] = {
        {"open", attack, true, Outside, "open*p2.htm#top"},
        {"open", attack, true, Own, "open*p2.htm#top"},
        {"html_load*page*insert", attack, false, Outside, "html_load*page*p2.htm#top"},
        // Only a value from the archive keeps the arguments its "*" gives.
        {"open", "a*b", true, Outside, "open*a"},
        {"open", "a*b", true, Own, "open*a*b"},
        {"open", "*b", true, Outside, "open*"},
        // Every line break a text file, Qt or a terminal knows.
        {"open", "a\nb", true, Own, "open*a"},
        {"open", "a\rb", true, Own, "open*a"},
        {"open", "a\vb", true, Own, "open*a"},
        {"open", "a\fb", true, Own, "open*a"},
        {"open", QStringLiteral("a\u0085b"), true, Own, "open*a"},
        {"open", QStringLiteral("a\u2028b"), true, Own, "open*a"},
        {"open", QStringLiteral("a\u2029b"), true, Own, "open*a"},
        {"open", "a/", true, Outside, "open*a/"},
        {"open", "http://host/p", true, Outside, "open*http:"},
        // A "//" made with the action's own "/" on either side.
        {"load*insert/index.htm", "dir/", false, Own, "load*dir/index.htm"},
        {"load*dir/insert", "/p.htm", false, Own, "load*dir/"},
        {"load*dir/insert", "x", false, Own, "load*dir/x"},
        {"a*insert//b*insert", "x*y", false, Outside, "a*x//b*x"},
        {"a*insertinsert", "x/", false, Own, "a*xx/"},
        // A value cut to nothing would join the action's own "/"s: not run.
        {"load*dir/insert/index.htm", "*x", false, Outside, ""},
        {"load*dir/insert/index.htm", "/", false, Own, ""},
        {"load*dir/insert/index.htm", "x", false, Outside, "load*dir/x/index.htm"},
        // An argument that reads "open_file" asks the user for a file: from
        // outside, that is syntax as well, also when the action completes it.
        {"run*insert", "open_file(.sh)", false, Outside, "run*"},
        {"run", "OPEN_FILE", true, Outside, "run*"},
        {"run*insert(.sh)*x", "open_file", false, Outside, "run*(.sh)*x"},
        {"run*insert", "open_file(.sh)", false, Own, "run*open_file(.sh)"},
        // The harmless twins: whole.
        {"open", "p2.htm#top", true, Outside, "open*p2.htm#top"},
        {"open", "/abs/p2.htm", true, Outside, "open*/abs/p2.htm"},
        {"open", "a:b c;d=e#f?g&h%0A", true, Outside, "open*a:b c;d=e#f?g&h%0A"},
        {"run", "open_files.sh", true, Outside, "run*open_files.sh"},
        {"run*my_insert", "open_file", false, Outside, "run*my_open_file"},
        {"insert", "open_file", false, Outside, "open_file"},
        {"run", QStringLiteral("open_f\u0130le"), true, Outside, "run*open_f\u0130le"},
    };
    // Each case must produce the expected result and, when that result is not empty, as many
    // commands as the action. It must log one "command: value" line only when the value was cut.
    // Reading every argument of an Outside result must open no file dialog.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action + (" + " + c.Value).toStdString());
        const TLogCapture log;
        const QString action = QString::fromUtf8(c.Action);
        const QString result = InsertCommandValue(action, c.Value, c.Append, c.Origin);
        EXPECT_EQ(result, QString::fromUtf8(c.Expected));
        if (!result.isEmpty()) {
            EXPECT_EQ(TSkCommand(result).Count, TSkCommand(action).Count);
        }
        // A value counts as whole when the result equals plain replacement or appending. For
        // example "open" with "a*b" gives "open*a*b" from Own, whole with no log line, but
        // "open*a" from Outside, cut with one line.
        const bool whole =
            result == (action.contains("insert") ? QString(action).replace("insert", c.Value)
                                                 : action + u'*' + c.Value);
        EXPECT_EQ(log.With("command: value").size(), whole ? 0 : 1);
        // Reading its arguments asks for no file unless the program says so.
        TFilterDialogs dialogs;
        for (const RCommand& command : TSkCommand(result).Commands)
            for (int i = 0; i < command.Args.size(); ++i)
                GetCommandArg(command.Args, i);
        if (c.Origin == Outside) {
            EXPECT_TRUE(dialogs.Filters.isEmpty()) << dialogs.Filters.size();
        }
    }
}

TEST(CommandValue, ACommandMadeOfAValueIsOneNameAndTheCutIsSaidEscaped) {
    const TLogCapture log;
    // A value with nothing to cut passes unchanged and logs nothing.
    EXPECT_EQ(CommandValue("p.jpg", TValueOrigin::Outside), "p.jpg");
    EXPECT_TRUE(log.Lines.isEmpty());
    // From outside, the value is cut at "*". The logged line shows the whole value with the escape
    // character written as \x1b, so the raw control character never reaches the log.
    EXPECT_EQ(CommandValue("p.jpg*x\x1b[2J", TValueOrigin::Outside), "p.jpg");
    // An Own value keeps its "*" and is not logged, which leaves one log line in all.
    EXPECT_EQ(CommandValue("p.jpg*x", TValueOrigin::Own), "p.jpg*x");
    ASSERT_EQ(log.Lines.size(), 1);
    EXPECT_TRUE(log.Lines[0].contains("p.jpg*x\\x1b[2J")) << log.Lines[0].toStdString();
    EXPECT_FALSE(log.Lines[0].contains(QChar(0x1b)));
}

TEST(GetField, PicksTheNthStarSeparatedField) {
    // Fields count from 1. Zero, negatives and numbers past the last field give empty, an empty
    // field between two stars is empty, and the spaces around a field are kept.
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
