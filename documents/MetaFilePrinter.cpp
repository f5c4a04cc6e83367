#include "documents/MetaFilePrinter.h"

#include "archive/gPackLoaders.h"
#include "archive/uUtils.h"
#include "platform/Exceptions.h"
#include "platform/System.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// Space between the printable area and the text on every side; the top one
// also holds the header.
constexpr double BodyMarginMm = 10.0;

// Halves go to the even neighbour.
int RoundEven(double value) {
    return int(std::nearbyint(value));
}

QRect PrintableRect(const QPrinter& printer) {
    return printer.pageRect(QPrinter::DevicePixel).toRect();
}

} // namespace

void DrawPageNumber(TPrintHeader& header) {
    if (!header.Canvas) return;
    QPainter& canvas = *header.Canvas;
    // In pixels of the printer: the canvas may be a picture, whose own
    // resolution is not the printer's.
    QFont font(QStringLiteral("Arial"));
    const int resolution = header.Resolution > 0 ? header.Resolution : 72;
    font.setPixelSize(std::max(1, RoundEven(8.0 * resolution / 72.0)));
    const QFontMetrics metrics(font);
    const QString text = QString::number(header.Page);
    const int textWidth = metrics.horizontalAdvance(text);
    const int x = header.Width - RoundEven(textWidth * header.PrintScale) - 5;
    const int y = RoundEven(header.PrintScale * 30) + 10;

    canvas.save();
    canvas.setFont(font);
    canvas.setPen(Qt::black);
    canvas.setBackgroundMode(Qt::TransparentMode);
    // x is the right end of the text, y its top.
    canvas.drawText(QPoint(x - textWidth, y + metrics.ascent()), text);
    canvas.restore();
}

// A clone of the document laid out for one printer's page.
struct TMetaFilePrinter::TLayout {
    std::unique_ptr<QTextDocument> Document;
    QSize Printable; // printer pixels
    QRectF Body;     // printer pixels, in the printable area
    QSizeF PageSize; // document units
    int Resolution = 0;
    double Scale = 1.0;
    int Pages = 0;

    TLayout(const QTextDocument& source, QPrinter& printer, double scale) : Scale(scale) {
        Printable = PrintableRect(printer).size();
        Resolution = printer.logicalDpiY();
        const double margin = BodyMarginMm / 25.4 * Resolution;
        Body = QRectF(QPointF(), QSizeF(Printable));
        if (Body.width() > 4 * margin && Body.height() > 4 * margin)
            Body.adjust(margin, margin, -margin, -margin);
        PageSize = Body.size() * Scale;
        if (source.isEmpty()) return;

        Document.reset(source.clone());
        // Pictures the viewer loaded itself are in its cache, which a clone
        // does not take: ask the source for them.
        Document->setResourceProvider(
            [from = QPointer<const QTextDocument>(&source)](const QUrl& url) {
                return from ? from->resource(QTextDocument::ImageResource, url) : QVariant();
            });
        // Fonts are measured for the printer, so lines break where it prints them.
        Document->documentLayout()->setPaintDevice(&printer);
        Document->setPageSize(PageSize);
        Pages = Document->pageCount();
    }
};

TMetaFilePrinter::TMetaFilePrinter()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    const QString name = TSystem::Current().DefaultPrinter();
    if (name.isEmpty() || name == QLatin1String(PdfPrinterName))
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    else
        m_printer->setPrinterName(name);
    // After the printer: choosing one brings its own default paper.
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setPageOrientation(QPageLayout::Portrait);
}

TMetaFilePrinter::~TMetaFilePrinter() = default;

QSize TMetaFilePrinter::PaperSize() const {
    return m_printer->paperRect(QPrinter::DevicePixel).toRect().size();
}

int TMetaFilePrinter::ResolutionX() const {
    return m_printer->logicalDpiX();
}

int TMetaFilePrinter::ResolutionY() const {
    return m_printer->logicalDpiY();
}

QPoint TMetaFilePrinter::PrintableOffset() const {
    return PrintableRect(*m_printer).topLeft();
}

QPageLayout::Orientation TMetaFilePrinter::Orientation() const {
    return m_printer->pageLayout().orientation();
}

QPageLayout::Orientation TMetaFilePrinter::SetOrientation(QPageLayout::Orientation orientation) {
    m_printer->setPageOrientation(orientation);
    return Orientation();
}

void TMetaFilePrinter::SetPrintScale(double scale) {
    if (std::isfinite(scale) && scale > 0) m_printScale = scale;
}

const QPicture& TMetaFilePrinter::Page(int index) const {
    static const QPicture none;
    return index >= 0 && index < PageCount() ? m_pages[index] : none;
}

bool TMetaFilePrinter::PageEvent(int page) {
    bool stop = false;
    if (OnPageEvent) OnPageEvent(page, stop);
    return !stop;
}

void TMetaFilePrinter::DrawPage(QPainter& painter, const TLayout& layout, int page,
                                bool& stop) const {
    if (OnPrintHeader) {
        TPrintHeader header;
        header.Canvas = &painter;
        header.Page = page + 1;
        header.Width = layout.Printable.width();
        header.Height = layout.Printable.height();
        header.Resolution = layout.Resolution;
        header.PrintScale = layout.Scale;
        painter.save();
        OnPrintHeader(header);
        painter.restore();
        stop = header.Stop;
    }
    if (!layout.Document) return;

    const QRectF view(QPointF(0, page * layout.PageSize.height()), layout.PageSize);
    painter.save();
    painter.translate(layout.Body.topLeft());
    painter.scale(1 / layout.Scale, 1 / layout.Scale);
    painter.translate(0, -view.top());
    painter.setClipRect(view, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Paper is white whatever colours the skin gives the screen.
    context.palette.setColor(QPalette::Text, Qt::black);
    layout.Document->documentLayout()->draw(&painter, context);
    painter.restore();
}

bool TMetaFilePrinter::Format(const QTextDocument& source) {
    CheckPrinterForDocument();
    m_pages.clear();
    if (!PageEvent(0)) return false;
    const TLayout layout(source, *m_printer, m_printScale);
    for (int page = 0; page < layout.Pages; ++page) {
        if (!PageEvent(page + 1)) return false;
        QPicture picture;
        bool stop = false;
        {
            QPainter painter(&picture);
            DrawPage(painter, layout, page, stop);
        }
        picture.setBoundingRect(QRect(QPoint(), layout.Printable));
        m_pages << picture;
        if (stop) return false;
    }
    return true;
}

int TMetaFilePrinter::CountPages(const QTextDocument& source, QPrinter& printer) const {
    return TLayout(source, printer, m_printScale).Pages;
}

bool TMetaFilePrinter::Print(const QTextDocument& source, QPrinter& printer, int fromPage,
                             int toPage, TPageSet pages) {
    CheckPrinterForDocument();
    if (!PageEvent(0)) return false;
    const TLayout layout(source, printer, m_printScale);
    const int first = std::max(fromPage, 1);
    const int last = std::min(toPage, layout.Pages);
    QPainter painter;
    for (int page = first; page <= last; ++page) {
        if ((pages == TPageSet::Odd && IsEven(page)) || (pages == TPageSet::Even && !IsEven(page)))
            continue;
        if (!PageEvent(page)) return false;
        // The job starts with its first page: a run with nothing to print
        // leaves no empty sheet and no file behind.
        if (!painter.isActive()) {
            if (!painter.begin(&printer)) throw EPrinter(QString::fromUtf16(PrinterCannotStart));
        } else {
            printer.newPage();
        }
        bool stop = false;
        DrawPage(painter, layout, page - 1, stop);
        if (stop) return false;
    }
    return true;
}
