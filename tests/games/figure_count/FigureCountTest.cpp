// vorn_1's rules without a window: the figures of a board, the shuffle, the
// check of the typed count and the study clock.

#include "games/figure_count/uFigureCount.h"
#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

// --- the rules ------------------------------------------------------------------------

TEST(FigureCount, ABoardDrawsItsBaseFigureThenWhatVariesPerCell) {
    struct {
        bool Form, Color;
        QList<int> Numbers;
        QList<int> Asked;
        QStringList Codes;
    } cases[] = {
        // Base 7, 2, 3; each cell then draws form, outline, fill.
        {true, true, {7, 2, 3, 1, 4, 0, 9, 1, 2}, {10, 5, 5, 10, 5, 5, 10, 5, 5}, {"140", "912"}},
        // Only the form varies: the colours stay the base's.
        {true, false, {7, 2, 3, 1, 9}, {10, 5, 5, 10, 10}, {"123", "923"}},
        // Only the colours vary: the form stays the base's.
        {false, true, {7, 2, 3, 1, 4, 0, 2}, {10, 5, 5, 5, 5, 5, 5}, {"714", "702"}},
        // Nothing varies: every figure is the base figure.
        {false, false, {7, 2, 3}, {10, 5, 5}, {"723", "723"}},
    };
    for (const auto& c : cases) {
        TScriptedRandom random(c.Numbers);
        TFigureCount game;
        game.VaryForm = c.Form;
        game.VaryColor = c.Color;
        game.NewBoard(2);
        EXPECT_EQ(game.Codes, c.Codes) << c.Form << c.Color;
        EXPECT_EQ(random.Asked, c.Asked) << c.Form << c.Color;
        EXPECT_EQ(game.SampleCode, c.Codes[0]);
    }
}

TEST(FigureCount, AFullBoardHas36FiguresAndItsSampleIsAmongThem) {
    RandSeed(11);
    TFigureCount game;
    game.VaryForm = game.VaryColor = true;
    game.NewBoard();
    ASSERT_EQ(game.Codes.size(), 36);
    for (const QString& code : game.Codes) {
        const TFigure f = FigureCode::Parse(code);
        EXPECT_TRUE(code.size() == 3 && f.Form <= 9 && f.Pen <= 4 && f.Brush <= 4)
            << code.toStdString();
    }
    EXPECT_GE(game.EqualCount(), 1);
    // The shuffle keeps the figures, so the count stays.
    const int equal = game.EqualCount();
    QStringList before = game.Codes;
    game.Shuffle();
    QStringList after = game.Codes;
    before.sort();
    after.sort();
    EXPECT_EQ(after, before);
    EXPECT_EQ(game.EqualCount(), equal);
}

TEST(FigureCount, TheShuffleMovesEachPlaceInTurnToARandomPlace) {
    TScriptedRandom random({3, 0, 2, 1});
    TFigureCount game;
    game.Codes = QStringList({"a", "b", "c", "d"});
    game.Shuffle();
    // Place 0 to 3: b c d a; place 1 to 0: c b d a; place 2 stays; place 3 to 1.
    EXPECT_EQ(game.Codes, QStringList({"c", "a", "b", "d"}));
    EXPECT_EQ(random.Asked, QList<int>({4, 4, 4, 4}));
}

TEST(FigureCount, TheCheckComparesTheTypedCountWithTheTrueOne) {
    TFigureCount game;
    game.Codes = QStringList({"312", "000", "312", "312", "312"});
    game.Codes.removeAt(4); // three figures equal to the sample
    game.SampleCode = "312";
    struct {
        const char* Typed;
        TFigureCount::TCheck Check;
        int Difference;
        QString Key;
        int Miss;
    } cases[] = {
        {"5", TFigureCount::TCheck::Done, 2, "label_er_false_max", 2},
        {"1", TFigureCount::TCheck::Done, -2, "label_er_false_min", 2},
        {"3", TFigureCount::TCheck::Done, 0, "label_er_true", 0},
        {"0", TFigureCount::TCheck::Done, -3, "label_er_false_min", 3},
    };
    for (const auto& c : cases) {
        game.Difference = 99;
        EXPECT_EQ(game.CheckCount(c.Typed), c.Check) << c.Typed;
        EXPECT_EQ(game.Difference, c.Difference) << c.Typed;
        EXPECT_EQ(game.ResultText(), QString::number(c.Difference));
        EXPECT_EQ(game.MessageKey(), c.Key) << c.Typed;
        EXPECT_EQ(game.MissCount(), c.Miss) << c.Typed;
    }

    // Nothing typed does nothing; a text that is no count leaves the result as it was.
    const struct {
        const char* Typed;
        TFigureCount::TCheck Check;
    } refused[] = {
        {"", TFigureCount::TCheck::Empty},
        {"  \t", TFigureCount::TCheck::Empty},
        {"3a", TFigureCount::TCheck::NotANumber},
        {"12345678901", TFigureCount::TCheck::NotANumber},
        {"-2147483648", TFigureCount::TCheck::NotANumber},
    };
    for (const auto& c : refused) {
        game.Difference = 7;
        EXPECT_EQ(game.CheckCount(c.Typed), c.Check) << c.Typed;
        EXPECT_EQ(game.Difference, 7) << c.Typed;
    }
}

TEST(FigureCount, TheStudyClockCountsDownAndAStartForgetsTheLastResult) {
    TFigureCount game;
    game.Difference = 3;
    game.StartStudy(2);
    EXPECT_EQ(game.Difference, 0);
    EXPECT_FALSE(game.Tick());
    EXPECT_EQ(game.SecondsShown(), 1);
    EXPECT_TRUE(game.Tick());
    EXPECT_EQ(game.SecondsShown(), 0);
    // A tick that arrives late never shows a negative time.
    EXPECT_TRUE(game.Tick());
    EXPECT_EQ(game.SecondsShown(), 0);
}
