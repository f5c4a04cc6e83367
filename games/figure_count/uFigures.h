#pragma once
// The pictures of vorn_1: a figure of the board drawn from its code, and the
// sample with its caption drawn over the board while the board is hidden.

#include "games/figure_count/uFigureCount.h"
#include "platform/Graphics.h"

#include <QImage>

class QPainter;

// Digit 1 red, 2 yellow, 3 blue, 4 bright green; any other black.
TColor FigureColor(int digit);

// A 90 x 90 picture on white: the figure's form outlined with a 7 pixel pen
// of its outline colour and filled with its fill colour.
QImage DrawFigure(const TFigure& figure);
inline QImage DrawFigure(const QString& code) {
    return DrawFigure(FigureCode::Parse(code));
}

// The sample centred on a board of size boardSize, the caption centred
// 23 pixels above the picture.
void PaintSample(QPainter& canvas, const QSize& boardSize, const QImage& picture,
                 const QString& caption);
