#pragma once
// Progressive JPEGs for the tests and benches of decoding work: one as Qt's
// writer makes it (libjpeg's own sequence of about 10 scans), and the same
// with its last scan repeated, which the decoder reads as often as it
// appears.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

inline QByteArray ProgressiveJpeg(const QImage& image, int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A picture of smooth colours: its last refinement scan is small.
inline QImage SmoothPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgb(x * 255 / size.width(), y * 255 / size.height(),
                                (x + y) * 127 / (size.width() + size.height())));
    return image;
}

// The JPEG with its last scan (its start-of-scan marker up to the end of
// image) there extra times more. Entropy-coded data stuffs every 0xFF, so
// the last 0xFFDA is the last scan's own marker.
inline QByteArray RepeatLastScan(const QByteArray& jpeg, int extra) {
    const qsizetype scan = jpeg.lastIndexOf("\xFF\xDA");
    const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
    if (scan < 0 || end < scan) return jpeg;
    return jpeg.left(end) + jpeg.mid(scan, end - scan).repeated(extra) + jpeg.mid(end);
}
