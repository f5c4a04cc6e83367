// The HTML table: the model read from table files and written out as HTML
// (no window needed), and the html_grid control as the engine builds it.

#include "archive/gPack.h"
#include "controls/skControls.h"
#include "documents/grid/skHtmlGrid.h"
#include "documents/grid/uGridHtml.h"
#include "documents/html/HtmlTrial.h"
#include "documents/skDocuments.h"
#include "engine/skTypes.h"
#include "platform/Exceptions.h"
#include "platform/MemoryStream.h"
#include "platform/Win1251.h"
#include "support/LogCapture.h"
#include "support/StractFixture.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gmock/gmock.h>

#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A table whose cells say where they are: "r,c".
void FillNamed(TGridHtml& grid, int rows, int cols) {
    // Takes rows first, then columns, unlike TSkGrid's column-first cells; GetRow hands back the
    // row, so assigning through it writes into the table.
    grid.SetSize(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            (*grid.GetRow(r))[c] = QStringLiteral("%1,%2").arg(r).arg(c);
}

// Every index stays below RowCount, so GetRow never reports an error here.
QList<QStringList> Cells(TGridHtml& grid) {
    QList<QStringList> rows;
    for (int r = 0; r < grid.RowCount(); ++r)
        rows << *grid.GetRow(r);
    return rows;
}

// The <td> lines of the built HTML.
QStringList CellLines(TGridHtml& grid) {
    QStringList cells;
    // Only cell lines are kept; the table and row tags drop out.
    for (const QString& line : grid.BuildHtml())
        if (line.startsWith(u"<td")) cells << line;
    return cells;
}

} // namespace

TEST(GridHtmlTest, TheTwoByTwoExampleLineForLine) {
    TGridHtml grid;
    // The header "2#2" is rows#columns, and the cells follow row by row. The fourth cell is the
    // empty line and prints as &nbsp;. By default row 0 is #CCCCCC and row 1 is #FFFFFF.
    grid.LoadFromList({"2#2", "a", "b", "c", ""});
    EXPECT_THAT(grid.BuildHtml(),
                ElementsAre("<table width=\"100%\" height=\"100%\" border=\"0\" cellpadding=\"5\" "
                            "cellspacing=\"1\">",
                            "<tr>", "<td bgcolor=\"#CCCCCC\">a</td>",
                            "<td bgcolor=\"#CCCCCC\">b</td>", "</tr>", "<tr>",
                            "<td bgcolor=\"#FFFFFF\">c</td>", "<td bgcolor=\"#FFFFFF\">&nbsp;</td>",
                            "</tr>", "</table>"));
    // For an unchanged table, Html() gives the same lines as BuildHtml().
    EXPECT_EQ(grid.Html(), grid.BuildHtml());
}

TEST(GridHtmlTest, AnEmptyTableBuildsNothing) {
    TGridHtml grid;
    EXPECT_THAT(grid.BuildHtml(), IsEmpty());
    // Three rows with no columns, or three columns with no rows, still print no tags at all.
    grid.SetSize(3, 0);
    EXPECT_THAT(grid.BuildHtml(), IsEmpty());
    grid.SetSize(0, 3);
    EXPECT_THAT(grid.BuildHtml(), IsEmpty());
}

// Every load starts from a 1 x 1 table holding "old", so that a file that
// changes nothing shows as that.
TEST(GridHtmlTest, TableFiles) {
    const QList<QStringList> unchanged{{"old"}};
    struct Case {
        const char* what;
        QStringList lines;
        int rows, cols;
        QList<QStringList> cells;
        bool refused = false; // thrown out as a size no page shows
    };
    // Each header field is read on its own: an empty or missing one keeps the current count, and a
    // negative one counts as 0. Cells fill row by row. A file with fewer lines than rows × columns
    // leaves the table as it was, size included.
    const Case cases[] = {
        {"2#3 and six lines: filled row by row",
         {"2#3", "a", "b", "c", "d", "e", "f"},
         2,
         3,
         {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"2#3 and five lines: too few", {"2#3", "a", "b", "c", "d", "e"}, 1, 1, unchanged},
        {"lines past the cells are ignored", {"1#2", "a", "b", "c"}, 1, 2, {{"a", "b"}}},
        {"text after a second # is ignored", {"1#1#7", "a"}, 1, 1, {{"a"}}},
        {"no lines at all", {}, 1, 1, unchanged},
        {"a header alone with no cells to read", {"0#0"}, 0, 0, {}},
        {"an empty row field keeps the row count", {"#2", "a", "b"}, 1, 2, {{"a", "b"}}},
        {"no # keeps the column count", {"2", "a", "b"}, 2, 1, {{"a"}, {"b"}}},
        {"negative rows count as 0", {"-1#3"}, 0, 3, {}},
        {"negative columns count as 0", {"2#-5"}, 2, 0, {{}, {}}},
        // 65536 x 65536 is 0 in 32 bits: it must not pass with two lines.
        {"an overflowing header", {"65536#65536", "a", "b"}, 1, 1, unchanged},
        {"a size no page shows", {"2000000#0"}, 1, 1, unchanged, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGridHtml grid;
        grid.SetSize(1, 1);
        (*grid.GetRow(0))[0] = "old";
        bool refused = false;
        // Only EConvertError counts as refused; any other exception fails the test.
        try {
            grid.LoadFromList(c.lines);
        } catch (const EConvertError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(grid.RowCount(), c.rows);
        EXPECT_EQ(grid.ColCount(), c.cols);
        EXPECT_EQ(Cells(grid), c.cells);
    }
}

TEST(GridHtmlTest, AHeaderThatIsNoNumberThrowsAndChangesNothing) {
    // A header field that isn't a whole number, before or after the #, throws EConvertError. The 1
    // × 2 table keeps its size and the blank cells SetSize gave it.
    for (const QStringList& lines : {QStringList{"x#1", "a"}, QStringList{"1#1y", "a"}}) {
        TGridHtml grid;
        grid.SetSize(1, 2);
        EXPECT_THROW(grid.LoadFromList(lines), EConvertError);
        EXPECT_EQ(grid.RowCount(), 1);
        EXPECT_EQ(grid.ColCount(), 2);
        EXPECT_EQ(Cells(grid), QList<QStringList>({{" ", " "}}));
    }
}

TEST(GridHtmlTest, AStreamIsReadAsWindows1251Lines) {
    // The bytes are Windows-1251 with CRLF line ends; reading splits at them and decodes back to
    // the same text.
    TMemoryStream stream(Win1251::Encode(QStringLiteral("1#2\r\nПривет\r\n<b>мир</b>\r\n")));
    TGridHtml grid;
    grid.LoadFromStream(stream);
    EXPECT_EQ(Cells(grid), QList<QStringList>({{"Привет", "<b>мир</b>"}}));
    // Markup in a cell stays markup.
    EXPECT_THAT(CellLines(grid), ElementsAre("<td bgcolor=\"#CCCCCC\">Привет</td>",
                                             "<td bgcolor=\"#CCCCCC\"><b>мир</b></td>"));
}

TEST(GridHtmlTest, TheOpeningTag) {
    struct Case {
        int cols, first, width, tableWidth, tableHeight;
        const char* tag;
    };
    // The width comes from the column widths when they give one: 120 + 2 × 80 = 280, or 3 × 80 =
    // 240 with no first width, and a TableWidth of -1 doesn't remove it. With no column widths, a
    // positive TableWidth is written as given, and -1 writes none. A height of 0 writes 100%, -1
    // writes none, and a positive value is written as given.
    const Case cases[] = {
        {3, 120, 80, 0, 0, "<table width=\"280\" height=\"100%\""},
        {3, 0, 80, 0, 0, "<table width=\"240\" height=\"100%\""},
        {3, 0, 80, -1, 300, "<table width=\"240\" height=\"300\""},
        {3, 0, 0, -1, 0, "<table height=\"100%\""},
        {3, 0, 0, 500, -1, "<table width=\"500\""},
        {3, 0, 0, -1, -1, "<table"},
        {1, 120, 80, 0, 0, "<table width=\"120\" height=\"100%\""},
    };
    for (const Case& c : cases) {
        TGridHtml grid;
        grid.SetColCount(c.cols);
        grid.FirstColWidth = c.first;
        grid.ColWidth = c.width;
        grid.TableWidth = c.tableWidth;
        grid.TableHeight = c.tableHeight;
        // CellSpacing 4 shows the spacing attribute follows the field, while border 0 and padding
        // 5 are the same in every case.
        grid.CellSpacing = 4;
        EXPECT_EQ(grid.TableTag(),
                  QString::fromUtf8(c.tag) + " border=\"0\" cellpadding=\"5\" cellspacing=\"4\">");
    }
}

TEST(GridHtmlTest, ColumnWidthsOnlyInTheFirstRow) {
    TGridHtml grid;
    // Width attributes appear only on row 0, with column 0 taking FirstColWidth and the rest
    // taking ColWidth.
    FillNamed(grid, 2, 3);
    grid.ColWidth = 80;
    grid.FirstColWidth = 120;
    EXPECT_THAT(CellLines(grid),
                ElementsAre("<td Width=\"120\" bgcolor=\"#CCCCCC\">0,0</td>",
                            "<td Width=\"80\" bgcolor=\"#CCCCCC\">0,1</td>",
                            "<td Width=\"80\" bgcolor=\"#CCCCCC\">0,2</td>",
                            "<td bgcolor=\"#FFFFFF\">1,0</td>", "<td bgcolor=\"#FFFFFF\">1,1</td>",
                            "<td bgcolor=\"#FFFFFF\">1,2</td>"));
    // With FirstColWidth at 0, column 0 falls back to ColWidth.
    grid.FirstColWidth = 0;
    EXPECT_THAT(CellLines(grid).mid(0, 3),
                ElementsAre("<td Width=\"80\" bgcolor=\"#CCCCCC\">0,0</td>",
                            "<td Width=\"80\" bgcolor=\"#CCCCCC\">0,1</td>",
                            "<td Width=\"80\" bgcolor=\"#CCCCCC\">0,2</td>"));
}

TEST(GridHtmlTest, ColoursByColumnTakeTheirTextAsGiven) {
    TGridHtml grid;
    FillNamed(grid, 2, 3);
    // By column, columns 0 and 2 take OddColor and column 1 EvenColor in every row, row 0
    // included, and the colour text is written as given.
    grid.ColorByRow = false;
    grid.OddColor = "red";
    grid.EvenColor = "#0f0";
    const QStringList row{"<td bgcolor=\"red\">", "<td bgcolor=\"#0f0\">", "<td bgcolor=\"red\">"};
    const QStringList lines = CellLines(grid);
    ASSERT_EQ(lines.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(lines[i].startsWith(row[i % 3])) << lines[i].toStdString();
}

TEST(GridHtmlTest, ResizingKeepsWhatRemains) {
    TGridHtml grid;
    FillNamed(grid, 5, 2);
    // Shrinking from 5 to 3 rows drops the last two and keeps the cells of the rest.
    grid.SetRowCount(3);
    EXPECT_EQ(Cells(grid), QList<QStringList>({{"0,0", "0,1"}, {"1,0", "1,1"}, {"2,0", "2,1"}}));
    // New cells hold a blank, written as it is; cleared ones are &nbsp;.
    grid.SetColCount(3);
    // Index 2 is the third cell of row 0, the one SetColCount just added.
    EXPECT_EQ(CellLines(grid).at(2), "<td bgcolor=\"#CCCCCC\"> </td>");
    grid.ClearCells();
    EXPECT_EQ(CellLines(grid).at(2), "<td bgcolor=\"#CCCCCC\">&nbsp;</td>");
    // After ClearCells every cell is empty text, so cutting to one column leaves "" in each row.
    grid.SetColCount(1);
    EXPECT_EQ(Cells(grid), QList<QStringList>({{""}, {""}, {""}}));
}

TEST(GridHtmlTest, NegativeCountsCountAsZero) {
    TGridHtml grid;
    FillNamed(grid, 2, 2);
    // -3 columns leave each row an empty list; with -1 rows as well, the table builds no lines.
    grid.SetColCount(-3);
    EXPECT_EQ(grid.ColCount(), 0);
    EXPECT_EQ(Cells(grid), QList<QStringList>({{}, {}}));
    grid.SetRowCount(-1);
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_THAT(grid.BuildHtml(), IsEmpty());
}

// Rows added after the column count was set have no cells of their own.
TEST(GridHtmlTest, RowsWithoutTheirCellsRenderEmptyCells) {
    TGridHtml grid;
    FillNamed(grid, 1, 2);
    grid.SetRowCount(2);
    // Indices 0 to 4 are the table tag, row 0's <tr>, its two cells and </tr>, so mid(5, 4) is the
    // whole added row, whose missing cells print as &nbsp;.
    EXPECT_THAT(grid.BuildHtml().mid(5, 4),
                ElementsAre("<tr>", "<td bgcolor=\"#FFFFFF\">&nbsp;</td>",
                            "<td bgcolor=\"#FFFFFF\">&nbsp;</td>", "</tr>"));
}

TEST(GridHtmlTest, ARowOutsideTheTableIsReported) {
    // Created first, so the dialogs GetRow raises are recorded.
    TRecordingDialogs dialogs;
    TGridHtml grid;
    grid.SetSize(2, 3);
    // Rows run from 0 to RowCount - 1. Each index outside that gives null and one message naming
    // the index and the size as rows,columns.
    EXPECT_NE(grid.GetRow(1), nullptr);
    EXPECT_EQ(grid.GetRow(2), nullptr);
    EXPECT_EQ(grid.GetRow(-1), nullptr);
    EXPECT_THAT(dialogs.Texts(),
                ElementsAre("Ошибка при обращение к таблице.\r\nСтрока: 2. Размер таблицы: 2,3",
                            "Ошибка при обращение к таблице.\r\nСтрока: -1. Размер таблицы: 2,3"));
}

TEST(GridHtmlTest, ASizeNoPageShowsIsRefusedAndChangesNothing) {
    TGridHtml grid;
    FillNamed(grid, 2, 2);
    // Each refused call throws before changing anything, so the 2 × 2 cells survive all three.
    EXPECT_THROW(grid.SetRowCount(2000000), EConvertError);
    EXPECT_THROW(grid.SetColCount(1000000), EConvertError);
    EXPECT_THROW(grid.SetSize(128, 129), EConvertError);
    EXPECT_EQ(Cells(grid), QList<QStringList>({{"0,0", "0,1"}, {"1,0", "1,1"}}));
    // 128 × 129 is refused while 128 × 128 passes, so MaxCells is 128 × 128 = 16384.
    grid.SetSize(128, 128);
    EXPECT_EQ(grid.RowCount() * grid.ColCount(), TGridHtml::MaxCells);
}

// --- the control ---------------------------------------------------------------

namespace {

class HtmlGridTest : public StractTest {
protected:
    HtmlGridTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        // A probe on every table the engine makes: each render puts one new
        // text into the page, counted from the moment the table exists.
        real = *SkTypes::Find(TskHtmlGrid::TypeKeyword);
        TSkType type = real;
        // The real factory, captured by value, still makes the control; the wrapper only adds the
        // counter.
        type.Create = [this, create = type.Create](TSkStract& e, QWidget* parent,
                                                   const QString& name) {
            QWidget* w = create(e, parent, name);
            auto* grid = static_cast<TskHtmlGrid*>(w);
            QObject::connect(grid, &QTextEdit::textChanged, grid,
                             [this, grid] { ++renders[grid->objectName()]; });
            return w;
        };
        SkTypes::Register(std::move(type));
    }
    // Registering runs once per program: the real type comes back by hand.
    ~HtmlGridTest() override { SkTypes::Register(real); }

    TskHtmlGrid* Grid(const QString& name) {
        return qobject_cast<TskHtmlGrid*>(Engine().GetControl(name));
    }

    // The type as registered before the probe, which the destructor puts back.
    TSkType real;
    // Renders per control name; a name never rendered reads 0 through value().
    QHash<QString, int> renders;
};

// Two rows of two cells with CRLF line ends, used both as an archive entry and as a disk file.
const QString kTable = QStringLiteral("2#2\r\nа\r\nb\r\nc\r\nd\r\n");

} // namespace

TEST_F(HtmlGridTest, RegisteringTheControlsAgainLeavesTheTableAsItIs) {
    // The probe the fixture put in stays: a second call registers nothing.
    RegisterSkControls();
    RegisterSkDocuments();
    ASSERT_TRUE(fx.Open({TextEntry("tables\\t.txt", kTable)}));
    Build("[main]\ntype=form\n[g]\ntype=html_grid\nload=tables\\t.txt\n");
    // One render shows that the probed factory built g, so the second registration did not replace
    // it.
    EXPECT_EQ(renders.value("g"), 1);
}

TEST_F(HtmlGridTest, ASectionRendersOnceAfterAllItsKeys) {
    ASSERT_TRUE(fx.Open({TextEntry("tables\\t.txt", kTable)}));
    // In one section, load reads 2 × 2 and line=3 then makes it 3 rows. The colour and width keys
    // after the load still reach the single render.
    Build("[main]\ntype=form\n"
          "[g]\ntype=html_grid\nwidth=300\nheight=200\nload=tables\\t.txt\nline=3\n"
          "color_noteven=#AAAAAA\nwidth_row=50\nfont_size=14\n"
          "[e]\ntype=html_grid\n");
    TskHtmlGrid* grid = Grid("g");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(renders.value("g"), 1);
    EXPECT_TRUE(grid->RenderEnabled());
    // The loaded table, grown by "line" before the one render, with the
    // colour given after the load.
    EXPECT_EQ(grid->Table().RowCount(), 3);
    // width_row=50 over 2 columns gives a table width of 100.
    EXPECT_EQ(grid->Table().Html().first(),
              "<table width=\"100\" height=\"100%\" border=\"0\" cellpadding=\"5\" "
              "cellspacing=\"1\">");
    // Row 0 takes color_noteven, and its first cell gets Width 50 since no width_one_row is given.
    EXPECT_EQ(grid->Table().Html().at(2), "<td Width=\"50\" bgcolor=\"#AAAAAA\">а</td>");
    EXPECT_EQ(grid->toPlainText().simplified(), "а b c d");
    EXPECT_EQ(grid->DefBackground(), QColor(Qt::white));
    // An empty section renders its empty table once too.
    EXPECT_EQ(renders.value("e"), 1);
    EXPECT_TRUE(Grid("e")->toPlainText().isEmpty());

    // A later load renders at once.
    TMemoryStream stream(Win1251::Encode("1#1\r\nz\r\n"));
    // A load outside the build renders straight away, taking the count from 1 to 2.
    grid->LoadTable(stream, TValueOrigin::Own);
    EXPECT_EQ(renders.value("g"), 2);
    EXPECT_EQ(grid->toPlainText().simplified(), "z");
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

TEST_F(HtmlGridTest, EveryKeyOfTheTable) {
    // line sets rows and row sets columns. size_bordur becomes CellSpacing, color_bordur
    // BorderColor, color_line=0 stripes by column, width_one_row FirstColWidth and width_row
    // ColWidth. The font keys reach the page's default font.
    Build("[main]\ntype=form\n"
          "[g]\ntype=html_grid\nline=2\nrow=3\nwidth_table=400\nheight_table=-1\n"
          "size_bordur=2\ncolor_bordur=navy\ncolor_even=#111111\ncolor_noteven=#222222\n"
          "color_line=0\nwidth_one_row=30\nwidth_row=20\nfont_name=DejaVu Serif\nfont_size=15\n");
    TskHtmlGrid* grid = Grid("g");
    ASSERT_NE(grid, nullptr);
    const TGridHtml& t = grid->Table();
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.ColCount(), 3);
    EXPECT_EQ(t.TableWidth, 400);
    EXPECT_EQ(t.TableHeight, -1);
    EXPECT_EQ(t.CellSpacing, 2);
    EXPECT_EQ(t.BorderColor, "navy");
    EXPECT_EQ(t.EvenColor, "#111111");
    EXPECT_EQ(t.OddColor, "#222222");
    EXPECT_FALSE(t.ColorByRow);
    EXPECT_EQ(t.FirstColWidth, 30);
    EXPECT_EQ(t.ColWidth, 20);
    // With no center key, the table is not centred.
    EXPECT_FALSE(grid->Center());
    EXPECT_EQ(grid->DefFontName(), "DejaVu Serif");
    EXPECT_EQ(grid->DefFontSize(), 15);
    EXPECT_EQ(grid->document()->defaultFont().family(), "DejaVu Serif");
    EXPECT_EQ(renders.value("g"), 1);
}

// The page control's keys are not the table's.
TEST_F(HtmlGridTest, TakesNoneOfThePageControlsKeys) {
    // action, move_cursor and color are keys of the page control; on html_grid none of them
    // changes Action, dragging, the background or OnCommand.
    Build("[main]\ntype=form\n"
          "[g]\ntype=html_grid\naction=go\nmove_cursor=1\ncolor=$0000FF\n");
    TskHtmlGrid* grid = Grid("g");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->Action.isEmpty());
    EXPECT_FALSE(grid->DragScroll());
    EXPECT_EQ(grid->DefBackground(), QColor(Qt::white));
    EXPECT_FALSE(grid->OnCommand);
}

TEST_F(HtmlGridTest, ATableFileFromDiskIsTriedAndOneFromTheArchiveIsNot) {
    ASSERT_TRUE(fx.Open({TextEntry("own.txt", kTable)}));
    fx.WriteFile("disk.txt", Win1251::Encode(kTable));
    // Every trial fails: what it refuses was tried.
    THtmlTrialSettings failing;
    failing.ChildAct = THtmlTrialChildAct::Fail;
    // The destructor restores the previous settings however the test ends, ASSERT's early return
    // included.
    struct TRestore {
        THtmlTrialSettings Previous;
        ~TRestore() { SetHtmlTrialSettings(Previous); }
    } restore{SetHtmlTrialSettings(failing)};
    Build("[main]\ntype=form\n[own]\ntype=html_grid\nload=own.txt\n");
    ASSERT_NE(Grid("own"), nullptr);
    EXPECT_EQ(Grid("own")->toPlainText().simplified(), "а b c d");
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    // Refused as a page past its size is: the error ends the build.
    EXPECT_THROW(
        Build("[main]\ntype=form\n[disk]\ntype=html_grid\nload=disk.txt\n", "struct_disk.txt"),
        EInOutError);
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Texts().first().startsWith(QString::fromUtf16(HtmlPageTooComplex)));
}

TEST_F(HtmlGridTest, AMissingTableFileIsReportedAndChangesNothing) {
    // line=1 and row=1 make the table 1 × 1 before the missing load, which adds a message naming
    // the file and leaves the size unchanged; the section still renders once.
    Build("[main]\ntype=form\n[g]\ntype=html_grid\nline=1\nrow=1\nload=none.txt\n");
    TskHtmlGrid* grid = Grid("g");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Table().RowCount(), 1);
    EXPECT_EQ(grid->Table().ColCount(), 1);
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_THAT(dialogs.Texts().first().toStdString(), ::testing::HasSubstr("none.txt"));
    EXPECT_EQ(renders.value("g"), 1);
}

TEST_F(HtmlGridTest, ATableFilePastTheCellLimitIsRefusedInTheLog) {
    // 500 × 500 = 250000 cells, past MaxCells, with every cell line present, so only the size is
    // refused.
    QString file = "500#500\r\n";
    for (int i = 0; i < 500 * 500; ++i)
        file += "c\r\n";
    ASSERT_TRUE(fx.Open({TextEntry("big.txt", file)}));
    TLogCapture log;
    // Built without load, so the table stays 1 × 1 and the big file goes straight through
    // LoadTable.
    Build("[main]\ntype=form\n[g]\ntype=html_grid\nline=1\nrow=1\n");
    TskHtmlGrid* grid = Grid("g");
    ASSERT_NE(grid, nullptr);
    // The programs' handler swallows the error: only the log tells.
    TPack pack("big.txt");
    // LoadTable throws and leaves the table 1 × 1. The one log line tagged html_grid gives the
    // size and the limit, and no dialog opens.
    EXPECT_THROW(grid->LoadTable(pack, TValueOrigin::Own), EConvertError);
    EXPECT_EQ(grid->Table().RowCount(), 1);
    EXPECT_EQ(grid->Table().ColCount(), 1);
    const QStringList said = log.With("html_grid");
    ASSERT_EQ(said.size(), 1) << log.Lines.join('\n').toStdString();
    EXPECT_TRUE(said.first().contains("500 x 500")) << said.first().toStdString();
    EXPECT_TRUE(said.first().contains(QString::number(TGridHtml::MaxCells)));
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

// "line" after "row": the new rows show empty cells, not a failed render.
TEST_F(HtmlGridTest, RowsAddedAfterTheColumnsRender) {
    // row=2 sets two columns, then line=3 adds rows. Html holds the table tag, three rows of <tr>,
    // two cells and </tr>, then the closing tag: 1 + 3 × 4 + 1 = 14 lines.
    Build("[main]\ntype=form\n[g]\ntype=html_grid\nrow=2\nline=3\n");
    TskHtmlGrid* grid = Grid("g");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Table().Html().size(), 1 + 3 * 4 + 1);
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
    EXPECT_EQ(renders.value("g"), 1);
}

// Centred: the table in the middle of a full-size page table; not centred:
// the table alone.
TEST_F(HtmlGridTest, ACentredTableSitsInTheMiddleOfThePage) {
    // Both sections hold 1 × 2 tables with width_table=-1, one with center=1 and one with
    // center=0.
    Build("[main]\ntype=form\n"
          "[c]\ntype=html_grid\nline=1\nrow=2\nwidth_table=-1\ncenter=1\n"
          "[p]\ntype=html_grid\nline=1\nrow=2\nwidth_table=-1\ncenter=0\n");
    for (const char* name : {"c", "p"}) {
        SCOPED_TRACE(name);
        TskHtmlGrid* grid = Grid(name);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(renders.value(name), 1);
        const bool centred = grid->Center();
        EXPECT_EQ(centred, name == std::string("c"));
        // In a centred page the root's only child is a 1 × 1 table whose single child is the
        // grid's table; otherwise the grid's table is the root's only child.
        QTextFrame* frame = grid->document()->rootFrame();
        ASSERT_EQ(frame->childFrames().size(), 1);
        if (centred) {
            auto* page = qobject_cast<QTextTable*>(frame->childFrames().first());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->rows() * page->columns(), 1);
            frame = page;
            ASSERT_EQ(frame->childFrames().size(), 1);
        }
        auto* table = qobject_cast<QTextTable*>(frame->childFrames().first());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->columns(), 2);
        // Only the centred table is aligned to the horizontal centre.
        EXPECT_EQ(table->format().alignment() == Qt::AlignHCenter, centred);
    }
}
