/*
 * Keeps the game's state and rules apart from any window: level to grid, the board's numbers, the
 * clock, the answer check, the key rule and the record line. SetLevel must come before
 * NumberBoard, which sets CellCount. NewNumbers then draws that many distinct numbers. CheckOrder
 * compares the typed text with RightAnswerOf(Codes).
 */
#include "games/numbers_order/uNumbersOrder.h"

#include "platform/Random.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cmath>

int TNumbersOrder::CellCountOf(int position) {
    const int last = static_cast<int>(CellCounts.size()) - 1;
    // Position 9 clamps to 5, giving 36 cells; position -1 clamps to 0, giving 4.
    return CellCounts[static_cast<std::size_t>(std::clamp(position, 0, last))];
}

int TNumbersOrder::RowsOf(int cellCount) {
    // For 12 cells, the square root is about 3.46, so there are 3 rows.
    return cellCount > 0 ? static_cast<int>(std::sqrt(static_cast<double>(cellCount))) : 0;
}

int TNumbersOrder::ColsOf(int cellCount) {
    const int rows = RowsOf(cellCount);
    // Halves go to the even neighbour, the rounding of the rest of the system.
    return rows > 0 ? static_cast<int>(std::nearbyint(static_cast<double>(cellCount) / rows)) : 0;
}

void TNumbersOrder::SetLevel(int position) {
    const int cells = CellCountOf(position);
    Rows = RowsOf(cells);
    Cols = ColsOf(cells);
}

void TNumbersOrder::NumberBoard() {
    CellCount = Rows * Cols;
    Codes.clear();
    for (int n = 1; n <= CellCount; ++n)
        Codes << QString::number(n);
}

void TNumbersOrder::NewNumbers() {
    Codes.clear();
    // More cells than numbers could never be filled with distinct ones.
    const int count = std::min(CellCount, MaxNumber);
    while (Codes.size() < count) {
        // A number already on the board is drawn again.
        const QString code = QString::number(Random(MaxNumber) + 1);
        if (!Codes.contains(code)) Codes << code;
    }
}

void TNumbersOrder::Start() {
    Elapsed = 0;
    WrongOrder = false;
}

bool TNumbersOrder::CheckOrder(const QString& typed) {
    // Returns before RightAnswer and WrongOrder are touched.
    if (Trim(typed).isEmpty()) return false;
    RightAnswer = RightAnswerOf(Codes);
    // Both sides end in one space: "3 17 42" becomes "3 17 42 ".
    WrongOrder = TypedAnswerOf(typed) != RightAnswer;
    return true;
}

QString TNumbersOrder::RightAnswerOf(const QStringList& codes) {
    QStringList sorted = codes;
    // Compares by value, so "9" comes before "17".
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QString answer;
    for (const QString& code : sorted)
        answer += code + u' ';
    return answer;
}

QString TNumbersOrder::TypedAnswerOf(const QString& typed) {
    return Trim(typed) + u' ';
}

bool TNumbersOrder::KeyKept(QChar key, QChar previous) {
    static constexpr char16_t kBackspace = 8;
    static constexpr char16_t kDelete = 127;
    if (key >= u'0' && key <= u'9') return true;
    // CharBefore gives a space at the start, so a space can never come first.
    if (key == u' ') return previous != u' ';
    return key == kBackspace || key == kDelete;
}

QChar TNumbersOrder::CharBefore(const QString& text, int caret) {
    if (caret <= 0 || text.isEmpty()) return u' ';
    // A caret past the end reads the last character.
    return text[std::min<qsizetype>(caret, text.size()) - 1];
}

QString TNumbersOrder::RecordLine(const QString& name, const QString& timeText, int cellCount,
                                  const QString& resultText, const QString& date) {
    return Format(QStringLiteral("%s&&%s&&%d&&%s&&%s"),
                  {name, timeText, cellCount, resultText, date});
}
