/*
 * Lets a thin bar resize the aligned control next to it. A press finds the visible sibling with
 * the same alignment that touches the splitter and records the global mouse position and that
 * sibling's size. Each move with the left button held sets the sibling's size from the mouse's
 * travel, between MinSize and the room the other aligned controls leave, and passes the new bounds
 * to AlignLayout. A release ends the drag. The file also registers the "split" type and the
 * "split_show_or_hide" command.
 */
#include "controls/skSplitter.h"

#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "engine/skSkin.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/AlignLayout.h"
#include "platform/Exceptions.h"

#include <QMouseEvent>

#include <algorithm>

TSkSplitter::TSkSplitter(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    // Three pixels wide and 100 tall until the layout places it; left alignment makes it a
    // vertical bar that moves left and right.
    resize(3, 100);
    AlignLayout::SetAlign(this, alLeft);
}

bool TSkSplitter::Horizontal() const {
    const TAlign align = AlignLayout::Align(this);
    // Any alignment except top and bottom, including none, counts as left-right movement.
    return align != alTop && align != alBottom;
}

QWidget* TSkSplitter::Neighbour() const {
    const QWidget* parent = parentWidget();
    const TAlign align = AlignLayout::Align(this);
    if (!parent) return nullptr;
    const QRect me = geometry();
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Only visible siblings with the splitter's own alignment can be the neighbour.
        if (!w || w == this || w->isHidden() || AlignLayout::Align(w) != align) continue;
        const QRect r = w->geometry();
        const bool touches = [&] {
            switch (align) {
            case alLeft:
                // For example, a left-aligned neighbour at x 0 with width 150 touches a splitter
                // at x 150.
                return r.x() + r.width() == me.x();
            case alRight:
                return r.x() == me.x() + me.width();
            case alTop:
                return r.y() + r.height() == me.y();
            case alBottom:
                return r.y() == me.y() + me.height();
            default:
                return false;
            }
        }();
        // The first touching sibling in child order is taken.
        if (touches) return w;
    }
    return nullptr;
}

int TSkSplitter::MaxNeighbourSize(const QWidget* neighbour) const {
    // The neighbour may take the room that the other aligned controls of its
    // axis leave, less MinSize for what fills the rest.
    const QWidget* parent = parentWidget();
    const bool horizontal = Horizontal();
    int used = 0;
    // The sum includes the splitter itself and the neighbour, since both are aligned on this axis.
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isHidden()) continue;
        const TAlign a = AlignLayout::Align(w);
        if (horizontal ? (a == alLeft || a == alRight) : (a == alTop || a == alBottom))
            used += horizontal ? w->width() : w->height();
    }
    const QSize client = parent->contentsRect().size();
    const int total = horizontal ? client.width() : client.height();
    const int own = horizontal ? neighbour->width() : neighbour->height();
    // Example: client width 600; left controls of 150 and 3 plus a right one of 100 use 253, so a
    // neighbour of 150 may grow to 150 + 600 - 253 - 30 = 467.
    return own + total - used - MinSize;
}

void TSkSplitter::ToggleVisible() {
    const bool shown = !isHidden();
    if (shown) {
        // The place is saved only when hiding; showing reuses the last saved place.
        SavedLeft = x();
        SavedTop = y();
    }
    setVisible(!shown);
    // Showing goes through AlignLayout rather than a plain move, so the alignment layout places
    // the bar again.
    if (!shown) AlignLayout::SetBounds(this, QRect(QPoint(SavedLeft, SavedTop), size()));
}

void TSkSplitter::enterEvent(QEnterEvent* event) {
    Guarded([&] {
        QFrame::enterEvent(event);
        setCursor(Horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor);
    });
}

void TSkSplitter::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton) return;
        // Without a neighbour, m_dragged stays null and later moves do nothing.
        m_dragged = Neighbour();
        if (!m_dragged) return;
        const QPoint global = event->globalPosition().toPoint();
        // Global coordinates are used because the splitter moves with the neighbour's edge, so its
        // local coordinates would shift during the drag.
        m_startPos = Horizontal() ? global.x() : global.y();
        m_startSize = Horizontal() ? m_dragged->width() : m_dragged->height();
    });
}

void TSkSplitter::mouseMoveEvent(QMouseEvent* event) {
    Guarded([&] {
        if (!m_dragged || !(event->buttons() & Qt::LeftButton)) return;
        const QPoint global = event->globalPosition().toPoint();
        const bool horizontal = Horizontal();
        const int delta = (horizontal ? global.x() : global.y()) - m_startPos;
        // A splitter right of (below) its neighbour grows it when moved away.
        const TAlign align = AlignLayout::Align(this);
        // Example: a right-aligned neighbour of 200 with the mouse moved 40 to the left (delta
        // -40) becomes 240.
        int size = align == alLeft || align == alTop ? m_startSize + delta : m_startSize - delta;
        size = std::min(size, MaxNeighbourSize(m_dragged));
        // The minimum is applied last, so MinSize wins when the room left is smaller than it.
        size = std::max(size, MinSize);
        QRect r = m_dragged->geometry();
        if (horizontal)
            r.setWidth(size);
        else
            r.setHeight(size);
        // Only a real change of size is passed to the layout.
        if (r != m_dragged->geometry()) AlignLayout::SetBounds(m_dragged, r);
    });
}

void TSkSplitter::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([&] {
        // After the release, moves do nothing until the next press finds a neighbour.
        if (event->button() == Qt::LeftButton) m_dragged = nullptr;
    });
}

TSkSplitter* GetSplitter(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkSplitter>(name);
}

void RegisterSplitter() {
    TSkType type;
    type.Keyword = TSkSplitter::TypeKeyword;
    // New splitters get the default skin when they are created.
    type.Create = SkTypes::Make<TSkSplitter>(SkKeys::DefaultSkin);
    // No "anchor" here: a splitter goes where its alignment puts it.
    type.Keys = {
        {"action", SkKeys::Action},
        {"skin", SkKeys::Skin},
    };
    SkTypes::Register(std::move(type));
    TSkStract::RegisterCommand(
        QStringLiteral("split_show_or_hide"),
        [](TSkStract& engine, RHelpAction&, const QString& p1, const QString&, const QString&) {
            // When no splitter has that name, GetSplitter reports the miss and nothing is toggled.
            if (TSkSplitter* s = GetSplitter(engine, p1)) s->ToggleVisible();
        });
}
