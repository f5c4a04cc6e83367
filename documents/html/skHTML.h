#pragma once
// The page control of structure files (type "html"): the viewer with the
// link protocol by which a click on a link sends a command to the engine,
// plays a movie, enlarges a picture, follows a page or opens a document; a
// 20-page history whose current title a linked label shows; a linked tree
// kept marking the page shown; scrolling by dragging; and two small page
// builders (one picture, centred content).

#include "documents/html/uHTMLEx.h"
#include "engine/skAction.h"
#include "engine/skControl.h"

#include <QMenu>
#include <QPoint>
#include <QPointer>

#include <functional>

class TSkForm;
class TSkLabel;
class TSkStract;
class TSkTree;
class TSkTreeEx;

class TSkHtml : public THtmlEx, public TSkControl, public THistorySource {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"html"};
    static constexpr int MaxHistory = 20;

    explicit TSkHtml(QWidget* parent = nullptr);
    ~TSkHtml() override;

    // Receives the commands links send; unset, links send nothing. The
    // engine sets it to its dispatcher.
    std::function<void(RHelpAction&)> OnCommand;
    // Picture links open the picture window; off, they are sent as commands.
    bool PictureZoom = true;
    int MinWidth = 0;
    int MinHeight = 0;

    QPointer<TSkTreeEx> LinkedTreeEx;
    QPointer<TSkTree> LinkedTree;
    QPointer<TSkLabel> TitleLabel;

    // The link protocol; handled is set for picture links only.
    void HotSpotClick(const QString& link, bool& handled);
    // Marks the page in the linked tree (the check tree when both are linked).
    void SyncTree(const QString& fileName);
    // The page becomes one picture; returns the picture's resolved name. A
    // picture on disk is tried as a page from outside.
    QString LoadPicture(const QString& baseFile, const QString& pictureName);
    // The content centred in a full-size table; empty alignment = "center".
    void LoadCentered(const QString& content, const QString& alignment, TValueOrigin origin);

    bool DragScroll() const { return m_dragScroll; }
    // Also switches text selection off while on: a press starts a drag.
    void SetDragScroll(bool on);

    // A press of the left button drags the form's window (while its Moving
    // flag is on) instead of starting a drag scroll. Null: back to dragging.
    void SetMoveForm(TSkForm* form);
    // Shown on a right click instead of the viewer's own menu; beforePopup
    // (may be empty) fills it first, as history menus need.
    void SetPopupMenu(QMenu* menu, std::function<void(QMenu*)> beforePopup);
    QMenu* PopupMenu() const { return m_popupMenu; }

    // The viewer's history, for history menus.
    int HistoryCount() const override { return THtmlEx::HistoryCount(); }
    int HistoryIndex() const override { return THtmlEx::HistoryIndex(); }
    QString HistoryCaption(int index) const override { return THtmlEx::HistoryCaption(index); }
    QString HistoryCommand(const QString& name, int index, const QString& action) const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SendCommand(const QString& text);
    void HistoryChange();

    bool m_dragScroll = false;
    bool m_dragging = false;
    QPoint m_dragStart;
    QPointer<TSkForm> m_moveForm;
    QPointer<QMenu> m_popupMenu;
    std::function<void(QMenu*)> m_beforePopup;
};

// The TSkHtml of that name, or null with the miss reported.
TSkHtml* GetHtml(TSkStract& engine, const QString& name);

// The window that shows a picture link's picture enlarged: (the page shown,
// the link as written). Until one is installed a picture link with zoom on
// is taken and opens nothing. Returns the opener it replaces.
using TPictureWindowOpener =
    std::function<void(const QString& baseFile, const QString& pictureName)>;
TPictureWindowOpener SetPictureWindowOpener(TPictureWindowOpener opener);
