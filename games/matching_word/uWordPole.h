#pragma once
// vorn_3's build of the game board: the cells are the seven renderings of
// the game's word, only the target is shown until the reveal, and a click's
// answer shows as a coloured frame around its cell.

#include "games/figure_count/uGamePole.h"
#include "games/matching_word/uMatchingWord.h"

#include <QFont>
#include <QImage>
#include <QPointer>

inline constexpr int WordCellWidth = 370;
inline constexpr int WordCellHeight = 45;
// Top of the target shown alone during the study time.
inline constexpr int TargetTop = 50;

// The rendering font in a letter style (LetterStyle): Tahoma of 27 points
// on the 96-dpi screen the game was drawn for, so 36 pixels.
QFont WordFont(int style);

// One rendering of word by code, on a white 370 x 45 picture: each letter
// in its colour and style, 6 pixels apart, the whole centred by the width
// of the word in bold.
QImage DrawWordVariant(const QString& word, const QString& code);

class TWordPole {
public:
    // Hooks the board's cell making and painting to the game.
    TWordPole(TGamePole& pole, const TMatchingWord& game);
    // Unhooks the board, which may outlive this build.
    ~TWordPole();
    TWordPole(const TWordPole&) = delete;
    TWordPole& operator=(const TWordPole&) = delete;

    // Builds the seven cells of the game's board (the game has drawn them).
    void Build();
    // A 3-pixel frame of colour around cell index; white clears it. Shown at once.
    void FrameCell(int index, TColor colour);
    // The cell under a point of the board, or -1.
    int CellAt(int x, int y) const;

    int FrameIndex() const { return m_frameIndex; }
    TColor FrameColour() const { return m_frameColour; }

private:
    void Paint(QPainter& canvas) const;

    QPointer<TGamePole> m_pole;
    const TMatchingWord& m_game;
    int m_frameIndex = -1;
    TColor m_frameColour = clWhite;
};
