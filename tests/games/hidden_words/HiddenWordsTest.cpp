#include "games/hidden_words/uHiddenWords.h"
#include "support/ScriptedRandom.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// One unit per character: every letter is as wide as any other.
int Width(const QString& s) {
    return static_cast<int>(s.size());
}

const QString a = QString::fromUtf8("а");

} // namespace

TEST(HiddenWords, LettersAndFillersComeFromTheirAlphabets) {
    TScriptedRandom random({0, 30, 5, 1, 2, 3});
    EXPECT_EQ(RandomLetters(2), QString::fromUtf8("аю"));
    // Lead letter "ч", then k + Random(3 - k) letters: k = 1 may draw two.
    EXPECT_EQ(RandomFiller(1), QString::fromUtf8("чвг"));
    EXPECT_EQ(random.Asked, QList<int>({31, 31, 6, 2, 31, 31}));
}

TEST(HiddenWords, RowCountsFollowTheRowsBar) {
    EXPECT_EQ(RowCountOf(1), 2);
    EXPECT_EQ(RowCountOf(3), 6);
    EXPECT_EQ(RowCountOf(5), 10);
    EXPECT_EQ(RowCountOf(9), 10);
}

TEST(HiddenWords, AScriptedGameGivesItsExactRowsAndWords) {
    THiddenWords game;
    game.WordList = QString::fromUtf8("кошка,молоко,дом,сад").split(u',');
    // Row 1: one word. k: Random(2)=0; filler: lead 0 (ъ), count Random(2)=0 (1 letter), letter 0;
    // word: Random(4)=1 (молоко); filler: ъ + 1 letter а.
    // Row 2: two words. k=1; filler: ь (1), count Random(1), 2 letters; words of at most 5
    // letters: Random(4)=1 molоko is too long, then 2 (дом); filler; then 2 again (taken), 3 (сад).
    TScriptedRandom random({0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 2, 1, 0, 0, 0,
                            2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(game.Build(2, Width));
    EXPECT_EQ(game.GameWords, QString::fromUtf8("молоко,дом,сад").split(u','));
    ASSERT_EQ(game.Rows.size(), 2);
    EXPECT_TRUE(game.Rows[0].contains(QString::fromUtf8("ъамолокоъа")));
    EXPECT_TRUE(game.Rows[1].contains(QString::fromUtf8("дом")));
    EXPECT_TRUE(game.Rows[1].contains(QString::fromUtf8("сад")));
    // Every row is padded to the widest one.
    EXPECT_EQ(Width(game.Rows[0]), Width(game.Rows[1]));
}

TEST(HiddenWords, TheDrawEndsWhenTheListRunsOut) {
    THiddenWords game;
    game.WordList = QStringList({QString::fromUtf8("слово")});
    ASSERT_TRUE(game.Build(10, Width)); // ten rows, one word to hide
    EXPECT_EQ(game.GameWords, QStringList({QString::fromUtf8("слово")}));
    EXPECT_EQ(game.Rows.size(), 10);
    for (const QString& row : game.Rows)
        EXPECT_EQ(Width(row), Width(game.Rows[0]));
}

TEST(HiddenWords, AnEmptyListDrawsNothingAndAFontlessWidthEndsThePadding) {
    THiddenWords game;
    EXPECT_FALSE(game.Build(2, Width));
    EXPECT_TRUE(game.Rows.isEmpty());

    game.WordList = QStringList({QString::fromUtf8("дом"), QString::fromUtf8("лесополоса")});
    int calls = 0;
    // A width that never grows for the short rows: the padding must still end.
    ASSERT_TRUE(game.Build(4, [&](const QString& s) {
        ++calls;
        return s.contains(QString::fromUtf8("лесополоса")) ? 100 : 1;
    }));
    EXPECT_LT(calls, 5000);
}

TEST(HiddenWords, BlankLinesArePlacedButAreNoGameWords) {
    THiddenWords game;
    game.WordList = QStringList({"   "});
    ASSERT_TRUE(game.Build(2, Width));
    EXPECT_TRUE(game.GameWords.isEmpty());
    EXPECT_TRUE(game.Rows[0].contains("   "));
}

TEST(HiddenWords, CheckCountsEachHiddenWordOnceWhateverItsCase) {
    THiddenWords game;
    game.GameWords = QString::fromUtf8("кот,дом,сад,лес").split(u',');
    const QStringList typed = {QString::fromUtf8("  КОТ "),
                               QString::fromUtf8("кот"),
                               QString::fromUtf8("Дом\t"),
                               QString::fromUtf8("река"),
                               "",
                               QString::fromUtf8("са д")};
    EXPECT_EQ(game.CountMissed(typed), 2);
    EXPECT_EQ(game.CountMissed({}), 4);
}

TEST(HiddenWords, TheStudyClockRunsDownFromFiveSecondsAStep) {
    THiddenWords game;
    game.Seconds = THiddenWords::StudySecondsOf(2);
    EXPECT_EQ(game.Seconds, 10);
    for (int tick = 1; tick < 10; ++tick)
        EXPECT_FALSE(game.Tick()) << tick;
    EXPECT_EQ(game.SecondsShown(), 1);
    EXPECT_TRUE(game.Tick());
    EXPECT_EQ(game.SecondsShown(), 0);
    // A late tick never shows a negative time.
    EXPECT_TRUE(game.Tick());
    EXPECT_EQ(game.SecondsShown(), 0);
}
