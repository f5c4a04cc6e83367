#pragma once
// The page control of structure files (type "html"): the viewer with the
// link protocol by which a click on a link sends a command to the engine,
// plays a movie, enlarges a picture, follows a page or opens a document; a
// 20-page history whose current title a linked label shows; a linked tree
// kept marking the page shown; scrolling by dragging; and two small page
// builders (one picture, centred content).

#include "documents/uHTMLEx.h"
#include "engine/skAction.h"
#include "engine/skControl.h"

#include <QPointer>

#include <functional>

class TSkLabel;
class TSkStract;
class TSkTree;
class TSkTreeEx;

class TSkHtml : public THtmlEx, public TSkControl {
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
    // The page becomes one picture; returns the picture's resolved name.
    QString LoadPicture(const QString& baseFile, const QString& pictureName);
    // The content centred in a full-size table; empty alignment = "center".
    void LoadCentered(const QString& content, const QString& alignment);

    bool DragScroll() const { return m_dragScroll; }
    void SetDragScroll(bool on);

private:
    bool m_dragScroll = false;
};

// The TSkHtml of that name, or null with the miss reported.
TSkHtml* GetHtml(TSkStract& engine, const QString& name);
