#include "controls/skRButton.h"

#include "archive/uUtils.h"
#include "controls/skKeySetters.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"

TSkRadioButton::TSkRadioButton(QWidget* parent) : QRadioButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    SetTransparent(true);
}

void TSkRadioButton::SetTransparent(bool on) {
    m_transparent = on;
    setAutoFillBackground(!on);
    update();
}

void RegisterRadioButton() {
    TSkType type;
    type.Keyword = TSkRadioButton::TypeKeyword;
    type.Create = [](TSkStract&, QWidget* parent, const QString& name) -> QWidget* {
        auto* button = new TSkRadioButton(parent);
        button->setObjectName(name);
        button->setText(QString());
        return button;
    };
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"action", SkKeys::Action},
        {"hint", SkKeys::Hint},
        {"caption", [](TSkStract&, QWidget* c, const QString& v,
                       const QString&) { static_cast<TSkRadioButton*>(c)->setText(v); }},
        {"check",
         [](TSkStract&, QWidget* c, const QString& v, const QString&) {
             static_cast<TSkRadioButton*>(c)->setChecked(TextToBool(v, false));
         }},
    };
    SkTypes::Register(std::move(type));
}
