#pragma once
// The rules of the numbers-in-order game, apart from any window: the board
// of each level, the distinct numbers of a game, the clock, the check of the
// typed sequence, the keys the answer box takes and the record line.

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>

class TNumbersOrder {
public:
    // Cells per position of the level bar (0 to 5).
    static constexpr std::array<int, 6> CellCounts = {4, 9, 12, 16, 25, 36};
    // Numbers are drawn from 1 to this.
    static constexpr int MaxNumber = 99;

    // The cells of a level; a position outside the bar's range takes the
    // nearest level.
    static int CellCountOf(int position);
    // Rows: the whole part of the square root; columns: cells / rows rounded.
    static int RowsOf(int cellCount);
    static int ColsOf(int cellCount);

    int Rows = 0;
    int Cols = 0;
    int CellCount = 0; // 0 until the first board is made
    QStringList Codes; // the board's numbers, row by row
    int Elapsed = 0;   // seconds since the start
    bool WrongOrder = false;
    QString RightAnswer; // of the last check

    // The grid of a level; takes effect with the next NumberBoard.
    void SetLevel(int position);
    // The preview: 1 to Rows x Cols, in order.
    void NumberBoard();
    // CellCount distinct numbers from 1 to 99, in the order drawn.
    void NewNumbers();
    void Start();
    void Tick() { ++Elapsed; }
    // Compares the typed text with the numbers in ascending order. False, and
    // nothing changed, for a blank text.
    bool CheckOrder(const QString& typed);

    // Every number by value, each followed by one space: "3 17 42 ".
    static QString RightAnswerOf(const QStringList& codes);
    // The text trimmed of blanks and control characters, plus one space.
    static QString TypedAnswerOf(const QString& typed);

    // The answer box's key rule: digits always; a space only after a
    // non-space (so never first, never doubled); Backspace and Delete always,
    // so a slip can be mended; nothing else.
    static bool KeyKept(QChar key, QChar previous);
    // The character before the caret; a space at the start of the text.
    static QChar CharBefore(const QString& text, int caret);

    static QString RecordLine(const QString& name, const QString& timeText, int cellCount,
                              const QString& resultText, const QString& date);
};
