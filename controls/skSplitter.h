#pragma once
// The splitter: a thin bar aligned beside an aligned control (left of the
// window by default). Dragging it changes that control's width (or height),
// and the parent lays its aligned controls out again.

#include "engine/skControl.h"

#include <QFrame>
#include <QPointer>

class TSkSplitter : public QFrame, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"split"};

    explicit TSkSplitter(QWidget* parent = nullptr);

    // The smallest size the neighbour, and the room left beside it, may take.
    int MinSize = 30;
    int SavedLeft = 0; // where the toggle hid the splitter
    int SavedTop = 0;

    // The aligned control the splitter resizes: the one that touches it on
    // the side its alignment faces; none when nothing touches it there.
    QWidget* Neighbour() const;

    // Hides a shown splitter remembering its place; shows a hidden one at the
    // place remembered last ((0, 0) before the first hiding).
    void ToggleVisible();

protected:
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Horizontal() const; // moves left and right
    int MaxNeighbourSize(const QWidget* neighbour) const;

    QPointer<QWidget> m_dragged;
    int m_startPos = 0;  // global mouse coordinate on the splitter's axis
    int m_startSize = 0; // the neighbour's size then
};

// The TSkSplitter of that name, or null with the miss reported.
TSkSplitter* GetSplitter(TSkStract& engine, const QString& name);
