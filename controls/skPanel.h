#pragma once
// The two containers of structure files, the skinned panel and the parent
// panel, share one placement: a width or height given as a percentage of the
// parent's client area, centring in the parent, and a show/hide toggle that
// puts the panel back where it was. Both send their action on a double-click.
// The scroll box is the third container: its contents scroll.

#include "engine/skControl.h"
#include "engine/skPlacement.h"
#include "engine/skTypes.h"

#include <QFrame>
#include <QScrollArea>

class TPanelPlacement : public TSizedByText, public TCenteredControl, public TPanelLayout {
public:
    explicit TPanelPlacement(QWidget* panel) : m_panel(panel) {}

    int WidthPercent = 0;  // 0: a fixed width
    int HeightPercent = 0; // 0: a fixed height
    bool CenterHorz = false;
    bool CenterVert = false;
    int SavedLeft = 0; // where the toggle hid the panel
    int SavedTop = 0;

    // Pixels, or a number followed by "%": that percentage of the parent's
    // client size, applied at once. A bad number throws before anything changes.
    void SetWidthText(const QString& value) override;
    void SetHeightText(const QString& value) override;
    // (parent client size div 100) x percent, for each axis with a percentage.
    void ApplyPercentSize() override;
    // Reads the percentages back from the present size (a splitter may have
    // changed it) against the parent's present client size: run before the
    // window's new size reaches the parent.
    void TakePercentsFromSize() override;

    void SetCenterHorz(bool on) override;
    void SetCenterVert(bool on) override;
    void CenterInParent() override;

    // Hides a shown panel remembering its place; shows a hidden one at the
    // place remembered last ((0, 0) before the first hiding).
    void ToggleVisible();

private:
    QWidget* m_panel;
};

class TSkPanel : public QFrame, public TSkControl, public TPanelPlacement {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"panel"};

    explicit TSkPanel(QWidget* parent = nullptr);

signals:
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The TSkPanel of that name, or null with the miss reported.
TSkPanel* GetPanel(TSkStract& engine, const QString& name);

// A scroll box: the objects placed in it live on its scrolled widget, which
// grows to hold them all, so scroll bars appear when they do not fit.
class TSkScrollBox : public QScrollArea, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"scroll_box"};

    explicit TSkScrollBox(QWidget* parent = nullptr);

    // The background of the scrolled area.
    void SetColor(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitContents();
};

// The TSkScrollBox of that name, or null with the miss reported.
TSkScrollBox* GetScrollBox(TSkStract& engine, const QString& name);
