#pragma once
// The pages of an HTML document as the printer will print them. The
// preview lays a clone of the viewer's document out for the printer's page
// and draws a page only when it is shown, in printer pixels from the corner
// of the printable area: a document of thousands of pages holds its layout,
// never its pages. Printing lays a clone out again for the printer the user
// chose and sends the pages as one job.
//
// Both runs start by checking that the system has a printer, and call the
// page event with 0 at the start and with each page's number before that
// page; a long stretch between two pages calls it again with the same
// number, so that a stop is seen at once. A stop there ends the run,
// keeping what was done.

#include <QPageLayout>
#include <QPicture>
#include <QPoint>
#include <QSize>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;

// A printer that will not start a job (a PDF file that cannot be written).
inline constexpr char16_t PrinterCannotStart[] = u"Не удалось начать печать";

// The header of one page, drawn before its body on a canvas in printer
// pixels from the corner of the printable area.
struct TPrintHeader {
    QPainter* Canvas = nullptr;
    int Page = 0;  // from 1
    int Width = 0; // of the printable area, in printer pixels
    int Height = 0;
    int Resolution = 0; // printer pixels per inch
    double PrintScale = 1.0;
    bool Stop = false; // set to end the run
};

using TPrintHeaderEvent = std::function<void(TPrintHeader& header)>;
// page: 0 at the start, then each page's number before it is done.
using TPageEvent = std::function<void(int page, bool& stop)>;

// The page number at the top right: Arial 8 pt (substituted), right-aligned
// at W - TW * PrintScale - 5 with its top at PrintScale * 30 + 10.
void DrawPageNumber(TPrintHeader& header);

enum class TPageSet { All, Odd, Even };

class TMetaFilePrinter {
public:
    // The system's default printer (the PDF file printer when there is
    // none) on A4, portrait.
    TMetaFilePrinter();
    ~TMetaFilePrinter();
    TMetaFilePrinter(const TMetaFilePrinter&) = delete;
    TMetaFilePrinter& operator=(const TMetaFilePrinter&) = delete;

    // The printer the preview lays out for; a print dialog may set it up
    // (another printer, another paper).
    QPrinter& Printer() { return *m_printer; }

    // --- the paper, in printer pixels --------------------------------------------
    QSize PaperSize() const;
    int ResolutionX() const;
    int ResolutionY() const;
    // Where the printable area starts on the paper.
    QPoint PrintableOffset() const;
    QPageLayout::Orientation Orientation() const;
    // Asks the printer for the orientation and gives back what it reports.
    QPageLayout::Orientation SetOrientation(QPageLayout::Orientation orientation);

    // --- what the print looks like -----------------------------------------------
    // Above 1 the print is smaller (100 / PrintScale percent).
    double PrintScale() const { return m_printScale; }
    // Values that are not above 0 are ignored.
    void SetPrintScale(double scale);
    TPrintHeaderEvent OnPrintHeader;
    TPageEvent OnPageEvent;

    // --- the preview's pages -------------------------------------------------------
    // Drops the earlier layout and lays the document out for Printer(); the
    // page event comes as the layout reaches each page. False when the page
    // event stopped it (the pages laid out so far stay). Throws
    // EPrinter(PrinterNotAvailable) when the system has no printer, before
    // anything changes.
    bool Format(const QTextDocument& source);
    int PageCount() const { return m_pageCount; }
    // Draws a page (its header first) on a canvas in printer pixels from the
    // corner of the printable area; nothing for an index outside the pages.
    void DrawPage(QPainter& painter, int index) const;
    // The page drawn into a picture; an empty picture outside the pages.
    QPicture Page(int index) const;

    // --- printing --------------------------------------------------------------------
    // How many pages the document takes on that printer.
    int CountPages(const QTextDocument& source, QPrinter& printer) const;
    // Prints pages fromPage to toPage (from 1; past the last page stops at
    // it), only the odd or even ones when asked, as one job. No page to
    // print starts no job. False when stopped. Throws
    // EPrinter(PrinterNotAvailable) without a printer and
    // EPrinter(PrinterCannotStart) when the printer refuses the job.
    //
    // A print to a file is written to a temporary file beside it, which
    // replaces the file only once the PDF is whole (a stopped print keeps
    // its pages so far); otherwise the old file stays as it was and
    // EPrinter("Не удалось записать файл " + name) is thrown.
    bool Print(const QTextDocument& source, QPrinter& printer, int fromPage, int toPage,
               TPageSet pages = TPageSet::All);
    // Sees the temporary file of a print to a file once it is written, before
    // it is checked: tests play a full disk here.
    static inline std::function<void(const QString& temporary)> OnFileWritten;

private:
    struct TLayout;

    bool PageEvent(int page);
    void DrawPage(QPainter& painter, const TLayout& layout, int page, bool& stop) const;

    std::unique_ptr<QPrinter> m_printer;
    double m_printScale = 1.0;
    std::unique_ptr<TLayout> m_layout; // the preview's
    int m_pageCount = 0;
};
