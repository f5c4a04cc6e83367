/*
 * Makes the radio button, which takes keyboard focus and is transparent by default, and registers
 * its type, whose "caption" and "check" keys set its text and checked state.
 */
#include "controls/skRButton.h"

#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"

TSkRadioButton::TSkRadioButton(QWidget* parent) : QRadioButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    SetTransparent(true);
}

void TSkRadioButton::SetTransparent(bool on) {
    m_transparent = on;
    // A transparent button leaves its background unpainted, so the parent shows through it.
    setAutoFillBackground(!on);
    update();
}

void RegisterRadioButton() {
    TSkType type;
    using R = TSkRadioButton;
    type.Keyword = R::TypeKeyword;
    // Every new button starts with an empty caption until a "caption" key sets one.
    type.Create = SkTypes::Make<R>([](TSkStract&, R& button) { button.setText(QString()); });
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"action", SkKeys::Action},
        {"hint", SkKeys::Hint},
        {"caption", SkTypes::Key<R>([](R& button, const QString& v) { button.setText(v); })},
        {"check", SkTypes::Key<R>([](R& button, const QString& v) {
             button.setChecked(TextToBool(v, false));
         })},
    };
    SkTypes::Register(std::move(type));
}
