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
             s.CpuPerThousandChars = 0;
             s.CpuPerBlock = 0;
         },
         "(показ дольше 50 мс)"},
        {"large.htm", [](THtmlTrialSettings& s) { s.MemoryBytes = 32LL * 1024 * 1024; },
         "(показ занял бы больше 32 МБ памяти)"},
        // A child that never ends, past the ceiling.
        {"plain.htm",
         [&](THtmlTrialSettings& s) {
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
        // The verdict is waited for here, however busy the machine.
        THtmlTrialSettings limits;
        limits.Wait = milliseconds(20000);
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
    // Every thread of the window's pool at work all along, converting
    // pictures and taking memory: a child that were a copy of the window
    // would count on threads it does not have, or a lock another thread held.
    // (Each task gives way after a while: the window's own conversions wait
    // for a thread of the pool.)
    std::atomic<bool> stop{false};
    QThreadPool& pool = *QThreadPool::globalInstance();
    std::function<void()> busy = [&] {
        QElapsedTimer spell;
        spell.start();
        while (!stop && spell.elapsed() < 20) {
            QImage picture(64, 64, QImage::Format_ARGB32);
            picture.fill(QColor(0, 0, 255, 128));
            picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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

namespace {

// A page of pictures the page gives a size, a screen apart: the view reads
// them all as it lays the page out on its viewport; a document with no
// device reads such a picture only when it is drawn.
QString SizedPictures(int count) {
    QString body;
    for (int i = 0; i < count; ++i)
        body += QString("<p><img src=\"p%1.png\" width=20 height=20></p>").arg(i) +
                QString("<br>").repeated(80);
    return Page("Картинки", body);
}

} // namespace

TEST_F(HtmlTrial, EveryPictureOfThePageIsReadInTheTrialAsTheWindowWillReadIt) {
    // Eight pictures of 16 MB each once decoded; the trial may take 64 MB.
    for (int i = 0; i < 8; ++i) {
        QImage noise(2000, 2000, QImage::Format_RGB32);
        noise.fill(QColor::fromHsv(i * 40, 200, 200));
        fx.WriteFile(QString("p%1.png").arg(i), PictureBytes(noise, "PNG"));
    }
    fx.WriteFile("two.htm", Win1251::Encode(SizedPictures(2)));
    fx.WriteFile("eight.htm", Win1251::Encode(SizedPictures(8)));
    THtmlTrialSettings limits;
    limits.MemoryBytes = 64LL * 1024 * 1024;
    limits.Wait = std::chrono::milliseconds(20000);
    SetHtmlTrialSettings(limits);
    // A view its window has not shown yet, at the size its structure gave
    // it so far: the pictures below its first lines are read all the same.
    THtmlEx hidden;
    hidden.resize(100, 30);
    EXPECT_NO_THROW(hidden.LoadFile("two.htm"));
    EXPECT_EQ(hidden.DocumentTitle(), "Картинки");
    EXPECT_THROW(hidden.LoadFile("eight.htm"), EInOutError);
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Texts().first().endsWith("(показ занял бы больше 64 МБ памяти)"));
}

// Ordinary pages at the page limit show, whatever else the machine does:
// their allowance grows with them.
TEST_F(HtmlTrial, OrdinaryPagesNearTheLimitShow) {
    QString prose, table = "<table border=1>";
    for (int i = 0; prose.size() < 1900 * 1024; ++i)
        prose += QString("<p>Игрок %1 выбирает карточку и переносит её на поле, а время хода "
                         "ограничено правилами раздела.")
                     .arg(i);
    for (int r = 0; r < 2000; ++r) {
        table += "<tr>";
        for (int c = 0; c < 5; ++c)
            table += QString("<td>ячейка %1.%2</td>").arg(r).arg(c);
    }
    fx.WriteFile("prose.htm", Win1251::Encode(Page("Текст", prose)));
    fx.WriteFile("table.htm", Win1251::Encode(Page("Таблица", table + "</table>")));
    for (const char* name : {"prose.htm", "table.htm"}) {
        SCOPED_TRACE(name);
        view.LoadFile(name);
        ASSERT_TRUE(WaitUntil([&] { return !view.PagePending(); }, 60000));
        EXPECT_EQ(view.CurrentFile(), fx.Path(name));
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// What the window asks and the helper answers reads back as it was written,
// frame by frame, however the bytes arrive.
TEST(HtmlTrialWire, FramesReadBackAsWrittenInPiecesOrWhole) {
    HtmlTrialWire::TTry ask;
    ask.Id = 7;
    ask.Page.Html = "<p>страница</p>";
    ask.Page.CurrentFile = "/tmp/a.htm";
    ask.Page.Font = QFont("Serif", 13);
    ask.Page.Dpi = 120;
    ask.Page.View = QSize(640, 480);
    ask.Page.BarWidth = 17;
    ask.Page.Widest = 1900;
    ask.CpuMs = 900;
    ask.CpuPerBlock = 0.25;
    ask.CpuMostMs = 4000;
    ask.MemoryBytes = 1 << 29;
    ask.ChildAct = THtmlTrialChildAct::Sleep;
    ask.ChildActMs = 30;
    HtmlTrialWire::TVerdict verdict;
    verdict.Id = 7;
    verdict.Outcome = THtmlTrialOutcome::OverCpu;
    verdict.CpuMs = 12.5;
    verdict.Growth = 1 << 20;
    verdict.Status = 27;
    verdict.CpuLimitMs = 1234;
    const QByteArray bytes = HtmlTrialWire::Frame(ask) + HtmlTrialWire::Frame(quint32(9)) +
                             HtmlTrialWire::Frame(verdict);
    HtmlTrialWire::TTry asked;
    quint32 cancelled = 0;
    HtmlTrialWire::TVerdict heard;
    int frames = 0;
    HtmlTrialWire::TReader reader;
    reader.OnTry = [&](const HtmlTrialWire::TTry& m) { asked = m, ++frames; };
    reader.OnCancel = [&](quint32 id) { cancelled = id, ++frames; };
    reader.OnVerdict = [&](const HtmlTrialWire::TVerdict& m) { heard = m, ++frames; };
    QByteArray buffer;
    for (const char byte : bytes) {
        buffer += byte;
        ASSERT_TRUE(reader.Take(buffer));
    }
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(asked.Page.Html, ask.Page.Html);
    EXPECT_EQ(asked.Page.Font, ask.Page.Font);
    EXPECT_EQ(asked.Page.Dpi, 120);
    EXPECT_EQ(asked.Page.View, QSize(640, 480));
    EXPECT_EQ(asked.Page.Widest, 1900);
    EXPECT_EQ(asked.CpuMs, 900);
    EXPECT_EQ(asked.CpuPerBlock, 0.25);
    EXPECT_EQ(asked.CpuMostMs, 4000);
    EXPECT_EQ(asked.ChildAct, THtmlTrialChildAct::Sleep);
    EXPECT_EQ(asked.ChildActMs, 30);
    EXPECT_EQ(cancelled, 9u);
    EXPECT_EQ(heard.Outcome, THtmlTrialOutcome::OverCpu);
    EXPECT_EQ(heard.Status, 27);
    EXPECT_EQ(heard.CpuLimitMs, 1234);
    // A frame that claims more than any page is no frame.
    QByteArray nonsense("\xff\xff\xff\xff", 4);
    EXPECT_FALSE(reader.Take(nonsense));
}
