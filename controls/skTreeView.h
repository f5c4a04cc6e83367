#pragma once
// The navigation tree of structure files: nodes read from an indented text
// file ("caption;action;icon" a line), each running its action through the
// engine when it is clicked, reached by the keys or by next/previous. The
// tree remembers the last 20 selected nodes for back, forward and history
// menus, and paints the selected node in its own colour and font.

#include "controls/skButton.h"
#include "engine/skCommandArgs.h"
#include "engine/skControl.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TSkStract;

class TSkTree : public QTreeWidget, public TSkControl, public THistorySource {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"tree"};
    static constexpr int HistoryLimit = 20;

    // The action of one line and the node that received it.
    struct TData {
        QString Action;
        QTreeWidgetItem* Node = nullptr;
    };

    explicit TSkTree(QWidget* parent = nullptr);
    ~TSkTree() override;

    // Reads the tree file (archive first, then disk) in place of the nodes;
    // the history goes with the old nodes.
    void LoadTreeFile(const QString& name);
    void ClearTree();
    void BuildFromLines(const QStringList& lines);
    // The number of leading tabs and spaces, and the text after them.
    static std::pair<int, QString> CountIndent(const QString& text);
    // The image index of an icon, loaded once per name (Latin and other
    // case aside); -1 when it cannot be loaded.
    int GetIconIndex(const QString& name);
    void SetOpenBlock(bool on);
    QTreeWidgetItem* FindNodeByAction(const QString& action) const;
    QString SelectedAction() const;
    // Where the nodes' actions came from: Own only for a tree file read
    // from the program's archive; lines built in otherwise are Outside.
    TValueOrigin ValueOrigin = TValueOrigin::Outside;
    // The tree's own action, "*" and a node's place.
    bool WritesFavorite(const QString& value) const override;
    void SelectNext();
    void SelectPrev();
    void UpdateNavButtons();
    void GoToHistory(int n);
    QTreeWidgetItem* HistoryNode(int n) const;
    void ToggleVisible();

    // The node's place counting every node before it in pre-order; -1 for none.
    int AbsoluteIndex(const QTreeWidgetItem* node) const;
    // Selects the node of that action, or clears the selection when none has it.
    void GoToAction(const QString& action);
    void ExpandAllNodes();
    void CollapseAllNodes();

    void SetNextButton(TSkSpeedButton* button);
    void SetPrevButton(TSkSpeedButton* button);
    TSkSpeedButton* NextButton() const { return m_nextButton; }
    TSkSpeedButton* PrevButton() const { return m_prevButton; }

    void SetSelectColor(const QColor& color);
    // The "color_select" colour, else the skin's (or the system's) highlight.
    QColor SelectColor() const;
    // The font of the selected node; its colour is the text's.
    void SetSelectFont(const QFont& font, const QColor& color);
    QFont SelectFont() const { return m_selectFont; }
    QColor SelectFontColor() const { return m_selectFontColor; }
    // Background and text colour over the skin's.
    void SetColors(const QColor& background, const QColor& text);

    const QStringList& HistoryCaptions() const { return m_historyCaptions; }
    int HistoryPosition() const { return m_historyPosition; }
    int IconCount() const { return int(m_icons.size()); }
    const std::vector<std::unique_ptr<TData>>& Records() const { return m_records; }

    // Fired by a click on a node, a key release and a step or a history move.
    std::function<void(QObject* sender)> OnClick;

    bool MakeClickAction(TSkStract& engine, RHelpAction& action) override;

    int HistoryCount() const override { return int(m_historyCaptions.size()); }
    int HistoryIndex() const override { return m_historyPosition; }
    QString HistoryCaption(int index) const override;
    // Its own command, whatever the menu's action.
    QString HistoryCommand(const QString& name, int index, const QString&) const override;
    bool HistoryHasEntry(int index) const override { return HistoryNode(index) != nullptr; }
    bool HistoryListsAll() const override { return true; }
    bool HistoryIsSelected(int index) const override;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RecordHistory(QTreeWidgetItem* node);
    void FireClick();
    void ClearHistory();
    const TData* RecordOf(const QTreeWidgetItem* node) const;

    std::vector<std::unique_ptr<TData>> m_records;
    std::vector<QIcon> m_icons;
    QHash<QString, int> m_iconCache;
    // Icons that failed during this load: reported once, not per line.
    QSet<QString> m_failedIcons;
    int m_missingIcons = 0; // icons of this load found nowhere
    int m_savedLeft = 0;
    int m_savedTop = 0;
    bool m_openBlock = false;
    int m_historyPosition = 0;
    bool m_recording = true;
    QStringList m_historyCaptions;          // newest first
    QList<QTreeWidgetItem*> m_historyNodes; // oldest first
    QPointer<TSkSpeedButton> m_nextButton;
    QPointer<TSkSpeedButton> m_prevButton;
    QFont m_selectFont;
    QColor m_selectFontColor = Qt::white;
    QColor m_selectColor; // none until "color_select"
};

// The TSkTree of that name, or null with the miss reported.
TSkTree* GetTree(TSkStract& engine, const QString& name);
