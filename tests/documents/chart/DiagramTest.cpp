/*
 * Tests the diagram control TskDiagram and its TPoloska rows. Rows are loaded from name=value
 * lines in a Win1251 file or a string list, with values parsed in the Russian system locale. All
 * rows share one maximum, so each bar is its value's share of the full length. The tests also
 * check the structure-file keys and the order they are read in, the limits on file size, row count
 * and geometry, and the drawn result. Charts come from Build through a form, or are made directly
 * and loaded; Grab and CountPixels read the pixels the rows paint.
 */
#include "support/LogCapture.h"
#include "support/StractFixture.h"

#include "controls/skControls.h"
#include "documents/chart/skDiagram.h"
#include "documents/skDocuments.h"
#include "platform/Exceptions.h"
#include "platform/Win1251.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <ostream>

// Lets GoogleTest show QString values in quotes in its failure messages.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The bar chart as structure files make it: rows from a chart file on disk,
// their bars against one maximum, and the keys that shape the rows.

namespace {

// Qt reads the system locale once, at its first use: the whole binary runs
// under the Russian one, set before anything can ask.
const bool kRussianLocale = [] { return qputenv("LC_ALL", "ru_RU.UTF-8"); }();

// The form section that every built structure file starts with.
const QString kForm = QStringLiteral("[main]\ntype=form\n");
// Red is the bar. Grey is what a row shows above the bar and beyond its filled length, and silver
// is the strip at a row's foot.
const QColor kRed(255, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);

class DiagramTest : public StractTest {
protected:
    // Registers the control and document types so that Build can make sections of type form and
    // diagram.
    DiagramTest() {
        RegisterSkControls();
        RegisterSkDocuments();
    }

    // A chart of the given keys over chart.txt holding lines.
    TskDiagram* Chart(const QString& lines, const QString& keys) {
        // The file is written in Win1251, so Cyrillic captions reach the loader as bytes of that
        // code page.
        fx.WriteFile("chart.txt", Win1251::Encode(lines));
        // The keys come after left and top and are applied in the order written, which the key
        // tests depend on.
        Build(kForm + "[chart]\ntype=diagram\nleft=0\ntop=0\n" + keys);
        // Null when no diagram named chart was made; the tests assert this before using it.
        return qobject_cast<TskDiagram*>(Widget("chart"));
    }

    static QImage Grab(QWidget* w) {
        // Converting to RGB32 gives one pixel format, so CountPixels can compare exact colours.
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// One caption=value string per row, with the value as the row formats it, so sharing and parsing
// show in one list.
QStringList Captions(const TskDiagram& chart) {
    QStringList out;
    for (const TPoloska* row : chart.Rows())
        out << row->Caption + u'=' + row->ValueText();
    return out;
}

} // namespace

// --- rows and bars ----------------------------------------------------------------------

TEST_F(DiagramTest, TwoRowsShareOneMaximumAndDrawTheirBars) {
    TskDiagram* chart = Chart("A=5\r\nB=10\r\n", "load=chart.txt\n");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->Rows().size(), 2);
    EXPECT_EQ(Captions(*chart), QStringList({"A=5", "B=10"}));
    EXPECT_EQ(chart->Max(), 10.0);
    // The default width is 300 and each row is 20 high, so two rows make 40.
    EXPECT_EQ(chart->size(), QSize(300, 40));
    const TPoloska* a = chart->Rows()[0];
    const TPoloska* b = chart->Rows()[1];
    EXPECT_EQ(a->geometry(), QRect(0, 0, 300, 20));
    EXPECT_EQ(b->geometry(), QRect(0, 20, 300, 20));
    // From the margin to width - 2 x margin, and half of that.
    EXPECT_EQ(b->BarRect(), QRect(QPoint(2, 2), QPoint(295, 15)));
    // The bar's end is its share of width − 2 × margin: 5 of 10 ends at 148, which leaves 146
    // pixels from 2. Its height is the row less the strip and both margins: 20 − 2 − 4 = 14.
    EXPECT_EQ(a->BarRect(), QRect(QPoint(2, 2), QPoint(147, 15)));
    EXPECT_EQ(a->StripRect(), QRect(0, 18, 300, 2));

    // The top line of each bar, clear of the texts; the strip below.
    const QImage image = Grab(chart);
    EXPECT_EQ(CountPixels(image, QRect(2, 2, 146, 1), kRed), 146);
    // Row A's bar is red for 146 pixels, then grey from 148 to the full end at 296.
    EXPECT_EQ(CountPixels(image, QRect(148, 2, 148, 1), kGrey), 148);
    EXPECT_EQ(CountPixels(image, QRect(2, 22, 294, 1), kRed), 294);
    // The two lines above row A's bar are the grey margin; the next check looks at row B's silver
    // strip.
    EXPECT_EQ(CountPixels(image, QRect(0, 0, 300, 2), kGrey), 600);
    EXPECT_EQ(CountPixels(image, QRect(0, 38, 300, 2), kSilver), 600);
}

// Each row keeps its own caption but takes the value of the first line whose name matches
// regardless of case, Cyrillic included. A line splits at its first "=", so a=b=3 has the text
// b=3, which is 0. Each row adds 20 to the height.
TEST_F(DiagramTest, EachLineGivesARowWithTheValueOfTheFirstLineOfItsName) {
    const struct {
        const char* Lines;
        QStringList Rows;
    } cases[] = {
        {"A=1\nB=2\na=3", {"A=1", "B=2", "a=1"}},
        {"Яблоки=3\nЯБЛОКИ=9", {"Яблоки=3", "ЯБЛОКИ=3"}},
        // A line without "=" has the empty caption: the first "=..." line's value.
        {"x=4\nбез знака\n=7\n=8", {"x=4", "=7", "=7", "=7"}},
        {"без знака\nb=2", {"=0", "b=2"}},
        {"a=b=3\n\nc=", {"a=0", "=0", "c=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines);
        TskDiagram chart;
        chart.LoadFromList(QString::fromUtf8(c.Lines).split(u'\n'));
        EXPECT_EQ(Captions(chart), c.Rows);
        EXPECT_EQ(chart.height(), 20 * c.Rows.size());
    }
}

// ParseValue uses the Russian locale, where the decimal mark is a comma, so "2.5" is no number.
// Infinities, NaN, an overflow such as 1e999 and grouped digits all become 0, while spaces around
// a number are dropped.
TEST_F(DiagramTest, ValuesAreNumbersOfTheSystemsFormAndFiniteOrElseZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* Text;
        double Value;
    } cases[] = {
        {"2,5", 2.5}, {"-3", -3},   {"1,5e2", 150},    {"2.5", 0},   {"inf", 0},
        {"-inf", 0},  {"nan", 0},   {"NaN", 0},        {"1e999", 0}, {"abc", 0},
        {"", 0},      {"1 000", 0}, {"1\u00a0000", 0}, {" 4 ", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TskDiagram::ParseValue(QString::fromUtf8(c.Text)), c.Value) << c.Text;
    // Only the parse rejects them: a row set directly shows what it holds.
    EXPECT_EQ(TPoloska::FloatText(inf), QLocale::system().toString(inf));

    // FloatText uses the locale's decimal comma, prints −0 as 0, groups no digits and rounds 0.1 +
    // 0.2 to 0,3.
    const struct {
        double Value;
        const char* Text;
    } shown[] = {{2.5, "2,5"}, {10, "10"}, {-0.0, "0"}, {123456, "123456"}, {0.1 + 0.2, "0,3"}};
    for (const auto& s : shown)
        EXPECT_EQ(TPoloska::FloatText(s.Value), s.Text) << s.Value;
}

TEST_F(DiagramTest, InfinityAndNanInAFileCountAsZeroAndLeaveTheOtherBars) {
    // Infinity and NaN count as 0 before the maximum is taken, so c=4 still sets it, and c's bar
    // reaches the full end at 295.
    TskDiagram* chart = Chart("a=inf\r\nb=nan\r\nc=4\r\n", "load=chart.txt\n");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(Captions(*chart), QStringList({"a=0", "b=0", "c=4"}));
    EXPECT_EQ(chart->Max(), 4.0);
    EXPECT_EQ(chart->Rows()[2]->BarRect().right(), 295);
}

TEST_F(DiagramTest, ZeroAndNegativeValuesDrawNoBar) {
    const struct {
        const char* Lines;
        double Max;
    } cases[] = {{"a=0\r\nb=-5\r\nc=-0,5\r\n", 0}, {"a=10\r\nb=-5\r\nc=-0,1\r\n", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines);
        TskDiagram chart;
        fx.WriteFile("c.txt", c.Lines);
        chart.LoadFromFile("c.txt");
        ASSERT_EQ(chart.Rows().size(), 3);
        EXPECT_EQ(chart.Max(), c.Max);
        // When every value is at or below 0, the maximum stays 0 and each row's Scale is 0.
        if (c.Max == 0) {
            for (const TPoloska* row : chart.Rows())
                EXPECT_EQ(row->Scale(), 0.0);
        }
        const QImage image = Grab(&chart);
        // Only the first row can draw a bar, and only when the maximum is positive, so the lower
        // two rows must show no red.
        EXPECT_EQ(CountPixels(image, QRect(0, 20, 300, 40), kRed), 0);
        EXPECT_EQ(CountPixels(image, QRect(2, 2, 1, 1), kRed), c.Max > 0 ? 1 : 0);
    }
}

TEST_F(DiagramTest, ABarIsItsValuesShareOfTheFullLengthWhateverTheNumbers) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 300 wide, margin 2: the full bar ends at 296, 294 pixels from the margin.
    const struct {
        // Ratios that underflow or overflow stay in range. 1e300 of 1e-300 fills the bar, and
        // 1e-300 of 1e300 draws nothing. An infinite value fills the bar even against an infinite
        // maximum. NaN, an infinite or NaN maximum, and any maximum at or below 0 draw no bar.
        double Value, Max;
        int Length;
    } cases[] = {
        {10, 10, 294},
        {5, 10, 146},
        {1, 3, 97},
        {tiny, tiny, 294},
        {1000 * tiny, 2000 * tiny, 146},
        {huge, huge, 294},
        {huge / 2, huge, 146},
        {1e300, 1e-300, 294},
        {1e-300, 1e300, 0},
        {tiny, 1, 0},
        {0, 10, 0},
        {-5, 10, 0},
        {-huge, tiny, 0},
        {5, 0, 0},
        {5, -10, 0},
        {-5, -10, 0},
        {inf, 10, 294},
        {inf, inf, 294},
        {nan, 10, 0},
        {10, inf, 0},
        {10, nan, 0},
        {-inf, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Value << " of " << c.Max);
        // The row is laid out on its own: Maximum is set before SetValue, and Layout(300, 20)
        // gives the width the bar is measured against.
        TPoloska row;
        row.Maximum = c.Max;
        row.SetValue(c.Value);
        row.Layout(300, 20);
        const QRect bar = row.BarRect();
        EXPECT_EQ(bar.isEmpty() ? 0 : bar.width(), c.Length);
        // Even an empty bar starts at the margin, and no bar passes the full end at 296.
        EXPECT_EQ(bar.left(), 2);
        EXPECT_LE(bar.right() + 1, 296);
    }
}

TEST_F(DiagramTest, DenormalValuesInAFileDrawTheirSharesOfTheBar) {
    // 1e-322 and 5e-323 are 20 and 10 times the smallest double.
    TskDiagram* chart = Chart("Я=1e-322\r\nб=5e-323\r\nв=4,9e-324\r\n", "load=chart.txt\n");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->Rows().size(), 3);
    EXPECT_EQ(chart->Rows()[0]->BarRect(), QRect(QPoint(2, 2), QPoint(295, 15)));
    EXPECT_EQ(chart->Rows()[1]->BarRect(), QRect(QPoint(2, 2), QPoint(147, 15)));
    // 4,9e-324 is the smallest double, a twentieth of the first row's value: 296 / 20 = 14.8 gives
    // an end at 15.
    EXPECT_EQ(chart->Rows()[2]->BarRect().right() + 1, 15);
    const QImage image = Grab(chart);
    EXPECT_EQ(CountPixels(image, QRect(0, 2, 300, 1), kRed), 294);
    EXPECT_EQ(CountPixels(image, QRect(0, 22, 300, 1), kRed), 146);
    // The max key raises the maximum: the smallest double is no bar at all.
    chart->SetMax(1);
    // SetMax alone leaves the bar as it was; UpdateLayout measures it again against the new
    // maximum.
    chart->Rows()[0]->UpdateLayout();
    EXPECT_TRUE(chart->Rows()[0]->BarRect().isEmpty());
}

// --- keys -------------------------------------------------------------------------------

TEST_F(DiagramTest, MaxCountsOnlyWhenLargerAndOnlyAfterTheLoad) {
    // small.txt is for the second load at the end, whose maximum must not carry over from the
    // first.
    fx.WriteFile("small.txt", "a=1\r\nb=2\r\n");
    const struct {
        const char* Keys;
        double Max;
        int BarEnd; // of the row of 100, after a layout
    } cases[] = {
        {"load=chart.txt\nmax=50\n", 100, 296},
        {"load=chart.txt\nmax=200\n", 200, 148},
        {"max=200\nload=chart.txt\n", 100, 296},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        TskDiagram* chart = Chart("a=50\r\nb=100\r\n", c.Keys);
        ASSERT_NE(chart, nullptr);
        // A max key after the load raises the maximum only when it is larger, so 50 leaves 100.
        // One before the load is replaced, because a load starts from 0. With 200, the row of 100
        // ends at 100 / 200 × 296 = 148.
        EXPECT_EQ(chart->Max(), c.Max);
        TPoloska* last = chart->Rows().last();
        EXPECT_EQ(last->Maximum, c.Max);
        last->UpdateLayout();
        EXPECT_EQ(last->BarRect().right() + 1, c.BarEnd);
        engines.clear();
    }
    // A second load starts again from 0.
    TskDiagram chart;
    chart.LoadFromList({"a=100"});
    chart.LoadFromFile("small.txt");
    EXPECT_EQ(chart.Max(), 2.0);
    EXPECT_EQ(chart.Rows().last()->Maximum, 2.0);
}

TEST_F(DiagramTest, RowsAndChartAgreeOnTheRowHeightBeforeAndAfterALoad) {
    for (const char* keys :
         {"height_line=30\nload=chart.txt\n", "load=chart.txt\nheight_line=30\n"}) {
        SCOPED_TRACE(keys);
        TskDiagram* chart = Chart("a=1\r\nb=2\r\n", keys);
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(chart->Rows().size(), 2);
        // height_line reaches both the chart's RowHeight and the rows' geometry, whether it comes
        // before the load or after it.
        EXPECT_EQ(chart->RowHeight(), 30);
        EXPECT_EQ(chart->Rows()[0]->geometry(), QRect(0, 0, 300, 30));
        EXPECT_EQ(chart->Rows()[1]->geometry(), QRect(0, 30, 300, 30));
        EXPECT_EQ(chart->height(), 60);
        // The second row's bar and strip lie inside the chart.
        const QImage image = Grab(chart);
        // Row two's bar starts at 30 + 2, and its strip fills the last two lines, 58 and 59, of
        // the chart's 60.
        EXPECT_EQ(CountPixels(image, QRect(2, 32, 1, 1), kRed), 1);
        EXPECT_EQ(CountPixels(image, QRect(0, 58, 300, 2), kSilver), 600);
        engines.clear();
    }
}

TEST_F(DiagramTest, RowKeysCountForLaterLoadsAndFontKeysForEveryRow) {
    // Strip colour, margin and strip height come before the load and shape the rows it makes.
    // color_polosa comes after and only changes the chart's BarColor, so the row keeps red. The
    // rows point at the chart's two fonts, so font keys reach every row at any time.
    TskDiagram* chart = Chart("a=1\r\n", "color_separat=#0000FF\nmargin=4\nseparate=3\n"
                                         "load=chart.txt\ncolor_polosa=$00FF00\n"
                                         "font_caption=Arial*12*$00FFFF\nfont_number=*-10\n"
                                         "hint=Подсказка\n");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->Rows().size(), 1);
    const TPoloska* row = chart->Rows()[0];
    EXPECT_EQ(row->BarColor, clRed);
    EXPECT_EQ(chart->BarColor, 0x00FF00);
    EXPECT_EQ(row->StripColor, 0xFF0000);
    EXPECT_EQ(row->Margin, 4);
    EXPECT_EQ(row->StripHeight, 3);
    // With margin 4 and a 3-pixel strip, the bar ends at 300 − 8 = 292 and its bottom at 20 − 3 −
    // 4 = 13, exclusive.
    EXPECT_EQ(row->BarRect(), QRect(QPoint(4, 4), QPoint(291, 12)));
    EXPECT_EQ(row->CaptionFont, &chart->CaptionFont);
    EXPECT_EQ(row->ValueFont, &chart->ValueFont);
    EXPECT_EQ(chart->CaptionFont.Font.pointSize(), 12);
    EXPECT_EQ(chart->CaptionFont.Color, 0x00FFFF);
    // A negative size after the star is kept as a pixel size, here 10.
    EXPECT_EQ(chart->ValueFont.Font.pixelSize(), 10);
    EXPECT_EQ(chart->toolTip(), "Подсказка");
    engines.clear();

    // With color_polosa before the load, the rows it makes draw green.
    chart = Chart("a=1\r\n", "color_polosa=$00FF00\nload=chart.txt\n");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(CountPixels(Grab(chart), QRect(2, 2, 10, 1), QColor(0, 255, 0)), 10);
}

TEST_F(DiagramTest, AFileIsFoundIgnoringCaseAndAMissingOneEndsTheBuild) {
    fx.WriteFile("Data/Chart.TXT", "a=1\r\n");
    // A lower-case path with a backslash still finds Data/Chart.TXT.
    TskDiagram* found = Chart("", "load=data\\chart.txt\n");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Rows().size(), 1);
    engines.clear();

    // A missing file throws out of Build. The chart made so far has no rows, the hint after the
    // load key is never applied and the later section is never made.
    EXPECT_THROW(Build(kForm + "[chart2]\ntype=diagram\nload=missing.txt\nhint=after\n"
                               "[later]\ntype=diagram\n"),
                 EFOpenError);
    auto* chart = form->findChild<TskDiagram*>("chart2");
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->Rows().isEmpty());
    EXPECT_EQ(chart->toolTip(), "");
    EXPECT_EQ(form->findChild<TskDiagram*>("later"), nullptr);
    engines.clear();

    // These keys take whole numbers: text, an empty value, a decimal and an exponent each throw
    // EConvertError.
    for (const char* key : {"margin=x", "separate=", "max=2,5", "height_line=1e3"})
        EXPECT_THROW(Build(kForm + "[c]\ntype=diagram\n" + key + "\n"), EConvertError) << key;
}

TEST_F(DiagramTest, ExtremeMarginsAndValuesKeepEveryRectangleInReach) {
    TskDiagram chart;
    // The margin and strip height sit at opposite int extremes, with the largest row height and a
    // maximum near the top of double. Every rectangle must stay within one of QWIDGETSIZE_MAX, and
    // painting a row must complete.
    chart.Margin = std::numeric_limits<int>::max();
    chart.StripHeight = std::numeric_limits<int>::min();
    chart.LoadFromList({"a=1e300", "b=-1e300", "c=4,9e-324"});
    chart.SetRowHeight(std::numeric_limits<int>::max());
    chart.SetMax(1e308);
    for (TPoloska* row : chart.Rows()) {
        row->UpdateLayout();
        for (const QRect& r : {row->BarRect(), row->TextRect(), row->StripRect()}) {
            EXPECT_LE(std::abs(qint64(r.left())), QWIDGETSIZE_MAX + 1);
            EXPECT_LE(std::abs(qint64(r.right())), QWIDGETSIZE_MAX + 1);
        }
    }
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    chart.Rows()[0]->PaintTo(painter);
}

TEST_F(DiagramTest, RowsBelowHighRowsStayInReach) {
    // 129 rows of the largest height pass the int range when added up.
    QString lines;
    for (int i = 0; i < 130; ++i)
        lines += QStringLiteral("r%1=%1\r\n").arg(i);
    // Row tops are capped, not wrapped: from the second row on each sits at QWIDGETSIZE_MAX, and
    // the chart's height is capped there too.
    TskDiagram* chart = Chart(lines, "height_line=16777215\nload=chart.txt\n");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->Rows().size(), 130);
    int top = -1;
    for (const TPoloska* row : chart->Rows()) {
        EXPECT_GE(row->y(), top);
        EXPECT_LE(row->y(), QWIDGETSIZE_MAX);
        top = row->y();
    }
    EXPECT_EQ(chart->Rows()[1]->y(), QWIDGETSIZE_MAX);
    EXPECT_EQ(chart->height(), QWIDGETSIZE_MAX);
}

TEST_F(DiagramTest, AFilePastItsLimitShowsTheWholeRowsBeforeIt) {
    // Fewer lines than a chart shows, in more bytes than its file may have.
    const QString caption(1000, u'я');
    QString lines;
    for (int i = 0; i < 3000; ++i)
        lines += caption + QString::number(i) + '=' + QString::number(i % 50) + "\r\n";
    TLogCapture log;
    TskDiagram* chart = Chart(lines, "load=chart.txt\n");
    ASSERT_NE(chart, nullptr);
    // Each line is 1,000 letters, its number, "=", its value and CR LF.
    qint64 bytes = 0;
    int whole = 0;
    for (const QString& line : lines.split("\r\n")) {
        bytes += line.size() + 2;
        if (bytes > TskDiagram::FileLimit.Bytes) break;
        ++whole;
    }
    ASSERT_EQ(chart->Rows().size(), whole);
    EXPECT_EQ(chart->Rows().last()->Caption, caption + QString::number(whole - 1));
    EXPECT_EQ(chart->Rows().last()->Value(), (whole - 1) % 50);
    EXPECT_EQ(log.Warnings, QStringList{"diagram: \"" + fx.Path("chart.txt") +
                                        "\" is longer than 2097152 bytes: only its first bytes "
                                        "are read"});
}

TEST_F(DiagramTest, AMillionLinesShowTheFirstRowsAtOnceAndSaySo) {
    QByteArray text;
    // No line is over 12 bytes, so 14 per line is room enough.
    text.reserve(14 * 1000000);
    for (int i = 0; i < 1000000; ++i)
        text += "r" + QByteArray::number(i) + '=' + QByteArray::number(i % 97) + "\r\n";
    fx.WriteFile("big.txt", text);
    QWidget window;
    window.resize(320, 400);
    // The chart is in a shown window, so checking that the last row is visible tests something.
    auto* chart = new TskDiagram(&window);
    chart->setObjectName("chart");
    window.show();
    QElapsedTimer clock;
    clock.start();
    {
        TLogCapture log;
        chart->LoadFromFile("big.txt");
        QCoreApplication::processEvents();
        // The file is read up to its limit only: some 185,000 of its lines.
        ASSERT_EQ(log.Warnings.size(), 2);
        EXPECT_EQ(log.Warnings[0], "diagram: \"" + fx.Path("big.txt") +
                                       "\" is longer than 2097152 bytes: only its first bytes are "
                                       "read");
        EXPECT_TRUE(log.Warnings[1].contains(QRegularExpression(
            "^diagram \"chart\": 18\\d{4} lines, only the first 10000 are shown$")))
            << log.Warnings[1].toStdString();
    }
    // Loose: sanitizer builds are many times slower than the programs.
    EXPECT_LT(clock.elapsed(), 20000);
    // Only MaxRows rows are made from about 185,000 lines read. r9999 shows the cap is the 10,000
    // in the warning, and 96 is the largest i % 97.
    ASSERT_EQ(chart->Rows().size(), TskDiagram::MaxRows);
    EXPECT_EQ(chart->Rows().last()->Caption, "r9999");
    EXPECT_EQ(chart->Max(), 96.0);
    EXPECT_EQ(chart->height(), 20 * TskDiagram::MaxRows);
    EXPECT_TRUE(chart->Rows().last()->isVisible());

    // A later load replaces all 10,000 rows with its own.
    chart->LoadFromList({"a=1", "b=2"});
    EXPECT_EQ(chart->Rows().size(), 2);
}
