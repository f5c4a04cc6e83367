#pragma once
// The drop-down list of structure files: each item shows a caption and
// carries a value, read from a list file ("caption;value" a line); a change
// of the selection sends the action with the value put in place of "insert".

#include "engine/skCommandArgs.h"
#include "engine/skControl.h"

#include <QComboBox>
#include <QStringList>

#include <functional>

class TSkStract;

class TSkComboBox : public QComboBox, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"combo_box"};

    // Separates an item's caption from its value in a list-file line.
    static inline const QString ValueSeparator = QStringLiteral(";");

    explicit TSkComboBox(QWidget* parent = nullptr);

    // Reads the list file (archive first, then disk); an empty or missing
    // file leaves the items as they are.
    void LoadListFile(const QString& name);
    // Replaces the items; a line with an empty caption adds none. No item is
    // selected after it, and filling sends nothing.
    void FillFromList(const QStringList& lines);
    // The value kept with the selected item; empty without a selection or
    // for an item added without one.
    QString SelectedValue() const;
    bool ReadOnly() const { return m_readOnly; }
    // Where the values came from: Own only for a list read from the
    // program's archive; items filled or added otherwise are Outside.
    TValueOrigin ValueOrigin = TValueOrigin::Outside;

    // Called on every change of the selection, with the combo as sender.
    std::function<void(QObject* sender)> OnChange;

    // The value in place of "insert", never appended; no selection sends nothing.
    bool MakeClickAction(TSkStract& engine, RHelpAction& action) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // True when the key is eaten.
    bool ComboKeyPress(QKeyEvent* event);
    void ComboKeyUp(QKeyEvent* event);
    void IndexChanged();

    friend void ComboSetReadOnly(QComboBox* combo, bool on);

    bool m_readOnly = false;
    // Set while a key is handled: what typing does to the selection sends nothing.
    bool m_inKey = false;
};

// Editable (a free text over the list) or a pure drop-down list.
void ComboSetReadOnly(QComboBox* combo, bool on);
// An empty caption adds nothing; the value travels as the item's data.
void ComboAddItem(QComboBox* combo, const QString& caption, const QString& value);
void ComboClearItems(QComboBox* combo);

// The TSkComboBox of that name, or null with the miss reported.
TSkComboBox* GetComboBox(TSkStract& engine, const QString& name);
// The first combo box whose action's command (before its first "*") is
// name, Latin case aside; null, silently, when none is.
TSkComboBox* FindComboByAction(TSkStract& engine, const QString& name);
