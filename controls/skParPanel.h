#pragma once
// The parent panel: a plain skinned container, 100 x 50 when made, that
// sizes itself by percent of its parent and follows every window resize.

#include "controls/skPanel.h"

#include <QColor>
#include <QFrame>

class TParentPanel : public QFrame, public TSkControl, public TPanelPlacement {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"parent_panel"};

    explicit TParentPanel(QWidget* parent = nullptr);

    // The background, repainted at once.
    void SetColor(const QColor& color);

signals:
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The TParentPanel of that name, or null with the miss reported.
TParentPanel* GetParentPanel(TSkStract& engine, const QString& name);
