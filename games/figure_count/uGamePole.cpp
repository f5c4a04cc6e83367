/*
 * BuildCells turns Codes, or what VariantPainter gives, into owned pictures and TListArea cells.
 * It sizes the grid from the last picture and reports it through OnGridResize before LayoutCells
 * places the cells. resizeEvent repeats the layout, and paintEvent draws through PaintCells and
 * then PaintOver. The cells point into m_pictures, so the pictures must outlive them.
 */
#include "games/figure_count/uGamePole.h"

#include "platform/Exceptions.h"

#include <QPaintEvent>
#include <QPainter>

TGamePole::TGamePole(QWidget* owner) : QWidget(owner) {
    // paintEvent fills every pixel from its buffer, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    PaintCells = [this](QPainter& canvas) { Cells.DrawAll(canvas, false); };
}

TGamePole::~TGamePole() {
    ClearCells();
}

void TGamePole::ClearCells() {
    Cells.Clear();
    m_pictures.clear();
}

void TGamePole::BuildCells() {
    ClearCells();
    const auto keep = [this](QImage picture) {
        // Each picture lives on the heap, so its pointer stays valid when the vector grows.
        m_pictures.push_back(std::make_unique<QImage>(std::move(picture)));
        return m_pictures.back().get();
    };
    // VariantPainter is used when both painters are set.
    if (VariantPainter) {
        for (int i = 0; i < CellCount; ++i) {
            QString code;
            const QImage* picture = keep(VariantPainter(code));
            Cells.AddSized(picture).Text = code;
        }
    } else if (CellPainter) {
        for (const QString& code : Codes)
            Cells.AddSized(keep(CellPainter(code))).Text = code;
    }
    // The cell size comes from the last picture: with none made there is no grid.
    if (m_pictures.empty()) {
        update();
        return;
    }
    CellWidth = m_pictures.back()->width();
    CellHeight = m_pictures.back()->height();
    // Gap 5, cells 90 wide and 6 columns give 5 + 95 * 6 = 575.
    GridWidth = Gap + (Gap + CellWidth) * Cols;
    GridHeight = Gap + (Gap + CellHeight) * Rows;
    if (OnGridResize) OnGridResize(GridWidth, GridHeight);
    LayoutCells();
    update();
}

void TGamePole::LayoutCells() {
    // A 600 wide board and a 575 grid give x0 = 12 + 5 = 17. Cells past Rows * Cols keep the
    // rectangle AddSized gave them.
    const int x0 = (width() - GridWidth) / 2 + Gap;
    int y = (height() - GridHeight) / 2 + Gap;
    int next = 0;
    for (int r = 0; r < Rows; ++r) {
        int x = x0;
        for (int c = 0; c < Cols && next < Cells.Count(); ++c) {
            TAreaRec& rec = Cells.Items(next++);
            const QSize picture = rec.Graphic ? rec.Graphic->size() : QSize();
            rec.Left = x;
            rec.Top = y;
            rec.Right = x + picture.width();
            rec.Bottom = y + picture.height();
            x += CellWidth + Gap;
        }
        y += CellHeight + Gap;
    }
}

void TGamePole::resizeEvent(QResizeEvent*) {
    // The grid stays centred in whatever size the board is given.
    if (Cells.Count() > 0) LayoutCells();
}

void TGamePole::paintEvent(QPaintEvent*) {
    Guarded([this] {
        QImage buffer(size(), QImage::Format_RGB32);
        buffer.fill(palette().color(QPalette::Window));
        {
            // The off-screen painter ends with this block, before the buffer is copied to the
            // board.
            QPainter off(&buffer);
            if (PaintCells) PaintCells(off);
        }
        QPainter canvas(this);
        canvas.drawImage(0, 0, buffer);
        if (PaintOver) PaintOver(canvas);
    });
}
