#include "games/numbers_order/uDrawNumber.h"

#include <QFont>
#include <QPainter>

QImage DrawNumber(const QString& code) {
    QImage picture(NumberCellSize, NumberCellSize, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter canvas(&picture);
    // The black border is three pixels wide: the fill, then the white
    // square's own one-pixel outline.
    canvas.setPen(Qt::black);
    canvas.setBrush(Qt::white);
    canvas.drawRect(2, 2, NumberCellSize - 5, NumberCellSize - 5);

    // Tahoma 19 bold at the screen's 96 dots per inch; pixels keep the
    // picture the same whatever the device says.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(25);
    font.setBold(true);
    canvas.setFont(font);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    canvas.drawText(QRect(0, 0, NumberCellSize, NumberCellSize), Qt::AlignCenter, code);
    return picture;
}
