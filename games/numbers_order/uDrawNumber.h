#pragma once
// The cell picture of vorn_2's board: a number on a white square inside a
// black frame.

#include <QImage>
#include <QString>

// The side of a cell picture, in pixels.
inline constexpr int NumberCellSize = 90;

// A 90 x 90 picture of code as a number, centred, in bold.
QImage DrawNumber(const QString& code);
