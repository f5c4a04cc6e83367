#pragma once
// The rules of the matching-word game, apart from any window: a word drawn
// from the list of its length, seven renderings of it (a random colour and
// style per letter, each rendering different), one of them the target that
// the player studies alone, then the player's clicks on the seven.

#include "platform/Graphics.h"

#include <QString>
#include <QStringList>

// A rendering's look of one letter, from its two digits.
TColor LetterColor(QChar digit);
// 0 regular, 1 bold, 2 italic, 3 bold and italic.
int LetterStyle(QChar digit);

class TMatchingWord {
public:
    static constexpr int VariantCount = 7; // renderings on a board: 7 rows, 1 column
    // A word with few letters has few codes; past this many draws of one
    // rendering the board is given up instead of drawing for ever.
    static constexpr int MaxCodeDraws = 1000;

    enum class TBoard { Ready, NoWords, NoVariants };
    enum class TAnswer { Ignored, Right, Wrong };

    QString WordFolder = QStringLiteral("data\\");
    int WordLength = 3;   // names the list; goes into the records
    QStringList Words;    // the usable words of the list of WordLength letters
    QString Word;         // the word of the game
    QStringList Variants; // the rendering codes of the board, in cell order
    int TargetIndex = -1;
    QString TargetCode;
    bool Revealed = false;
    int SecondsLeft = 0;
    int Errors = 0;
    bool ClicksAllowed = false;

    // "data\5.txt" for five letters.
    QString ListName() const;
    // The lines that can be drawn: blanks around a word dropped, blank
    // lines skipped.
    static QStringList UsableWords(const QStringList& lines);

    // A new board from the lines of the list of WordLength letters: the word
    // drawn, seven different codes and the target; hidden until the study
    // ends. NoWords when the list has no usable word, NoVariants when seven
    // different codes could not be drawn.
    TBoard NewBoard(const QStringList& lines);
    // A code for a word of that many letters that none of taken has: for
    // each letter a style digit (0-3) and a colour digit (0-9) are drawn, and
    // the code is the colour digits, then the style digits. Empty when every
    // one of MaxCodeDraws draws was taken.
    static QString NewCode(int letters, const QStringList& taken);

    // The study clock.
    void StartStudy(int seconds);
    // One second of the study; true when it ends the study and reveals the board.
    bool Tick();

    // A click on cell (-1: none). Ignored before the reveal, off the cells
    // and while an answer is being shown; otherwise further clicks wait for
    // AnswerShown.
    TAnswer Click(int cell);
    // The answer has been shown: a wrong one counts, and clicks are answered again.
    void AnswerShown(TAnswer answer);
};
