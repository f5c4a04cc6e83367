#pragma once
// The board of the three board games: a grid of equal-sized cell pictures,
// Rows by Cols, with a gap of 5 pixels between the cells and around the
// grid, centred in the control and painted through an off-screen picture.
// Each game supplies how a cell picture is made and what a paint adds.

#include "games/figure_count/uListRect.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TGamePole : public QWidget {
    Q_OBJECT

public:
    explicit TGamePole(QWidget* owner = nullptr);
    ~TGamePole() override;

    int Gap = 5;
    int GridWidth = 0;
    int GridHeight = 0;
    int CellWidth = 0;
    int CellHeight = 0;
    std::function<void(int, int)> OnGridResize;
    TListArea Cells;
    QStringList Codes; // the codes the cells are made from (vorn_3: the word list)
    int Rows = 0;
    int Cols = 0;
    int CellCount = 0;

    // --- what a game supplies -------------------------------------------------------
    // vorn_1, vorn_2: the picture of one code; BuildCells makes one cell per code.
    std::function<QImage(const QString& code)> CellPainter;
    // vorn_3: CellCount pictures, each with the code it gives back.
    std::function<QImage(QString& code)> VariantPainter;
    // Draws onto the off-screen picture, once its background is filled; the
    // default draws every cell.
    std::function<void(QPainter&)> PaintCells;
    // Draws straight onto the board, over the copied picture (vorn_1's sample).
    std::function<void(QPainter&)> PaintOver;

    // Frees the cell pictures and the cells.
    void ClearCells();
    // Makes the cells and their pictures, works out the grid's size, tells
    // OnGridResize, then lays the cells out. Without a cell to make it only
    // clears the board.
    void BuildCells();
    // Places the cells row by row, the grid centred in the board; again on
    // every resize of the board.
    void LayoutCells();
    // The picture of cell i (the cells keep pointers to these).
    const QImage& Picture(int index) const { return *m_pictures.at(index); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<std::unique_ptr<QImage>> m_pictures;
};
