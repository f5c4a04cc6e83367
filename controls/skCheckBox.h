#pragma once
// The check box of structure files: a click (also one made by code) enables
// or disables the controls it names and sends its action with "1" or "0".

#include "engine/skControl.h"

#include <QCheckBox>
#include <QStringList>

class TSkCheckBox : public QCheckBox, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"check_box"};

    // The engine's message for a name that finds no control.
    static inline const QString EnableControlMissing =
        QStringLiteral("Проверте параметр enable_control для чекьокса ");

    explicit TSkCheckBox(QWidget* parent = nullptr);

    // Appends the ";"-separated names, in lower case, to those stored: a
    // final ";" adds nothing, two in a row add an empty name, and an empty
    // text adds one empty name.
    void SetEnableControl(const QString& names);
    const QStringList& EnableControls() const { return m_enableControls; }

    // Switches the named controls to the check state first, so the action
    // already sees them; then the action with "1" or "0" as its value.
    bool MakeClickAction(TSkStract& engine, RHelpAction& action) override;

private:
    QStringList m_enableControls;
};

// The TSkCheckBox of that name, or null with the miss reported.
TSkCheckBox* GetCheckBox(TSkStract& engine, const QString& name);
