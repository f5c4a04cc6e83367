#pragma once
// The check-box tree of structure files: items from an indented text file
// ("caption;action" a line), a check box on every item with an action while
// "check" is on, at most one top-level branch open. Selecting an item sends
// its action; Space and a double click toggle the selected item's box.
// The scroll bars are the tree's own, styled by the skin
// (TSkTreeEx QScrollBar {...}), so they follow the tree by themselves.

#include "engine/skCommandArgs.h"
#include "engine/skControl.h"

#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <vector>

class TSkStract;

class TSkTreeEx : public QTreeWidget, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"tree_ex"};

    // One record per loaded line with an action; the item's data is the
    // index of its newest record.
    struct TData {
        QString Action;
        QTreeWidgetItem* Item = nullptr;
    };

    explicit TSkTreeEx(QWidget* parent = nullptr);
    ~TSkTreeEx() override;

    // Reads the tree file (archive first, then disk); a missing file leaves
    // the tree empty.
    void LoadTreeFile(const QString& name);
    void BuildFromLines(const QStringList& lines);
    // The number of leading tabs and spaces, and the text after them.
    static int CountIndent(const QString& line, QString* rest = nullptr);
    // The item of the first record whose action equals text, Latin case aside.
    QTreeWidgetItem* FindItemByAction(const QString& text) const;
    // Empty without a selected item or for one without a record.
    QString SelectedAction() const;
    // Where the items' actions came from: Own only for a tree file read
    // from the program's archive; lines built in otherwise are Outside.
    TValueOrigin ValueOrigin = TValueOrigin::Outside;
    // An item's action, read from the program's archive.
    bool WritesFavorite(const QString& value) const override;
    void SelectNext();
    void SelectPrev();
    void SetSelectedCheck(bool on);
    void ToggleSelectedCheck();
    void CheckAll();
    void UncheckAll();
    void ToggleVisible();

    // Off until a "check" key: only items loaded while it is on get boxes.
    bool ShowCheckboxes = false;
    // Expands an item when it becomes the selected one.
    bool AutoExpand = true;
    const std::vector<TData>& Records() const { return m_records; }
    static bool HasCheckBox(const QTreeWidgetItem* item);

    // "color_bg", "color_text", "color_bg_select", "color_text_select",
    // "color_track", "color_scroll" and "bordur" over the skin.
    void SetColorKey(const QString& key, const QColor& color);
    void SetBorder(bool on);

    std::function<void(QObject* sender)> OnClick;
    // The selection changed (by mouse, keys or code); selected is false
    // when no item is left selected.
    std::function<void(QObject* sender, bool selected)> OnItemCheck;
    // A pressed key, as a virtual-key code.
    std::function<void(QObject* sender, int key, Qt::KeyboardModifiers shift)> OnKeyDown;

    bool MakeClickAction(TSkStract& engine, RHelpAction& action) override;
    QString KeyAction(int key) override;
    // The one column is never narrower than the view, so a whole row is the
    // item's to click and to highlight; longer captions still scroll sideways.
    int sizeHintForColumn(int column) const override;

protected:
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CollapseOnRootExpand(QTreeWidgetItem* item);
    void SelectionChanged();
    void SetAllChecks(bool on);
    void UpdateScrollStep();
    void UpdateSheet();

    std::vector<TData> m_records;
    // The item under a press that was already the selected one: only then
    // does the click send, the selection change having sent otherwise.
    QTreeWidgetItem* m_pressOnSelected = nullptr;
    bool m_pressed = false;
    bool m_collapsing = false;
    QMap<QString, QColor> m_colors;
    bool m_border = true;
};

// The TSkTreeEx of that name, or null with the miss reported.
TSkTreeEx* GetTreeEx(TSkStract& engine, const QString& name);
