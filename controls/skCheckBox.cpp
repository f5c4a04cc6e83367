/*
 * Defines the check box type for the engine. Creating a box wires its toggled signal to the
 * engine's click handler, and its keys set the caption, the check state and the names of the
 * controls to switch. A click then becomes the action, with the check state inserted as its value.
 */
#include "controls/skCheckBox.h"

#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Exceptions.h"

TSkCheckBox::TSkCheckBox(QWidget* parent) : QCheckBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void TSkCheckBox::SetEnableControl(const QString& names) {
    QString rest = names;
    do {
        QString name;
        // SplitFirst moves the text before the first ";" into name and leaves the remainder in
        // rest. For example, "Edit1;Pan" stores "edit1" and then "pan". Repeated enable_control
        // keys add names to the list rather than replacing it.
        SplitFirst(rest, QStringLiteral(";"), name);
        m_enableControls << name.toLower();
    } while (!rest.isEmpty());
}

bool TSkCheckBox::MakeClickAction(TSkStract& engine, RHelpAction& action) {
    action.Command = InsertCommandValue(Action, BoolToText(isChecked()), true, TValueOrigin::Own);
    for (const QString& name : m_enableControls) {
        if (auto* control = qobject_cast<QWidget*>(engine.GetControl(name)))
            control->setEnabled(isChecked());
        else
            engine.ShowError(EnableControlMissing + objectName());
    }
    // Always true, so every toggle sends its action, marked as having an own-origin value.
    return true;
}

TSkCheckBox* GetCheckBox(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkCheckBox>(name);
}

void RegisterCheckBox() {
    TSkType type;
    using C = TSkCheckBox;
    type.Keyword = C::TypeKeyword;
    type.Create = SkTypes::Make<C>([](TSkStract& engine, C& made) {
        C* box = &made;
        // The caption starts out as the object's name until a "caption" key replaces it.
        box->setText(box->objectName());
        // Toggled, not clicked: a check state set by code (the "check" key
        // included) is a click too.
        QObject::connect(box, &QCheckBox::toggled, box, [box, click = SkKeys::ClickHook(engine)] {
            Guarded([&] { click(box); });
        });
    });
    type.Keys = {
        {"action", SkKeys::Action},
        {"hint", SkKeys::Hint},
        {"anchor", SkKeys::Anchor},
        {"caption", SkTypes::Key<C>([](C& box, const QString& v) { box.setText(v); })},
        {"check",
         SkTypes::Key<C>([](C& box, const QString& v) { box.setChecked(TextToBool(v, false)); })},
        {"enable_control",
         SkTypes::Key<C>([](C& box, const QString& v) { box.SetEnableControl(v); })},
    };
    SkTypes::Register(std::move(type));
}
