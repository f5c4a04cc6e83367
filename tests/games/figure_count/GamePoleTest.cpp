// The board the three board games share: the grid's size from the cells,
// where each cell lands, the cells a point hits, and the window fitted to
// the grid.

#include "engine/skFrame.h"
#include "games/figure_count/uBoardFrame.h"
#include "games/figure_count/uGamePole.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

QImage Picture(int width, int height, QColor color = Qt::red) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

// A board of rows x cols cells of one size, built from codes "0", "1", ...
struct TBoardCase {
    int Rows;
    int Cols;
    int CellWidth;
    int CellHeight;
    int GridWidth;
    int GridHeight;
};

void Fill(TGamePole& pole, const TBoardCase& c) {
    pole.Rows = c.Rows;
    pole.Cols = c.Cols;
    pole.CellCount = c.Rows * c.Cols;
    pole.Codes.clear();
    for (int i = 0; i < pole.CellCount; ++i)
        pole.Codes << QString::number(i);
    pole.CellPainter = [c](const QString&) { return Picture(c.CellWidth, c.CellHeight); };
}

// The frame of a board game with nothing of a game in it.
class TBareBoardFrame : public TBoardFrame {
public:
    TBareBoardFrame() : TBoardFrame(QStringLiteral("records-test.txt")) {
        Pole = new TGamePole(this);
        Pole->setGeometry(10, 10, 200, 100);
    }
    void NewGame() override {}
    void StartGame() override {}
    QString EndGameTexts(TfrmEndGame&) override { return {}; }
    void TimerTimer() override {}
    QString RecordLine(const QString&) const override { return {}; }

protected:
    void SetUpGame() override {}
    void LastStartUpStep() override {}
};

} // namespace

TEST(GamePole, TheGridSizeComesFromTheCellsAndTheGap) {
    const TBoardCase cases[] = {
        {6, 6, 90, 90, 575, 575},  // the figures
        {3, 4, 90, 90, 385, 290},  // twelve numbers
        {7, 1, 370, 45, 380, 355}, // seven renderings of a word
    };
    for (const TBoardCase& c : cases) {
        TGamePole pole;
        pole.resize(c.GridWidth, c.GridHeight);
        Fill(pole, c);
        QList<QSize> reported;
        pole.OnGridResize = [&](int w, int h) { reported << QSize(w, h); };
        pole.BuildCells();
        EXPECT_EQ(reported, QList<QSize>({QSize(c.GridWidth, c.GridHeight)}));
        EXPECT_EQ(pole.CellWidth, c.CellWidth);
        EXPECT_EQ(pole.CellHeight, c.CellHeight);
        ASSERT_EQ(pole.Cells.Count(), c.Rows * c.Cols);
        // In a board of exactly the grid's size, row by row from the gap.
        for (int i = 0; i < pole.Cells.Count(); ++i) {
            const TAreaRec& cell = pole.Cells.Items(i);
            const int x = 5 + (c.CellWidth + 5) * (i % c.Cols);
            const int y = 5 + (c.CellHeight + 5) * (i / c.Cols);
            EXPECT_EQ(QRect(QPoint(cell.Left, cell.Top), QPoint(cell.Right - 1, cell.Bottom - 1)),
                      QRect(x, y, c.CellWidth, c.CellHeight))
                << c.Rows << "x" << c.Cols << " cell " << i;
            EXPECT_EQ(cell.Text, QString::number(i));
            EXPECT_EQ(cell.Id, -1);
        }
    }
}

TEST(GamePole, RenderingsAreMadeCellCountTimesWithTheirCodes) {
    TGamePole pole;
    pole.resize(380, 355);
    pole.Rows = 7;
    pole.Cols = 1;
    pole.CellCount = 7;
    int made = 0;
    pole.VariantPainter = [&](QString& code) {
        code = QStringLiteral("v%1").arg(made++);
        return Picture(370, 45);
    };
    pole.BuildCells();
    ASSERT_EQ(pole.Cells.Count(), 7);
    EXPECT_EQ(pole.Cells.Items(6).Text, "v6");
    EXPECT_EQ(pole.GridHeight, 355);
    EXPECT_EQ(pole.Cells.Items(6).Top, 5 + 50 * 6);
}

TEST(GamePole, AGridWiderThanTheBoardStartsWhereTheTruncatedHalfSays) {
    TGamePole pole;
    pole.resize(570, 575); // 5 pixels narrower than the grid
    Fill(pole, {6, 6, 90, 90, 575, 575});
    pole.BuildCells();
    // (570 - 575) div 2 = -2, truncated toward zero; plus the gap.
    EXPECT_EQ(pole.Cells.Items(0).Left, 3);
    EXPECT_EQ(pole.Cells.Items(5).Left, 3 + 95 * 5);
    EXPECT_EQ(pole.Cells.Items(0).Top, 5);

    // A shown board that grows keeps the grid centred.
    pole.show();
    pole.resize(675, 775);
    EXPECT_EQ(pole.Cells.Items(0).Left, 55);
    EXPECT_EQ(pole.Cells.Items(0).Top, 105);
}

TEST(GamePole, HitTestFindsTheCellUnderAPointAndNothingInTheGaps) {
    TGamePole pole;
    pole.resize(385, 290);
    Fill(pole, {3, 4, 90, 90, 385, 290});
    pole.BuildCells();
    const TAreaRec& first = pole.Cells.Items(0);
    ASSERT_EQ(first.Right, 95);
    EXPECT_EQ(pole.Cells.HitTest(5, 5), 0);
    EXPECT_EQ(pole.Cells.HitTest(94, 94), 0);
    EXPECT_EQ(pole.Cells.HitTest(95, 50), -1);   // x = Right is outside
    EXPECT_EQ(pole.Cells.HitTest(97, 50), -1);   // the gap between two cells
    EXPECT_EQ(pole.Cells.HitTest(100, 50), 1);   // the next cell starts after the gap
    EXPECT_EQ(pole.Cells.HitTest(50, 97), -1);   // the gap between two rows
    EXPECT_EQ(pole.Cells.HitTest(384, 289), -1); // the border gap
    EXPECT_EQ(pole.Cells.HitTest(290, 195), 11);
    EXPECT_EQ(pole.Cells.HitTest(-1, -1), -1);
}

TEST(GamePole, BuildingWithoutACellOnlyClearsTheBoard) {
    TGamePole pole;
    pole.resize(300, 300);
    Fill(pole, {2, 2, 90, 90, 195, 195});
    pole.BuildCells();
    ASSERT_EQ(pole.Cells.Count(), 4);
    const int gridWidth = pole.GridWidth;

    int calls = 0;
    pole.OnGridResize = [&](int, int) { ++calls; };
    pole.Codes.clear();
    pole.BuildCells();
    EXPECT_EQ(pole.Cells.Count(), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(pole.GridWidth, gridWidth);
    pole.grab(); // paints an empty board without failing

    // Without any painter there is nothing to make either.
    pole.CellPainter = nullptr;
    pole.Codes << "0";
    pole.BuildCells();
    EXPECT_EQ(pole.Cells.Count(), 0);
}

TEST(GamePole, AListIndexOutsideTheCellsRaises) {
    TGamePole pole;
    EXPECT_THROW(pole.Cells.Items(0), EListError);
    EXPECT_THROW(pole.Cells.Items(-1), EListError);
}

TEST(GamePole, DrawAllDrawsHiddenCellsOnlyWhenAskedTo) {
    TGamePole pole;
    pole.resize(195, 100);
    Fill(pole, {1, 2, 90, 90, 195, 100});
    pole.BuildCells();
    pole.Cells.Items(1).Shown = true;
    const auto colourAt = [&](bool shownOnly, int x) {
        QImage canvas(195, 100, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        pole.Cells.DrawAll(painter, shownOnly);
        painter.end();
        return canvas.pixelColor(x, 50);
    };
    EXPECT_EQ(colourAt(true, 50), QColor(Qt::white)); // hidden cell 0
    EXPECT_EQ(colourAt(true, 150), QColor(Qt::red));
    EXPECT_EQ(colourAt(false, 50), QColor(Qt::red));
}

TEST(GamePole, TheWindowIsFittedToTheGridOnlyWhileTheWatchedControlShows) {
    TBareBoardFrame frame;
    frame.setGeometry(100, 100, 400, 300);
    frame.Pole->hide();
    frame.PoleResize(575, 575);
    EXPECT_EQ(frame.geometry(), QRect(100, 100, 400, 300));

    frame.Pole->show();
    frame.PoleResize(250, 130); // the board is 200 x 100
    EXPECT_EQ(frame.size(), QSize(450, 330));
    const QRect screen = frame.screen()->geometry();
    EXPECT_EQ(frame.x(), screen.x() + (screen.width() - 450) / 2);
    EXPECT_EQ(frame.y(), screen.y() + (screen.height() - 330) / 2);
}

TEST(GamePole, TheWindowNeverGetsSmallerThanTheBoardNeedsNorThanItsOwnMinimum) {
    TBareBoardFrame frame;
    frame.setMinimumSize(300, 200); // the structure file's minimum
    frame.setGeometry(100, 100, 400, 300);
    frame.Pole->show();
    // The board stays 200 x 100 here, so each fit is measured from that size.
    struct {
        QSize Grid, Size, Minimum;
    } const cases[] = {
        {{250, 130}, {450, 330}, {450, 330}}, // a bigger grid raises the minimum
        {{150, 80}, {400, 310}, {400, 310}},  // a smaller one lowers it again
        {{50, 30}, {300, 240}, {300, 240}},   // never below the window's own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Grid.width() << "x" << c.Grid.height());
        frame.resize(400, 300);
        frame.PoleResize(c.Grid.width(), c.Grid.height());
        EXPECT_EQ(frame.size(), c.Size);
        EXPECT_EQ(frame.minimumSize(), c.Minimum);
        frame.resize(10, 10);
        EXPECT_EQ(frame.size(), c.Minimum);
    }
}

TEST(GamePole, AMaximisedWindowKeepsItsSizeOnANewBoard) {
    TBareBoardFrame frame;
    frame.show();
    frame.SkinForm->SetWindowState(kwsMaximized);
    QCoreApplication::processEvents();
    frame.Pole->setGeometry(10, 10, frame.width() - 20, frame.height() - 20);
    const QRect maximised = frame.geometry();
    frame.PoleResize(385, 290);
    EXPECT_EQ(frame.geometry(), maximised);
    // Restored, the window still holds the board whole, its border back.
    const int border = 2 * TSkFrame::BorderWidth;
    EXPECT_EQ(frame.minimumSize(), QSize(385 + 20 + border, 290 + 20 + border));
}
