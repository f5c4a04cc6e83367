#include "documents/print/MetaFilePrinter.h"

#include "archive/gPackLoaders.h"
#include "archive/uUtils.h"
#include "platform/Exceptions.h"
#include "platform/SaveFile.h"
#include "platform/System.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <utility>

namespace {

// Space between the printable area and the text on every side; the top one
// also holds the header.
constexpr double BodyMarginMm = 10.0;

// The longest the layout goes without a page event: the status window's
// Cancel is seen within it.
constexpr qint64 QuietMs = 50;

// Pixmaps made from the viewer's decoded pictures, held within this many bytes.
constexpr qint64 PixmapBudget = 64LL * 1024 * 1024;

// Halves go to the even neighbour.
int RoundEven(double value) {
    return int(std::nearbyint(value));
}

QRect PrintableRect(const QPrinter& printer) {
    return printer.pageRect(QPrinter::DevicePixel).toRect();
}

// Text sized in pixels (a skin's "font-size: 13px", a page's own style) is
// sized for the screen; on the printer a pixel is a printer dot. Such sizes
// become the points they show at on the screen, so the print reads as the
// page does.
void PixelSizesToPoints(QTextDocument& document) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi =
        screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
    const auto points = [dpi](int pixels) { return pixels * 72.0 / dpi; };
    QFont font = document.defaultFont();
    if (font.pixelSize() > 0) {
        font.setPointSizeF(points(font.pixelSize()));
        document.setDefaultFont(font);
    }
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::FontPixelSize)) continue;
            const int pixels = format.intProperty(QTextFormat::FontPixelSize);
            format.clearProperty(QTextFormat::FontPixelSize);
            if (pixels > 0) format.setFontPointSize(points(pixels));
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
}

// A PDF file ends with its end-of-file mark; a full disk cuts it off before.
bool PdfIsWhole(const QString& file) {
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly) || pdf.size() == 0) return false;
    pdf.seek(std::max<qint64>(0, pdf.size() - 64));
    return pdf.readAll().contains("%%EOF");
}

// The output file of a print to a file: the printer writes a temporary file
// beside it, which replaces it only when whole.
class TFileOutput {
public:
    explicit TFileOutput(QPrinter& printer)
        : m_printer(printer), m_target(printer.outputFileName()) {}
    ~TFileOutput() {
        if (m_temporary.isEmpty()) return;
        m_printer.setOutputFileName(m_target);
        QFile::remove(m_temporary);
    }
    TFileOutput(const TFileOutput&) = delete;
    TFileOutput& operator=(const TFileOutput&) = delete;

    const QString& Target() const { return m_target; }

    // Before the job starts; false when no file can be made beside it.
    bool Start() {
        if (m_target.isEmpty()) return true;
        // Named as a PDF, so that the printer keeps writing one.
        QTemporaryFile temporary(m_target + QStringLiteral(".XXXXXX.pdf"));
        temporary.setAutoRemove(false);
        if (!temporary.open()) return false;
        m_temporary = temporary.fileName();
        temporary.close();
        m_printer.setOutputFileName(m_temporary);
        return true;
    }

    // After the job ended (ended: what the painter said); true when the
    // file was whole and now stands in the target's place.
    bool Finish(bool ended) {
        if (m_temporary.isEmpty()) return ended;
        m_printer.setOutputFileName(m_target);
        const QString temporary = std::exchange(m_temporary, QString());
        if (TMetaFilePrinter::OnFileWritten) TMetaFilePrinter::OnFileWritten(temporary);
        bool done = ended && PdfIsWhole(temporary);
        if (done) {
            // The old file's permissions, or those of a new file.
            const QFileInfo old(m_target);
            QFile::setPermissions(temporary, old.exists()
                                                 ? old.permissions()
                                                 : QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ReadUser | QFile::WriteUser |
                                                       QFile::ReadGroup | QFile::ReadOther);
            // One step on the same disk: the old file or the new one, never half of either.
            std::error_code error;
            std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                                    QFile::encodeName(m_target).toStdString(), error);
            done = !error;
        }
        if (!done) QFile::remove(temporary);
        return done;
    }

private:
    QPrinter& m_printer;
    QString m_target;
    QString m_temporary;
};

// The viewer hands its pictures over decoded, and Qt turns a decoded
// picture into a pixmap on every draw: a page of a thousand copies of one
// photo converted it a thousand times, and a recorded page held every copy.
// Converted once here, the copies share one pixmap; the oldest go first past
// the budget.
class TPixmaps {
public:
    QVariant Find(const QUrl& url, const QTextDocument* source) {
        if (const auto known = m_pixmaps.constFind(url); known != m_pixmaps.cend()) return *known;
        if (!source) return QVariant();
        const QVariant found = source->resource(QTextDocument::ImageResource, url);
        if (found.userType() != QMetaType::QImage) return found;
        const QPixmap pixmap = QPixmap::fromImage(found.value<QImage>());
        const qint64 bytes = qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
        if (bytes > PixmapBudget) return pixmap;
        while (m_bytes + bytes > PixmapBudget && !m_order.empty()) {
            const QPixmap old = m_pixmaps.take(m_order.front());
            m_bytes -= qint64(old.width()) * old.height() * old.depth() / 8;
            m_order.pop_front();
        }
        m_pixmaps.insert(url, pixmap);
        m_order.push_back(url);
        m_bytes += bytes;
        return pixmap;
    }

private:
    QHash<QUrl, QPixmap> m_pixmaps;
    std::deque<QUrl> m_order;
    qint64 m_bytes = 0;
};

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
    int Pages = 0; // once laid out

    // Sets the clone up; the layout itself waits for LayOut.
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
        Document->setResourceProvider([from = QPointer<const QTextDocument>(&source),
                                       pixmaps = std::make_shared<TPixmaps>()](const QUrl& url) {
            return pixmaps->Find(url, from);
        });
        PixelSizesToPoints(*Document);
        // Fonts are measured for the printer, so lines break where it prints them.
        Document->documentLayout()->setPaintDevice(&printer);
        Document->setPageSize(PageSize);
    }

    // Lays the whole clone out. With an event, block by block: the event
    // gets each page's number as the layout reaches it (numbered, or else 0
    // each time), and again when the layout has gone QuietMs without one.
    // False when the event said stop; Pages then counts the pages laid out
    // whole.
    bool LayOut(const std::function<bool(int page)>& event, bool numbered) {
        if (!Document) return true;
        if (!event) {
            Pages = Document->pageCount();
            return true;
        }
        QAbstractTextDocumentLayout* layout = Document->documentLayout();
        const double height = PageSize.height();
        QElapsedTimer quiet;
        quiet.start();
        int reached = 0; // the last page announced
        const auto announce = [&](int page) {
            quiet.restart();
            if (event(numbered ? page : 0)) return true;
            Pages = std::max(0, reached - 1);
            return false;
        };
        double bottom = 0;
        for (QTextBlock block = Document->begin(); block.isValid(); block = block.next()) {
            // Qt lays the document out only as far as the block asked for.
            bottom = std::max(bottom, layout->blockBoundingRect(block).bottom());
            const int touched = height > 0 ? int(std::ceil(bottom / height)) : 0;
            if (!numbered) reached = std::max(reached, touched);
            while (reached < touched)
                if (!announce(++reached)) return false;
            if (quiet.hasExpired(QuietMs) && !announce(reached)) return false;
        }
        Pages = Document->pageCount();
        while (numbered && reached < Pages)
            if (!announce(++reached)) return false;
        return true;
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

void TMetaFilePrinter::DrawPage(QPainter& painter, int index) const {
    if (!m_layout || index < 0 || index >= m_pageCount) return;
    bool stop = false; // a header's stop ends runs, not a page shown
    DrawPage(painter, *m_layout, index, stop);
}

QPicture TMetaFilePrinter::Page(int index) const {
    QPicture picture;
    if (!m_layout || index < 0 || index >= m_pageCount) return picture;
    {
        QPainter painter(&picture);
        DrawPage(painter, index);
    }
    picture.setBoundingRect(QRect(QPoint(), m_layout->Printable));
    return picture;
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
    m_layout.reset();
    m_pageCount = 0;
    if (!PageEvent(0)) return false;
    m_layout = std::make_unique<TLayout>(source, *m_printer, m_printScale);
    const bool done = m_layout->LayOut([this](int page) { return PageEvent(page); }, true);
    m_pageCount = m_layout->Pages;
    return done;
}

int TMetaFilePrinter::CountPages(const QTextDocument& source, QPrinter& printer) const {
    TLayout layout(source, printer, m_printScale);
    layout.LayOut(nullptr, false);
    return layout.Pages;
}

bool TMetaFilePrinter::Print(const QTextDocument& source, QPrinter& printer, int fromPage,
                             int toPage, TPageSet pages) {
    CheckPrinterForDocument();
    if (!PageEvent(0)) return false;
    TLayout layout(source, printer, m_printScale);
    // The layout says 0 now and then: a stop there starts no job.
    if (!layout.LayOut([this](int) { return PageEvent(0); }, false)) return false;
    const int first = std::max(fromPage, 1);
    const int last = std::min(toPage, layout.Pages);
    TFileOutput file(printer);
    QPainter painter; // ends before the file is let go
    // A stopped job keeps the pages done so far, as a printer would.
    const auto finish = [&](bool result) {
        if (painter.isActive() && !file.Finish(painter.end()))
            throw EPrinter(SaveFileText::CannotWrite + file.Target());
        return result;
    };
    for (int page = first; page <= last; ++page) {
        if ((pages == TPageSet::Odd && IsEven(page)) || (pages == TPageSet::Even && !IsEven(page)))
            continue;
        if (!PageEvent(page)) return finish(false);
        // The job starts with its first page: a run with nothing to print
        // leaves no empty sheet and no file behind.
        if (!painter.isActive()) {
            if (!file.Start() || !painter.begin(&printer))
                throw EPrinter(QString::fromUtf16(PrinterCannotStart));
        } else {
            printer.newPage();
        }
        bool stop = false;
        DrawPage(painter, layout, page - 1, stop);
        if (stop) return finish(false);
    }
    return finish(true);
}
