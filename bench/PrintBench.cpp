// The print preview and the print of pages of many sheets: each page is
// loaded into a hidden view and previewed in a process of its own, timed
// from the call until the first sheet has painted; the preview then steps
// to the last sheet and back through 40, and the page is printed to a PDF
// file. Printed per page: its sheets, the time to the first sheet, the
// peak memory of the process while previewing, and the print's time and
// peak. Run by hand: print_bench [page...]. Offscreen unless DISPLAY is set.

#include "bench/BenchSupport.h"

#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "documents/html/uHTMLEx.h"
#include "documents/print/PreviewForm.h"
#include "documents/print/PrintStatusForm.h"
#include "documents/print/skDocUtils.h"
#include "documents/skDocuments.h"
#include "engine/skUseStract.h"
#include "platform/Application.h"
#include "platform/System.h"
#include "platform/Win1251.h"
#include "platform/testing/SeamDoubles.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One benchmark page: Name is what --page and the command line match against, What is printed at
// the end of its row, and Html builds the page text only when called, inside the child.
struct TPage {
    const char* Name;
    const char* What;
    QString (*Html)();
};

// With sheetEach, every image opens its own paragraph and each one after the first carries a page
// break, so 2,000 copies give 2,000 sheets. Otherwise a plain paragraph opens only at i = 0, 150,
// 300 … 9,900, so 10,000 copies share 67 paragraphs.
QString Photos(int copies, bool sheetEach) {
    QString html;
    for (int i = 0; i < copies; ++i) {
        if (sheetEach || i % 150 == 0)
            html += i > 0 && sheetEach ? QStringLiteral("<p style=\"page-break-before: always\">")
                                       : QStringLiteral("<p>");
        html += QStringLiteral("<img src=\"photo.png\" width=60 height=80>");
    }
    return html;
}

// Counting from 1 makes the last paragraph show the total, e.g. "Строка номер 20000".
QString Lines(int lines) {
    QString html;
    for (int i = 1; i <= lines; ++i)
        html += QStringLiteral("<p>Строка номер %1 длинного документа</p>").arg(i);
    return html;
}

// main runs and prints the pages in this order.
const TPage Pages[] = {
    {"short", "3 short paragraphs, one a sheet",
     [] {
         return QStringLiteral("<p>Страница 1</p><p style=\"page-break-before: always\">Страница "
                               "2</p><p style=\"page-break-before: always\">Страница 3</p>");
     }},
    {"photos", "2,000 photos of 1200 x 1600 drawn at 60 x 80, one a sheet",
     [] { return Photos(2000, true); }},
    {"photos-rows", "10,000 such photos in rows", [] { return Photos(10000, false); }},
    {"lines", "20,000 short paragraphs", [] { return Lines(20000); }},
    {"lines-40k", "40,000 of them, near a page's 2 MiB", [] { return Lines(40000); }},
};

// A photo whose noise keeps it from packing small, as a real one.
QByteArray Photo() {
    // Each pixel takes the next step of a fixed-seed linear congruential sequence, so every run
    // writes the same photo. Red stays within 200..255 and green and blue within 0..59.
    QImage image(1200, 1600, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y,
                           qRgb(200 + (seed >> 24) % 56, (seed >> 16) % 60, (seed >> 8) % 60));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// When the file cannot be opened, Write does nothing and reports nothing.
void Write(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) out.write(bytes);
}

// Starts the peak again from the present size.
void ResetPeak() {
    // On Linux, writing 5 to clear_refs sets the peak resident size back to the current size. If
    // the file cannot be opened, the peak keeps counting from process start.
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

qint64 PeakMb() {
    return PeakMegabytesIn(QStringLiteral("/proc/self/status"));
}

// Runs inside the child process. It prints exactly one line of five space-separated figures, which
// main splits into its columns.
int RunPage(const TPage& page, const QString& folder) {
    Write(folder + "/photo.png", Photo());
    QFile structure(QStringLiteral(DOCUMENTS_INTERFACE "/struct_print.txt"));
    // A nonzero return makes main show the page as "failed".
    if (!structure.open(QIODevice::ReadOnly)) return 1;
    Write(folder + "/struct_print.txt", Win1251::Encode(QString::fromUtf8(structure.readAll())));
    OverrideProgramFolder(folder + u'/');
    // The fake system offers only the PDF printer, and makes it the default.
    TFakeSystem system;
    system.PrinterList = {QString::fromLatin1(PdfPrinterName)};
    system.Default = QString::fromLatin1(PdfPrinterName);
    TRecordingDialogs dialogs;
    RegisterSkControls();
    RegisterSkDocuments();

    TSkForm opener;
    auto* viewer = new THtmlEx(&opener);
    viewer->hide();
    viewer->LoadFromString(page.Html(), TValueOrigin::Own);
    // Settle runs before the clock starts, so loading and laying out the page stay outside the
    // timed figures.
    Settle();

    QElapsedTimer clock;
    // first stays -1 when no preview form reaches the modal hook.
    qint64 first = -1;
    int sheets = 0;
    // Stands in for every modal dialog. The status form gets one round of events and returns its
    // own result. The preview grabs sheet 0 to force its first paint and stamps first. It then
    // walks from the last sheet back through 40 sheets, grabbing each, and accepts with mrOk.
    dialogs.OnModal = [&](QWidget* window) -> int {
        auto* form = static_cast<TSkForm*>(window);
        if (qobject_cast<TPrnStatusForm*>(window)) {
            QCoreApplication::processEvents();
            return form->ModalResult;
        }
        if (auto* preview = qobject_cast<TfrmPreviewForm*>(window)) {
            preview->show();
            preview->PagePanel(0)->grab();
            first = clock.elapsed();
            sheets = preview->PageCount();
            preview->Engine()->ExecCommand("last_page");
            for (int i = 0; i < 40; ++i) {
                preview->PagePanel(0)->grab();
                preview->Engine()->ExecCommand("prev_page");
            }
            return mrOk;
        }
        return form->ModalResult;
    };
    // Resetting just before the call makes the peak cover the preview, counted from the memory
    // already held.
    ResetPeak();
    clock.start();
    PreviewHtml(&opener, viewer);
    const qint64 previewPeak = PeakMb();

    // The print dialog answers once: all pages, to out.pdf in the page's folder.
    dialogs.PrintAnswers = {TPrintAnswer::AllPages(folder + "/out.pdf")};
    ResetPeak();
    clock.restart();
    PrintHtml(viewer);
    const qint64 printMs = clock.elapsed();
    // The figures come in column order: sheets, ms to first sheet, preview peak MB, print ms,
    // print peak MB.
    std::printf("%d %lld %lld %lld %lld\n", sheets, first, previewPeak, printMs, PeakMb());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    // Set before TApplication is built, so Qt's logging sees the rule.
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    TApplication app(argc, argv);
    if (!home.isValid()) return 1;
    // Child mode needs "--page name folder". A name matching no page falls through to the parent
    // loop.
    if (args.size() > 3 && args.at(1) == QLatin1String("--page"))
        for (const TPage& page : Pages)
            if (args.at(2) == QLatin1String(page.Name)) return RunPage(page, args.at(3));

    const QStringList only = args.mid(1);
    std::printf("%-12s %7s %14s %10s %10s %10s  %s\n", "page", "sheets", "first sheet ms",
                "peak MB", "print ms", "peak MB", "");
    for (const TPage& page : Pages) {
        const QString name = QString::fromLatin1(page.Name);
        // With no page names given, every page runs.
        if (!only.isEmpty() && !only.contains(name)) continue;
        const QString folder = home.filePath(name);
        QDir().mkpath(folder);
        QProcess child;
        // Each page runs in a fresh process, so each peak belongs to that page alone.
        child.start(app.applicationFilePath(), {QStringLiteral("--page"), name, folder});
        QStringList figures;
        // The wait is ten minutes. On a timeout, crash or nonzero exit, "failed" fills the sheets
        // column; value() gives empty strings for the other columns.
        if (child.waitForFinished(600 * 1000) && child.exitStatus() == QProcess::NormalExit &&
            child.exitCode() == 0)
            figures = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' ');
        else
            figures = QStringList{QStringLiteral("failed")};
        // Ends a child that is still running after the timeout before its folder is removed.
        child.kill();
        child.waitForFinished();
        std::printf("%-12s %7s %14s %10s %10s %10s  %s\n", page.Name, qPrintable(figures.value(0)),
                    qPrintable(figures.value(1)), qPrintable(figures.value(2)),
                    qPrintable(figures.value(3)), qPrintable(figures.value(4)), page.What);
        std::fflush(stdout);
        // Removes the photo, structure file and PDF, so pages do not pile up in the temporary
        // home.
        QDir(folder).removeRecursively();
    }
    return 0;
}
