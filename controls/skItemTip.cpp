#include "controls/skItemTip.h"

#include "platform/Graphics.h"

#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QWidget* ShownTip() {
    // Qt keeps one tip window of its own class at a time.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) return w;
    return nullptr;
}

void ShowTipOver(QWidget* w, const QRect& rect, const QString& text) {
    // A little up and left of the item, so the tip's text lies on the item's.
    QPoint at = w->mapToGlobal(rect.topLeft() - QPoint(2, 1));
    QToolTip::showText(at, PlainToolTip(text), w, rect);
    QWidget* tip = ShownTip();
    if (!tip) return;
    // Qt puts a tip below the mouse pointer, over the next rows. Over the
    // item it lies under the pointer: it must let the mouse through, or the
    // pointer would leave the list (which hides the tip) and clicks on the
    // item would end on the tip.
    if (QWindow* window = tip->windowHandle()) window->setFlag(Qt::WindowTransparentForInput);
    if (const QScreen* screen = w->screen()) {
        const QRect area = screen->geometry();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - tip->width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - tip->height())));
    }
    tip->move(at);
}
