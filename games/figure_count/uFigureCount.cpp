/*
 * Holds the state and rules of vorn_1. NewBoard draws codes from one base figure, Shuffle reorders
 * them, and CheckCount compares a typed count with EqualCount. CheckCount leaves the signed miss
 * in Difference, which MessageKey and the end texts read. NewBoard sets SampleCode and Shuffle
 * does not touch it, so the count stays the same across the shuffle.
 */
#include "games/figure_count/uFigureCount.h"

#include "platform/Random.h"
#include "platform/SysUtils.h"

#include <limits>

namespace FigureCode {

// Form, outline and fill each give one digit, so {7, 2, 0} gives "720".
QString Make(const TFigure& figure) {
    return QString::number(figure.Form) + QString::number(figure.Pen) +
           QString::number(figure.Brush);
}

TFigure Parse(const QString& code) {
    // Reads position i only when it exists and is a digit, so "7x" parses to {7, 0, 0} and "" to
    // {0, 0, 0}.
    const auto digit = [&code](int i) {
        return i < code.size() && code[i].isDigit() ? code[i].digitValue() : 0;
    };
    return {digit(0), digit(1), digit(2)};
}

} // namespace FigureCode

TFigure TFigureCount::RandomFigure() const {
    // The order of the draws is part of the game: form, then outline, then fill.
    TFigure figure;
    figure.Form = Random(FormCount);
    figure.Pen = Random(ColorCount);
    figure.Brush = Random(ColorCount);
    return figure;
}

void TFigureCount::NewBoard(int count) {
    Codes.clear();
    const TFigure base = RandomFigure();
    for (int i = 0; i < count; ++i) {
        TFigure figure = base;
        if (VaryForm) figure.Form = Random(FormCount);
        if (VaryColor) {
            figure.Pen = Random(ColorCount);
            figure.Brush = Random(ColorCount);
        }
        Codes << FigureCode::Make(figure);
    }
    // With count 0 the list is empty and value(0) gives an empty sample; otherwise EqualCount is
    // at least 1, because the sample is counted too.
    SampleCode = Codes.value(0);
}

void TFigureCount::Shuffle() {
    const int n = static_cast<int>(Codes.size());
    for (int i = 0; i < n; ++i)
        Codes.move(i, Random(n));
}

int TFigureCount::EqualCount() const {
    return static_cast<int>(Codes.count(SampleCode));
}

TFigureCount::TCheck TFigureCount::CheckCount(const QString& typed) {
    if (Trim(typed).isEmpty()) return TCheck::Empty;
    int count = 0;
    if (!TryStrToInt(typed, count)) return TCheck::NotANumber;
    // Worked in 64 bits because a count near the int minimum, minus EqualCount, could wrap.
    // Rejecting the minimum itself keeps MissCount's negation in range: "-2147483648" with no
    // equal figure is refused.
    const qint64 difference = qint64(count) - EqualCount();
    // Kept so that the size of the miss still fits a whole number.
    if (difference <= std::numeric_limits<int>::min()) return TCheck::NotANumber;
    Difference = static_cast<int>(difference);
    return TCheck::Done;
}

const QString& TFigureCount::MessageKey() const {
    // A positive Difference means the player typed more figures than there are.
    return Difference == 0 ? KeyTrue : Difference > 0 ? KeyMore : KeyLess;
}
