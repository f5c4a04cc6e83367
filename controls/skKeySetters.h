#pragma once
// Setters of the keys that several control types take with the same effect
// ("action", "hint", "skin" in its simple form, "anchor"), and the hooks that
// carry a control's events to its engine.

#include "engine/skCommandArgs.h"
#include "engine/skControl.h"
#include "engine/skPlacement.h"
#include "engine/skSkin.h"
#include "engine/skUseStract.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

namespace SkKeys {

inline void Action(TSkStract&, QWidget* control, const QString& value, const QString&) {
    if (auto* c = dynamic_cast<TSkControl*>(control)) c->Action = value;
}

inline void Hint(TSkStract&, QWidget* control, const QString& value, const QString&) {
    control->setToolTip(PlainToolTip(value));
}

// Only the first field names the skin object; an empty one keeps the old.
inline void Skin(TSkStract&, QWidget* control, const QString& value, const QString&) {
    const QString object = GetField(value, 1);
    if (!object.isEmpty()) SetSkinObject(control, object);
}

// The linked form: the object as above; the file, handed to the engine's
// skin cache, links only the first control to name it.
inline void SkinLinked(TSkStract& engine, QWidget* control, const QString& value,
                       const QString& section) {
    Skin(engine, control, value, section);
    const QString file = GetField(value, 2);
    if (engine.Skin().AddSkin(file)) ApplyThemeLink(control, engine.Skin().GetThemeLink(file));
}

// The size limits: a maximum of 0 sets no limit.
inline void MinWidth(TSkStract&, QWidget* control, const QString& value, const QString&) {
    control->setMinimumWidth(StrToInt(value));
}
inline void MaxWidth(TSkStract&, QWidget* control, const QString& value, const QString&) {
    const int n = StrToInt(value);
    control->setMaximumWidth(n > 0 ? n : QWIDGETSIZE_MAX);
}
inline void MinHeight(TSkStract&, QWidget* control, const QString& value, const QString&) {
    control->setMinimumHeight(StrToInt(value));
}
inline void MaxHeight(TSkStract&, QWidget* control, const QString& value, const QString&) {
    const int n = StrToInt(value);
    control->setMaximumHeight(n > 0 ? n : QWIDGETSIZE_MAX);
}

inline void Anchor(TSkStract&, QWidget* control, const QString& value, const QString&) {
    PlaceControl(control, value);
}

// The engine's shared click handler, reached only while the engine lives.
inline std::function<void(QObject*)> ClickHook(TSkStract& engine) {
    return [self = engine.Self()](QObject* sender) {
        if (*self) (*self)->ControlClick(sender);
    };
}

// The engine's dispatcher for the commands a control sends itself, reached
// only while the engine lives.
inline std::function<void(RHelpAction&)> ActionHook(TSkStract& engine) {
    return [self = engine.Self()](RHelpAction& action) {
        if (*self) (*self)->ExecAction(action);
    };
}

// The skin object that most controls take before their keys.
inline void DefaultSkin(TSkStract&, QWidget& control) {
    SetSkinObject(&control, QStringLiteral("default"));
}

} // namespace SkKeys
