// vorn_2's rules without a window: the grid of each level, the distinct
// numbers of a game, the clock, the check and the answer box's key rule.

#include "games/numbers_order/uNumbersOrder.h"
#include "platform/Random.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Plays the generator's part with a fixed list of answers, over and over.
class ScriptedRandom {
public:
    // SetRandomScript routes every draw to this lambda. It checks that each draw asks for
    // MaxNumber and returns the next answer, wrapping round the list through the modulo.
    explicit ScriptedRandom(QList<int> answers) : m_answers(std::move(answers)) {
        SetRandomScript([this](int n) {
            EXPECT_EQ(n, TNumbersOrder::MaxNumber);
            return m_answers[m_next++ % m_answers.size()];
        });
    }
    // Clearing the script gives later tests the real generator back.
    ~ScriptedRandom() { SetRandomScript({}); }

private:
    QList<int> m_answers;
    // Counts the draws made so far; it indexes the answers, wrapping round.
    int m_next = 0;
};

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// --- the rules ------------------------------------------------------------------------

TEST(NumbersOrderRules, EachLevelHasItsGrid) {
    // Each case gives a level position and the cell count, rows and columns it should produce.
    struct Case {
        int position, cells, rows, cols;
    };
    // Positions outside 0..5 are clamped: -1 acts as level 0 (4 cells) and 9 as level 5 (36
    // cells).
    const Case cases[] = {{0, 4, 2, 2},  {1, 9, 3, 3},  {2, 12, 3, 4}, {3, 16, 4, 4},
                          {4, 25, 5, 5}, {5, 36, 6, 6}, {-1, 4, 2, 2}, {9, 36, 6, 6}};
    for (const Case& c : cases) {
        TNumbersOrder game;
        game.SetLevel(c.position);
        // NumberBoard fills Rows, Cols and CellCount from the level set just before.
        game.NumberBoard();
        EXPECT_EQ(TNumbersOrder::CellCountOf(c.position), c.cells) << c.position;
        EXPECT_EQ(game.Rows, c.rows) << c.position;
        EXPECT_EQ(game.Cols, c.cols) << c.position;
        EXPECT_EQ(game.CellCount, c.cells) << c.position;
    }
    // A zero cell count has no grid, so RowsOf(0) and ColsOf(0) are 0.
    EXPECT_EQ(TNumbersOrder::RowsOf(0), 0);
    EXPECT_EQ(TNumbersOrder::ColsOf(0), 0);
}

TEST(NumbersOrderRules, ThePreviewCountsFromOneRowByRow) {
    // Level 2 is 12 cells, and the preview numbers them 1 to 12.
    TNumbersOrder game;
    game.SetLevel(2);
    game.NumberBoard();
    EXPECT_EQ(game.Codes,
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
}

TEST(NumbersOrderRules, DrawsAreRedrawnUntilEveryNumberIsNew) {
    // Random(99) answers 0..98: the numbers are one more.
    ScriptedRandom script({41, 41, 6, 41, 6, 18, 98, 2});
    TNumbersOrder game;
    game.SetLevel(0);
    game.NumberBoard();
    game.NewNumbers();
    EXPECT_EQ(game.Codes, QStringList({"42", "7", "19", "99"}));
}

TEST(NumbersOrderRules, NoBoardEverShowsANumberTwice) {
    // A fixed seed, then 300 boards of level 5, each of which must hold 36 distinct numbers from 1
    // to 99.
    RandSeed(2026);
    TNumbersOrder game;
    game.SetLevel(5);
    game.NumberBoard();
    for (int round = 0; round < 300; ++round) {
        game.NewNumbers();
        ASSERT_EQ(game.Codes.size(), 36);
        const QSet<QString> distinct(game.Codes.begin(), game.Codes.end());
        ASSERT_EQ(distinct.size(), 36) << game.Codes.join(' ').toStdString();
        for (const QString& code : game.Codes) {
            const int n = code.toInt();
            ASSERT_TRUE(n >= 1 && n <= 99) << n;
            ASSERT_EQ(code, QString::number(n)); // no leading zeros
        }
    }
}

TEST(NumbersOrderRules, TheCheckComparesWithTheNumbersByValue) {
    struct Case {
        const char* typed;
        bool wrong;
    };
    // Whitespace around the answer is ignored, but a double space, a missing or extra number, a
    // wrong order or a leading zero each make it wrong.
    const Case cases[] = {
        {"3 7 19 42", false},       {"3 7 19 42 ", false},  {" 3 7 19 42", false},
        {"\t3 7 19 42\r\n", false}, {"3 7 42 19", true},    {"3  7 19 42", true},
        {"3 7 19", true},           {"3 7 19 42 42", true}, {"03 7 19 42", true},
    };
    for (const Case& c : cases) {
        TNumbersOrder game;
        // The codes are out of order, and the answer must list them ascending by value.
        game.Codes = {"42", "7", "19", "3"};
        // CheckOrder returns true when a check happened; WrongOrder holds the verdict and
        // RightAnswer the expected text with its trailing space.
        ASSERT_TRUE(game.CheckOrder(Utf8(c.typed))) << c.typed;
        EXPECT_EQ(game.WrongOrder, c.wrong) << c.typed;
        EXPECT_EQ(game.RightAnswer, "3 7 19 42 ") << c.typed;
    }
    // 9 before 10, though "10" < "9" as text.
    EXPECT_EQ(TNumbersOrder::RightAnswerOf({"10", "9", "99", "1"}), "1 9 10 99 ");
}

TEST(NumbersOrderRules, ABlankAnswerIsNoCheck) {
    TNumbersOrder game;
    game.Codes = {"5", "2"};
    // WrongOrder is set to true first, so it shows that a blank answer leaves the flag untouched.
    game.WrongOrder = true;
    for (const char* blank : {"", "   ", "\t \r\n"}) {
        EXPECT_FALSE(game.CheckOrder(Utf8(blank)));
        EXPECT_TRUE(game.WrongOrder);
        EXPECT_TRUE(game.RightAnswer.isEmpty());
    }
}

TEST(NumbersOrderRules, TheKeyFilterTakesDigitsSingleSpacesAndTheEditingKeys) {
    struct Case {
        char16_t key, previous;
        bool kept;
    };
    // Digits are always kept, and a space only after a non-space. The editing characters 8 and 127
    // are kept; letters, minus, carriage return, tab, other control characters and non-Latin
    // digits are refused.
    const Case cases[] = {
        {u'0', u' ', true},   {u'9', u'5', true},  {u' ', u'5', true},   {u' ', u' ', false},
        {8, u' ', true},      {127, u'3', true},   {u'a', u'1', false},  {u'-', u'1', false},
        {u'\r', u'1', false}, {0x16, u'1', false}, {u'\t', u'1', false}, {u'٣', u'1', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TNumbersOrder::KeyKept(QChar(c.key), QChar(c.previous)), c.kept)
            << int(c.key) << " after " << int(c.previous);

    // The character before the caret; a space at the start.
    EXPECT_EQ(TNumbersOrder::CharBefore("", 0), u' ');
    EXPECT_EQ(TNumbersOrder::CharBefore("12 3", 0), u' ');
    EXPECT_EQ(TNumbersOrder::CharBefore("12 3", 2), u'2');
    EXPECT_EQ(TNumbersOrder::CharBefore("12 3", 3), u' ');
    EXPECT_EQ(TNumbersOrder::CharBefore("12 3", 40), u'3');
}

TEST(NumbersOrderRules, TheRecordLineJoinsItsFiveFields) {
    // RecordLine joins the five fields with "&&" in the order given, the same layout as the
    // records file's lines.
    EXPECT_EQ(TNumbersOrder::RecordLine(Utf8("Аня"), "00:01:05", 16, Utf8("Верно"), "12.12.2026"),
              Utf8("Аня&&00:01:05&&16&&Верно&&12.12.2026"));
}
