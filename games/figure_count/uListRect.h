#pragma once
// The cells of a game board: each a rectangle in board coordinates, the
// picture drawn there and the code it was made from.

#include <QImage>
#include <QList>
#include <QString>

class QPainter;

struct TAreaRec {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    const QImage* Graphic = nullptr; // owned by the board, not by the record
    int Id = -1;
    QString Text;       // the cell's code
    bool Shown = false; // whether the picture is drawn (vorn_1)

    bool Contains(int x, int y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
};

// An ordered list of cells; it owns the records, never the pictures.
class TListArea {
public:
    TAreaRec& Add(const QImage* bitmap);
    // Add, with the rectangle the size of the picture.
    TAreaRec& AddSized(const QImage* bitmap);
    // Throws EListError for an index outside the list.
    TAreaRec& Items(int index);
    const TAreaRec& Items(int index) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }
    void SetAllShown(bool shown);
    // Every cell's picture at its place; with shownOnly, hidden cells stay blank.
    void DrawAll(QPainter& canvas, bool shownOnly) const;
    // The first cell holding the point, or -1.
    int HitTest(int x, int y) const;

private:
    QList<TAreaRec> m_items;
};
