/*
 * Draws a hidden-words game and checks the answer. Build clears the last game and makes each row
 * from filler, drawn words and more filler, listing each word in GameWords. It then pads every row
 * with random letters to the widest row's width, as measured by the caller's function. CountMissed
 * compares the typed lines with GameWords.
 */
#include "games/hidden_words/uHiddenWords.h"

#include "platform/Random.h"
#include "platform/SysUtils.h"
#include "platform/Win1251.h"

#include <algorithm>

namespace {

constexpr int kRowCounts[] = {2, 4, 6, 8, 10};
const QString kLeadLetters = QStringLiteral("ъьзгйч");

// A row never needs more letters than this to reach the widest one: a width
// function that does not grow (no font) must not keep the padding going.
constexpr int kMaxPadding = 200;

bool ContainsIgnoringCase(const QStringList& list, const QString& word) {
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const QString& w) { return AnsiSameText(w, word); });
}

} // namespace

int RowCountOf(int position) {
    // Positions outside 1 to 5 are clamped: 0 gives 2 rows, 3 gives 6, and 9 gives 10.
    return kRowCounts[std::clamp(position, 1, 5) - 1];
}

QString RandomLetters(int n) {
    QByteArray codes;
    for (int i = 0; i < n; ++i)
        codes.append(static_cast<char>(224 + Random(31)));
    return Win1251::Decode(codes);
}

QString RandomFiller(int k) {
    const QString lead = kLeadLetters.at(Random(kLeadLetters.size()));
    // For k = 1 the tail is 1 or 2 letters, and for k = 2 it is always 2, so a filler holds 2 or 3
    // letters in all.
    return lead + RandomLetters(k + Random(3 - k));
}

bool THiddenWords::Acceptable(const QString& line, int wordsInRow) const {
    // In a two-word row a word of more than five letters counts as empty.
    if (line.isEmpty() || (wordsInRow == 2 && line.size() > 5)) return false;
    // Lines already hidden in this game are refused, case ignored, so no word appears twice in one
    // game.
    return !ContainsIgnoringCase(GameWords, line);
}

QString THiddenWords::DrawWord(int wordsInRow) const {
    // The scan first makes sure an acceptable line exists, so the random draw below always ends.
    const bool any = std::any_of(WordList.cbegin(), WordList.cend(),
                                 [&](const QString& line) { return Acceptable(line, wordsInRow); });
    if (!any) return QString();
    for (;;) {
        const QString& line = WordList.at(Random(static_cast<int>(WordList.size())));
        if (Acceptable(line, wordsInRow)) return line;
    }
}

bool THiddenWords::Build(int rowCount, const TTextWidth& textWidth) {
    GameWords.clear();
    Rows.clear();
    if (WordList.isEmpty()) return false;

    for (int r = 0; r < rowCount; ++r) {
        const int k = 1 + Random(2);
        QString row = RandomFiller(k);
        for (int i = 0; i < k; ++i) {
            const QString word = DrawWord(k);
            // An empty draw adds nothing to the row and is left out of GameWords, so it can never
            // count as missed.
            if (!Trim(word).isEmpty()) GameWords << word;
            row += word + RandomFiller(k);
        }
        Rows << row;
    }

    int widest = 0;
    for (const QString& row : Rows)
        widest = std::max(widest, textWidth(row));
    for (QString& row : Rows) {
        // Letters go on one at a time, on a random side. The cap ends the padding if the width
        // never reaches the widest.
        for (int added = 0; added < kMaxPadding && textWidth(row) < widest; ++added) {
            if (Random(2) == 0)
                row.prepend(RandomLetters(1));
            else
                row.append(RandomLetters(1));
        }
    }
    return true;
}

int THiddenWords::CountMissed(const QStringList& answerLines) const {
    QStringList typed;
    for (const QString& line : answerLines)
        typed << Trim(line);
    int found = 0;
    for (const QString& word : GameWords)
        if (ContainsIgnoringCase(typed, word)) ++found;
    return static_cast<int>(GameWords.size()) - found;
}
