#include "documents/html/HtmlTrial.h"
#include "documents/html/skHTML.h"
#include "documents/html/uHTMLEx.h"
#include "documents/picture/skListImg.h"

#include "platform/Exceptions.h"
#include "platform/Win1251.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ArchiveFixture.h"
#include "support/LogCapture.h"
#include "support/Wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextDocument>
#include <QThreadPool>

#include <atomic>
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
    settings.ChildAct = THtmlTrialChildAct::Fail;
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
    using std::chrono::milliseconds;
    const struct {
        const char* Name;
        std::function<void(THtmlTrialSettings&)> Limit;
        QString Reason;
    } cases[] = {
        {"slow.htm",
         [](THtmlTrialSettings& s) {
             s.Cpu = milliseconds(50);
             s.CpuPerKilobyte = 0;
             s.Wait = milliseconds(20000);
         },
         "(показ дольше 50 мс)"},
        {"large.htm", [](THtmlTrialSettings& s) { s.MemoryBytes = 32LL * 1024 * 1024; },
         "(показ занял бы больше 32 МБ памяти)"},
        // A child that never ends, past the ceiling.
        {"plain.htm",
         [&](THtmlTrialSettings& s) {
             s.Wait = milliseconds(2000);
             s.Ceiling = milliseconds(300);
             s.ChildAct = THtmlTrialChildAct::Hang;
         },
         "(показ не закончился за 0.3 с)"},
        // No helper to try the page: nothing is shown unjudged.
        {"plain.htm", [&](THtmlTrialSettings& s) { s.HelperPath = fx.Path("no_such_helper"); },
         "(показ не удался: программа проверки страниц velmora_trial не работает)"},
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

// Waiting is not work: a child that waits (a slow disk) is not refused for
// it, and the window does not wait for it past its bound.
TEST_F(HtmlTrial, APageReadSlowlyShowsWhenItArrivesAndTheWindowGoesOn) {
    fx.WriteFile("first.htm", Win1251::Encode(Page("Первая", "<p>первая</p>")));
    fx.WriteFile("slow.htm", Win1251::Encode(Page("Медленная", "<p>медленная</p>")));
    fx.WriteFile("next.htm", Win1251::Encode(Page("Следующая", "<p>следующая</p>")));
    view.SetHistoryMaxCount(10);
    view.LoadFile("first.htm");
    THtmlTrialSettings slow;
    slow.Wait = std::chrono::milliseconds(200);
    slow.ChildAct = THtmlTrialChildAct::Sleep;
    slow.ChildActTime = std::chrono::milliseconds(1500);
    SetHtmlTrialSettings(slow);
    int changes = 0;
    view.OnHistoryChange = [&] { ++changes; };

    QElapsedTimer wall;
    wall.start();
    view.LoadFile("slow.htm");
    EXPECT_LT(wall.elapsed(), 1000);
    // The view keeps its page until the verdict.
    EXPECT_TRUE(view.PagePending());
    EXPECT_EQ(view.DocumentTitle(), "Первая");
    ASSERT_TRUE(WaitUntil([&] { return !view.PagePending(); }, 10000));
    EXPECT_EQ(view.DocumentTitle(), "Медленная");
    EXPECT_EQ(view.HistoryCount(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    // A newer page takes the place of one still on trial: the first never
    // shows, and says nothing.
    view.LoadFile("first.htm");
    ASSERT_TRUE(WaitUntil([&] { return !view.PagePending(); }, 10000));
    slow.ChildActTime = std::chrono::milliseconds(800);
    SetHtmlTrialSettings(slow);
    view.LoadFile("slow.htm");
    ASSERT_TRUE(view.PagePending());
    SetHtmlTrialSettings({});
    view.LoadFile("next.htm");
    EXPECT_EQ(view.DocumentTitle(), "Следующая");
    QTest::qWait(1200);
    EXPECT_EQ(view.DocumentTitle(), "Следующая");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// A helper that ends in the middle of a trial refuses that page, said once;
// the next page starts a new helper.
TEST_F(HtmlTrial, AHelperThatEndsRefusesItsPageOnceAndANewOneTriesTheNext) {
    fx.WriteFile("a.htm", Win1251::Encode(Page("A", "<p>первая</p>")));
    fx.WriteFile("b.htm", Win1251::Encode(Page("B", "<p>вторая</p>")));
    THtmlTrialSettings ending;
    ending.ChildAct = THtmlTrialChildAct::EndHelper;
    ending.Wait = std::chrono::milliseconds(5000);
    SetHtmlTrialSettings(ending);
    TLogCapture log;
    EXPECT_EQ(Refused("a.htm").toStdString(),
              (QString::fromUtf16(HtmlPageTooComplex) +
               "a.htm (показ не удался: программа проверки страниц velmora_trial не работает)")
                  .toStdString());
    EXPECT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(log.With("helper ended").size(), 1);
    SetHtmlTrialSettings({});
    view.LoadFile("b.htm");
    EXPECT_EQ(view.DocumentTitle(), "B");
    EXPECT_EQ(dialogs.Messages.size(), 1);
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
    // Every thread of the window's pool at work all along, and another
    // thread laying text out: a child that were a copy of the window would
    // count on threads it does not have, or a lock another thread held.
    // (Each task gives way after a while: the window's own conversions wait
    // for a thread of the pool.)
    std::atomic<bool> stop{false};
    QThreadPool& pool = *QThreadPool::globalInstance();
    std::function<void()> busy = [&] {
        QElapsedTimer spell;
        spell.start();
        while (!stop && spell.elapsed() < 20) {
            QTextDocument text;
            text.setHtml("<p>занят <b>поток</b></p>");
            text.setTextWidth(100);
            text.size();
        }
        if (!stop) pool.start(busy);
    };
    for (int i = 0; i < pool.maxThreadCount(); ++i)
        pool.start(busy);
    for (int i = 0; i < 50; ++i)
        view.LoadFile("page.htm");
    stop = true;
    pool.waitForDone();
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
