// Pages that once made the HTML view work or take memory without bound:
// style rules over many elements, nesting as Qt's parser makes it, and
// pictures that decode to far more than their files. Each page is loaded
// into a shown view in a process of its own and timed until it has
// painted, with the process's peak memory; a page not painted in time is
// reported so, and a page refused ("r"). A help page of the usual size is
// the anchor. A grid of style shapes runs each shape with its rules and
// then without them ("-bare"): what the rules add is the difference.
// Run by hand: html_bench [seconds a page may take, 120] [page...]. Offscreen
// unless DISPLAY is set.

#include "bench/BenchSupport.h"

#include "archive/uUtils.h"
#include "documents/html/uHTMLEx.h"
#include "platform/Application.h"
#include "platform/PictureCheck.h"
#include "tests/support/JpegScans.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <vector>

namespace {

struct TPage {
    const char* Name;
    const char* What;
    // Writes the page (page.htm) and what it needs into the folder.
    std::function<void(const QString& folder)> Write;
};

// A page of the grid of style shapes: written with its style rules and, as
// its twin, without them, so that what the rules add shows apart.
struct TStyleShape {
    const char* Name;
    const char* What;
    QString Rules; // the style blocks (and links), for the head
    QString Body;
    QString Sheet = QString(); // a sheet file s.css beside the page, when not empty
};

void WriteText(const QString& file, const QString& text) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) std::exit(2);
    out.write(text.toLatin1());
}

QString Page(const QString& head, const QString& body) {
    return "<html><head><title>bench</title>" + head + "</head><body>" + body + "</body></html>";
}

QString Numbered(const char* pattern, int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::fromLatin1(pattern).arg(i);
    return text;
}

// A 5600 x 5600 picture of one colour (the variant's): about 120 KB of PNG,
// 120 MB decoded. It lies beside the pages' folders.
QString LargePng(const QString& folder, int variant = 0) {
    const QString file = QFileInfo(folder).absolutePath() + QString("/large%1.png").arg(variant);
    if (!QFileInfo::exists(file)) {
        QImage image(5600, 5600, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160 + variant));
        image.save(file, "PNG");
    }
    return file;
}

// The page of one progressive JPEG of 4000 x 4000 whose last scan is there
// extra times more. Of one colour, so that its last scan takes a few bytes:
// 5,000 more make a file of a few hundred kilobytes.
// A negative extra makes as many scans as a JPEG may have.
void WriteJpeg(const QString& folder, int extra) {
    QImage image(4000, 4000, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    const QByteArray jpeg = ProgressiveJpeg(image);
    QFile out(folder + "/p.jpg");
    if (!out.open(QIODevice::WriteOnly)) std::exit(2);
    out.write(RepeatLastScan(jpeg, extra >= 0 ? extra : MaxJpegScans - JpegScanCount(jpeg)));
    out.close();
    WriteText(folder + "/page.htm", Page("", "<img src=\"p.jpg\" width=\"400\" height=\"400\">"));
}

QString Pictures(int count) {
    return Numbered("<img src=\"p%1.png\" width=\"80\" height=\"80\">", count);
}

const std::vector<TPage>& Pages() {
    static const std::vector<TPage> pages = {
        {"help", "200 rules, 3,000 elements, 20 pictures of 64 x 64",
         [](const QString& folder) {
             for (int i = 0; i < 20; ++i) {
                 QImage image(64, 64, QImage::Format_RGB32);
                 image.fill(QColor::fromHsv(i * 17, 200, 200));
                 image.save(folder + QString("/p%1.png").arg(i));
             }
             WriteText(
                 folder + "/page.htm",
                 Page("<style>" + Numbered("p.c%1, h2 .c%1 { color: #123456 }\n", 200) + "</style>",
                      Numbered("<h2>Chapter %1</h2><p class=c%1>Text of <b>the chapter</b> with "
                               "<a href=\"#x\">a link</a>.</p>",
                               1000) +
                          Pictures(20)));
         }},
        {"paragraphs", "300,000 paragraphs without rules",
         [](const QString& folder) {
             WriteText(folder + "/page.htm", Page("", QString("<p>x").repeated(300000)));
         }},
        {"classes", "60,000 class rules in a style element, 120,000 paragraphs",
         [](const QString& folder) {
             WriteText(folder + "/page.htm",
                       Page("<style>" + Numbered(".c%1{color:red}", 60000) + "</style>",
                            QString("<p>x").repeated(120000)));
         }},
        {"linked", "the same rules in a linked sheet",
         [](const QString& folder) {
             WriteText(folder + "/rules.css", Numbered(".c%1{color:red}", 60000));
             WriteText(folder + "/page.htm", Page("<link rel=stylesheet href=rules.css>",
                                                  QString("<p>x").repeated(120000)));
         }},
        {"sheets", "50,000 links to 1,000 sheets of 60 rules each, 20,000 paragraphs",
         [](const QString& folder) {
             for (int i = 0; i < 1000; ++i)
                 WriteText(folder + QString("/s%1.css").arg(i), Numbered(".c%1{color:red}", 60));
             QString links;
             for (int i = 0; i < 50000; ++i)
                 links += QString("<link rel=stylesheet href=s%1.css>").arg(i % 1000);
             WriteText(folder + "/page.htm", Page(links, QString("<p>x").repeated(20000)));
         }},
        {"matching", "40,000 rules that match every one of 300,000 paragraphs",
         [](const QString& folder) {
             WriteText(folder + "/page.htm",
                       Page("<style>" + QString("p{color:red}").repeated(40000) + "</style>",
                            QString("<p>x").repeated(300000)));
         }},
        {"declarations", "one rule of 100,000 declarations, 200,000 paragraphs",
         [](const QString& folder) {
             WriteText(folder + "/page.htm",
                       Page("<style>p{" + QString("color:red;").repeated(100000) + "}</style>",
                            QString("<p>x").repeated(200000)));
         }},
        {"siblings", "one \"~\" rule, 600,000 sibling paragraphs",
         [](const QString& folder) {
             WriteText(folder + "/page.htm", Page("<style>h1 ~ p{color:red}</style>",
                                                  "<h1>h</h1>" + QString("<p>").repeated(600000)));
         }},
        {"descendants", "2,000 descendant rules, 300,000 paragraphs 500 levels deep",
         [](const QString& folder) {
             WriteText(folder + "/page.htm",
                       Page("<style>" + Numbered("q .c%1{color:red}", 2000) + "</style>",
                            QString("<div>").repeated(500) + QString("<p>x").repeated(300000)));
         }},
        {"deep", "the same paragraphs 500 levels deep, without rules",
         [](const QString& folder) {
             WriteText(folder + "/page.htm",
                       Page("", QString("<div>").repeated(500) + QString("<p>x").repeated(300000)));
         }},
        {"nesting", "200,000 paragraphs in items in paragraphs",
         [](const QString& folder) {
             WriteText(folder + "/page.htm", Page("", QString("<li><p>x").repeated(200000)));
         }},
        {"tables", "100,000 cells after their row's close, each in a table Qt adds",
         [](const QString& folder) {
             WriteText(folder + "/page.htm",
                       Page("", "<table><tr><td>" + QString("</tr><td>x").repeated(100000)));
         }},
        {"links", "30 hard links to one PNG of 5600 x 5600",
         [](const QString& folder) {
             const QByteArray large = QFile::encodeName(LargePng(folder));
             for (int i = 0; i < 30; ++i)
                 if (::link(large.constData(),
                            QFile::encodeName(folder + QString("/p%1.png").arg(i)).constData()) !=
                     0)
                     std::exit(2);
             WriteText(folder + "/page.htm", Page("", Pictures(30)));
         }},
        {"copies", "30 copies of that PNG",
         [](const QString& folder) {
             for (int i = 0; i < 30; ++i)
                 QFile::copy(LargePng(folder), folder + QString("/p%1.png").arg(i));
             WriteText(folder + "/page.htm", Page("", Pictures(30)));
         }},
        {"data", "11 data: pictures of such PNGs in one page",
         [](const QString& folder) {
             QString body;
             for (int i = 0; i < 11; ++i) {
                 QFile large(LargePng(folder, i));
                 if (!large.open(QIODevice::ReadOnly)) std::exit(2);
                 body += "<img src=\"data:image/png;base64," +
                         QString::fromLatin1(large.readAll().toBase64()) +
                         "\" width=\"80\" height=\"80\">";
             }
             WriteText(folder + "/page.htm", Page("", body));
         }},
        {"faces", "40,000 fonts of one letter, each a face not installed (1 MB)",
         [](const QString& folder) {
             WriteText(folder + "/page.htm", Page("", Numbered("<font face=q%1>x</font>", 40000)));
         }},
        {"families", "the same as style=\"font-family:q\"",
         [](const QString& folder) {
             WriteText(folder + "/page.htm",
                       Page("", Numbered("<span style=\"font-family:q%1\">x</span>", 40000)));
         }},
        {"sheet-families", "4,000 rules each naming a family, 4,000 paragraphs of their classes",
         [](const QString& folder) {
             WriteText(folder + "/page.htm",
                       Page("<style>" + Numbered(".c%1{font-family:q%1}", 4000) + "</style>",
                            Numbered("<p class=c%1>x", 4000)));
         }},
        {"word", "one word of 1,000,000 letters in a paragraph",
         [](const QString& folder) {
             WriteText(folder + "/page.htm", Page("", "<p>" + QString("a").repeated(1000000)));
         }},
        {"word-entities", "one word of 300,000 letters written as references",
         [](const QString& folder) {
             WriteText(folder + "/page.htm", Page("", "<p>" + QString("&#x61;").repeated(300000)));
         }},
        {"nobr", "500,000 characters of short words in nobr, whose blanks join",
         [](const QString& folder) {
             WriteText(folder + "/page.htm",
                       Page("", "<p><nobr>" + QString("abcd ").repeated(100000) + "</nobr>"));
         }},
        {"spans", "1,000 rows of one cell spanning 20,000 columns (33 KB)",
         [](const QString& folder) {
             WriteText(folder + "/page.htm",
                       Page("", "<table>" +
                                    QString("<tr><td colspan=20000>x</td></tr>").repeated(1000) +
                                    "</table>"));
         }},
        {"ragged", "a row of 1,000 cells over 1,000 rows of one",
         [](const QString& folder) {
             WriteText(folder + "/page.htm",
                       Page("", "<table><tr>" + QString("<td>x").repeated(1000) +
                                    QString("<tr><td>x").repeated(1000) + "</table>"));
         }},
        {"progressive", "a progressive JPEG of 4000 x 4000 as libjpeg writes it",
         [](const QString& folder) { WriteJpeg(folder, 0); }},
        {"limit", "that JPEG with its last scan repeated to the 100 scans a JPEG may have",
         [](const QString& folder) { WriteJpeg(folder, -1); }},
        {"scans", "that JPEG with its last scan 5,000 times more (250 KB)",
         [](const QString& folder) { WriteJpeg(folder, 5000); }},
    };
    return pages;
}

QString Style(const QString& rules) {
    return "<style>" + rules + "</style>";
}

// Each shape is under the page's 2 MiB; each once froze the view, or was
// the cost that nesting multiplies.
const std::vector<TStyleShape>& StyleShapes() {
    static const std::vector<TStyleShape> shapes = [] {
        const QString words = QString("a ").repeated(600000);
        const QString title = QString("a").repeated(1000000);
        const QString deep = QString("<div>").repeated(500);
        const QString sheet = Numbered(".c%1{color:red}", 150000).left(2 * 1024 * 1024 - 64);
        // "./s.css", "././s.css", ... and "x2/s.css", "x4/s.css", ..., which
        // fall back to the program folder: all the one sheet.
        const auto spellings = [](int count) {
            QString links;
            for (int i = 0; i < count; ++i)
                links +=
                    QString("<link rel=stylesheet href=\"%1s.css\">")
                        .arg(i % 2 ? QString("./").repeated(i / 2 + 1) : QString("x%1/").arg(i));
            return links;
        };
        return std::vector<TStyleShape>{
            {"g-help", "40 ordinary rules, 3,000 elements",
             Style(Numbered("p.c%1, h2 .c%1 a { color: #123456; margin: 2px }\n", 40)),
             Numbered("<h2>Chapter %1</h2><p class=c%1>Text of <b>the chapter</b>.</p>", 1000)},
            {"g-rules", "60,000 class rules, 120,000 paragraphs",
             Style(Numbered(".c%1{color:red}", 60000)), QString("<p>x").repeated(120000)},
            {"g-matching", "20,000 rules matching each of 100,000 paragraphs",
             Style(QString("p{color:red}").repeated(20000)), QString("<p>x").repeated(100000)},
            {"g-words", "150,000 class rules, a class of 600,000 words",
             Style(QString(".b{}").repeated(150000)), "<p class=\"" + words + "\">x"},
            {"g-words-many", "20,000 class rules, 50,000 paragraphs of 8 classes",
             Style(Numbered(".z%1{}", 20000)),
             QString("<p class=\"a b c d e f g h\">x").repeated(50000)},
            {"g-attribute", "70,000 [title*=ab] rules, a title of 1,000,000 characters",
             Style(QString("[title*=ab]{}").repeated(70000)), "<p title=\"" + title + "\">x"},
            {"g-attribute-held", "one [title*=ab] rule, 60,000 paragraphs in a title of 1 M",
             Style("[title*=ab]{color:red}"),
             "<div title=\"" + title + "\">" + QString("<p>x").repeated(60000)},
            {"g-id-held", "one #x rule, 60,000 paragraphs in an id of 1 M", Style("#x{color:red}"),
             "<div id=\"" + title + "\">" + QString("<p>x").repeated(60000)},
            {"g-attributes", "one class rule, 60,000 paragraphs in 300,000 attributes",
             Style(".x{color:red}"),
             "<div" + QString(" a").repeated(300000) + ">" + QString("<p>x").repeated(60000)},
            {"g-blocks", "60,000 empty style blocks, 100,000 paragraphs",
             QString("<style></style>").repeated(60000), QString("<p>x").repeated(100000)},
            {"g-blocks-rules", "5,000 style blocks of 10 rules, 50,000 paragraphs",
             Style(Numbered(".c%1{color:red}", 10)).repeated(5000),
             QString("<p>x").repeated(50000)},
            {"g-depth", "2,000 class rules, 20,000 paragraphs 500 levels deep",
             Style(Numbered(".c%1{color:red}", 2000)), deep + QString("<p>x").repeated(20000)},
            {"g-depth-rules", "2,000 descendant rules, 20,000 paragraphs 500 levels deep",
             Style(Numbered("div .c%1{color:red}", 2000)), deep + QString("<p>x").repeated(20000)},
            {"g-depth-words", "2,000 class rules, 20,000 paragraphs in 500 levels of 8 classes",
             Style(Numbered(".c%1{color:red}", 2000)),
             QString("<div class=\"a b c d e f g h\">").repeated(500) +
                 QString("<p>x").repeated(20000)},
            {"g-spellings", "400 spellings of one sheet of 2 MiB, 1,000 paragraphs", spellings(400),
             QString("<p>x").repeated(1000), sheet},
            {"g-spellings-1000", "1,000 spellings of it", spellings(1000),
             QString("<p>x").repeated(1000), sheet},
        };
    }();
    return shapes;
}

// In the child: the page of the folder into a shown view, until painted.
int ShowPage(const QString& folder) {
    // As read_bench: a page that would take more memory than this fails
    // instead of taking the machine.
    const rlimit space{4LL << 30, 4LL << 30};
    setrlimit(RLIMIT_AS, &space);
    OverrideProgramFolder(folder + u'/');
    THtmlEx view;
    view.resize(800, 600);
    view.show();
    Settle();
    TPaintWatch watch;
    view.viewport()->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    // A page refused is timed to its refusal, marked so.
    const char* refused = "";
    try {
        view.LoadFile(QStringLiteral("page.htm"));
    } catch (const std::exception&) {
        refused = "r";
    }
    while (!*refused && !watch.Painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = t.nsecsElapsed() / 1e6;
    // Everything shown drawn, its pictures with it.
    view.viewport()->grab();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.0f%s %ld\n", ms, refused, usage.ru_maxrss / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    UseBenchHome(home);
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    // Read before the application, which keeps only the program's name.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    TApplication app(argc, argv);
    if (!home.isValid()) return 1;
    if (args.size() > 2 && args.at(1) == QLatin1String("--page")) return ShowPage(args.at(2));
    const int seconds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 120;
    const QStringList only = args.mid(2);

    std::vector<TPage> pages = Pages();
    // Each shape with its rules, then its twin without them.
    for (const TStyleShape& shape : StyleShapes()) {
        for (const bool rules : {true, false}) {
            const auto write = [&shape, rules](const QString& folder) {
                if (!shape.Sheet.isEmpty()) WriteText(folder + "/s.css", shape.Sheet);
                WriteText(folder + "/page.htm", Page(rules ? shape.Rules : QString(), shape.Body));
            };
            pages.push_back(
                {rules ? shape.Name : "", rules ? shape.What : "  without its rules", write});
        }
    }
    std::printf("%-22s %10s %10s  %s\n", "page", "ms", "peak MB", "");
    QString last;
    for (const TPage& page : pages) {
        // A twin runs with the shape before it.
        const QString name = *page.Name ? QString::fromLatin1(page.Name) : last + "-bare";
        if (*page.Name) last = name;
        if (!only.isEmpty() && !only.contains(last)) continue;
        const QString folder = home.filePath(name);
        QDir().mkpath(folder);
        page.Write(folder);
        QProcess child;
        child.start(app.applicationFilePath(), {QStringLiteral("--page"), folder});
        QStringList figures;
        if (child.waitForFinished(seconds * 1000)) {
            figures = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                          ? QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' ')
                          : QStringList{QStringLiteral("failed"), QStringLiteral("-")};
        } else {
            // Not painted in time: the memory it had taken by then.
            figures = QStringList{QString("> %1 s").arg(seconds), PeakMegabytes(child.processId())};
            child.kill();
            child.waitForFinished();
        }
        std::printf("%-22s %10s %10s  %s\n", qPrintable(name), qPrintable(figures.value(0)),
                    qPrintable(figures.value(1)), page.What);
        std::fflush(stdout);
        QDir(folder).removeRecursively();
    }
    return 0;
}
