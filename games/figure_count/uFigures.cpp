/*
 * Draws figure pictures from fixed data. Forms() maps each form digit to a shape and its points in
 * a 90 pixel square, FigureColor maps colour digits, and DrawFigure combines the two. PaintSample
 * places such a picture and a caption at the centre of a board. Digits outside the tables fall
 * back to entry 0.
 */
#include "games/figure_count/uFigures.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

#include <array>

namespace {

constexpr int kFigureSize = 90;
constexpr int kPenWidth = 7;

enum class TShape { Rectangle, Ellipse, Triangle };

struct TFormSpec {
    TShape Shape;
    // Rectangles and ellipses: the bounding box, right and bottom edge
    // excluded. Triangles: three corners.
    std::array<QPoint, 3> Points;
};

// Every coordinate comes from the picture's width: 7, 20, W - 20, W - 7, W / 2.
constexpr int A = 7;
// With a 90 pixel picture, B, C, D and M are 20, 70, 83 and 45.
constexpr int B = 20;
constexpr int C = kFigureSize - 20;
constexpr int D = kFigureSize - 7;
constexpr int M = kFigureSize / 2;

const std::array<TFormSpec, 10>& Forms() {
    // Built once, on the first call; the array index is the form digit of a code.
    static const std::array<TFormSpec, 10> forms = {{
        {TShape::Rectangle, {QPoint(A, A), QPoint(D, D), {}}},          // square
        {TShape::Rectangle, {QPoint(A, B), QPoint(D, C), {}}},          // wide rectangle
        {TShape::Rectangle, {QPoint(B, A), QPoint(C, D), {}}},          // tall rectangle
        {TShape::Ellipse, {QPoint(A, A), QPoint(D, D), {}}},            // circle
        {TShape::Ellipse, {QPoint(A, B), QPoint(D, C), {}}},            // wide ellipse
        {TShape::Ellipse, {QPoint(B, A), QPoint(C, D), {}}},            // tall ellipse
        {TShape::Triangle, {QPoint(A, A), QPoint(D, A), QPoint(M, D)}}, // point down
        {TShape::Triangle, {QPoint(A, D), QPoint(D, D), QPoint(M, A)}}, // point up
        {TShape::Triangle, {QPoint(D, A), QPoint(D, D), QPoint(A, M)}}, // point left
        {TShape::Triangle, {QPoint(A, A), QPoint(A, D), QPoint(D, M)}}, // point right
    }};
    return forms;
}

// The outline runs through the centres of the edge pixels.
QPointF PixelCentre(const QPoint& p) {
    return QPointF(p.x() + 0.5, p.y() + 0.5);
}

} // namespace

TColor FigureColor(int digit) {
    static constexpr std::array<TColor, 5> colors = {0x000000, 0x0000FF, 0x00FFFF, 0xFF0000,
                                                     0x00FF00};
    // Any digit outside 0-4, negative ones included, gives the first entry.
    return digit >= 0 && digit < int(colors.size()) ? colors[digit] : colors[0];
}

QImage DrawFigure(const TFigure& figure) {
    QImage picture(kFigureSize, kFigureSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A form outside 0-9 draws as form 0.
    const TFormSpec& form = Forms()[figure.Form >= 0 && figure.Form < 10 ? figure.Form : 0];

    QPainter canvas(&picture);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(QPen(ColorToQColor(FigureColor(figure.Pen)), kPenWidth, Qt::SolidLine,
                       Qt::RoundCap, Qt::RoundJoin));
    canvas.setBrush(ColorToQColor(FigureColor(figure.Brush)));
    // The excluded right and bottom edge is stepped back one pixel before centring, so the square
    // runs from (7.5, 7.5) to (82.5, 82.5). Only rectangles and ellipses read this box.
    const QRectF box(PixelCentre(form.Points[0]), PixelCentre(form.Points[1] - QPoint(1, 1)));
    switch (form.Shape) {
    case TShape::Rectangle:
        canvas.drawRect(box);
        break;
    case TShape::Ellipse:
        canvas.drawEllipse(box);
        break;
    case TShape::Triangle:
        // Triangle corners are used as given, shifted only by half a pixel.
        canvas.drawPolygon(QPolygonF({PixelCentre(form.Points[0]), PixelCentre(form.Points[1]),
                                      PixelCentre(form.Points[2])}));
        break;
    }
    return picture;
}

void PaintSample(QPainter& canvas, const QSize& boardSize, const QImage& picture,
                 const QString& caption) {
    const int x = (boardSize.width() - picture.width()) / 2;
    const int y = (boardSize.height() - picture.height()) / 2;
    // On a 500 x 500 board a 90 pixel picture lands at (205, 205), which puts the caption's top at
    // 182.
    canvas.drawImage(x, y, picture);

    QFont font(QStringLiteral("Tahoma"), 10);
    font.setBold(true);
    canvas.setFont(font);
    canvas.setPen(Qt::black);
    // drawText takes a baseline, hence the ascent added to the top edge below.
    const QFontMetrics metrics(font);
    // The caption's top edge lies 23 pixels above the picture.
    canvas.drawText((boardSize.width() - metrics.horizontalAdvance(caption)) / 2,
                    y - 23 + metrics.ascent(), caption);
}
