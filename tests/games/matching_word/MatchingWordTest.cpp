// vorn_3's rules with a scripted generator: the rendering codes, a new
// board from the lines of a word list, the study clock and the clicks.

#include "games/matching_word/uMatchingWord.h"
#include "platform/Random.h"

#include <QSet>

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace {

// Answers Random(n) from a queue of numbers; once it is empty, from a small
// generator of its own, so that later draws still differ.
class TScript {
public:
    explicit TScript(std::deque<int> numbers = {}) : m_numbers(std::move(numbers)) {
        SetRandomScript([this](int n) {
            ++Calls;
            if (const auto fixed = Fixed.find(n); fixed != Fixed.end()) return fixed->second;
            if (m_numbers.empty()) {
                m_state = m_state * 1103515245u + 12345u;
                return static_cast<int>((m_state >> 16) & 0x7FFF);
            }
            const int v = m_numbers.front();
            m_numbers.pop_front();
            return v;
        });
    }
    ~TScript() { SetRandomScript(nullptr); }

    std::map<int, int> Fixed; // a range always answered the same (the word, the target)
    int Calls = 0;

private:
    std::deque<int> m_numbers;
    std::uint32_t m_state = 1;
};

} // namespace

// --- the rules ------------------------------------------------------------------------------

TEST(MatchingWordRules, TheDigitsOfACodeGiveEachLetterItsColourAndStyle) {
    const struct {
        char Digit;
        TColor Color;
    } colors[] = {{'0', 0x000000}, {'1', 0x0000FF}, {'2', 0x00FFFF}, {'3', 0xFF0000},
                  {'4', 0x00FF00}, {'5', 0xC0C0C0}, {'6', 0xFF00FF}, {'7', 0x808000},
                  {'8', 0x008000}, {'9', 0x800000}, {'x', 0x000000}};
    for (const auto& c : colors)
        EXPECT_EQ(LetterColor(QChar(c.Digit)), c.Color) << c.Digit;
    const struct {
        char Digit;
        int Style;
    } styles[] = {{'0', 0}, {'1', 1}, {'2', 2}, {'3', 3}, {'4', 0}, {'9', 0}, {' ', 0}};
    for (const auto& s : styles)
        EXPECT_EQ(LetterStyle(QChar(s.Digit)), s.Style) << s.Digit;

    // Colour digits 9, 1, 7 and style digits 3, 0, 2: navy bold italic, red
    // regular, teal italic.
    const QString code = QStringLiteral("917302");
    EXPECT_EQ(LetterColor(code[0]), 0x800000);
    EXPECT_EQ(LetterStyle(code[3]), 3);
    EXPECT_EQ(LetterColor(code[1]), 0x0000FF);
    EXPECT_EQ(LetterStyle(code[4]), 0);
    EXPECT_EQ(LetterColor(code[2]), 0x808000);
    EXPECT_EQ(LetterStyle(code[5]), 2);
}

TEST(MatchingWordRules, ACodeDrawsStyleThenColourPerLetterAndIsDrawnAgainWhenTaken) {
    // Letter by letter: style 3 colour 9, style 0 colour 1, style 2 colour 7.
    TScript script({3, 9, 0, 1, 2, 7, 3, 9, 0, 1, 2, 7, 1, 2, 1, 2, 1, 2});
    EXPECT_EQ(TMatchingWord::NewCode(3, {}), "917302");
    EXPECT_EQ(script.Calls, 6);
    // The same draw again is taken, so a second one follows.
    EXPECT_EQ(TMatchingWord::NewCode(3, {"917302"}), "222111");
    EXPECT_EQ(script.Calls, 18);
}

TEST(MatchingWordRules, DrawingACodeGivesUpAfterABoundedNumberOfDraws) {
    TScript script;
    script.Fixed = {{4, 0}, {10, 0}};
    EXPECT_EQ(TMatchingWord::NewCode(2, {"0000"}), QString());
    EXPECT_EQ(script.Calls, TMatchingWord::MaxCodeDraws * 4);
}

TEST(MatchingWordRules, ClicksAreAnsweredOnlyAfterTheRevealAndOneAtATime) {
    TMatchingWord game;
    game.Variants = {"1000", "2000", "3000", "4000", "5000", "6000", "7000"};
    game.TargetIndex = 4;
    game.TargetCode = "5000";
    game.StartStudy(2);
    EXPECT_EQ(game.Click(4), TMatchingWord::TAnswer::Ignored); // study time
    EXPECT_FALSE(game.Tick());
    EXPECT_EQ(game.Click(4), TMatchingWord::TAnswer::Ignored);
    EXPECT_TRUE(game.Tick());
    EXPECT_TRUE(game.Revealed);
    EXPECT_EQ(game.SecondsLeft, 0);

    EXPECT_EQ(game.Click(-1), TMatchingWord::TAnswer::Ignored); // a gap
    EXPECT_EQ(game.Click(7), TMatchingWord::TAnswer::Ignored);
    EXPECT_EQ(game.Click(0), TMatchingWord::TAnswer::Wrong);
    // While the answer is shown, even the right cell is not answered.
    EXPECT_EQ(game.Click(4), TMatchingWord::TAnswer::Ignored);
    game.AnswerShown(TMatchingWord::TAnswer::Wrong);
    EXPECT_EQ(game.Errors, 1);
    EXPECT_EQ(game.Click(6), TMatchingWord::TAnswer::Wrong);
    game.AnswerShown(TMatchingWord::TAnswer::Wrong);
    EXPECT_EQ(game.Click(4), TMatchingWord::TAnswer::Right);
    game.AnswerShown(TMatchingWord::TAnswer::Right);
    EXPECT_EQ(game.Errors, 2);
}

// --- a new board from the lines of a word list ----------------------------------------------

TEST(MatchingWordBoard, ABoardDrawsItsWordAmongTheUsableLinesSevenDifferentCodesAndATarget) {
    TMatchingWord game;
    game.WordLength = 4;
    // The second draw repeats the first (all zeros): it is drawn again.
    std::deque<int> draws(16, 0);
    TScript script(draws);
    script.Fixed = {{2, 1}, {7, 5}};
    const QStringList lines = {
        "", "   ", QString::fromUtf8("кот"), "", QString::fromUtf8("  луна "), "\t"};
    ASSERT_EQ(game.NewBoard(lines), TMatchingWord::TBoard::Ready);

    EXPECT_EQ(game.Words, QStringList({QString::fromUtf8("кот"), QString::fromUtf8("луна")}));
    EXPECT_EQ(game.Word, QString::fromUtf8("луна"));
    ASSERT_EQ(game.Variants.size(), 7);
    EXPECT_EQ(game.Variants[0], "00000000");
    EXPECT_EQ(QSet<QString>(game.Variants.begin(), game.Variants.end()).size(), 7);
    for (const QString& code : game.Variants)
        EXPECT_EQ(code.size(), 8);
    EXPECT_EQ(game.TargetIndex, 5);
    EXPECT_EQ(game.TargetCode, game.Variants[5]);
    EXPECT_FALSE(game.Revealed);
    // The word, 16 draws of the collision, 6 more codes of 8 draws, the target.
    EXPECT_EQ(script.Calls, 1 + 16 + 6 * 8 + 1);
}

TEST(MatchingWordBoard, AListWithoutAWordGivesNoBoardAndAOneLetterWordStillGivesSeven) {
    TMatchingWord game;
    EXPECT_EQ(game.NewBoard({"", "  ", ""}), TMatchingWord::TBoard::NoWords);
    EXPECT_TRUE(game.Variants.isEmpty());
    EXPECT_EQ(game.TargetIndex, -1);

    // A word of one letter has only 40 renderings; seven are still found.
    EXPECT_EQ(game.NewBoard({QString::fromUtf8("я")}), TMatchingWord::TBoard::Ready);
    EXPECT_EQ(QSet<QString>(game.Variants.begin(), game.Variants.end()).size(), 7);
}

TEST(MatchingWordBoard, ABoardWhoseCodesCannotAllDifferIsGivenUp) {
    TMatchingWord game;
    TScript script;
    script.Fixed = {{1, 0}, {4, 2}, {10, 8}};
    EXPECT_EQ(game.NewBoard({QString::fromUtf8("кот")}), TMatchingWord::TBoard::NoVariants);
    EXPECT_TRUE(game.Variants.isEmpty());
    EXPECT_EQ(script.Calls, 1 + 6 + TMatchingWord::MaxCodeDraws * 6);
}
