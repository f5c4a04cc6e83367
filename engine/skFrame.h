#pragma once
// The skinned frame of a form: the window is frameless and this widget,
// filling it, draws the border and the caption bar (system-menu icon,
// title, help, minimise, maximise and close buttons) and holds the client
// area below the caption. Moving and sizing go through the window system
// (QWindow::startSystemMove / startSystemResize); the maximised state is
// the frame's own and announces itself before it changes.
//
// Skins are style sheets. Names a sheet can select:
//   TSkFrame (the border), #caption, #btn_icon, #title, #btn_help, #btn_min,
//   #btn_max (property windowMaximized="true" while maximised), #btn_close,
//   #client; the skin object named by the data is the property skinObject
//   of the frame:  TSkFrame[skinObject="green"] #caption { ... }

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QToolButton;

enum TSkWindowState { kwsNormal, kwsMaximized, kwsMinimized };

enum TSkBorderIcon : int {
    kbiClose = 1,
    kbiSystemMenu = 2,
    kbiMinimize = 4,
    kbiMaximize = 8,
    kbiHelp = 16
};

// kbsNone: no border and no caption bar.
enum TSkBorderStyle { kbsNone, kbsSingle };

class TSkFrame : public QWidget {
    Q_OBJECT

public:
    // form: the top-level window the frame fills.
    explicit TSkFrame(QWidget* form);

    int BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(int icons);

    bool Sizeable() const { return m_sizeable; }
    void SetSizeable(bool on) { m_sizeable = on; }

    TSkBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TSkBorderStyle style);

    TSkWindowState WindowState() const { return m_windowState; }
    // Between normal and maximised, OnMaximize is asked first and may refuse.
    void SetWindowState(TSkWindowState state);
    // Maximised <-> normal, as the maximise button does.
    void ToggleMaximized();

    // The skin object: the frame's property skinObject.
    QString ThemeObject() const { return m_themeObject; }
    void SetThemeObject(const QString& name);

    // The skin's style sheet, applied to the frame and so to everything in
    // it; it replaces the frame's own look (empty: back to that look).
    QString ThemeLink() const { return m_themeLink; }
    void SetThemeLink(const QString& styleSheet);

    // Painting of the whole window, switched off while it is being built.
    bool Painting() const;
    void SetPainting(bool on);

    // Constraints of the window's outer size.
    void SetMinWidth(int width);
    void SetMinHeight(int height);

    // The menu the caption's icon opens when it has items.
    QMenu* SystemMenuLink() const;
    void SetSystemMenuLink(QMenu* menu);
    // What the icon opens without one: restore, minimise, maximise and
    // close, each only where the caption offers that button.
    QMenu* WindowMenu();

    // Where the form's contents live.
    QWidget* ClientArea() const { return m_client; }
    QWidget* CaptionBar() const { return m_caption; }

    // Places the caption and the client area for the frame's present size,
    // and what is aligned or anchored in the client area with it.
    void Relayout();
    // Takes the form's whole area and lays it out at once. The form calls it
    // on every resize; code that sizes a form not on screen calls it too,
    // since Qt sends that form its resize event only when it shows.
    void FillForm();

    // Raised before the window switches between normal and maximised, while
    // WindowState still holds the old state; clearing allow keeps it.
    std::function<void(bool& allow)> OnMaximize;
    // Raised on every size change of the window, before the frame lays the
    // new size out and before the form's own size callback.
    std::function<void()> OnResize;
    // The help button was clicked.
    std::function<void()> OnHelp;

    // Dragging the caption asks this to move the window; unset: StartMove.
    std::function<bool()> OnStartMove;

    // Asks the window system to move / resize the window with the mouse.
    bool StartMove();
    bool StartResize(Qt::Edges edges);

    static constexpr int CaptionHeight = 26;
    static constexpr int BorderWidth = 4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QToolButton* MakeButton(const char* name, const QString& glyph);
    int Margin() const;
    Qt::Edges EdgesAt(const QPoint& pos) const;
    void ShowSystemMenu();
    void CaptionMouse(QEvent* event);
    void SyncFromWindow();
    void UpdateIcon();
    void UpdateMaxButton();
    void ApplySheet();
    // Whether the frame's sheet, a parent's or the application's has a
    // skinObject test that can fall on the frame itself.
    bool SheetsSelectSkinObject() const;

    QWidget* m_form;
    QWidget* m_caption;
    QWidget* m_client;
    QLabel* m_title;
    QToolButton* m_btnIcon;
    QToolButton* m_btnHelp;
    QToolButton* m_btnMin;
    QToolButton* m_btnMax;
    QToolButton* m_btnClose;
    QPointer<QMenu> m_systemMenuLink;
    QMenu* m_windowMenu = nullptr;
    std::optional<QPoint> m_moveFrom; // a caption press that may become a move

    int m_borderIcons = kbiClose | kbiSystemMenu | kbiMinimize | kbiMaximize;
    bool m_sizeable = true;
    TSkBorderStyle m_borderStyle = kbsSingle;
    TSkWindowState m_windowState = kwsNormal;
    QString m_themeObject;
    QString m_themeLink;
};
