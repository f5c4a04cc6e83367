#include "controls/skCheckBox.h"

#include "archive/uUtils.h"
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
        SplitFirst(rest, QStringLiteral(";"), name);
        m_enableControls << name.toLower();
    } while (!rest.isEmpty());
}

bool TSkCheckBox::MakeClickAction(TSkStract& engine, RHelpAction& action) {
    action.Command = InsertCommandValue(Action, BoolToText(isChecked()), true);
    for (const QString& name : m_enableControls) {
        if (auto* control = qobject_cast<QWidget*>(engine.GetControl(name)))
            control->setEnabled(isChecked());
        else
            engine.ShowError(EnableControlMissing + objectName());
    }
    return true;
}

TSkCheckBox* GetCheckBox(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkCheckBox>(name);
}

void RegisterCheckBox() {
    TSkType type;
    type.Keyword = TSkCheckBox::TypeKeyword;
    type.Create = [](TSkStract& engine, QWidget* parent, const QString& name) -> QWidget* {
        auto* box = new TSkCheckBox(parent);
        box->setObjectName(name);
        box->setText(name);
        // Toggled, not clicked: a check state set by code (the "check" key
        // included) is a click too.
        QObject::connect(box, &QCheckBox::toggled, box, [box, click = SkKeys::ClickHook(engine)] {
            Guarded([&] { click(box); });
        });
        return box;
    };
    type.Keys = {
        {"action", SkKeys::Action},
        {"hint", SkKeys::Hint},
        {"anchor", SkKeys::Anchor},
        {"caption", [](TSkStract&, QWidget* c, const QString& v,
                       const QString&) { static_cast<TSkCheckBox*>(c)->setText(v); }},
        {"check",
         [](TSkStract&, QWidget* c, const QString& v, const QString&) {
             static_cast<TSkCheckBox*>(c)->setChecked(TextToBool(v, false));
         }},
        {"enable_control",
         [](TSkStract&, QWidget* c, const QString& v, const QString&) {
             static_cast<TSkCheckBox*>(c)->SetEnableControl(v);
         }},
    };
    SkTypes::Register(std::move(type));
}
