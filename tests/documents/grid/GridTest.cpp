/*
 * Tests the engine's string grid control through one fixture. MakeGrid builds a form whose grid
 * section takes the given keys, then sizes the grid and fills every cell with its own coordinates.
 * Each test then reads back widths, fonts, pixels, printed HTML lines or the page handed to the
 * preview. ParseTables turns the printed lines into tables of cells, and HeaderTexts cuts those
 * down to row 0, so the chunking and colour tests compare structure rather than whole pages. Tests
 * that capture locals in the static TSkGrid::ShowPreview rely on the fixture's destructor setting
 * it back to null.
 */
#include "support/StractFixture.h"

#include "controls/skControls.h"
#include "documents/grid/skGrid.h"
#include "documents/html/uHTMLEx.h"
#include "documents/skDocuments.h"
#include "engine/skSkin.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

// The string grid as the engine makes it: its keys, its own drawing and the
// HTML page it prints.

namespace {

// One printed cell: the attributes of its <td> and its text.
struct TPrintedCell {
    // Everything between "<td" and the closing ">", leading space included, so a bare <td> gives
    // an empty string and a red cell the same text Red() returns.
    QString Attributes;
    QString Text;
    // The defaulted comparison lets whole tables of cells be compared with EXPECT_EQ.
    bool operator==(const TPrintedCell&) const = default;
};
using TPrintedTable = QList<QList<TPrintedCell>>; // rows of cells

// Reads the tables back out of the printed lines, checking the line shapes
// on the way.
QList<TPrintedTable> ParseTables(const QStringList& lines) {
    QList<TPrintedTable> tables;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Each table line starts a new table, and rows and cells always attach to the last one, so
        // the lines must open with a table before any row or cell.
        if (line.startsWith("<table")) {
            tables.append(TPrintedTable{});
        } else if (line == "  <tr>") {
            tables.last().append(QList<TPrintedCell>{});
        } else if (line.startsWith("     <td")) {
            EXPECT_TRUE(line.endsWith('>')) << line.toStdString();
            EXPECT_EQ(lines.value(i + 2), "      </td>");
            // A cell is three lines: the tag, the text and the closing tag. mid(8, size - 9) drops
            // the five spaces, "<td" and the final ">"; for "     <td>", 9 characters, it takes 0
            // characters from index 8, an empty string.
            tables.last().last().append({line.mid(8, line.size() - 9), lines.value(i + 1)});
            // Skips the text and closing lines, so a cell text that starts like a tag is never
            // read as one.
            i += 2;
        }
    }
    return tables;
}

// The texts of row 0 of each table.
QList<QStringList> HeaderTexts(const QList<TPrintedTable>& tables) {
    QList<QStringList> result;
    for (const TPrintedTable& t : tables) {
        QStringList texts;
        // value(0) gives an empty row for a table without rows, so such a table yields an empty
        // list instead of failing.
        for (const TPrintedCell& c : t.value(0))
            texts << c.Text;
        result << texts;
    }
    return result;
}

QString Red() {
    // Written with its leading space, to match TPrintedCell::Attributes.
    return QStringLiteral(" bgcolor=\"#FF0000\"");
}

class GridTest : public StractTest {
protected:
    GridTest() {
        RegisterSkControls();
        RegisterSkDocuments();
    }
    // ShowPreview is static and tests point it at lambdas capturing their locals, so it is cleared
    // before those locals are gone.
    ~GridTest() override { TSkGrid::ShowPreview = nullptr; }

    TSkGrid* MakeGrid(const QString& keys, int cols = 5, int rows = 5) {
        // Each grid comes from a fresh form holding the single section "g".
        TSkStract& engine = Build("[main]\ntype=form\n[g]\ntype=grid\n" + keys);
        TSkGrid* grid = GetGrid(engine, "g");
        if (!grid) return nullptr;
        // Columns and rows are set before the fill, so every SetCell lands inside the grid; column
        // 2, row 3 reads "c2r3".
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r)
                grid->SetCell(c, r, QString("c%1r%2").arg(c).arg(r));
        return grid;
    }

    // The viewport pixel a little inside the cell's top-left corner, away
    // from its text.
    static QColor CellPixel(const QImage& shot, TSkGrid* grid, int col, int row) {
        // The model index takes row first, while this helper and SetCell take column first.
        const QRect rect = grid->visualRect(grid->model()->index(row, col));
        // Samples two pixels in from the cell's right and bottom edges; for a rect ending at x
        // 127, y 71 that is pixel (125, 69).
        return shot.pixelColor(rect.right() - 2, rect.bottom() - 2);
    }
};

TEST_F(GridTest, KeysSetWidthsFontsStripesAndSkin) {
    // Col0 is the expected width of the fixed column 0, Col1 that of every data column; with no
    // width key all are 64.
    struct TCase {
        const char* Keys;
        int Col0;
        int Col1;
    } cases[] = {
        {"", 64, 64},
        {"width_cell=40\n", 40, 40},
        {"width_fix=80\n", 80, 64},
        // Column 0 keeps the fixed width through a later cell width...
        {"width_fix=80\nwidth_cell=40\n", 80, 40},
        // ...and a later fixed width sets column 0 only.
        {"width_cell=40\nwidth_fix=80\n", 80, 40},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Keys);
        TSkGrid* grid = MakeGrid(c.Keys);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->columnWidth(0), c.Col0);
        EXPECT_EQ(grid->columnWidth(1), c.Col1);
        // Column 4 shows the cell width reached the last data column, not only column 1.
        EXPECT_EQ(grid->columnWidth(4), c.Col1);
    }

    // A grid with no keys is the baseline: no owner drawing, stripes by row and the default skin.
    TSkGrid* plain = MakeGrid("");
    EXPECT_FALSE(plain->OwnerDraw());
    EXPECT_TRUE(plain->ColorByRow);
    EXPECT_EQ(SkinObject(plain), "default");

    // The "#" colour in font_cell is stored with red and blue swapped, so #0000FF becomes
    // 0xFF0000, while "$" colours are kept as written. draw_line=0 turns stripes to columns, and
    // with no color_even key EvenColor stays empty.
    TSkGrid* grid = MakeGrid("action=go*1\nfont_cell=*14*#0000FF\nfont_fix=**$00FF00*b\n"
                             "draw_line=0\nprint_column=3\nskin=green\ncolor_fix=$FF0000\n");
    EXPECT_EQ(grid->Action, "go*1");
    EXPECT_EQ(grid->CellFont.Font.pointSize(), 14);
    EXPECT_EQ(grid->CellFont.Color, 0xFF0000);
    // Changed in place: what a key leaves out stays as it was.
    EXPECT_EQ(grid->FixedFont.Font.pointSize(), plain->FixedFont.Font.pointSize());
    EXPECT_TRUE(grid->FixedFont.Font.bold());
    EXPECT_EQ(grid->FixedFont.Color, 0x00FF00);
    EXPECT_FALSE(grid->ColorByRow);
    EXPECT_EQ(grid->PrintColumns, 3);
    EXPECT_EQ(SkinObject(grid), "green");
    EXPECT_TRUE(grid->OwnerDraw());
    EXPECT_EQ(grid->FixedColor(), 0xFF0000);
    EXPECT_FALSE(grid->EvenColor().has_value());
}

TEST_F(GridTest, PrintsTheWholePageLineByLine) {
    // Column 0 and row 0 are fixed and take color_fix. Row 1 is odd with no color_noteven key, so
    // it prints no colour, and row 2, even, takes color_even.
    TSkGrid* grid = MakeGrid("color_fix=#00FF00\ncolor_even=#FF0000\n", 2, 3);
    ASSERT_NE(grid, nullptr);
    // An empty cell prints &nbsp;, while the markup set in the next cell passes through unescaped.
    grid->SetCell(1, 0, "");
    grid->SetCell(1, 2, "<b>bold</b>");
    const QStringList expected = {
        "<html>",
        "<head></head>",
        "<body >",
        "<table width=100% border=\"1\" cellpadding=\"2\" cellspacing=\"0\">",
        "  <tr>",
        "     <td bgcolor=\"#00FF00\">",
        "c0r0",
        "      </td>",
        "     <td bgcolor=\"#00FF00\">",
        "&nbsp;",
        "      </td>",
        "  </tr>",
        "  <tr>",
        "     <td bgcolor=\"#00FF00\">",
        "c0r1",
        "      </td>",
        "     <td>",
        "c1r1",
        "      </td>",
        "  </tr>",
        "  <tr>",
        "     <td bgcolor=\"#00FF00\">",
        "c0r2",
        "      </td>",
        "     <td bgcolor=\"#FF0000\">",
        "<b>bold</b>",
        "      </td>",
        "  </tr>",
        "</table><p>",
        "</body>",
        "</html>",
    };
    EXPECT_EQ(grid->PrintLines(), expected);
}

TEST_F(GridTest, PrintsColumnsInChunksWithColumnZeroFirst) {
    using Texts = QList<QStringList>;
    // print_column=N prints column 0 followed by at most N further columns per table, so 6 columns
    // with 2 give columns 1–2, 3–4 and then 5 alone. A chunk of 5 or more covers all the data, and
    // 0 or a negative value also prints a single table.
    struct TCase {
        int Cols;
        const char* PrintColumn;
        Texts Tables;
    } cases[] = {
        {6, "2", {{"c0r0", "c1r0", "c2r0"}, {"c0r0", "c3r0", "c4r0"}, {"c0r0", "c5r0"}}},
        {6, "0", {{"c0r0", "c1r0", "c2r0", "c3r0", "c4r0", "c5r0"}}},
        {6,
         "1",
         {{"c0r0", "c1r0"},
          {"c0r0", "c2r0"},
          {"c0r0", "c3r0"},
          {"c0r0", "c4r0"},
          {"c0r0", "c5r0"}}},
        {6, "5", {{"c0r0", "c1r0", "c2r0", "c3r0", "c4r0", "c5r0"}}},
        {6, "9", {{"c0r0", "c1r0", "c2r0", "c3r0", "c4r0", "c5r0"}}},
        // Below 0 counts as 0: one table, and the loop ends.
        {6, "-2", {{"c0r0", "c1r0", "c2r0", "c3r0", "c4r0", "c5r0"}}},
        // Column 0 alone still prints.
        {1, "2", {{"c0r0"}}},
        {1, "0", {{"c0r0"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(
            QString("%1 columns, print_column=%2").arg(c.Cols).arg(c.PrintColumn).toStdString());
        TSkGrid* grid = MakeGrid(QString("print_column=%1\n").arg(c.PrintColumn), c.Cols, 3);
        ASSERT_NE(grid, nullptr);
        const QList<TPrintedTable> tables = ParseTables(grid->PrintLines());
        EXPECT_EQ(HeaderTexts(tables), c.Tables);
        // Chunking splits columns only, so every table keeps all three rows.
        for (const TPrintedTable& t : tables)
            EXPECT_EQ(t.size(), 3);
    }
}

TEST_F(GridTest, PrintsOnlyTheColoursGivenInRgbOrder) {
    const QString none;
    const QString blue = " bgcolor=\"#0000FF\"";
    const QString green = " bgcolor=\"#00FF00\"";
    using Rows = QList<QStringList>;
    // Each case is 3 × 3, so row 0 and column 0 are fixed and colourless unless color_fix gives
    // one. draw_line=1 colours even row 2, draw_line=0 even column 2, and $00FF00 prints as
    // #00FF00.
    struct TCase {
        const char* Keys;
        Rows Attributes; // per row, per column
    } cases[] = {
        {"color_even=#FF0000\ndraw_line=1\n",
         {{none, none, none}, {none, none, none}, {none, Red(), Red()}}},
        {"color_even=#FF0000\ndraw_line=0\n",
         {{none, none, none}, {none, none, Red()}, {none, none, Red()}}},
        // "$" colours are $BBGGRR and print red first.
        {"color_fix=$FF0000\ncolor_noteven=$00FF00\ncolor_even=#FF0000\n",
         {{blue, blue, blue}, {blue, green, green}, {blue, Red(), Red()}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Keys);
        TSkGrid* grid = MakeGrid(c.Keys, 3, 3);
        ASSERT_NE(grid, nullptr);
        const QList<TPrintedTable> tables = ParseTables(grid->PrintLines());
        // With print_column unset, a 3-column grid prints one table, so every row is in tables[0].
        ASSERT_EQ(tables.size(), 1);
        Rows attributes;
        for (const QList<TPrintedCell>& row : tables[0]) {
            QStringList cells;
            for (const TPrintedCell& cell : row)
                cells << cell.Attributes;
            attributes << cells;
        }
        EXPECT_EQ(attributes, c.Attributes);
    }
}

TEST_F(GridTest, PaintsStripesAndLeavesUnsetColoursToItsBackground) {
    TSkGrid* grid = MakeGrid("color_even=#FF0000\n", 4, 4);
    ASSERT_NE(grid, nullptr);
    grid->resize(400, 200);
    // grab() renders the viewport into an image without the grid being shown.
    QImage shot = grid->viewport()->grab().toImage();
    // The viewport beyond the last column shows the grid's own background.
    const QColor background = shot.pixelColor(shot.width() - 5, 5);
    // Unless the background differs from red, the checks could not tell a painted stripe from no
    // stripe.
    ASSERT_NE(background, QColor(Qt::red));

    EXPECT_EQ(CellPixel(shot, grid, 1, 2), QColor(Qt::red));
    EXPECT_EQ(CellPixel(shot, grid, 3, 2), QColor(Qt::red));
    EXPECT_EQ(CellPixel(shot, grid, 1, 1), background); // odd: never given
    EXPECT_EQ(CellPixel(shot, grid, 0, 2), background); // fixed: never given

    // Stripes by column make column 2 the even one, so it is red in data rows 1 and 3, and row 2
    // is no longer coloured.
    grid->ColorByRow = false;
    shot = grid->viewport()->grab().toImage();
    EXPECT_EQ(CellPixel(shot, grid, 2, 1), QColor(Qt::red));
    EXPECT_EQ(CellPixel(shot, grid, 2, 3), QColor(Qt::red));
    EXPECT_EQ(CellPixel(shot, grid, 1, 2), background);

    // Under a skin too, whatever the sheet makes the view's background.
    grid->setStyleSheet("TSkGrid { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                        "stop:0 #00FF00, stop:1 #00FF00); }");
    shot = grid->viewport()->grab().toImage();
    EXPECT_EQ(CellPixel(shot, grid, 1, 2), QColor(Qt::green));
    EXPECT_EQ(CellPixel(shot, grid, 2, 2), QColor(Qt::red));
}

TEST_F(GridTest, WrapsCellTextInTheCellFontColour) {
    // color_even paints row 2 white, so the only blue ink in the cell is the cell font's text.
    TSkGrid* grid = MakeGrid("color_even=#FFFFFF\nfont_cell=*10*#0000FF\n", 3, 3);
    ASSERT_NE(grid, nullptr);
    grid->resize(400, 300);
    // The 50-pixel column cannot hold four words on one line, and the 120-pixel row leaves room
    // for several lines.
    grid->setColumnWidth(1, 50);
    grid->setRowHeight(2, 120);
    grid->SetCell(1, 2, "wwww wwww wwww wwww");
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect rect = grid->visualRect(grid->model()->index(2, 1));
    const int lineHeight = QFontMetrics(grid->CellFont.Font).height();

    // The lowest row of the cell that holds ink of the text.
    int lowestInk = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor p = shot.pixelColor(x, y);
            // A pixel counts as ink only when blue is above 128 and red and green are below it,
            // which leaves out pale antialiased edges.
            if (p.blue() > 128 && p.red() < 128 && p.green() < 128) lowestInk = y;
        }
    ASSERT_GE(lowestInk, 0) << "no text in the cell font's colour";
    // More than two line heights below the cell top means the text took at least three lines.
    EXPECT_GT(lowestInk - rect.top(), 2 * lineHeight) << "the text did not wrap";
}

TEST_F(GridTest, ALargeGridGetsAMessageInsteadOfAPage) {
    // The limit is 500 on each side: 501 rows or 501 columns gets TooLargeText and no preview,
    // while 500 prints.
    struct TCase {
        int Cols;
        int Rows;
        bool Printed;
    } cases[] = {
        {2, 501, false},
        {501, 2, false},
        {2, 500, true},
        {500, 2, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QString("%1 x %2").arg(c.Cols).arg(c.Rows).toStdString());
        // Messages from the previous case are dropped, so each case's dialog check sees only its
        // own.
        dialogs.Messages.clear();
        int previews = 0;
        // The preview is replaced by a counter, so a printed grid shows up as one call and no
        // window opens.
        TSkGrid::ShowPreview = [&](QWidget*, THtmlEx&) { ++previews; };
        TSkGrid* grid = MakeGrid("", c.Cols, c.Rows);
        ASSERT_NE(grid, nullptr);
        grid->PrintGrid();
        EXPECT_EQ(previews, c.Printed ? 1 : 0);
        EXPECT_EQ(dialogs.Texts(), c.Printed ? QStringList{} : QStringList{TSkGrid::TooLargeText});
    }
}

TEST_F(GridTest, GridPrintHandsTheLoadedPageToThePreview) {
    QWidget* owner = nullptr;
    QString page;
    bool hidden = false;
    TSkGrid::ShowPreview = [&](QWidget* o, THtmlEx& viewer) {
        owner = o;
        page = viewer.toPlainText();
        hidden = viewer.isHidden();
    };
    TSkGrid* grid = MakeGrid("", 2, 2);
    ASSERT_NE(grid, nullptr);
    grid->SetCell(1, 1, "<b>Итого</b>");

    // A missing grid is reported and the rest of the command text still runs.
    Engine().ExecCommand("grid_print*nogrid//grid_print*g");
    // The preview gets the grid's parent widget as owner and a viewer still hidden, whose plain
    // text shows the bold markup rendered without its tags.
    EXPECT_EQ(owner, grid->parentWidget());
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(page.contains("c0r1")) << page.toStdString();
    EXPECT_TRUE(page.contains("Итого")) << page.toStdString();
    EXPECT_FALSE(page.contains("<b>")) << page.toStdString();
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Texts()[0].endsWith(SkStractText::GetComponentMissing + "nogrid"));
}

TEST_F(GridTest, PrintedRowsAreALineHighAndTheTablesAParagraphApart) {
    // Two tables of rows with text, empty and with spaces only.
    TSkGrid* grid = MakeGrid("print_column=1\n", 3, 5);
    ASSERT_NE(grid, nullptr);
    for (int c = 0; c < 3; ++c) {
        grid->SetCell(c, 1, "");
        grid->SetCell(c, 3, " ");
    }
    std::unique_ptr<QTextDocument> page;
    TSkGrid::ShowPreview = [&](QWidget*, THtmlEx& viewer) {
        // A copy of the document is kept, so it can be laid out after PrintGrid returns.
        page.reset(viewer.document()->clone());
    };
    grid->PrintGrid();
    ASSERT_TRUE(page);

    // Laid out as the printer lays it out, in its pixels.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QAbstractTextDocumentLayout* layout = page->documentLayout();
    layout->setPaintDevice(&printer);
    // A page 1e6 units tall keeps both tables on one page, so the gap measured between them is
    // never a page break.
    page->setPageSize(QSizeF(8000, 1e6));
    // One line of the cell font, measured on the printer, is the least height allowed for every
    // row and for the gap between tables.
    const double line = QFontMetricsF(grid->CellFont.Font, &printer).height();
    const auto top = [&](QTextTable* table, int row) {
        return layout->blockBoundingRect(table->cellAt(row, 0).firstCursorPosition().block()).top();
    };
    QList<QRectF> tables;
    for (QTextFrame* frame : page->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        ASSERT_NE(table, nullptr);
        tables << layout->frameBoundingRect(table);
        // Compares the tops of consecutive rows' first cells, so every row, empty and blank ones
        // included, must be at least a line high.
        for (int row = 0; row + 1 < table->rows(); ++row)
            EXPECT_GE(top(table, row + 1) - top(table, row), line) << "row " << row;
    }
    ASSERT_EQ(tables.size(), 2);
    // The "<p>" printed after each table is what must leave this space.
    EXPECT_GE(tables[1].top() - tables[0].bottom(), line);
}

TEST_F(GridTest, TheLinesOfTheFixedCellsResizeAndTheyTakeNoCursor) {
    // Default sizes are 64-pixel columns and 24-pixel rows, so column 1 ends at x 128 and row 2 at
    // y 72.
    TSkGrid* grid = MakeGrid("", 4, 4);
    ASSERT_NE(grid, nullptr);
    grid->resize(400, 200);
    form->show();
    QWidget* view = grid->viewport();
    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    };

    drag({128, 10}, {160, 10}); // column 1's right edge in the fixed row
    // Dragged 32 pixels: 64 + 32 = 96.
    EXPECT_EQ(grid->columnWidth(1), 96);
    drag({10, 72}, {10, 90}); // row 2's bottom edge in the fixed column
    // Dragged from y 72 to y 90: 24 + 18 = 42.
    EXPECT_EQ(grid->rowHeight(2), 42);
    // After the widening, column 2 spans x 160–224, so x 224 is its right edge; at y 30, in row 1
    // between data cells, the drag changes nothing.
    drag({224, 30}, {260, 30}); // a line between data cells stays
    EXPECT_EQ(grid->columnWidth(2), 64);
    EXPECT_EQ(grid->rowHeight(1), 24);

    // x 250 falls in column 3, which spans 224–288, and y 40 falls in row 1, which spans 24–48.
    QTest::mouseClick(view, Qt::LeftButton, {}, {250, 40});
    ASSERT_EQ(grid->currentRow(), 1);
    ASSERT_EQ(grid->currentColumn(), 3);
    QTest::mouseClick(view, Qt::LeftButton, {}, {30, 40}); // a fixed cell
    QTest::mouseClick(view, Qt::LeftButton, {}, {250, 10});
    // Clicks on column 0 and on row 0 leave the current cell where it was.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 3);
    // Up from row 1 and Home would reach fixed cells; the cursor stops at row 1 and column 1
    // instead.
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
}

} // namespace
