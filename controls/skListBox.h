#pragma once
// The list box of structure files: items whose captions are shown and whose
// hidden values, read from a list file, go into the action on a double-click.
// An item too wide for the box shows its whole text as a tooltip over it.

#include "engine/skCommandArgs.h"
#include "engine/skControl.h"

#include <QListWidget>
#include <QStringList>

#include <functional>
#include <vector>

class QHelpEvent;

class TSkListBox : public QListWidget, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"list_box"};

    // The hidden value of one item; record i belongs to item i.
    struct TData {
        QString Value;
    };

    // Separates an item's caption from its value in a list-file line.
    static inline const QString ValueSeparator = QStringLiteral("#;#");

    explicit TSkListBox(QWidget* parent = nullptr);

    // Reads the list file (archive first, then disk); an empty or missing
    // file leaves the items as they are.
    void LoadListFile(const QString& name);
    // One item per line, empty lines included, so item i is line i; the
    // value is what follows the first "#;#". No item is selected after it.
    void FillFromList(const QStringList& lines);
    void AddItem(const QString& caption, const QString& value);
    void ClearItems();
    // The value of an item; empty for an index out of range.
    QString ValueAt(int index) const;
    int ItemIndex() const { return currentRow(); }
    // Where the values came from: Own only for a list read from the
    // program's archive; items filled or added otherwise are Outside.
    TValueOrigin ValueOrigin = TValueOrigin::Outside;

    // Called on every double-click with the list box as sender.
    std::function<void(QObject* sender)> OnDblClick;

    // The selected item's value appended (or put in place of "insert");
    // nothing is sent without a selection or for an empty value.
    bool MakeClickAction(TSkStract& engine, RHelpAction& action) override;

protected:
    bool viewportEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool ShowWideItemHint(QHelpEvent* event);

    std::vector<TData> m_records;
};
