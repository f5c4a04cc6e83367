#include "documents/html/HtmlTrial.h"
#include "documents/html/skHTML.h"
#include "documents/html/uHTMLEx.h"
#include "documents/picture/skListImg.h"

#include "platform/Exceptions.h"
#include "platform/Win1251.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

#include <gtest/gtest.h>

#include <unistd.h>

// A page from outside the program is laid out and painted in a child process
// under limits before the window shows it; the program's own pages are not.

namespace {

QString Page(const QString& title, const QString& body) {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// A trial whose child ends at once without passing: a page it refuses was
// tried, a page it lets through was not.
THtmlTrialSettings FailingTrial() {
    THtmlTrialSettings settings;
    settings.InChild = [] { ::_exit(7); };
    return settings;
}

class HtmlTrial : public ::testing::Test {
protected:
    HtmlTrial() {
        view.resize(300, 200);
        view.show();
    }
    ~HtmlTrial() override { SetHtmlTrialSettings(previous); }

    QColor PixelAt(QPoint point) {
        QApplication::processEvents();
        return view.viewport()->grab().toImage().pixelColor(point);
    }

    // Loads the name, which must be refused: returns the message.
    QString Refused(const QString& name) {
        try {
            view.LoadFile(name);
            ADD_FAILURE() << "no error raised for " << name.toStdString();
        } catch (const EInOutError& e) {
            return e.Message();
        }
        return QString();
    }

    THtmlTrialSettings previous = SetHtmlTrialSettings({});
    TArchiveFixture fx;
    TRecordingDialogs dialogs;
    THtmlEx view;
};

TEST_F(HtmlTrial, APagePastALimitIsRefusedWithAMessageAndThePageShownStays) {
    QString paragraphs;
    for (int i = 0; i < 60000; ++i)
        paragraphs += QString("<p>Строка %1").arg(i);
    QImage huge(4000, 4000, QImage::Format_RGB32);
    huge.fill(Qt::red);
    fx.WriteFile("first.htm", Win1251::Encode(Page("Первая", "<p>первая</p>")));
    fx.WriteFile("slow.htm", Win1251::Encode(Page("Долгая", paragraphs)));
    fx.WriteFile("big.png", PictureBytes(huge, "PNG"));
    fx.WriteFile("large.htm",
                 Win1251::Encode(Page("Большая", "<img src=\"big.png\" width=40 height=40>")));
    fx.WriteFile("plain.htm", Win1251::Encode(Page("Простая", "<p>простая</p>")));
    const auto stuck = [] {
        for (;;)
            ::pause();
    };
    using std::chrono::milliseconds;
    const struct {
        const char* Name;
        std::function<void(THtmlTrialSettings&)> Limit;
        QString Reason;
    } cases[] = {
        {"slow.htm", [](THtmlTrialSettings& s) { s.Cpu = milliseconds(50); },
         "(показ дольше 50 мс)"},
        {"large.htm", [](THtmlTrialSettings& s) { s.MemoryBytes = 32LL * 1024 * 1024; },
         "(показ занял бы больше 32 МБ памяти)"},
        {"plain.htm",
         [&](THtmlTrialSettings& s) {
             s.Wall = milliseconds(300);
             s.InChild = stuck;
         },
         "(показ не закончился за 300 мс)"},
        // Stuck with the wall clock far off: its time stands still.
        {"plain.htm", [&](THtmlTrialSettings& s) { s.InChild = stuck; }, "(показ завис)"},
    };
    view.SetHistoryMaxCount(10);
    view.LoadFile("first.htm");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THtmlTrialSettings limits;
        c.Limit(limits);
        SetHtmlTrialSettings(limits);
        dialogs.Messages.clear();
        TLogCapture log;
        QElapsedTimer wall;
        wall.start();
        const QString message = Refused(c.Name);
        // The window never waits much past the limit, whatever the child does.
        EXPECT_LT(wall.elapsed(), 5000);
        EXPECT_EQ(message.toStdString(),
                  (QString::fromUtf16(HtmlPageTooComplex) + c.Name + ' ' + c.Reason).toStdString());
        EXPECT_EQ(dialogs.Texts(), QStringList{message});
        EXPECT_EQ(log.With(message).size(), 1);
        EXPECT_TRUE(view.toPlainText().contains("первая"));
        EXPECT_EQ(view.CurrentFile(), fx.Path("first.htm"));
        EXPECT_EQ(view.HistoryCount(), 1);
    }
}

TEST_F(HtmlTrial, AnOrdinaryPageFromDiskShowsWithItsPictures) {
    // A large translucent picture: Qt converts it for drawing in the
    // threads of its pool.
    QImage photo(800, 600, QImage::Format_ARGB32);
    photo.fill(QColor(0, 0, 255, 128));
    fx.WriteFile("red.png", PictureBytes(QSize(40, 40), Qt::red, "PNG"));
    fx.WriteFile("photo.png", PictureBytes(photo, "PNG"));
    fx.WriteFile("page.htm",
                 Win1251::Encode(Page("Страница", "<img src=\"red.png\"><p>текст</p>"
                                                  "<img src=\"photo.png\" width=80 height=60>")));
    view.SetHistoryMaxCount(10);
    // The pool's threads at work before the loads, as after a picture shown:
    // the child does not have them.
    EXPECT_FALSE(photo.convertToFormat(QImage::Format_ARGB32_Premultiplied).isNull());
    // Many times over: a child that inherits a lock held by another thread
    // of the window, or counts on a thread it does not have, stalls and is
    // refused.
    for (int i = 0; i < 50; ++i)
        view.LoadFile("page.htm");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(view.DocumentTitle(), "Страница");
    EXPECT_EQ(view.HistoryCount(), 1);
    const int margin = int(view.document()->documentMargin());
    EXPECT_EQ(PixelAt({margin + 20, margin + 20}), QColor(Qt::red));
}

TEST_F(HtmlTrial, OnlyWhatComesFromOutsideTheArchiveIsTried) {
    fx.WriteFile("disk.htm", Win1251::Encode(Page("Диск", "<p>с диска</p>")));
    fx.WriteFile("pic.png", PictureBytes(QSize(8, 8), Qt::red, "PNG"));
    fx.WriteFile("list.txt", "pic.png=pic.png\r\n");
    ASSERT_TRUE(fx.Open({TextEntry("own.htm", Page("Своя", "<p>своя</p>")),
                         {"own.png", PictureBytes(QSize(8, 8), Qt::blue, "PNG"), 0},
                         TextEntry("own.txt", "own.png=own.png\r\n")}));
    SetHtmlTrialSettings(FailingTrial());
    view.SetHistoryMaxCount(10);

    view.LoadFile("own.htm");
    view.LoadFromString("<p>строка</p>", TValueOrigin::Own);
    view.LoadFile("own.png");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(view.HistoryCount(), 2);

    // A page, a picture shown as the page, a string from a file on disk.
    EXPECT_TRUE(
        Refused("disk.htm").startsWith(QString::fromUtf16(HtmlPageTooComplex) + "disk.htm"));
    view.FollowLink("own.htm");
    EXPECT_TRUE(Refused("pic.png").startsWith(QString::fromUtf16(HtmlPageTooComplex) + "pic.png"));
    EXPECT_THROW(view.LoadFromString("<p>строка</p>", TValueOrigin::Outside), EInOutError);
    EXPECT_EQ(dialogs.Messages.size(), 3);
    EXPECT_EQ(view.CurrentFile(), fx.Path("own.htm"));
    EXPECT_EQ(view.HistoryCount(), 3);

    // The pages made of a picture or of a thumbnail list follow the file.
    TSkHtml page;
    page.LoadPicture(QString(), "own.png");
    EXPECT_THROW(page.LoadPicture(QString(), "pic.png"), EInOutError);
    TListImg strip;
    strip.LoadList("own.txt");
    EXPECT_THROW(strip.LoadList("list.txt"), EInOutError);
    EXPECT_EQ(dialogs.Messages.size(), 5);
}

TEST_F(HtmlTrial, LinksAndHistoryMovesAreTriedEachTime) {
    fx.WriteFile("a.htm", Win1251::Encode(Page("A", "<p>первая</p><a href=\"b.htm\">b</a>")));
    fx.WriteFile("b.htm", Win1251::Encode(Page("B", "<p>вторая</p><a href=\"c.htm\">c</a>")));
    fx.WriteFile("c.htm", Win1251::Encode(Page("C", "<p>третья</p>")));
    view.SetHistoryMaxCount(10);
    view.LoadFile("a.htm");
    view.FollowLink("b.htm");
    view.SetHistoryIndex(1);
    ASSERT_EQ(view.DocumentTitle(), "A");

    SetHtmlTrialSettings(FailingTrial());
    // Forward again: the page is tried as it is now, and stays where it was.
    EXPECT_THROW(view.SetHistoryIndex(0), EInOutError);
    EXPECT_EQ(view.HistoryIndex(), 1);
    EXPECT_EQ(view.DocumentTitle(), "A");
    EXPECT_THROW(view.FollowLink("b.htm"), EInOutError);
    EXPECT_EQ(view.HistoryCount(), 2);
    EXPECT_EQ(view.HistoryIndex(), 1);
    EXPECT_TRUE(view.toPlainText().contains("первая"));
}

} // namespace
