/*
 * Turns the game's codes into pictures and paints the board. The constructor hooks the board's
 * VariantPainter and PaintCells to this object, and Build sizes the board to the codes and makes
 * its cells. Paint shows only the target before the reveal and every cell after it, with the
 * answer frame on top.
 */
#include "games/matching_word/uWordPole.h"

#include <QFontMetrics>
#include <QPainter>

QFont WordFont(int style) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(36);
    font.setBold(style == 1 || style == 3);
    font.setItalic(style == 2 || style == 3);
    return font;
}

QImage DrawWordVariant(const QString& word, const QString& code) {
    QImage picture(WordCellWidth, WordCellHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter canvas(&picture);
    canvas.setRenderHint(QPainter::TextAntialiasing);

    const int letters = static_cast<int>(word.size());
    // A code shorter than two digits a letter yields the null character, which LetterColor and
    // LetterStyle read as the first colour and the regular style.
    const auto digit = [&code](int i) { return i < code.size() ? code.at(i) : QChar(); };
    const QFontMetrics bold(WordFont(1));
    const int y = (WordCellHeight - bold.height()) / 2;
    // Centred with 5 pixels a letter but written 6 apart: the renderings
    // have always been placed so.
    int x = (WordCellWidth - bold.horizontalAdvance(word) - 5 * letters) / 2;
    for (int i = 0; i < letters; ++i) {
        // Style digits follow all the colour digits, so letter i's style is at letters + i.
        const QFont font = WordFont(LetterStyle(digit(letters + i)));
        const QFontMetrics metrics(font);
        canvas.setFont(font);
        canvas.setPen(ColorToQColor(LetterColor(digit(i))));
        canvas.drawText(x, y + metrics.ascent(), word.at(i));
        x += metrics.horizontalAdvance(word.at(i)) + 6;
    }
    return picture;
}

TWordPole::TWordPole(TGamePole& pole, const TMatchingWord& game) : m_pole(&pole), m_game(game) {
    pole.Rows = TMatchingWord::VariantCount;
    pole.Cols = 1;
    // Cell i is the rendering of the game's code i.
    pole.VariantPainter = [this](QString& code) {
        code = m_game.Variants.value(m_pole->Cells.Count());
        return DrawWordVariant(m_game.Word, code);
    };
    pole.PaintCells = [this](QPainter& canvas) { Paint(canvas); };
}

TWordPole::~TWordPole() {
    // m_pole is a QPointer, so a board already destroyed is left alone.
    if (!m_pole) return;
    m_pole->VariantPainter = nullptr;
    m_pole->PaintCells = nullptr;
}

void TWordPole::Build() {
    if (!m_pole) return;
    m_frameIndex = -1;
    m_pole->Rows = TMatchingWord::VariantCount;
    m_pole->Cols = 1;
    // Seven cells after a Ready board; none after a failed one, whose Variants are empty.
    m_pole->CellCount = static_cast<int>(m_game.Variants.size());
    m_pole->BuildCells();
}

void TWordPole::FrameCell(int index, TColor colour) {
    m_frameIndex = index;
    m_frameColour = colour;
    // The frame must be on the screen before the game pauses to show it.
    if (m_pole) m_pole->repaint();
}

int TWordPole::CellAt(int x, int y) const {
    return m_pole ? m_pole->Cells.HitTest(x, y) : -1;
}

void TWordPole::Paint(QPainter& canvas) const {
    const TListArea& cells = m_pole->Cells;
    if (m_game.Revealed) {
        cells.DrawAll(canvas, false);
    } else if (m_game.TargetIndex >= 0 && m_game.TargetIndex < cells.Count()) {
        const QImage& target = m_pole->Picture(m_game.TargetIndex);
        canvas.drawImage((m_pole->width() - target.width()) / 2, TargetTop, target);
    }
    if (!m_game.Revealed || m_frameIndex < 0 || m_frameIndex >= cells.Count()) return;
    const TAreaRec& cell = cells.Items(m_frameIndex);
    // The filled rectangle reaches 3 pixels past the cell and the picture is drawn back over it,
    // leaving only a border.
    canvas.fillRect(
        QRect(cell.Left - 3, cell.Top - 3, cell.Right - cell.Left + 6, cell.Bottom - cell.Top + 6),
        ColorToQColor(m_frameColour));
    if (cell.Graphic) canvas.drawImage(cell.Left, cell.Top, *cell.Graphic);
}
