#pragma once
// What the printing tests share: a document of known page breaks, the pages
// of a PDF file, and a recorded page looked at as a picture.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QPicture;

// A document of the given number of pages: each paragraph after the first
// starts a page.
QString PagedHtml(int pages);
// Pages of a PDF file: its page objects, not the page tree's; -1 when the
// file cannot be read.
int PdfPages(const QString& file);
// The size of each page of a PDF file, in points (its media box), in file order.
QList<QSizeF> PdfPageSizes(const QString& file);
// The picture replayed at a tenth of size onto white.
QImage Replay(const QPicture& picture, QSize size);
