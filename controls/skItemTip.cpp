#include "controls/skItemTip.h"

#include "platform/Exceptions.h"
#include "platform/Graphics.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

void SetPassThrough(QWidget* tip, bool on) {
    QWindow* window = tip ? tip->windowHandle() : nullptr;
    if (window && window->flags().testFlag(Qt::WindowTransparentForInput) != on)
        window->setFlag(Qt::WindowTransparentForInput, on);
}

// Qt shows every tip in its one window, and reuses it for the next tip while
// it is shown: an item's tip lets the mouse through, and the next tip must
// not. Each request for a tip clears the flag before a widget answers it; an
// item's tip sets it again on its own.
class TTipRequests : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) Guarded([] { SetPassThrough(ShownTip(), false); });
        return false;
    }
};

void WatchTipRequests() {
    static QPointer<TTipRequests> watcher;
    if (watcher || !qApp) return;
    watcher = new TTipRequests(qApp);
    qApp->installEventFilter(watcher);
}

} // namespace

QWidget* ShownTip() {
    // Qt keeps one tip window of its own class at a time.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) return w;
    return nullptr;
}

void ShowTipOver(QWidget* w, const QRect& rect, const QString& text) {
    // A little up and left of the item, so the tip's text lies on the item's.
    QPoint at = w->mapToGlobal(rect.topLeft() - QPoint(2, 1));
    WatchTipRequests();
    QToolTip::showText(at, PlainToolTip(text), w, rect);
    QWidget* tip = ShownTip();
    if (!tip) return;
    // Qt puts a tip below the mouse pointer, over the next rows. Over the
    // item it lies under the pointer: it must let the mouse through, or the
    // pointer would leave the list (which hides the tip) and clicks on the
    // item would end on the tip.
    SetPassThrough(tip, true);
    if (const QScreen* screen = w->screen()) {
        const QRect area = screen->geometry();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - tip->width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - tip->height())));
    }
    tip->move(at);
}
