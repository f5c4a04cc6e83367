/*
 * An ordered list of cell records, with bounds-checked access, drawing and hit testing; the
 * pictures are only pointed to.
 */
#include "games/figure_count/uListRect.h"

#include "platform/Exceptions.h"

#include <QPainter>

// The returned reference is good only until the list next changes.
TAreaRec& TListArea::Add(const QImage* bitmap) {
    TAreaRec rec;
    rec.Graphic = bitmap;
    m_items.append(rec);
    return m_items.last();
}

TAreaRec& TListArea::AddSized(const QImage* bitmap) {
    TAreaRec& rec = Add(bitmap);
    // A null picture leaves a zero-size rectangle that HitTest never matches.
    if (bitmap) {
        rec.Right = bitmap->width();
        rec.Bottom = bitmap->height();
    }
    return rec;
}

TAreaRec& TListArea::Items(int index) {
    if (index < 0 || index >= m_items.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[index];
}

const TAreaRec& TListArea::Items(int index) const {
    // Shares the bounds check of the non-const overload.
    return const_cast<TListArea*>(this)->Items(index);
}

void TListArea::SetAllShown(bool shown) {
    for (TAreaRec& rec : m_items)
        rec.Shown = shown;
}

void TListArea::DrawAll(QPainter& canvas, bool shownOnly) const {
    // Cells without a picture are skipped.
    for (const TAreaRec& rec : m_items)
        if (rec.Graphic && (rec.Shown || !shownOnly))
            canvas.drawImage(rec.Left, rec.Top, *rec.Graphic);
}

int TListArea::HitTest(int x, int y) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].Contains(x, y)) return i;
    return -1;
}
