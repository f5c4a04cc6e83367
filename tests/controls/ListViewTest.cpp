/*
 * Tests a records list view that takes its columns from a header line and its rows from a list
 * file. Header fields are joined by "&&", and each caption may carry a bracketed width. Each later
 * line is a row with cells joined the same way, and hidden data follows the first "#:#". The
 * fixture writes list files as Win1251 bytes and reads captions, widths and cells back as string
 * lists, so a whole row compares in one check. The cases cover column limits, load errors, row
 * striping, stretching the last column, keeping dragged widths across a reload, hints for cut
 * cells, and creation through an engine host.
 */
#include "controls/skControls.h"
#include "controls/skListView.h"
#include "platform/Exceptions.h"
#include "platform/Win1251.h"
#include "support/LogCapture.h"
#include "support/StractFixture.h"
#include "support/ThreadClock.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class ListViewTest : public StractTest {
protected:
    // Every test's view or engine is made only after RegisterSkControls has run in the fixture's
    // constructor.
    ListViewTest() { RegisterSkControls(); }

    // Writes the text as Win1251 bytes, so the Cyrillic captions and cells that the tests expect
    // back are stored in that single-byte form.
    void WriteList(const QString& name, const QString& text) {
        fx.WriteFile(name, Win1251::Encode(text));
    }
    // Reads the header captions in column order, and gives an empty list when there are no
    // columns.
    static QStringList Captions(const TSkListView& lv) {
        QStringList captions;
        for (int i = 0; i < lv.columnCount(); ++i)
            captions << lv.headerItem()->text(i);
        return captions;
    }
    // Widths come back as decimal strings, so they compare directly with expected lists that mix
    // literal numbers and the default section size.
    static QStringList Widths(const TSkListView& lv) {
        QStringList widths;
        for (int i = 0; i < lv.columnCount(); ++i)
            widths << QString::number(lv.columnWidth(i));
        return widths;
    }
    // Walks the item's own column count, which can differ from the header's: a row may have fewer
    // cells ("x") or more ("p&&q&&r&&s").
    static QStringList Cells(const QTreeWidgetItem* item) {
        QStringList cells;
        for (int i = 0; i < item->columnCount(); ++i)
            cells << item->text(i);
        return cells;
    }
};

TEST_F(ListViewTest, HeaderFieldsGiveColumnsWithTheirWidths) {
    TSkListView lv;
    // A field without a bracketed width gets the header's default section size, read here from a
    // live view.
    const QString def = QString::number(lv.header()->defaultSectionSize());
    // Traced cases: "A[100" with no closing bracket still gives 100. An empty line gives one empty
    // column. A trailing "&&" adds nothing, but "&&&&" in the middle gives an empty caption.
    // "[$20]" reads as hexadecimal, so 0x20 = 32.
    const struct {
        QString Line;
        QStringList Captions;
        QStringList Widths;
    } cases[] = {
        {"A[100]&&B", {"A", "B"}, {"100", def}},
        {"A[100", {"A"}, {"100"}},
        {"Имя[120]&&Время[80]&&Очки", {"Имя", "Время", "Очки"}, {"120", "80", def}},
        {"", {""}, {def}},
        {"A&&", {"A"}, {def}},
        {"A&&&&B[$20]", {"A", "", "B"}, {def, def, "32"}},
    };
    // One view is reused for every case, so each SetHeader must replace the previous columns
    // entirely, not add to them; the line is streamed into any failure to name its case.
    for (const auto& c : cases) {
        lv.SetHeader(c.Line);
        EXPECT_EQ(Captions(lv), c.Captions) << c.Line.toStdString();
        EXPECT_EQ(Widths(lv), c.Widths) << c.Line.toStdString();
    }
}

// A header line of the file's whole megabyte once took the square of its
// columns twice over (the line cut field by field, the columns added one by
// one): 40,000 columns took a second, a megabyte of them minutes.
TEST_F(ListViewTest, AHeaderOfManyColumnsShowsItsFirstColumnsAndSaysTheCut) {
    // Field i is "c<i>[w]" with w = 40 + i % 7, cycling 40..46, so column 1 expects 41 and column
    // limit-2 expects 40 + (limit-2) % 7.
    const auto header = [](int count) {
        QStringList fields;
        for (int i = 0; i < count; ++i)
            fields << QStringLiteral("c%1[%2]").arg(i).arg(40 + i % 7);
        return fields.join("&&");
    };
    TSkListView lv;
    // The cap on shown columns; the log message checked below names it as 256.
    const int limit = TSkListView::MaxColumns;
    {
        // The twin: a header of as many columns as shown keeps each caption and width.
        TLogCapture log;
        lv.SetHeader(header(limit));
        ASSERT_EQ(lv.columnCount(), limit);
        EXPECT_EQ(lv.headerItem()->text(limit - 1), QString("c%1").arg(limit - 1));
        EXPECT_EQ(lv.columnWidth(limit - 2), 40 + (limit - 2) % 7);
        // "records table" is the prefix of the cut message, so a header exactly at the cap must
        // produce no such line.
        EXPECT_TRUE(log.With("records table").isEmpty());
    }
    // 40,000 header fields and one row of 40,000 "x&&" cells followed by "#:#data": the row still
    // has to give its hidden data after its cells pass the cap.
    WriteList("wide.txt", header(40000) + "\r\n" + QString("x&&").repeated(40000) + "#:#data\r\n");
    TLogCapture log;
    const TThreadClock clock;
    lv.LoadListFile("wide.txt");
    // The whole load, with its header cut to the cap, must take under 500 on the thread clock.
    EXPECT_LT(clock.Elapsed(), 500);
    ASSERT_EQ(lv.columnCount(), limit);
    EXPECT_EQ(lv.headerItem()->text(limit - 1), QString("c%1").arg(limit - 1));
    EXPECT_EQ(lv.columnWidth(1), 41);
    // The cut is logged exactly once, with both the file's column count and the shown count.
    EXPECT_EQ(log.With("records table: 40000 columns, the first 256 shown").size(), 1);
    ASSERT_EQ(lv.topLevelItemCount(), 1);
    EXPECT_EQ(lv.RowData(0), "data");
}

TEST_F(ListViewTest, RowsInFileOrderWithCellsAndHiddenData) {
    // Each line traces to an expectation: "x#:#" has empty data; "x&&&&z" keeps an empty middle
    // cell; the blank line still makes a row with one empty cell; only the first "#:#" splits, so
    // "a#:#b" stays whole as data.
    WriteList("records.txt", "Имя&&Время&&Очки\r\n"
                             "x&&y&&z#:#k\r\n"
                             "x#:#\r\n"
                             "x&&&&z\r\n"
                             "\r\n"
                             "p&&q&&r&&s#:#a#:#b\r\n");
    TSkListView lv;
    lv.LoadListFile("records.txt");
    EXPECT_THAT(Captions(lv), ElementsAre("Имя", "Время", "Очки"));
    // Five rows: the header line makes no row, and the blank line counts as one.
    ASSERT_EQ(lv.topLevelItemCount(), 5);
    const QStringList cells[] = {
        {"x", "y", "z"}, {"x"}, {"x", "", "z"}, {""}, {"p", "q", "r", "s"}};
    const QString data[] = {"k", "", "", "", "a#:#b"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Cells(lv.topLevelItem(i)), cells[i]) << i;
        EXPECT_EQ(lv.RowData(i), data[i]) << i;
        // RowRecords mirrors the items index by index: Data equals RowData, and FirstCell is the
        // row's first cell.
        EXPECT_EQ(lv.RowRecords()[size_t(i)].Data, data[i]) << i;
        EXPECT_EQ(lv.RowRecords()[size_t(i)].FirstCell, cells[i][0]) << i;
    }
    // An index one past the last row gives an empty string.
    EXPECT_EQ(lv.RowData(5), "");
}

TEST_F(ListViewTest, LoadingReplacesEverythingUnlessTheFileIsEmptyOrMissing) {
    WriteList("caption_record.txt", "A[50]&&B[60]\r\n");
    WriteList("records.txt", "C&&D&&E\r\n1&&2&&3\r\n4&&5&&6\r\n");
    WriteList("empty.txt", "");
    TSkListView lv;
    // A file holding only its header line sets the columns and leaves no rows.
    lv.LoadListFile("caption_record.txt");
    EXPECT_THAT(Captions(lv), ElementsAre("A", "B"));
    EXPECT_EQ(lv.topLevelItemCount(), 0);
    lv.LoadListFile("records.txt");
    lv.LoadListFile("empty.txt");
    // The empty and the missing file both leave the records load in place; only the missing one
    // raises a message.
    lv.LoadListFile("missing.txt");
    EXPECT_THAT(Captions(lv), ElementsAre("C", "D", "E"));
    EXPECT_EQ(lv.topLevelItemCount(), 2);
    EXPECT_EQ(lv.RowRecords().size(), 2u);
    EXPECT_EQ(dialogs.Messages.size(), 1) << "the archive layer reports the missing file";
    // ClearAll(false) drops the rows but keeps the three columns; ClearAll(true) in a later test
    // removes the columns too.
    lv.ClearAll(false);
    EXPECT_EQ(lv.topLevelItemCount(), 0);
    EXPECT_EQ(lv.columnCount(), 3);
}

TEST_F(ListViewTest, BadColumnWidthEndsTheLoadAfterTheColumnsBeforeIt) {
    // "wide" is not a number, so the load throws EConvertError after making columns A and B but
    // before C; the earlier good file's row and record are already gone.
    WriteList("bad.txt", "A[10]&&B[wide]&&C\r\n1&&2&&3\r\n");
    WriteList("good.txt", "X\r\nrow\r\n");
    TSkListView lv;
    lv.LoadListFile("good.txt");
    EXPECT_THROW(lv.LoadListFile("bad.txt"), EConvertError);
    EXPECT_THAT(Captions(lv), ElementsAre("A", "B"));
    EXPECT_EQ(lv.topLevelItemCount(), 0);
    EXPECT_TRUE(lv.RowRecords().empty());
    // Updates are enabled again even though the load ended by exception.
    EXPECT_TRUE(lv.updatesEnabled());
}

TEST_F(ListViewTest, RowsAreZebraStriped) {
    WriteList("records.txt", "A[40]&&B\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
    TSkListView lv;
    lv.resize(300, 200);
    lv.LoadListFile("records.txt");
    lv.show();
    const QImage image = lv.viewport()->grab().toImage();
    for (int row = 0; row < 5; ++row) {
        const QRect rect = lv.visualItemRect(lv.topLevelItem(row));
        // Even rows are white and odd rows 0xEB grey; the pixel is taken 3 in from the row's right
        // edge, inside the empty part of column B.
        const QColor expected = row % 2 ? QColor(0xEB, 0xEB, 0xEB) : QColor(Qt::white);
        EXPECT_EQ(image.pixelColor(rect.right() - 3, rect.center().y()), expected) << row;
        // The static PaintRowBackground must give the same colour as the grabbed pixels, row by
        // row.
        EXPECT_EQ(TSkListView::PaintRowBackground(row), expected) << row;
    }
}

TEST_F(ListViewTest, LastColumnFillsWhatTheOthersLeaveWithNoSidewaysScrolling) {
    // B's lower bound is the header's minimum section size, read from a fresh view.
    const int least = TSkListView().header()->minimumSectionSize();
    const struct {
        int Width;
        int Rows; // enough rows bring the vertical scroll bar
    } cases[] = {{400, 0}, {150, 0}, {221, 0}, {400, 40}, {120, 0}};
    for (const auto& c : cases) {
        TSkListView lv;
        lv.resize(c.Width, 150);
        lv.show();
        QStringList lines = {"A[100]&&B[100]"};
        for (int i = 0; i < c.Rows; ++i)
            lines << QString::number(i);
        // The first list line is the header; the rest become rows.
        lv.FillFromList(lines);
        // The rows' layout, done later, decides the vertical scroll bar.
        if (c.Rows > 0) {
            // The bar appears only after a deferred layout, so the test waits for it before
            // checking widths.
            ASSERT_TRUE(QTest::qWaitFor([&] { return lv.verticalScrollBar()->isVisible(); }));
        }
        QApplication::processEvents();
        EXPECT_EQ(lv.verticalScrollBar()->isVisible(), c.Rows > 0) << c.Width;
        EXPECT_EQ(lv.columnWidth(0), 100) << c.Width;
        // B takes the viewport width minus A's 100, but never less than least; A keeps its 100 in
        // every case, and no sideways bar appears.
        EXPECT_EQ(lv.columnWidth(1), qMax(lv.viewport()->width() - 100, least)) << c.Width;
        EXPECT_FALSE(lv.horizontalScrollBar()->isVisible()) << c.Width;
    }
    TSkListView empty;
    empty.SetHeader("A[100]");
    empty.ClearAll(true);
    // With every column cleared, FitLastColumn must leave the count at zero rather than make a
    // column.
    empty.FitLastColumn();
    EXPECT_EQ(empty.columnCount(), 0);
}

namespace {

// Drags the divider after column 0 of a shown view by dx pixels.
void DragFirstDivider(TSkListView& lv, int dx) {
    // Mouse events go to the header's viewport, where the divider hit-testing happens.
    QWidget* header = lv.header()->viewport();
    auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF at(x, lv.header()->height() / 2);
        QMouseEvent e(type, at, header->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(header, &e);
    };
    // One pixel left of column 0's right edge falls on the divider.
    const int x = lv.columnWidth(0) - 1;
    send(QEvent::MouseButtonPress, x, Qt::LeftButton);
    // The move is split in two, so the header sees a drag in progress before the final position.
    send(QEvent::MouseMove, x + dx / 2, Qt::LeftButton);
    send(QEvent::MouseMove, x + dx, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, x + dx, Qt::NoButton);
}

} // namespace

TEST_F(ListViewTest, SizeChangesAndDividerDragsRefitAndAColumnNeverPushesTheLastOut) {
    TSkListView lv;
    lv.SetHeader("A[100]&&B[100]");
    lv.resize(400, 150);
    lv.show();
    const int view = lv.viewport()->width();
    EXPECT_EQ(lv.columnWidth(1), view - 100);
    lv.resize(300, 150);
    // The 100 pixels lost by the resize all come out of B; A keeps 100.
    EXPECT_EQ(lv.columnWidth(1), view - 100 - 100);

    DragFirstDivider(lv, 50);
    ASSERT_EQ(lv.columnWidth(0), 150) << "the header took the drag";
    // After the drag widens A to 150, B shrinks so the two still fill the viewport exactly.
    EXPECT_EQ(lv.columnWidth(0) + lv.columnWidth(1), lv.viewport()->width());

    // Far past the right edge: A stops where B keeps its least width.
    DragFirstDivider(lv, 1000);
    const int least = lv.header()->minimumSectionSize();
    // A drag of 1000 stops when B reaches least, so A gets viewport width minus least and no
    // sideways bar appears.
    EXPECT_EQ(lv.columnWidth(1), least);
    EXPECT_EQ(lv.columnWidth(0), lv.viewport()->width() - least);
    EXPECT_FALSE(lv.horizontalScrollBar()->isVisible());
}

TEST_F(ListViewTest, AReloadKeepsTheWidthsThePlayerGaveTheColumns) {
    WriteList("records.txt", "Имя[100]&&Время[80]&&Дата[60]\r\n1&&2&&3\r\n4&&5&&6\r\n");
    WriteList("other.txt", "X[70]&&Y[90]\r\n");
    TSkListView lv;
    lv.resize(500, 200);
    lv.show();
    lv.LoadListFile("records.txt");
    // On first load, A 100 and B 80 take their file widths, so C is viewport - 180.
    EXPECT_EQ(lv.columnWidth(2), lv.viewport()->width() - 180) << "the load fits the last";
    DragFirstDivider(lv, 40);
    ASSERT_EQ(lv.columnWidth(0), 140);

    lv.LoadListFile("records.txt"); // as a delete in the records dialog reloads it
    // A reload of the same columns keeps the dragged 140 and B's 80, and refits C to viewport -
    // 220; its two rows replace the old two.
    EXPECT_EQ(lv.columnWidth(0), 140);
    EXPECT_EQ(lv.columnWidth(1), 80);
    EXPECT_EQ(lv.columnWidth(2), lv.viewport()->width() - 220);
    EXPECT_EQ(lv.topLevelItemCount(), 2);

    // Other columns take their file's widths.
    lv.LoadListFile("other.txt");
    // Different captions take the new file's widths: X gets 70 and Y fills the rest.
    EXPECT_EQ(lv.columnWidth(0), 70);
    EXPECT_EQ(lv.columnWidth(1), lv.viewport()->width() - 70);
}

// Its text as written, on one line, over the cell.
TEST_F(ListViewTest, ACellCutShortShowsItsWholeTextOnOneLineOverItAsItsHint) {
    const QString wide = QStringLiteral("Анастасия Александровна Константинопольская");
    // The second caption starts with markup, which must show as written, not as an image.
    const QString marked = QStringLiteral("<img src=\"x.png\">Борис Борисович");
    TSkListView lv;
    lv.resize(300, 150);
    lv.show();
    lv.FillFromList(
        {"Имя[80]&&Дата", wide + "&&12.12.2026", "Аня&&12.12.2026", marked + "&&1.1.2026"});
    // The view's own hint, which must still show over cells that are not cut.
    lv.setToolTip("Рекорды");
    // Hides any shown tip, sends a tooltip help event at the cell's centre, and returns the tip's
    // text, or an empty string if none shows.
    auto hintAt = [&](int row, int column) {
        QToolTip::hideText();
        const QPoint at = lv.visualRect(lv.model()->index(row, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, lv.viewport()->mapToGlobal(at));
        QApplication::sendEvent(lv.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Rows 0 and 2 hold the long and the marked names, both wider than the 80 of column 0.
    for (int row : {0, 2}) {
        const QString text = lv.topLevelItem(row)->text(0);
        SCOPED_TRACE(text.toStdString());
        hintAt(row, 0);
        EXPECT_TRUE(TipShowsOneLine(text));
        const QLabel* tip = ShownTipLabel();
        ASSERT_TRUE(tip);
        const QRect cell = lv.visualRect(lv.model()->index(row, 0));
        // The tip's label covers the cell, set 2 pixels left of and 1 above the cell's top-left in
        // global coordinates.
        EXPECT_EQ(tip->pos(), lv.viewport()->mapToGlobal(cell.topLeft()) - QPoint(2, 1));
    }
    // Row 1's short name and the dates in column 1 fit, so they show the view's own hint.
    EXPECT_EQ(hintAt(1, 0), "Рекорды") << "a whole text leaves the view's own hint";
    EXPECT_EQ(hintAt(0, 1), "Рекорды");
    QToolTip::hideText();
}

TEST_F(ListViewTest, AHostMakesItForAnObjectOfItsOwnWithTheCommonKeys) {
    WriteList("caption_record.txt", "Имя[100]&&Очки[60]\r\n");
    fx.WriteFile(
        "struct_record.txt",
        Win1251::Encode("[main]\ntype=form\nwidth=500\nheight=300\n"
                        "[lv_record]\ntype=records\nanchor=10 20 10 30\ncaption=ignored\n"));
    form->resize(500, 300);
    // The engine builds the form from the structure file, and the "records" type reaches the host
    // through OnUnknownObject.
    TSkStract engine(form.get(), "struct_record.txt");
    TSkListView* made = nullptr;
    engine.OnUnknownObject = [&](QWidget* parent, const QString& name, const QStringList&,
                                 const QString& type) {
        made = new TSkListView(parent);
        made->setObjectName(name);
        made->LoadListFile("caption_record.txt");
        // SetProperty applies the section's common keys, anchor among them, to the view the host
        // made.
        engine.SetProperty(made, name, true, type);
    };
    engine.BuildForm();
    form->show();
    ASSERT_TRUE(made);
    const QWidget* page = engine.Page();
    // anchor=10 20 10 30 gives left 10 and top 20, and leaves 10 right and 30 bottom: width page -
    // 20, height page - 20 - 30 = page - 50.
    EXPECT_EQ(made->geometry(), QRect(10, 20, page->width() - 20, page->height() - 50));
    // The last column is fitted again once the anchored geometry is set.
    EXPECT_EQ(made->columnWidth(0) + made->columnWidth(1), made->viewport()->width());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

} // namespace
