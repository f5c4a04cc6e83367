// The picture viewer: its sizing against the work area, the caption file,
// saving the picture and making it the wallpaper, the window it builds
// when its structure is missing, and a picture link opening it.

#include "controls/skControls.h"
#include "controls/skImage.h"
#include "documents/html/skHTML.h"
#include "documents/picture/skPictureWindow.h"
#include "documents/picture/uViewPic.h"
#include "documents/print/skDocUtils.h"
#include "documents/skDocuments.h"
#include "engine/skFrame.h"
#include "engine/skUseStract.h"
#include "platform/Dialogs.h"
#include "platform/SaveFile.h"
#include "platform/Win1251.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"
#include "support/PlainTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>

#include <memory>
#include <optional>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Readable failures.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// When the file cannot be opened this returns a null QString, which OpenArchive takes to mean "add
// no structure entry".
QString ShippedStructure() {
    QFile file(QStringLiteral(VIEWPIC_STRUCTURE));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The dialogs, also noting what the save dialog offered.
class TSaveDialogs : public TRecordingDialogs {
public:
    // The folder and filter are recorded as one "folder|filter" string before delegating, so a
    // test can check what the save dialog was offered alongside the recorded answers.
    QString SaveFileName(const QString& caption, const QString& folder,
                         const QString& filter) override {
        Offered << folder + u'|' + filter;
        return TRecordingDialogs::SaveFileName(caption, folder, filter);
    }
    QStringList Offered;
};

// A 2 x 1 GIF, written by hand: Qt reads GIFs but cannot write them.
const QByteArray kTinyGif =
    QByteArrayLiteral("GIF89a\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff"
                      "\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00\x3b");

// The start of the not-found report; the tests append the full path of the missing picture to it.
const QString kNotFound = QStringLiteral("Не найден файл \r\n");

class ViewPicTest : public ::testing::Test {
protected:
    // The engine can only build the viewer form once controls and document types are registered.
    // APPDATA points into the fixture so the wallpaper bitmap is written under the test folder.
    ViewPicTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        system.Folders[CSIDL_APPDATA] = fx.Path("appdata");
    }

    // The archive with the shipped structure (or the one given) and these
    // entries; the pictures of the tests are loose files beside it.
    void OpenArchive(QList<TPackEntry> entries, const QString& structure = ShippedStructure()) {
        // Only a null structure leaves struct_viewpic.txt out of the archive. An empty but
        // non-null string still adds the entry.
        if (!structure.isNull()) entries << TextEntry("struct_viewpic.txt", structure);
        ASSERT_TRUE(fx.Open(entries));
    }

    // The viewer of one picture, sized but not shown.
    TfrmViewPic& Open(const QString& base, const QString& picture) {
        // The new viewer is built before the assignment destroys the previous one, so each test
        // sees only the latest window.
        viewer = std::make_unique<TfrmViewPic>();
        viewer->ShowPicture(base, picture);
        return *viewer;
    }

    QAbstractButton* Button(const QString& name) {
        // qobject_cast yields null both when no control has this name and when the control is not
        // a button.
        return qobject_cast<QAbstractButton*>(viewer->Engine()->GetControl(name));
    }

    // Picture size plus what the window adds around it, on each axis.
    QSize Extra() {
        // A 400 x 300 probe's minimum size, less the picture, gives the window's chrome on each
        // axis. For example, a minimum of 420 x 360 gives an extra of 20 x 60.
        fx.WriteFile("probe.bmp", PictureBytes(QSize(400, 300), Qt::red, "BMP"));
        TfrmViewPic probe;
        probe.ShowPicture(QString(), "probe.bmp");
        return probe.minimumSize() - QSize(400, 300);
    }

    // availableGeometry leaves out panels and taskbars, so this is the area a normal window may
    // fill.
    static QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    TArchiveFixture fx;
    TSaveDialogs dialogs;
    TFakeSystem system;
    std::unique_ptr<TfrmViewPic> viewer;
};

TEST_F(ViewPicTest, APictureThatFitsGetsANormalWindowShowingItWholeWithOnePixelToSpare) {
    OpenArchive({});
    fx.WriteFile("pages/photo.png", PictureBytes(QSize(560, 380), Qt::blue, "PNG"));
    TfrmViewPic& window = Open(fx.Path("pages/page.htm"), "photo.png");

    EXPECT_EQ(window.SkinForm->WindowState(), kwsNormal);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // The picture is larger than the structure's window: the minimum is the size.
    EXPECT_EQ(window.size(), window.minimumSize());
    window.show();
    QApplication::processEvents();
    TSkHtml* page = window.Html();
    // A maximum of zero on both scroll bars means the whole picture is visible without scrolling.
    EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(page->verticalScrollBar()->maximum(), 0);
    const QSizeF laidOut(page->document()->idealWidth(), page->document()->size().height());
    // The viewport is the laid-out size rounded up, plus one. An ideal width of 560.4 gives 561,
    // so the viewport is 562 wide.
    EXPECT_EQ(page->viewport()->width(), qCeil(laidOut.width()) + 1);
    EXPECT_EQ(page->viewport()->height(), qCeil(laidOut.height()) + 1);
    EXPECT_TRUE(page->DragScroll());
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

TEST_F(ViewPicTest, APixelPastTheWorkAreaOnEitherAxisMaximisesWithoutBorderOnTop) {
    OpenArchive({});
    const QSize extra = Extra();
    // A picture of this size makes the window exactly as large as the work area. One more pixel on
    // either axis is the first size that no longer fits.
    const QSize fits = WorkArea().size() - extra;
    const struct {
        QSize Picture;
        bool Maximised;
    } cases[] = {
        {fits, false},
        {fits + QSize(1, 0), true},
        {fits + QSize(0, 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1x%2").arg(c.Picture.width()).arg(c.Picture.height()).toStdString());
        fx.WriteFile("big.bmp", PictureBytes(c.Picture, Qt::green, "BMP"));
        TfrmViewPic& window = Open(QString(), "big.bmp");
        // Maximising, the stays-on-top hint and the borderless style switch together, so all three
        // are checked against the same flag.
        EXPECT_EQ(window.SkinForm->WindowState() == kwsMaximized, c.Maximised);
        EXPECT_EQ(bool(window.windowFlags() & Qt::WindowStaysOnTopHint), c.Maximised);
        EXPECT_EQ(window.SkinForm->BorderStyle() == kbsNone, c.Maximised);
        if (!c.Maximised) {
            // In the fitting case, picture plus chrome equals the work area exactly.
            EXPECT_EQ(window.minimumSize(), WorkArea().size());
        }
    }
}

TEST_F(ViewPicTest, ALargePictureShowsFromItsTopLeftCorner) {
    OpenArchive({});
    fx.WriteFile("big.png", PictureBytes(WorkArea().size() * 2, Qt::darkGreen, "PNG"));
    TfrmViewPic& window = Open(QString(), "big.png");
    // A window manager maps the window at its normal size, then maximises it.
    window.SkinForm->SetWindowState(kwsNormal);
    window.show();
    QApplication::processEvents();
    window.SkinForm->SetWindowState(kwsMaximized);
    QApplication::processEvents();
    // Without something to scroll, a scroll value of zero would prove nothing, so a positive range
    // is asserted first.
    ASSERT_GT(window.Html()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(window.Html()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(window.Html()->horizontalScrollBar()->value(), 0);
}

TEST_F(ViewPicTest, TheCaptionIsTheFirstLineOfTheCaptionFileAndAnEmptyOneKeepsIt) {
    OpenArchive({});
    const QSize extra = Extra();
    const struct {
        const char* Name;
        std::optional<QByteArray> CaptionFile;
        QString Caption;
    } cases[] = {
        {"with a title", Win1251::Encode("Закат над озером\r\nвторая строка\r\n"),
         "Закат над озером"},
        {"empty", QByteArray(), "Увеличенное изображение"},
        {"none", std::nullopt, "Увеличенное изображение"},
    };
    // The caption file sits beside the picture and shares its base name with a .cap extension. It
    // is read as Windows-1251, and only the text before the first CRLF becomes the title.
    fx.WriteFile("pages/photo.jpg", PictureBytes(QSize(500, 350), Qt::yellow, "JPG"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removing the file first keeps one case's caption from leaking into the next, which
        // matters most for the "none" case.
        QFile::remove(fx.Path("pages/photo.cap"));
        if (c.CaptionFile) fx.WriteFile("pages/photo.cap", *c.CaptionFile);
        TfrmViewPic& window = Open(fx.Path("pages/page.htm"), "photo.jpg");
        EXPECT_EQ(window.windowTitle(), c.Caption);
        // The window sized itself whatever the caption file held.
        EXPECT_EQ(window.minimumSize(), QSize(500, 350) + extra);
    }
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

// A caption file of markup is a title as written, tags and all, and so are
// the window's hints: nothing of them reaches Qt's rich-text engine.
TEST_F(ViewPicTest, ACaptionFileOfMarkupIsTheTitleAsWritten) {
    OpenArchive({}, MarkedUp(ShippedStructure()));
    fx.WriteFile("pages/photo.jpg", PictureBytes(QSize(200, 150), Qt::yellow, "JPG"));
    // If parsed as rich text, this caption would build 300 rows with a column span of 20000. A
    // title passed as plain text shows its tags instead.
    QString table = QStringLiteral("<table>");
    for (int row = 0; row < 300; ++row)
        table += QStringLiteral("<tr><td colspan=20000>x</td></tr>");
    for (const QString& caption : {QStringLiteral("Закат над озером"), table}) {
        SCOPED_TRACE(caption.left(40).toStdString());
        // The caption is followed by a second line, so the title must stop at the CRLF even when
        // it holds markup.
        fx.WriteFile("pages/photo.cap", Win1251::Encode(caption + "\r\nвторая строка"));
        TfrmViewPic& window = Open(fx.Path("pages/page.htm"), "photo.jpg");
        EXPECT_EQ(window.windowTitle(), caption);
        const auto* title = window.SkinForm->findChild<QLabel*>(QStringLiteral("title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), caption);
        EXPECT_TRUE(ReadsNoMarkup(&window));
        // The viewer is released before the next caption, so ReadsNoMarkup only ever sees one
        // window.
        viewer.reset();
    }
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

TEST_F(ViewPicTest, SaveAsCopiesTheBytesUnchangedAfterAskingToReplaceAFile) {
    const QByteArray jpeg = PictureBytes(QSize(64, 48), Qt::darkCyan, "JPG");
    // The archive entry uses backslashes, as the picture names of the cases do. The files it
    // yields are found by forward-slash paths.
    OpenArchive({{"pics\\photo.jpg", jpeg, 0}});
    const QString old = fx.Path("out/saved.jpg");
    // The replace question is the ReplaceFile template filled with the full path of the existing
    // file.
    const QString question = SaveFileText::ReplaceFile.arg(old);
    const QString page = fx.Path("pics/page.htm");
    const struct {
        const char* Name;
        QString Base; // the page that showed the link
        const char* Picture;
        QString Answer; // the save dialog's; empty: cancelled
        int Replace;    // the answer to the question
        QString Written;
        QByteArray Expected;
        QStringList Messages;
    } cases[] = {
        {"replaced", {}, "pics\\photo.jpg", old, mrYes, old, jpeg, {question}},
        {"kept", {}, "pics\\photo.jpg", old, mrNo, old, "old bytes", {question}},
        // The old code wrote the empty stream of a missing picture over the file.
        {"missing",
         {},
         "pics\\gone.jpg",
         old,
         mrYes,
         old,
         "old bytes",
         {kNotFound + fx.Path("pics/gone.jpg")}},
        {"cancelled", {}, "pics\\photo.jpg", QString(), mrYes, old, "old bytes", {}},
        // The picture's extension joins a name typed without one.
        {"new",
         {},
         "pics\\photo.jpg",
         fx.Path("out/copy"),
         mrYes,
         fx.Path("out/copy.jpg"),
         jpeg,
         {}},
        // A link relative to its page is the page's picture, not the program folder's.
        {"beside its page", page, "photo.jpg", old, mrYes, old, jpeg, {question}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The target is rewritten before every case, so "kept", "missing" and "cancelled" can
        // prove that nothing touched it.
        fx.WriteFile("out/saved.jpg", "old bytes");
        dialogs.Messages.clear();
        dialogs.Offered.clear();
        // Each case scripts exactly one save-dialog answer and one reply to the replace question.
        dialogs.FileAnswers = QStringList{c.Answer};
        dialogs.Answers = {c.Replace};
        Open(c.Base, c.Picture);
        Button("but_save")->click();
        QFile saved(c.Written);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), c.Expected);
        EXPECT_EQ(dialogs.Texts(), c.Messages);
        // The dialog is offered the picture's name after its last backslash plus a filter for its
        // extension. "pics\\photo.jpg" gives "photo.jpg|*.jpg".
        EXPECT_THAT(dialogs.Offered, ElementsAre(QString(c.Picture).section(u'\\', -1) + "|*.jpg"));
    }
}

TEST_F(ViewPicTest, AFileThatCannotBeWrittenIsReported) {
    OpenArchive({});
    fx.WriteFile("photo.png", PictureBytes(QSize(8, 8), Qt::red, "PNG"));
    // A plain file stands where the program's folder under appdata should be, so the wallpaper
    // bitmap cannot be created.
    fx.WriteFile("appdata/Velmora", "a file where the folder should be");
    // The save answer points into folders that do not exist, so the save also fails. Each failure
    // reports CannotWrite with its full path.
    dialogs.FileAnswers = {fx.Path("no/such/folder/copy.png")};
    Open(QString(), "photo.png");
    Button("but_save")->click();
    Button("but_wallpaper")->click();
    EXPECT_THAT(dialogs.Texts(),
                ElementsAre(SaveFileText::CannotWrite + fx.Path("no/such/folder/copy.png"),
                            SaveFileText::CannotWrite + fx.Path("appdata/Velmora/Sailboat.bmp")));
    EXPECT_THAT(system.Wallpapers, IsEmpty());
}

TEST_F(ViewPicTest, WallpaperDecodesByContentAndReplacesTheBitmapEachTime) {
    OpenArchive({});
    const QString bitmap = fx.Path("appdata/Velmora/Sailboat.bmp");
    const struct {
        const char* Picture;
        QByteArray Bytes;
        QSize Size;
    } cases[] = {
        {"photo.jpg", PictureBytes(QSize(40, 30), Qt::red, "JPG"), {40, 30}},
        {"photo.png", PictureBytes(QSize(50, 20), Qt::blue, "PNG"), {50, 20}},
        // Decoded as JPEG by its extension, a GIF used to fail.
        {"anim.gif", kTinyGif, {2, 1}},
    };
    QStringList expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Picture);
        fx.WriteFile(QString("pics/") + c.Picture, c.Bytes);
        // The base is a page at the fixture root, and the picture is relative to it under pics.
        Open(fx.Path("page.htm"), QString("pics/") + c.Picture);
        Button("but_wallpaper")->click();
        QImageReader reader(bitmap);
        // The bitmap is BMP whatever the source format, and keeps the source's pixel size.
        EXPECT_EQ(reader.format(), "bmp");
        EXPECT_EQ(reader.size(), c.Size);
        // Each click sets the same bitmap path as wallpaper again, so the recorded list grows by
        // one entry per case.
        expected << bitmap;
        EXPECT_EQ(system.Wallpapers, expected);
    }
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

TEST_F(ViewPicTest, AMissingWallpaperPictureIsReportedAndChangesNothing) {
    OpenArchive({});
    Open(QString(), "pics\\gone.png");
    Button("but_wallpaper")->click();
    EXPECT_THAT(dialogs.Texts(), ElementsAre(kNotFound + fx.Path("pics/gone.png")));
    EXPECT_THAT(system.Wallpapers, IsEmpty());
    // A missing picture must not leave a bitmap behind.
    EXPECT_FALSE(QFile::exists(fx.Path("appdata/Velmora/Sailboat.bmp")));
}

TEST_F(ViewPicTest, OtherCommandsOnlyShowTheirName) {
    OpenArchive({});
    Open(QString(), "x.png");
    // The dialog shows only the text before the '*': "zoom_in*2" is reported as "zoom_in".
    viewer->Engine()->ExecCommand("zoom_in*2");
    EXPECT_THAT(dialogs.Texts(), ElementsAre("zoom_in"));
}

TEST_F(ViewPicTest, WithoutItsStructureOrItsPageTheWindowMakesItsOwnPage) {
    const struct {
        const char* Name;
        QString Structure;
    } cases[] = {
        {"no structure", QString()},
        {"no page", "[viewpic]\ntype=form\ncaption=Без страницы\n"
                    "[b]\ntype=button\ncaption=x\naction=save_as\n"},
    };
    fx.WriteFile("photo.png", PictureBytes(QSize(300, 200), Qt::magenta, "PNG"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The archive is reopened for each case, so each structure stands alone. A null structure
        // adds no entry at all.
        OpenArchive({}, c.Structure);
        TfrmViewPic& window = Open(QString(), "photo.png");
        ASSERT_NE(window.Html(), nullptr);
        EXPECT_TRUE(window.Html()->DragScroll());
        // The page the window built for itself refers to the picture by name.
        EXPECT_TRUE(window.Html()->toHtml().contains("photo.png"));
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(window.Html()->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(window.Html()->verticalScrollBar()->maximum(), 0);
        // The page's miss is allowed: no lookup report.
        EXPECT_THAT(dialogs.Texts(), IsEmpty());
        viewer.reset();
    }
}

TEST_F(ViewPicTest, APictureLinkOpensTheViewerModallyAndFreesItAfter) {
    OpenArchive({});
    fx.WriteFile("pages/page.htm", Win1251::Encode("<p><a href=\"photo.jpg\">фото</a></p>"));
    fx.WriteFile("pages/photo.jpg", PictureBytes(QSize(120, 90), Qt::gray, "JPG"));
    fx.WriteFile("pages/photo.cap", Win1251::Encode("Снимок"));
    TSkHtml page;
    page.LoadFile(fx.Path("pages/page.htm"));

    QPointer<TfrmViewPic> shown;
    QStringList seen;
    // The modal hook replaces running the window: it records title, base file and picture name,
    // then answers cancel at once.
    dialogs.OnModal = [&](QWidget* window) {
        shown = qobject_cast<TfrmViewPic*>(window);
        if (shown) seen << shown->windowTitle() << shown->BaseFile() << shown->PictureName();
        return int(mrCancel);
    };
    bool handled = false;
    // The href is resolved against the page that holds the link, so the viewer gets that page as
    // its base.
    page.HotSpotClick("photo.jpg", handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(dialogs.ModalWindows.size(), 1);
    EXPECT_THAT(seen, ElementsAre("Снимок", page.CurrentFile(), "photo.jpg"));
    // The QPointer going null shows the viewer was deleted once its modal run returned.
    EXPECT_TRUE(shown.isNull());

    // An empty base is the program folder.
    fx.WriteFile("top.png", PictureBytes(QSize(10, 10), Qt::black, "PNG"));
    seen.clear();
    ShowPictureWindow(QString(), "top.png");
    // The title is skipped. For an empty base, the base reported is the fixture's program folder.
    EXPECT_THAT(seen.mid(1, 2), ElementsAre(fx.Folder(), "top.png"));
    EXPECT_TRUE(shown.isNull());
}

TEST_F(ViewPicTest, TheBusyCursorIsOneHourGlassThatOffTakesAway) {
    SetBusyCursor(true);
    SetBusyCursor(true);
    // Two calls to switch on must leave a single wait cursor, not a stack of two.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetBusyCursor(false);
    // One call to switch off removes it completely. A second off, with no override left, still
    // leaves none.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    SetBusyCursor(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
