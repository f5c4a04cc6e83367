#pragma once
// What the dispatcher's, the control events' and the structure dialogs'
// tests share: a control of the engine whose click rule and key answer a
// test sets, a test keyword that records its arguments, and a scoped stand-in
// for a type keyword whose control class may not be built.

#include "engine/skControl.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "support/StractFixture.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <functional>
#include <optional>

// A control of the engine that acts as real ones do: its click goes through
// the engine's shared handler while the engine lives, and like many Qt
// widgets it still touches itself after its signal has been handled.
class TTestControl : public QPushButton, public TSkControl {
public:
    explicit TTestControl(QWidget* parent) : QPushButton(parent) {}

    // The control's own rule: by default its action as written.
    std::function<bool(RHelpAction&)> Rule;
    std::function<void()> OnClick;
    int Clicks = 0;

    void Click() {
        if (OnClick) OnClick();
        ++Clicks;
    }

    bool MakeClickAction(TSkStract& engine, RHelpAction& action) override {
        return Rule ? Rule(action) : TSkControl::MakeClickAction(engine, action);
    }
    QString KeyAction(int key) override { return key == 13 ? Action : QString(); }
};

inline TSkType TestControlType(const QString& keyword, unsigned roles = 0, int lookupOrder = 0) {
    TSkType type;
    type.Keyword = keyword;
    type.Roles = roles;
    type.LookupOrder = lookupOrder;
    type.Create = [](TSkStract& engine, QWidget* parent, const QString& name) -> QWidget* {
        auto* control = new TTestControl(parent);
        control->setObjectName(name);
        control->setGeometry(10, 20, 75, 25);
        control->OnClick = [self = engine.Self(), control] {
            if (*self) (*self)->ControlClick(control);
        };
        return control;
    };
    type.Keys.insert("action", [](TSkStract&, QWidget* c, const QString& v, const QString&) {
        dynamic_cast<TSkControl*>(c)->Action = v;
    });
    return type;
}

// A type keyword served by a test class for one test; what was registered
// before comes back afterwards.
class TScopedType {
public:
    explicit TScopedType(TSkType type) : m_keyword(type.Keyword) {
        if (const TSkType* previous = SkTypes::Find(m_keyword)) m_previous = *previous;
        SkTypes::Register(std::move(type));
    }
    ~TScopedType() {
        if (m_previous) {
            SkTypes::Register(*m_previous);
        } else {
            TSkType none; // an unknown type again
            none.Keyword = m_keyword;
            SkTypes::Register(none);
        }
    }
    TScopedType(const TScopedType&) = delete;
    TScopedType& operator=(const TScopedType&) = delete;

private:
    QString m_keyword;
    std::optional<TSkType> m_previous;
};

inline TSkType LabelType() {
    TSkType type;
    type.Keyword = "label";
    type.Create = [](TSkStract&, QWidget* parent, const QString& name) -> QWidget* {
        auto* label = new QLabel(parent);
        label->setObjectName(name);
        return label;
    };
    type.Roles = srMessageLabel;
    type.Keys.insert("caption", [](TSkStract&, QWidget* c, const QString& v, const QString&) {
        static_cast<QLabel*>(c)->setText(v);
    });
    return type;
}

// The arguments the test keyword "t_note" was run with, "p1|p2".
inline QStringList& Notes() {
    static QStringList notes;
    return notes;
}

inline void RegisterTestCommands() {
    TSkStract::RegisterCommand("t_note",
                               [](TSkStract&, RHelpAction&, const QString& p1, const QString& p2,
                                  const QString&) { Notes() << p1 + u'|' + p2; });
    // Clicks the named control again: a control whose action clicks itself.
    TSkStract::RegisterCommand("t_click", [](TSkStract& engine, RHelpAction&, const QString& p1,
                                             const QString&, const QString&) {
        if (auto* control = dynamic_cast<TTestControl*>(engine.GetControl(p1))) control->Click();
    });
}

class DispatchFixture : public StractTest {
protected:
    DispatchFixture() {
        RegisterTestCommands();
        Notes().clear();
    }

    TScopedType control{TestControlType("t_ctl")};
    TRecordingShell shell;
};
