#include "engine/skCommand.h"

#include "platform/testing/SeamDoubles.h"

#include <gtest/gtest.h>

namespace {

struct TParseCase {
    const char* Text;
    QList<RCommand> Expected;
};

class ParseCommands : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseCommands, GivesTheCommandsAsWritten) {
    const TParseCase& c = GetParam();
    const TSkCommand command(QString::fromUtf8(c.Text));
    ASSERT_EQ(command.Count, c.Expected.size());
    ASSERT_EQ(command.Commands.size(), c.Expected.size());
    for (int i = 0; i < command.Count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(command.Commands[i].Name, c.Expected[i].Name);
        EXPECT_EQ(command.Commands[i].ArgText, c.Expected[i].ArgText);
        EXPECT_EQ(command.Commands[i].Args, c.Expected[i].Args);
        EXPECT_EQ(command.Commands[i].Rest, c.Expected[i].Rest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseCommands,
    ::testing::Values(
        // The name is lower-cased, the arguments keep their case.
        TParseCase{"Form_CLOSE*Main*Ok", {{"form_close", "Main*Ok", {"Main", "Ok"}, ""}}},
        TParseCase{"ФОРМА*Да", {{"форма", "Да", {"Да"}, ""}}},
        // Each command's Rest is the string after its "//".
        TParseCase{"one*1//two*2*x//three",
                   {{"one", "1", {"1"}, "two*2*x//three"},
                    {"two", "2*x", {"2", "x"}, "three"},
                    {"three", "", {}, ""}}},
        // Leading, trailing and doubled "//" make no command of their own.
        TParseCase{"//a", {{"a", "", {}, ""}}}, TParseCase{"a//", {{"a", "", {}, ""}}},
        TParseCase{"a////b", {{"a", "", {}, "//b"}, {"b", "", {}, ""}}},
        // A text that begins with "*" goes with its arguments.
        TParseCase{"a//*x*y//b", {{"a", "", {}, "*x*y//b"}, {"b", "", {}, ""}}},
        // Empty arguments are dropped from Args, kept in ArgText.
        TParseCase{"go**one*", {{"go", "*one*", {"one"}, ""}}},
        TParseCase{"go*", {{"go", "", {}, ""}}},
        // Blanks belong to the name and the arguments.
        TParseCase{" Go * a b ", {{" go ", " a b ", {" a b "}, ""}}},
        // No escaping: a web address is cut at its "//".
        TParseCase{"open*http://host/x",
                   {{"open", "http:", {"http:"}, "host/x"}, {"host/x", "", {}, ""}}},
        // Nothing usable.
        TParseCase{"", {}}, TParseCase{"//", {}}, TParseCase{"////", {}}, TParseCase{"*a*b", {}},
        TParseCase{"*a//*b", {}}));

TEST(SkCommand, CommandTextRebuildsWithoutEmptyArguments) {
    const TSkCommand command(QStringLiteral("First*A**b*//Second// Third "));
    EXPECT_EQ(command.CommandText(0), QStringLiteral("first*A*b"));
    EXPECT_EQ(command.CommandText(1), QStringLiteral("second"));
    EXPECT_EQ(command.CommandText(2), QStringLiteral(" third "));
    // A caller's bad index gets an empty text rather than a crash.
    EXPECT_EQ(command.CommandText(3), QString());
    EXPECT_EQ(command.CommandText(-1), QString());
    EXPECT_EQ(TSkCommand(QStringLiteral("//")).CommandText(0), QString());
}

TEST(SkCommand, ParsingAgainReplacesTheCommands) {
    TSkCommand command(QStringLiteral("a//b"));
    command.ParseCommands(QStringLiteral("c"));
    ASSERT_EQ(command.Count, 1);
    ASSERT_EQ(command.Commands.size(), 1);
    EXPECT_EQ(command.Commands[0].Name, QStringLiteral("c"));
}

} // namespace

// --- HostCommand ---------------------------------------------------------------------

TEST(HostCommand, TakesTheFirstCommandAndReadsItsFirstTwoArgumentsOnce) {
    TRecordingDialogs dialogs;
    dialogs.FileAnswers << QStringLiteral("/tmp/a.txt");
    const std::optional<RCommand> command =
        HostCommand(QStringLiteral("New_Game*open_file(.txt)*two*open_file//start_game"));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->Name, QStringLiteral("new_game"));
    // The first argument asks for its file; the fourth is never read.
    EXPECT_EQ(dialogs.FileRequests.size(), 1);
    EXPECT_TRUE(dialogs.FileAnswers.isEmpty());

    EXPECT_FALSE(HostCommand(QString()));
    EXPECT_FALSE(HostCommand(QStringLiteral("//*x")));
}
