/*
 * Implements the parent panel: a borderless frame 100 by 50 when made, a background colour painted
 * at once, a signal on a left double click, and a lookup of a panel by name through the engine.
 */
#include "controls/skParPanel.h"

#include "engine/skUseStract.h"
#include "platform/Exceptions.h"

#include <QMouseEvent>

TParentPanel::TParentPanel(QWidget* parent) : QFrame(parent), TPanelPlacement(this) {
    setFrameShape(QFrame::NoFrame);
    resize(100, 50);
}

void TParentPanel::SetColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // Without auto-fill the Window colour set in the palette is never painted behind the panel.
    setAutoFillBackground(true);
    repaint();
}

void TParentPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    Guarded([&] {
        QFrame::mouseDoubleClickEvent(event);
        // The base handler runs first; only a left double click emits the signal.
        if (event->button() == Qt::LeftButton) emit DoubleClicked();
    });
}

TParentPanel* GetParentPanel(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TParentPanel>(name);
}
