#include "documents/html/uHTMLEx.h"

#include "platform/Exceptions.h"
#include "platform/Win1251.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <sys/stat.h>

#include <gtest/gtest.h>

// A page whose pictures, style sheets and links name files that are no
// documents: files under /proc that say size 0 and never end, a device, a
// FIFO. Each is read at most to its limit, or not at all, and the page shows.

namespace {

class HtmlOutsideFiles : public ::testing::Test {
protected:
    HtmlOutsideFiles() {
        view.resize(300, 200);
        view.SetDefBackground(Qt::white);
        view.show();
    }

    QColor PixelAt(QPoint point) {
        QApplication::processEvents();
        return view.viewport()->grab().toImage().pixelColor(point);
    }

    // The page with the picture and the sheet named as given.
    static QByteArray Page(const QString& picture, const QString& sheet) {
        return Win1251::Encode(
            "<html><head><title>Страница</title><link rel=\"stylesheet\" href=\"" + sheet +
            "\"></head><body style=\"margin:0\"><img src=\"" + picture +
            "\" width=\"40\" height=\"40\"><p class=\"x\">Текст</p></body></html>");
    }

    QColor TextColour() const {
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            if (block.text().contains("Текст"))
                return block.begin().fragment().charFormat().foreground().color();
        return {};
    }

    TArchiveFixture fx;
    TRecordingDialogs dialogs;
    THtmlEx view;
};

TEST_F(HtmlOutsideFiles, APageShowsItsPictureAndSheet) {
    fx.WriteFile("red.png", PictureBytes(QSize(40, 40), Qt::red, "PNG"));
    fx.WriteFile("main.css", "p.x { color: #0000ff; }\n");
    fx.WriteFile("page.htm", Page("red.png", "main.css"));
    view.LoadFile(fx.Path("page.htm"));
    EXPECT_EQ(view.DocumentTitle(), "Страница");
    EXPECT_EQ(TextColour(), QColor(Qt::blue));
    const int margin = int(view.document()->documentMargin());
    EXPECT_EQ(PixelAt({margin + 20, margin + 20}), QColor(Qt::red));
}

TEST_F(HtmlOutsideFiles, PicturesAndSheetsThatAreNoDocumentsAreLeftOutAndThePageShows) {
    // Under other names too: a link is all a page needs.
    ASSERT_TRUE(QFile::link("/proc/self/pagemap", fx.Path("endless.png")));
    ASSERT_TRUE(QFile::link("/proc/self/pagemap", fx.Path("endless.css")));
    ASSERT_EQ(mkfifo(QFile::encodeName(fx.Path("pipe.png")).constData(), 0600), 0);
    ASSERT_EQ(mkfifo(QFile::encodeName(fx.Path("pipe.css")).constData(), 0600), 0);
    const struct {
        const char* Picture;
        const char* Sheet;
        QStringList Said;
    } cases[] = {
        {"/proc/self/pagemap",
         "/proc/self/pagemap",
         {"HtmlView: 1 style sheets of the page left out, from \"/proc/self/pagemap\" (the page "
          "with its sheets at most 2048 KB)",
          "picture: \"/proc/self/pagemap\" is longer than 67108864 bytes: not read"}},
        {"endless.png",
         "endless.css",
         {"HtmlView: 1 style sheets of the page left out, from \"" + fx.Path("endless.css") +
              "\" (the page with its sheets at most 2048 KB)",
          "picture: \"" + fx.Path("endless.png") + "\" is longer than 67108864 bytes: not read"}},
        {"pipe.png", "pipe.css", {}},
        {"/dev/zero", "/dev/zero", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Picture);
        fx.WriteFile("page.htm", Page(c.Picture, c.Sheet));
        TLogCapture log;
        view.LoadFile(fx.Path("page.htm"));
        const int margin = int(view.document()->documentMargin());
        EXPECT_EQ(PixelAt({margin + 20, margin + 20}), QColor(Qt::white));
        EXPECT_EQ(view.DocumentTitle(), "Страница");
        EXPECT_TRUE(view.toPlainText().contains("Текст"));
        EXPECT_NE(TextColour(), QColor(Qt::blue));
        EXPECT_EQ(log.Warnings, c.Said);
    }
}

TEST_F(HtmlOutsideFiles, ALinkToAPageWithoutEndIsRefusedAndThePageShownStays) {
    fx.WriteFile("first.htm", Win1251::Encode("<p>первая</p><a href=\"endless.htm\">дальше</a>"));
    ASSERT_TRUE(QFile::link("/proc/self/pagemap", fx.Path("endless.htm")));
    view.SetHistoryMaxCount(5);
    view.LoadFile(fx.Path("first.htm"));
    TLogCapture log;
    try {
        view.FollowLink("endless.htm");
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message().toStdString(),
                  (QString::fromUtf16(HtmlPageTooLarge) + fx.Path("endless.htm") +
                   " (2049 КБ, не более 2048 КБ)")
                      .toStdString());
        EXPECT_EQ(log.Warnings, QStringList{e.Message()});
    }
    EXPECT_TRUE(view.toPlainText().contains("первая"));
    EXPECT_EQ(view.CurrentFile(), fx.Path("first.htm"));
    EXPECT_EQ(view.HistoryCount(), 1);
}

} // namespace
