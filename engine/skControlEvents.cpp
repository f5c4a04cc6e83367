// The engine's shared handlers of its controls' events: a click, double
// click or change, and a released key, each turned into one command record
// and dispatched. How a control puts its value into its action is the
// control's own rule (TSkControl::MakeClickAction, TSkControl::KeyAction).

#include "engine/skControl.h"
#include "engine/skUseStract.h"

#include <QObject>

void TSkStract::ControlClick(QObject* sender) {
    auto* control = dynamic_cast<TSkControl*>(sender);
    if (!control) return;
    RHelpAction action;
    action.Sender = sender;
    // The control's rule may report (a check box's enable_control list),
    // and a report runs a modal loop in which this engine may go.
    const std::shared_ptr<TSkStract*> self = Self();
    if (!control->MakeClickAction(*this, action) || !*self) return;
    ExecAction(action);
}

void TSkStract::ControlKeyUp(QObject* sender, int key, Qt::KeyboardModifiers) {
    auto* control = dynamic_cast<TSkControl*>(sender);
    if (!control) return;
    const std::shared_ptr<TSkStract*> self = Self();
    RHelpAction action;
    action.Command = control->KeyAction(key);
    if (action.Command.isEmpty() || !*self) return;
    ExecAction(action);
}

void TSkStract::TreeExItemCheck(QObject* sender, bool selected) {
    if (selected) ControlClick(sender);
}
