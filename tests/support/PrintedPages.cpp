/*
 * Helpers for the printing tests: an HTML document with a known page break before each page after
 * the first, counts and sizes of a PDF's pages found by searching the file's text, and a recorded
 * page drawn small enough to inspect.
 */
#include "support/PrintedPages.h"

#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>

QString PagedHtml(int pages) {
    QString html = QStringLiteral("<html><body>");
    for (int i = 1; i <= pages; ++i)
        html +=
            i == 1
                ? QStringLiteral("<p>Страница 1</p>")
                : QStringLiteral("<p style=\"page-break-before: always\">Страница %1</p>").arg(i);
    return html + QStringLiteral("</body></html>");
}

int PdfPages(const QString& file) {
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly)) return -1;
    // The lookahead rejects /Pages and any longer name, so the page tree's nodes are not counted.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    // Latin-1 maps each byte to one character, so binary streams cannot break the search.
    const QString text = QString::fromLatin1(pdf.readAll());
    int count = 0;
    for (auto it = page.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

QList<QSizeF> PdfPageSizes(const QString& file) {
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly)) return {};
    // Only boxes whose origin is 0 0 are read.
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    const QString text = QString::fromLatin1(pdf.readAll());
    QList<QSizeF> sizes;
    for (auto it = box.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

QImage Replay(const QPicture& picture, QSize size) {
    QImage image(size / 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The painter scales by the same tenth as the image, so the whole picture fits.
    painter.scale(0.1, 0.1);
    painter.drawPicture(0, 0, picture);
    return image;
}
