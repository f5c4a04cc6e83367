/*
 * Tests the pack loaders against a temporary archive and folder from TArchiveFixture. HTML pages
 * are split from their anchor, resolved beside the previous page or in the program folder, and
 * read only up to a size limit. Pictures are recognised from their first bytes and loaded with
 * their transparency, GIF bytes are handed over whole, and linked style sheets fall back to the
 * bare name. The printer check is covered too. Each test installs TRecordingDialogs so any archive
 * message is recorded rather than shown, and most check how many appeared.
 */
#include "archive/gPackLoaders.h"

#include "platform/Exceptions.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"
#include "support/LogCapture.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <gtest/gtest.h>

namespace {

// A 2 x 1 GIF, written by hand: Qt reads GIFs but cannot write them.
const QByteArray TinyGif =
    QByteArrayLiteral("GIF89a\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff"
                      "\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00\x3b");

// The image names of a page, in order.
QStringList ImageNames(const QString& html) {
    // Parsed by QTextDocument, so the test sees the image names as Qt reads them back, after any
    // quoting the loader put into the page.
    QTextDocument document;
    document.setHtml(html);
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                names << it.fragment().charFormat().toImageFormat().name();
    return names;
}

// fixture is declared first, so dialogs is destroyed first and puts the previous dialogs back
// before the archive goes.
class HtmlDocumentLoad : public ::testing::Test {
protected:
    TArchiveFixture fixture;
    TRecordingDialogs dialogs;
};

TEST_F(HtmlDocumentLoad, SplitsTheAnchorOffAndDecodesThePage) {
    ASSERT_TRUE(fixture.Open({TextEntry("help\\page.htm", "<p>Привет, мир</p>")}));

    struct TCase {
        QString Name;
        THtmlDocumentKind Kind;
        QString Anchor;
    };
    // Everything after the first "#" is the anchor and a bare "#" gives an empty one. A forward
    // slash finds the same backslash entry, and the kind comes back as given.
    const QList<TCase> cases{
        {"help\\page.htm#часть2", THtmlDocumentKind::Html, "часть2"},
        {"help/page.htm", THtmlDocumentKind::PlainText, ""},
        {"help\\page.htm#", THtmlDocumentKind::Html, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const THtmlDocumentLoad load = LoadHtmlDocument(c.Name, c.Kind, QString());
        EXPECT_EQ(load.Text, "<p>Привет, мир</p>");
        EXPECT_EQ(load.Anchor, c.Anchor);
        EXPECT_EQ(load.Kind, c.Kind);
        // CurrentFile is the fixture folder plus the name with forward slashes and no anchor.
        EXPECT_EQ(load.CurrentFile, fixture.Folder() + "help/page.htm");
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    // No override cursor is left behind once the load is over.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(HtmlDocumentLoad, MissingPageReportsOnlyTheFilePart) {
    ASSERT_TRUE(fixture.Open({TextEntry("a.htm", "a")}));
    try {
        LoadHtmlDocument("nowhere.htm#глава", THtmlDocumentKind::Html, QString());
        FAIL() << "no error raised";
    } catch (const EInOutError& e) {
        // The message names only the file part: the anchor "глава" must not appear.
        EXPECT_EQ(e.Message(), "Не найден файл (HtmlView): nowhere.htm");
    }
    // The cursor comes back on the error as well.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(HtmlDocumentLoad, PageBesideThePreviousPageIsTakenFromThere) {
    // The same name at the root and in the previous page's folder: the page
    // shown must be the one its links resolve against.
    ASSERT_TRUE(fixture.Open({TextEntry("b.htm", "корень"), TextEntry("help\\b.htm", "справка")}));
    // With help/a.htm as the previous page, "b.htm" is tried in help first, so the root entry with
    // the same name loses.
    const THtmlDocumentLoad load =
        LoadHtmlDocument("b.htm#x", THtmlDocumentKind::Html, fixture.Folder() + "help/a.htm");
    EXPECT_EQ(load.CurrentFile, fixture.Folder() + "help/b.htm");
    EXPECT_EQ(load.Text, "справка");
    EXPECT_EQ(load.Anchor, "x");
}

TEST_F(HtmlDocumentLoad, PageRelativeToTheProgramFolderIsFoundByTheSecondResolution) {
    ASSERT_TRUE(fixture.Open({TextEntry("help\\c.htm", "страница")}));
    fixture.WriteFile("pages/d.htm", QByteArray("\xe4\xe8\xf1\xea")); // "диск" in Windows-1251

    const THtmlDocumentLoad fromArchive =
        LoadHtmlDocument("help\\c.htm", THtmlDocumentKind::Html, fixture.Folder() + "help/a.htm");
    EXPECT_EQ(fromArchive.CurrentFile, fixture.Folder() + "help/c.htm");
    EXPECT_EQ(fromArchive.Text, "страница");

    // pages/d.htm is neither in the archive nor beside help/a.htm, so it is found on disk relative
    // to the program folder and decoded from its single bytes.
    const THtmlDocumentLoad fromDisk = LoadHtmlDocument("pages/d.htm", THtmlDocumentKind::PlainText,
                                                        fixture.Folder() + "help/a.htm");
    EXPECT_EQ(fromDisk.CurrentFile, fixture.Folder() + "pages/d.htm");
    EXPECT_EQ(fromDisk.Text, "диск");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(HtmlDocumentLoad, PictureKindBuildsAPageOfOneImage) {
    // A double quote inside the name tests how the built page quotes the image source.
    TPackEntry quoted{"pics\\a\"b.jpg", QByteArray("not read"), 0};
    ASSERT_TRUE(fixture.Open({{"pics\\фото.jpg", QByteArray("not read"), 0}, quoted}));

    for (const QString& name : {QString("pics\\фото.jpg"), QString("pics\\a\"b.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        const THtmlDocumentLoad load =
            LoadHtmlDocument(name + "#top", THtmlDocumentKind::Picture, QString());
        // The name comes back whole, quote included, and the picture bytes are never needed to
        // build the page.
        EXPECT_EQ(ImageNames(load.Text), QStringList{name});
        EXPECT_EQ(load.Anchor, "top");
        // mid(5) drops the five characters "pics\" so the expected path can use a forward slash.
        EXPECT_EQ(load.CurrentFile, fixture.Folder() + "pics/" + name.mid(5));
    }
    EXPECT_EQ(LoadHtmlDocument("pics\\фото.jpg", THtmlDocumentKind::Picture, QString()).Text,
              "<img src=\"pics\\фото.jpg\">");
}

TEST_F(HtmlDocumentLoad, APageIsReadOnlyUpToItsLimitWhateverItsSizeSays) {
    fixture.WriteFile("small.htm", "<p>ok</p>");
    // Size 0 to stat, endless to read.
    ASSERT_TRUE(QFile::link("/proc/self/pagemap", fixture.Path("endless.htm")));
    QStringList refused;
    const auto tooLarge = [&](const QString& file, qint64 size) {
        refused << file + ' ' + QString::number(size);
        throw EInOutError("too large");
    };
    // A limit of 9 and a page of exactly 9 bytes: the page is read.
    EXPECT_EQ(LoadHtmlDocument("small.htm", THtmlDocumentKind::Html, QString(), 9, tooLarge).Text,
              "<p>ok</p>");
    // With a limit of 8 the handler gets the 9 bytes found and the name without its anchor, and
    // its exception reaches the caller.
    EXPECT_THROW(LoadHtmlDocument("small.htm#a", THtmlDocumentKind::Html, QString(), 8, tooLarge),
                 EInOutError);
    // The endless file stats as 0 bytes, yet the handler gets 4097: reading stops one byte past
    // the 4096 limit, whatever the size said.
    EXPECT_THROW(
        LoadHtmlDocument("endless.htm#a", THtmlDocumentKind::Html, QString(), 4096, tooLarge),
        EInOutError);
    EXPECT_EQ(refused, QStringList({"small.htm 9", "endless.htm 4097"}));
    // Without a handler of its own the caller still gets an error, not the page.
    EXPECT_THROW(LoadHtmlDocument("endless.htm", THtmlDocumentKind::PlainText, QString(), 4096),
                 EInOutError);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST(PackPictures, FormatComesFromTheFirstBytes) {
    TArchiveFixture fixture;
    TRecordingDialogs dialogs;
    const QImage image(4, 4, QImage::Format_RGB32);
    // short.gif has a cut-off GIF header, text.gif has no picture bytes at all, and none.gif is
    // not in the archive.
    ASSERT_TRUE(fixture.Open({
        {"p.gif", TinyGif, 0},
        {"p.bmp", PictureBytes(image, "BMP"), 0},
        {"p.png", PictureBytes(image, "PNG"), 1},
        {"p.jpg", PictureBytes(image, "JPG"), 0},
        {"short.gif", QByteArray("GIF89a\x01\x00\x01", 9), 0},
        {"text.gif", QByteArray("just some text"), 0},
    }));

    // P.BMP finds p.bmp, so the name lookup ignores Latin case; text.gif shows that the extension
    // alone decides nothing.
    const QList<std::pair<QString, TPictureFormat>> cases{
        {"p.gif", TPictureFormat::Gif},      {"P.BMP", TPictureFormat::Bmp},
        {"p.png", TPictureFormat::Png},      {"p.jpg", TPictureFormat::Jpeg},
        {"short.gif", TPictureFormat::None}, {"text.gif", TPictureFormat::None},
        {"none.gif", TPictureFormat::None},
    };
    for (const auto& [name, format] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(PackPictureFormat(name), format);
    }
    // A missing name gives None without any archive message.
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST(PackPictures, PictureKeepsItsTransparency) {
    TArchiveFixture fixture;
    TRecordingDialogs dialogs;
    QImage clear(3, 2, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.setPixelColor(1, 1, QColor(10, 20, 30));
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(QColor(200, 0, 0));
    ASSERT_TRUE(fixture.Open({{"pics\\clear.png", PictureBytes(clear, "PNG"), 1},
                              {"pics\\opaque.bmp", PictureBytes(opaque, "BMP"), 0},
                              {"pics\\broken.png", QByteArray("\x89PNG\r\n\x1a\n broken"), 0}}));

    const TPackPicture masked = LoadPackPicture("pics\\clear.png");
    ASSERT_FALSE(masked.Image.isNull());
    EXPECT_TRUE(masked.Transparent);
    // Transparency survives: the clear pixel keeps alpha 0 and the opaque one keeps its colour.
    EXPECT_EQ(masked.Image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(masked.Image.pixelColor(1, 1), QColor(10, 20, 30));

    const TPackPicture plain = LoadPackPicture("pics/opaque.bmp");
    EXPECT_EQ(plain.Image.size(), QSize(3, 2));
    EXPECT_FALSE(plain.Transparent);

    // Undecodable bytes give a null image and no message, as the end of the test checks.
    EXPECT_TRUE(LoadPackPicture("pics\\broken.png").Image.isNull());
    // A missing picture is simply absent: no archive message.
    const TPackPicture missing = LoadPackPicture("pics\\none.png");
    EXPECT_TRUE(missing.Image.isNull());
    EXPECT_FALSE(missing.Transparent);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST(PackPictures, GifBytesFeedAMovieAndAnythingElseIsNothing) {
    TArchiveFixture fixture;
    TRecordingDialogs dialogs;
    ASSERT_TRUE(fixture.Open(
        {{"anim\\run.gif", TinyGif, 1}, {"anim\\fake.gif", QByteArray("GIF89a garbage"), 0}}));

    const QByteArray bytes = LoadPackGif("anim\\run.gif");
    EXPECT_EQ(bytes, TinyGif);
    // A copy because QBuffer takes a non-const array; reading it as GIF shows the bytes are a
    // whole picture.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(QImageReader(&buffer, "gif").read().size(), QSize(2, 1));

    // A GIF signature over garbage still gives nothing, and still without a message.
    EXPECT_TRUE(LoadPackGif("anim\\fake.gif").isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_TRUE(LoadPackGif("anim\\none.gif").isEmpty());
    // Unlike LoadPackPicture and PackPictureFormat, a missing GIF goes through the archive's own
    // message.
    EXPECT_EQ(dialogs.Messages.size(), 1); // the archive's own not-found message
}

TEST(PackPictures, PicturesAndSheetsThatNeverEndAreReadToTheirLimitAndLeftOut) {
    TArchiveFixture fixture;
    TRecordingDialogs dialogs;
    ASSERT_TRUE(QFile::link("/proc/self/pagemap", fixture.Path("endless.gif")));
    TLogCapture log;
    EXPECT_TRUE(LoadPackPicture("/proc/self/pagemap").Image.isNull());
    EXPECT_TRUE(LoadPackGif("endless.gif").isEmpty());
    EXPECT_EQ(PackPictureFormat("endless.gif"), TPictureFormat::None);
    EXPECT_TRUE(LoadLinkedStyleSheet("/proc/self/pagemap", QString()).isEmpty());
    // Four calls give three warnings: PackPictureFormat returns None for the endless file without
    // logging one. The limits are 64 MiB for pictures and 2 MiB for style sheets.
    EXPECT_EQ(
        log.Warnings,
        QStringList({"picture: \"/proc/self/pagemap\" is longer than 67108864 bytes: not read",
                     "picture: \"endless.gif\" is longer than 67108864 bytes: not read",
                     "style sheet: \"/proc/self/pagemap\" is longer than 2097152 bytes: "
                     "not read"}));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST(LinkedStyleSheet, FallsBackToTheBareNameInTheProgramFolder) {
    TArchiveFixture fixture;
    TRecordingDialogs dialogs;
    // The root sheet mixes a lone LF and a lone CR. The load puts CR LF after each line but the
    // last, which had no line end.
    ASSERT_TRUE(fixture.Open({TextEntry("main.css", "p { color: red; }\n/* корень */\rb {}"),
                              TextEntry("docs\\css\\main.css", "p { color: blue; }\r\n")}));

    // Found nowhere beside the page: main.css of the program folder.
    EXPECT_EQ(LoadLinkedStyleSheet("css\\main.css", fixture.Folder() + "help/page.htm"),
              "p { color: red; }\r\n/* корень */\r\nb {}");
    // Found beside the page: that one.
    EXPECT_EQ(LoadLinkedStyleSheet("css/main.css", fixture.Folder() + "docs/page.htm"),
              "p { color: blue; }\r\n");
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    // Found nowhere at all: empty, and the archive says so once.
    EXPECT_EQ(LoadLinkedStyleSheet("css\\other.css", fixture.Folder() + "help/page.htm"),
              QString());
    // Only the failed lookup leaves a message, and it names the sheet.
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages.first().Text.contains("other.css"));
}

TEST(PrinterForDocument, StopsWhenNoPrinterIsInstalled) {
    // A fresh TFakeSystem lists no printers, so the check throws; the PDF printer alone is then
    // enough.
    TFakeSystem system;
    try {
        CheckPrinterForDocument();
        FAIL() << "no error raised";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), "Принтер не доступен");
    }
    system.PrinterList = {"PDF"};
    EXPECT_NO_THROW(CheckPrinterForDocument());
}

} // namespace
