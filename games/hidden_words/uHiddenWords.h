#pragma once
// The rules of the hidden-words game, apart from any window: rows of random
// Cyrillic letters with one or two real words hidden in each, padded to the
// same width, and the check of the words typed back.

#include <QString>
#include <QStringList>

#include <functional>

// Rows per position of the rows bar (1 to 5).
int RowCountOf(int position);

// n random letters from "а" to "ю" ("я" is never drawn).
QString RandomLetters(int n);
// A lead letter of "ъьзгйч" and one or two more letters: the filler between
// the words of a row that holds k words.
QString RandomFiller(int k);

class THiddenWords {
public:
    // The text width of a row in the font the rows are shown with.
    using TTextWidth = std::function<int(const QString&)>;

    QStringList WordList;  // every line of the word-list text
    QStringList GameWords; // the words hidden in the current game, in order
    QStringList Rows;      // the rows of the current game
    int Seconds = 0;       // seconds of study time left

    // Study seconds per position of the time bar.
    static constexpr int SecondsPerStep = 5;
    static int StudySecondsOf(int position) { return position * SecondsPerStep; }

    // One second of the study; true once it has run out.
    bool Tick() { return --Seconds <= 0; }
    // The seconds left as the time label shows them: never below zero.
    int SecondsShown() const { return Seconds > 0 ? Seconds : 0; }

    // Draws a new game of rowCount rows, padded to the widest row's width.
    // False (and nothing drawn) when the word list is empty.
    bool Build(int rowCount, const TTextWidth& textWidth);

    // Game words not found among the lines typed (case and blanks ignored,
    // each word counted once).
    int CountMissed(const QStringList& answerLines) const;

private:
    // A line of the word list for a row of wordsInRow words; empty when the
    // list has no acceptable line left (the row then keeps its letters only).
    QString DrawWord(int wordsInRow) const;
    bool Acceptable(const QString& line, int wordsInRow) const;
};
