// HTML pages: the input is a page on disk, loaded into a page view beside a
// picture and a style sheet, laid out and painted (pictures and sheets are
// asked for), its history moved through, and every link it holds followed
// by the viewer's own rules. What reaches Qt keeps its tables within their
// depth, and the page's pictures within its pixels.

#include "FuzzSupport.h"

#include "documents/html/HtmlTrial.h"
#include "documents/html/uHTMLEx.h"
#include "platform/Win1251.h"
#include "tests/support/DocumentShape.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

QByteArray PictureBytes() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The pixels of the pictures the page shows, each picture once (asking for
// one not shown yet has the view load it).
qint64 PicturePixels(const QTextDocument& document) {
    QSet<qint64> seen;
    qint64 pixels = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            const QImage image =
                document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                    .value<QImage>();
            if (!seen.contains(image.cacheKey())) pixels += qint64(image.width()) * image.height();
            seen.insert(image.cacheKey());
        }
    return pixels;
}

// The links of the page as written (at most a few, so one input stays quick).
QStringList Links(const QTextDocument& document) {
    QStringList links;
    for (QTextBlock block = document.begin(); block.isValid() && links.size() < 8;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd() && links.size() < 8; ++it)
            if (const QString href = it.fragment().charFormat().anchorHref(); !href.isEmpty())
                links << href;
    return links;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    // The harness finds slow pages itself: no trial refuses them first.
    THtmlTrialSettings noTrial;
    noTrial.On = false;
    SetHtmlTrialSettings(noTrial);
    Fuzz::WriteFile(QStringLiteral("pic.png"), PictureBytes());
    Fuzz::WriteFile(QStringLiteral("main.css"), QByteArrayLiteral("h1 { color: #FF0000; }\r\n"));
    Fuzz::WriteFile(QStringLiteral("other.htm"),
                    QByteArrayLiteral("<html><title>o</title><a href=\"page.htm\">p</a></html>"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::WriteFile(QStringLiteral("page.htm"), Fuzz::Bytes(data, size));

    auto view = std::make_unique<THtmlEx>();
    view->SetHistoryMaxCount(3);
    view->resize(240, 160);
    try {
        view->LoadFile(QStringLiteral("page.htm"));
        view->LoadFile(QStringLiteral("other.htm#x"));
        view->SetHistoryIndex(1);
    } catch (const std::exception&) {
    }
    view->grab(); // lays the page out and asks for its pictures
    // A picture whose header gives no size is checked once decoded, under
    // Qt's own cap: the one past the page's pixels is at most that large.
    if (PicturePixels(*view->document()) >
        HtmlLimits::MaxPagePicturePixels + QImageReader::allocationLimit() * 1024LL * 1024 / 4)
        Fuzz::Fail("pictures decoded past the page's pixels");
    {
        // What the page makes of its tables, before the viewer's other loads.
        QTextDocument page;
        page.setHtml(BoundHtml(Win1251::Decode(Fuzz::Bytes(data, size))));
        if (TableDepth(page) > HtmlLimits::MaxTableDepth)
            Fuzz::Fail("tables reach Qt nested past the limit");
    }
    for (const QString& link : Links(*view->document())) {
        try {
            view->FollowLink(link);
        } catch (const std::exception&) {
            // A link to a page found nowhere.
        }
    }
    view->SetHistoryIndex(view->HistoryCount() - 1);
    view->SetHistoryIndex(-1);
    view->SyncScrollBars();
    if (view->HistoryCount() > view->HistoryMaxCount()) Fuzz::Fail("history past its size");

    view.reset();
    Fuzz::EndInput();
    return 0;
}
