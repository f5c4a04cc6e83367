/*
 * Tests TMetaFilePrinter, which lays a QTextDocument out into pages measured in printer pixels for
 * a preview, and sends chosen pages to a QPrinter. Format fills PageCount and Page, which the
 * tests replay into images and search for dark or red pixels. CountPages and Print write PDF
 * files, whose pages and size are then checked. OnPageEvent comes before each page and can stop a
 * run. OnPrintHeader draws a page's header, here via DrawPageNumber. The fake system lists a
 * single PDF printer as the default; emptying that list makes every start throw EPrinter.
 */
#include "documents/print/MetaFilePrinter.h"

#include "archive/gPackLoaders.h"
#include "platform/Exceptions.h"
#include "platform/testing/SeamDoubles.h"
#include "support/PrintedPages.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

// The pages of a document as the preview records them and as they go to a
// PDF file printer.

namespace {

// Plain numbered paragraphs with no breaks, so the page count depends only on paper, orientation
// and scale.
QString LongHtml(int lines) {
    QString html;
    for (int i = 1; i <= lines; ++i)
        html += QStringLiteral("<p>Строка номер %1 длинного документа</p>").arg(i);
    return html;
}

// The box around the pixels that pass the test; null when none does.
template <class F> QRect PixelsWhere(const QImage& image, F test) {
    // The box starts null. Uniting each matching pixel's 1 x 1 rectangle grows it to their
    // bounding box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

// Lightness runs from 0 to 255, so dark means below the midpoint.
bool Dark(const QColor& c) {
    return c.lightness() < 128;
}

class MetaFilePrinterTest : public ::testing::Test {
protected:
    MetaFilePrinterTest() {
        // One printer, also the default, so each printer lookup in these tests finds the PDF
        // printer.
        system.PrinterList = {QString::fromLatin1(PdfPrinterName)};
        system.Default = QString::fromLatin1(PdfPrinterName);
    }

    QString Pdf(const QString& name = QStringLiteral("out.pdf")) const {
        // The files live in the fixture's temporary folder, which is removed with it.
        return dir.filePath(name);
    }

    // A PDF file printer as the print dialog leaves it.
    static void ToPdf(QPrinter& printer, const QString& file) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }

    TFakeSystem system;
    QTemporaryDir dir;
};

} // namespace

TEST_F(MetaFilePrinterTest, PaperIsA4InPrinterPixelsAndTurnsToLandscape) {
    TMetaFilePrinter printer;
    ASSERT_GT(printer.ResolutionX(), 0);
    ASSERT_GT(printer.ResolutionY(), 0);
    const QSize portrait = printer.PaperSize();
    // Within a millimetre: the paper's size is kept in points.
    EXPECT_NEAR(portrait.width(), 210 / 25.4 * printer.ResolutionX(), printer.ResolutionX() / 25.4);
    EXPECT_NEAR(portrait.height(), 297 / 25.4 * printer.ResolutionY(),
                printer.ResolutionY() / 25.4);
    EXPECT_EQ(printer.Orientation(), QPageLayout::Portrait);
    const QPoint offset = printer.PrintableOffset();
    EXPECT_GE(offset.x(), 0);
    EXPECT_GE(offset.y(), 0);
    // The printable offset is a margin: never negative and less than a quarter of the page width.
    EXPECT_LT(offset.x(), portrait.width() / 4);

    EXPECT_EQ(printer.SetOrientation(QPageLayout::Landscape), QPageLayout::Landscape);
    EXPECT_EQ(printer.Orientation(), QPageLayout::Landscape);
    // Landscape swaps width and height, and switching back restores the portrait size exactly.
    EXPECT_EQ(printer.PaperSize(), portrait.transposed());
    EXPECT_EQ(printer.SetOrientation(QPageLayout::Portrait), QPageLayout::Portrait);
    EXPECT_EQ(printer.PaperSize(), portrait);
}

TEST_F(MetaFilePrinterTest, PageCountFollowsBreaksPaperAndPrintScale) {
    QTextDocument paged;
    paged.setHtml(PagedHtml(4));
    QTextDocument longText;
    longText.setHtml(LongHtml(300));
    TMetaFilePrinter printer;

    ASSERT_TRUE(printer.Format(paged));
    // PagedHtml(4) yields exactly four pages.
    EXPECT_EQ(printer.PageCount(), 4);

    ASSERT_TRUE(printer.Format(longText));
    const int portrait = printer.PageCount();
    EXPECT_GT(portrait, 3);

    printer.SetOrientation(QPageLayout::Landscape);
    ASSERT_TRUE(printer.Format(longText));
    EXPECT_GT(printer.PageCount(), portrait); // shorter pages
    printer.SetOrientation(QPageLayout::Portrait);

    // A print at half size holds twice the lines on a page.
    printer.SetPrintScale(2.0);
    ASSERT_TRUE(printer.Format(longText));
    // A scale of 2.0 halves the drawn size. If portrait gave 10 pages, this expects between 4 and
    // 6.
    EXPECT_NEAR(printer.PageCount(), portrait / 2.0, 1.0);
    printer.SetPrintScale(0); // ignored
    EXPECT_EQ(printer.PrintScale(), 2.0);

    QTextDocument empty;
    ASSERT_TRUE(printer.Format(empty));
    // An empty document formats to no pages, and any index, negative ones included, returns a null
    // page.
    EXPECT_EQ(printer.PageCount(), 0);
    EXPECT_TRUE(printer.Page(0).isNull());
    EXPECT_TRUE(printer.Page(-1).isNull());
}

TEST_F(MetaFilePrinterTest, TextSizedInPixelsPrintsAtTheSizeItShowsOnScreen) {
    // A skin sizes a viewer's font in pixels; a page may size its own text so.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const auto pages = [](const QFont& font, const QString& html) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setHtml(html);
        TMetaFilePrinter printer;
        EXPECT_TRUE(printer.Format(document));
        return printer.PageCount();
    };
    QFont pixels("DejaVu Sans");
    pixels.setPixelSize(16);
    QFont points("DejaVu Sans");
    // The point size equal to 16 pixels: at 96 dpi, 16 * 72 / 96 gives 12 points. All three
    // variants must give the same page count.
    points.setPointSizeF(16 * 72.0 / dpi);
    const int expected = pages(points, LongHtml(300));
    EXPECT_GT(expected, 3);
    EXPECT_EQ(pages(pixels, LongHtml(300)), expected);
    const QString styled = "<div style=\"font-size:16px\">" + LongHtml(300) + "</div>";
    EXPECT_EQ(pages(points, styled), expected);
}

TEST_F(MetaFilePrinterTest, PageEventComesBeforeEachPageAndStopKeepsThePagesDone) {
    QTextDocument document;
    document.setHtml(PagedHtml(3));
    const struct {
        int StopAt; // -1: never
        QList<int> Events;
        bool Done;
        int Pages;
    } cases[] = {
        {-1, {0, 1, 2, 3}, true, 3},
        {3, {0, 1, 2, 3}, false, 2},
        {1, {0, 1}, false, 0},
        {0, {0}, false, 0},
    };
    // Event 0 comes first, then event n just before page n. Stopping at event n keeps pages 1 to
    // n-1: StopAt 3 keeps 2, while StopAt 1 or 0 keeps none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.StopAt);
        TMetaFilePrinter printer;
        ASSERT_TRUE(printer.Format(document)); // earlier pages, dropped by the next start
        QList<int> events;
        printer.OnPageEvent = [&](int page, bool& stop) {
            events << page;
            stop = page == c.StopAt;
        };
        EXPECT_EQ(printer.Format(document), c.Done);
        EXPECT_EQ(events, c.Events);
        EXPECT_EQ(printer.PageCount(), c.Pages);
        for (int i = 0; i < c.Pages; ++i)
            EXPECT_FALSE(printer.Page(i).isNull()) << i;
    }
}

TEST_F(MetaFilePrinterTest, PageNumberIsRightAlignedAtTheTopRight) {
    const struct {
        double Scale;
        int Top;
    } cases[] = {{1.0, 40}, {2.5, 85}, {0.25, 18}}; // 0.25 * 30 = 7.5 goes to 8
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Scale);
        QImage image(1000, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TPrintHeader header;
        header.Canvas = &painter;
        header.Page = 17;
        header.Width = image.width();
        header.Height = image.height();
        // At 300 dpi, an 8-point number is qRound(8 * 300 / 72.0), which is 33 pixels, as rebuilt
        // below.
        header.Resolution = 300;
        header.PrintScale = c.Scale;
        DrawPageNumber(header);
        painter.end();

        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(qRound(8 * 300 / 72.0));
        const int textWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("17"));
        // The ink must end no further right than this x, and start no more than one unscaled text
        // width and a pixel to its left.
        const int right = image.width() - qRound(textWidth * c.Scale) - 5;
        const QRect ink = PixelsWhere(image, Dark);
        ASSERT_FALSE(ink.isNull());
        EXPECT_LE(ink.right(), right);
        EXPECT_GE(ink.left(), right - textWidth - 1);
        EXPECT_GT(ink.width(), textWidth / 2);
        EXPECT_GE(ink.top(), c.Top);
        EXPECT_LT(ink.top(), c.Top + 12); // the digits' cap below the line's top
        EXPECT_LT(ink.bottom(), c.Top + font.pixelSize() + 8);
        EXPECT_FALSE(header.Stop);
    }
}

TEST_F(MetaFilePrinterTest, TheHeaderIsDrawnWithEachPageAboveTheText) {
    QTextDocument document;
    document.setHtml(PagedHtml(2));
    TMetaFilePrinter printer;
    QList<int> headers;
    printer.OnPrintHeader = [&](TPrintHeader& header) {
        headers << header.Page;
        // The header sees the printer's resolution, so its 8-point text is sized for the paper
        // rather than the screen.
        EXPECT_EQ(header.Resolution, printer.ResolutionY());
        DrawPageNumber(header);
    };
    ASSERT_TRUE(printer.Format(document));
    EXPECT_TRUE(headers.isEmpty()); // a page is drawn when it is shown

    const QSize paper = printer.PaperSize();
    // The printable area is the paper less the offset on each side, which is the size Replay draws
    // the page into.
    const QSize printable(paper.width() - 2 * printer.PrintableOffset().x(),
                          paper.height() - 2 * printer.PrintableOffset().y());
    const QImage page = Replay(printer.Page(1), printable);
    // Page(1) is the second page, and the header is told page number 2.
    EXPECT_EQ(headers, (QList<int>{2}));
    // The number sits in the top right corner; the text starts lower, at the left.
    const int band = printer.ResolutionY() / 4 / 10; // a quarter inch
    // The number is looked for only in a thin band at the top, and the text only below that band.
    const QRect number = PixelsWhere(page.copy(0, 0, page.width(), band), Dark);
    ASSERT_FALSE(number.isNull());
    EXPECT_GT(number.left(), page.width() * 3 / 4);
    EXPECT_GT(number.height(), 5); // 8 pt at the printer's resolution, not the screen's
    const QRect text = PixelsWhere(page.copy(0, band, page.width(), page.height() - band), Dark);
    ASSERT_FALSE(text.isNull());
    EXPECT_LT(text.left(), page.width() / 4);
}

TEST_F(MetaFilePrinterTest, PicturesTheViewerLoadedComeOutInThePrint) {
    // The viewer answers for its pictures itself, as a browser does.
    class TViewerDocument : public QTextDocument {
    protected:
        QVariant loadResource(int type, const QUrl& name) override {
            // The document serves red.png from memory, so the picture exists only through this
            // override and never as a file.
            if (type == ImageResource && name.toString() == QLatin1String("red.png")) {
                QImage red(50, 50, QImage::Format_RGB32);
                red.fill(Qt::red);
                return red;
            }
            return QTextDocument::loadResource(type, name);
        }
    } document;
    // The 50 x 50 picture is shown at 300 x 300, so the page carries a large red area.
    document.setHtml(QStringLiteral("<p>Картинка</p><img src=\"red.png\" width=300 height=300>"));
    TMetaFilePrinter printer;
    ASSERT_TRUE(printer.Format(document));
    ASSERT_EQ(printer.PageCount(), 1);
    const QImage page = Replay(printer.Page(0), printer.PaperSize());
    const QRect red = PixelsWhere(
        page, [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; });
    EXPECT_FALSE(red.isNull());
}

TEST_F(MetaFilePrinterTest, CopiesOfOnePictureGoOutAsOnePicture) {
    // Noise, so that each copy written out would weigh its own size; with
    // an alpha channel, as a PNG may have, which Qt converts on every draw.
    QImage noise(300, 400, QImage::Format_ARGB32);
    // Each step multiplies and adds to the seed. The top 24 bits become RGB and alpha is forced
    // opaque, so neighbouring pixels differ.
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, (seed >> 8) | 0xff000000u);
        }
    class TViewerDocument : public QTextDocument {
    public:
        explicit TViewerDocument(const QImage& image) : m_image(image) {}

    protected:
        QVariant loadResource(int type, const QUrl& name) override {
            if (type == ImageResource && name.toString() == QLatin1String("noise.png"))
                return m_image;
            return QTextDocument::loadResource(type, name);
        }

    private:
        QImage m_image;
    };
    // Each call prints one page holding the given number of copies of the same 30 x 40 picture and
    // returns the PDF's byte size.
    const auto pdfSize = [&](int copies) {
        TViewerDocument document(noise);
        document.setHtml(
            QStringLiteral("<img src=\"noise.png\" width=30 height=40>").repeated(copies));
        const QString file = Pdf(QStringLiteral("copies%1.pdf").arg(copies));
        QPrinter pdf(QPrinter::HighResolution);
        ToPdf(pdf, file);
        TMetaFilePrinter printer;
        EXPECT_TRUE(printer.Print(document, pdf, 1, 9999));
        EXPECT_EQ(PdfPages(file), 1);
        return QFileInfo(file).size();
    };
    const qint64 one = pdfSize(1);
    EXPECT_GT(one, 100 * 1024); // the noise is in it
    // Sixty copies stay under one and a half times the size of one, so the picture is stored once
    // and referenced by each copy.
    EXPECT_LT(pdfSize(60), one * 3 / 2);
}

TEST_F(MetaFilePrinterTest, PrintsTheChosenPagesToAPdfFileAsOneJob) {
    const struct {
        const char* Name;
        int Pages;
        int From, To;
        TPageSet Set;
        QList<int> Events;
        int Printed; // -1: no file
    } cases[] = {
        {"all", 5, 1, 9999, TPageSet::All, {0, 1, 2, 3, 4, 5}, 5},
        {"range", 5, 2, 3, TPageSet::All, {0, 2, 3}, 2},
        {"odd of five", 5, 1, 9999, TPageSet::Odd, {0, 1, 3, 5}, 3},
        {"even of five", 5, 1, 9999, TPageSet::Even, {0, 2, 4}, 2},
        {"even of one", 1, 1, 9999, TPageSet::Even, {0}, -1},
        {"past the end", 3, 4, 9999, TPageSet::All, {0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTextDocument document;
        document.setHtml(PagedHtml(c.Pages));
        const QString file = Pdf(QString::fromLatin1(c.Name) + ".pdf");
        QPrinter pdf(QPrinter::HighResolution);
        ToPdf(pdf, file);
        TMetaFilePrinter printer;
        EXPECT_EQ(printer.CountPages(document, pdf), c.Pages);
        QList<int> events;
        // Event 0 precedes the job, then one event comes per printed page, by page number. The odd
        // pages of five give 0, 1, 3, 5.
        printer.OnPageEvent = [&](int page, bool&) { events << page; };
        EXPECT_TRUE(printer.Print(document, pdf, c.From, c.To, c.Set));
        EXPECT_EQ(events, c.Events);
        // When no page is chosen, such as the even pages of a one-page document or a start past
        // the end, no job starts and no file appears.
        if (c.Printed < 0)
            EXPECT_FALSE(QFileInfo::exists(file));
        else
            EXPECT_EQ(PdfPages(file), c.Printed);
    }
}

TEST_F(MetaFilePrinterTest, ALongDocumentPrintsAsManyPagesAsThePreviewShows) {
    QTextDocument document;
    document.setHtml(LongHtml(250));
    TMetaFilePrinter printer;
    printer.SetPrintScale(1.25);
    ASSERT_TRUE(printer.Format(document));
    ASSERT_GT(printer.PageCount(), 2);
    QPrinter pdf(QPrinter::HighResolution);
    ToPdf(pdf, Pdf());
    // At A4, the pages counted for the PDF printer must equal the preview's pages at scale 1.25.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    EXPECT_EQ(printer.CountPages(document, pdf), printer.PageCount());
    EXPECT_TRUE(printer.Print(document, pdf, 1, 9999));
    EXPECT_EQ(PdfPages(Pdf()), printer.PageCount());
}

TEST_F(MetaFilePrinterTest, AStopEndsThePrintWithThePagesDone) {
    QTextDocument document;
    document.setHtml(PagedHtml(5));
    QPrinter pdf(QPrinter::HighResolution);
    ToPdf(pdf, Pdf());
    TMetaFilePrinter printer;
    // Stopping at event 3 keeps pages 1 and 2, and Print reports the stop by returning false.
    printer.OnPageEvent = [](int page, bool& stop) { stop = page == 3; };
    EXPECT_FALSE(printer.Print(document, pdf, 1, 9999));
    EXPECT_EQ(PdfPages(Pdf()), 2);

    // Stopped before the first page: no job at all.
    const QString none = Pdf(QStringLiteral("none.pdf"));
    ToPdf(pdf, none);
    // Stopping at event 0 ends the run before any job starts, so the file is never created.
    printer.OnPageEvent = [](int, bool& stop) { stop = true; };
    EXPECT_FALSE(printer.Print(document, pdf, 1, 9999));
    EXPECT_FALSE(QFileInfo::exists(none));
}

TEST_F(MetaFilePrinterTest, TheScriptedPrintDialogChoosesTheRangeAndTheFile) {
    QTextDocument document;
    document.setHtml(PagedHtml(5));
    TMetaFilePrinter printer;
    TRecordingDialogs dialogs;
    dialogs.PrintAnswers = {TPrintAnswer::Cancel(), TPrintAnswer::PageRange(2, 4, Pdf()),
                            TPrintAnswer::AllPages(Pdf(QStringLiteral("all.pdf")))};

    // The request spans page 1 to the printer's page count. Because dialogs records three print
    // requests, TDialogs::Current() here is that recording dialog.
    const auto ask = [&](TPrintRequest& request) {
        request.Printer = &printer.Printer();
        request.FromPage = 1;
        request.ToPage = printer.CountPages(document, printer.Printer());
        return TDialogs::Current().PrintDialog(request);
    };
    TPrintRequest cancelled;
    EXPECT_FALSE(ask(cancelled));

    TPrintRequest range;
    ASSERT_TRUE(ask(range));
    EXPECT_TRUE(range.Range);
    // The range answer also set the output file of the printer it was handed.
    EXPECT_EQ(printer.Printer().outputFileName(), Pdf());
    EXPECT_TRUE(printer.Print(document, printer.Printer(), range.FromPage, range.ToPage));
    // Pages 2 to 4 of five make three PDF pages.
    EXPECT_EQ(PdfPages(Pdf()), 3);

    TPrintRequest all;
    ASSERT_TRUE(ask(all));
    EXPECT_FALSE(all.Range);
    EXPECT_TRUE(printer.Print(document, printer.Printer(), 1, 9999));
    EXPECT_EQ(PdfPages(Pdf(QStringLiteral("all.pdf"))), 5);

    ASSERT_EQ(dialogs.PrintRequests.size(), 3);
    // ToPage came from CountPages, while MaxPage is still 9999.
    EXPECT_EQ(dialogs.PrintRequests[1].ToPage, 5);
    EXPECT_EQ(dialogs.PrintRequests[1].MaxPage, 9999);
}

TEST_F(MetaFilePrinterTest, APrinterThatRefusesTheJobIsAnError) {
    QTextDocument document;
    document.setHtml(PagedHtml(2));
    QPrinter pdf(QPrinter::HighResolution);
    // The output folder does not exist, so the job cannot start, and Print throws EPrinter with
    // the PrinterCannotStart message.
    ToPdf(pdf, Pdf(QStringLiteral("no/such/folder/out.pdf")));
    TMetaFilePrinter printer;
    try {
        printer.Print(document, pdf, 1, 9999);
        ADD_FAILURE() << "printed";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf16(PrinterCannotStart));
    }
}

TEST_F(MetaFilePrinterTest, NoPrinterStopsEveryStartBeforeAnythingChanges) {
    QTextDocument document;
    document.setHtml(PagedHtml(2));
    TMetaFilePrinter printer;
    ASSERT_TRUE(printer.Format(document));
    // Pages are formatted first, so the checks below can show that the failed starts kept them.
    system.PrinterList.clear();
    QList<int> events;
    printer.OnPageEvent = [&](int page, bool&) { events << page; };

    const auto expectNoPrinter = [](const std::function<void()>& start) {
        try {
            start();
            ADD_FAILURE() << "started";
        } catch (const EPrinter& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Принтер не доступен"));
        }
    };
    expectNoPrinter([&] { printer.Format(document); });
    // The failed Format still holds the two pages from before the printer list was emptied.
    EXPECT_EQ(printer.PageCount(), 2);

    QPrinter pdf(QPrinter::HighResolution);
    ToPdf(pdf, Pdf());
    expectNoPrinter([&] { printer.Print(document, pdf, 1, 9999); });
    // The failed Print created no file and raised no page events.
    EXPECT_FALSE(QFileInfo::exists(Pdf()));
    EXPECT_TRUE(events.isEmpty());
}
