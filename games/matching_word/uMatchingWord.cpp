/*
 * Keeps the game's rules as plain state. NewBoard draws the word, seven distinct codes and the
 * target, and StartStudy and Tick run the study clock. Click and AnswerShown take turns, so that
 * one answer is shown before the next click counts.
 */
#include "games/matching_word/uMatchingWord.h"

#include "platform/Random.h"
#include "platform/SysUtils.h"

TColor LetterColor(QChar digit) {
    static const TColor colors[] = {
        0x000000, // black
        0x0000FF, // red
        0x00FFFF, // yellow
        0xFF0000, // blue
        0x00FF00, // bright green
        0xC0C0C0, // silver
        0xFF00FF, // magenta
        0x808000, // teal
        0x008000, // dark green
        0x800000, // navy
    };
    const int d = digit.digitValue();
    // Any other value, such as the null character of a short code, falls back to the first colour.
    return d >= 0 && d <= 9 ? colors[d] : colors[0];
}

int LetterStyle(QChar digit) {
    const int d = digit.digitValue();
    // Digits outside 1-3 give the regular style 0.
    return d >= 1 && d <= 3 ? d : 0;
}

QString TMatchingWord::ListName() const {
    return WordFolder + QString::number(WordLength) + QStringLiteral(".txt");
}

QStringList TMatchingWord::UsableWords(const QStringList& lines) {
    QStringList words;
    for (const QString& line : lines) {
        const QString word = Trim(line);
        if (!word.isEmpty()) words << word;
    }
    return words;
}

QString TMatchingWord::NewCode(int letters, const QStringList& taken) {
    for (int draw = 0; draw < MaxCodeDraws; ++draw) {
        QString colors;
        QString styles;
        for (int i = 0; i < letters; ++i) {
            styles += QChar(u'0' + Random(4));
            colors += QChar(u'0' + Random(10));
        }
        // For three letters, colours 4, 0, 2 and styles 1, 3, 0 give "402130".
        const QString code = colors + styles;
        if (!taken.contains(code)) return code;
    }
    return QString();
}

TMatchingWord::TBoard TMatchingWord::NewBoard(const QStringList& lines) {
    // All board state is cleared first, so a failed board leaves no stale target for Paint or
    // Click.
    Revealed = false;
    Variants.clear();
    TargetIndex = -1;
    TargetCode.clear();
    Word.clear();
    Words = UsableWords(lines);
    if (Words.isEmpty()) return TBoard::NoWords;
    Word = Words.at(Random(static_cast<int>(Words.size())));
    for (int i = 0; i < VariantCount; ++i) {
        const QString code = NewCode(static_cast<int>(Word.size()), Variants);
        if (code.isEmpty()) {
            // Word stays set so the NoVariants message can name it.
            Variants.clear();
            return TBoard::NoVariants;
        }
        Variants << code;
    }
    TargetIndex = Random(VariantCount);
    TargetCode = Variants.at(TargetIndex);
    return TBoard::Ready;
}

void TMatchingWord::StartStudy(int seconds) {
    SecondsLeft = seconds;
    Errors = 0;
    ClicksAllowed = false;
}

bool TMatchingWord::Tick() {
    // Decremented before the test: with 2 seconds the first tick leaves 1 and the second reveals.
    // Ticks after the reveal return false.
    --SecondsLeft;
    if (SecondsLeft >= 1 || Revealed) return false;
    Revealed = true;
    ClicksAllowed = true;
    return true;
}

TMatchingWord::TAnswer TMatchingWord::Click(int cell) {
    if (!Revealed || cell < 0 || cell >= Variants.size() || !ClicksAllowed) return TAnswer::Ignored;
    ClicksAllowed = false;
    return Variants.at(cell) == TargetCode ? TAnswer::Right : TAnswer::Wrong;
}

void TMatchingWord::AnswerShown(TAnswer answer) {
    if (answer == TAnswer::Ignored) return;
    if (answer == TAnswer::Wrong) ++Errors;
    ClicksAllowed = true;
}
