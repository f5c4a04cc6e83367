#pragma once
// The thumbnail strip of structure files (type "list_img"): a row of
// thumbnails read from a list file ("thumbnail=target;hint" a line), shown
// as one HTML table in an inner page, with optional previous and next
// arrows. The current item is framed in red, the others in white and linked.
// A click on a thumbnail or an arrow, the linked buttons and the Left and
// Right keys move the current item; each move reports the new item's target,
// prefixed by the strip's action, through OnCommand when it is set (the
// engine sets nothing, so in the programs a move only changes the frame).

#include "controls/skButton.h"
#include "documents/html/skHTML.h"
#include "engine/skAction.h"
#include "engine/skCommandArgs.h"
#include "engine/skControl.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QKeyEvent;

class TListImg : public QWidget, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"list_img"};
    // Items a list makes at most: the page lays out every thumbnail whenever
    // it changes, so past this a window comes up and steps slowly. The lines
    // after it are left out, with a line in the log.
    static constexpr int MaxItems = 1000;

    // One line of the list: the target (the item's name) and its thumbnail,
    // both absolute and lower case; or the target and its hint as written.
    struct TItem {
        QString Name;
        QString Value;
    };

    explicit TListImg(QWidget* parent = nullptr);
    ~TListImg() override;

    TSkHtml* View() const { return m_view; }

    // Receives the reported moves; unset, nothing is reported.
    std::function<void(RHelpAction&)> OnCommand;

    // Centred strip, from the next rendering on.
    bool Center = false;
    // Page margins written into the body tag.
    int TopMargin = 1;
    int LeftMargin = 0;
    int RightMargin = 0;
    // Arrow pictures as written; empty: no arrow (or, for the disabled ones,
    // the active arrow stays at the ends of the list).
    QString NextImage;
    QString NextDisabledImage;
    QString PrevImage;
    QString PrevDisabledImage;

    // Reads the list file (archive first, then disk) in place of the items
    // and renders it; the current item stays as it was.
    void LoadList(const QString& name);
    // Makes the items (and, for a non-empty list, the hints) of the first
    // MaxItems lines; origin says where the lines were read from.
    void PrepareList(const QStringList& lines, TValueOrigin origin);
    // Where the items' names came from: Own only for a list read from the
    // program's archive.
    TValueOrigin ValueOrigin() const { return m_origin; }
    // The page of the present state, one line per entry.
    QStringList HtmlLines() const;
    // Loads that page; nothing without items.
    void BuildHtml();

    // The last item of that name (case-sensitive); -1 for none.
    int IndexOfName(const QString& name) const;
    // The named item becomes current and the page shows it, with the
    // horizontal scroll position kept; an unknown name changes nothing.
    void SelectName(const QString& name);
    // The same by index; outside the list nothing happens.
    void SelectIndex(int index);
    void UpdateButtons();

    // The buttons' clicks come to the strip instead of going to the engine.
    void SetNextButton(TSkButton* button);
    void SetPrevButton(TSkButton* button);
    TSkButton* NextButton() const { return m_nextButton; }
    TSkButton* PrevButton() const { return m_prevButton; }
    void ButtonClick(QObject* sender);

    // Left and Right move the current item, as the arrows do.
    void ViewerKeyDown(QKeyEvent* event);
    // A command from the inner page ("prev", "next" or an item's name):
    // moves the current item and reports the move.
    void DoAction(RHelpAction& action);
    // The mouse entered a link (its text) or left all links (empty): the
    // zoom cursor and the item's hint over a link.
    void HotSpotCovered(const QString& link);

    bool Scroll() const { return m_scroll; }
    void SetScroll(bool on);
    void SetBackground(const QColor& colour);

    const QString& CurrentName() const { return m_currentName; }
    int CurrentIndex() const { return m_currentIndex; }
    const QList<TItem>& Items() const { return m_items; }
    const QList<TItem>& Hints() const { return m_hints; }
    // The hint of the first item of that name; empty for none.
    QString HintOf(const QString& name) const;

private:
    // What decides a page's text, besides the items and the current one.
    struct TPageShape {
        bool Center;
        int TopMargin, LeftMargin, RightMargin;
        QString NextImage, NextDisabledImage, PrevImage, PrevDisabledImage;
        bool operator==(const TPageShape&) const = default;
    };
    TPageShape Shape() const;
    // Brings the page to the present selection: nothing when it shows it,
    // else the frames and links that differ are changed in place, or the
    // page is built again where its text does not allow that.
    void ShowSelection();
    bool MoveFrameInPlace();

    TSkHtml* m_view = nullptr;
    // Where the items came from: the page made of them is tried when it is
    // from outside the program.
    TValueOrigin m_origin = TValueOrigin::Own;
    // The page on view: built from the present items and that shape, with
    // that item framed and that index deciding the arrows.
    bool m_pageBuilt = false;
    TPageShape m_pageShape{};
    QString m_pageName;
    int m_pageIndex = 0;
    bool m_scroll = false;
    QString m_currentName;
    int m_currentIndex = 0;
    QPointer<TSkButton> m_nextButton;
    QPointer<TSkButton> m_prevButton;
    QList<TItem> m_hints;
    QList<TItem> m_items;
};
