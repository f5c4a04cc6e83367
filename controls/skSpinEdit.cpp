#include "controls/skSpinEdit.h"

#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

#include <QSignalBlocker>

#include <cmath>
#include <limits>

TSkSpinEdit::TSkSpinEdit(QWidget* parent) : QSpinBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The spin box itself clamps nothing: the range is ours, so that a value
    // outside it is seen, corrected and reported.
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    connect(this, &QSpinBox::valueChanged, this, [this] { Guarded([this] { ValueChanged(); }); });
}

void TSkSpinEdit::SetMaxValue(double x) {
    m_maxValue = x;
    if (x < value()) setValue(int(std::floor(x)));
}

void TSkSpinEdit::SetMinValue(double x) {
    m_minValue = x;
    if (x > value()) setValue(int(std::ceil(x)));
}

void TSkSpinEdit::ValueChanged() {
    // The correction is set silently, so that a value out of range sends
    // the action once, with the corrected value, and a minimum above the
    // maximum cannot bounce the value between them for ever.
    {
        const QSignalBlocker quiet(this);
        if (value() < m_minValue) setValue(int(std::ceil(m_minValue)));
        if (value() > m_maxValue) setValue(int(std::floor(m_maxValue)));
    }
    if (OnChange) OnChange(this);
}

bool TSkSpinEdit::MakeClickAction(TSkStract&, RHelpAction& action) {
    // Typed text, however the box checks it.
    action.Command = InsertCommandValue(Action, text(), false, TValueOrigin::Outside);
    return true;
}

void RegisterSpinEdit() {
    TSkType type;
    using S = TSkSpinEdit;
    type.Keyword = S::TypeKeyword;
    type.Create = SkTypes::Make<S>();
    // Wired after the keys, so that "min" and "max" send nothing.
    type.AfterKeys = SkTypes::AfterKeys<S>(
        [](TSkStract& engine, S& spin) { spin.OnChange = SkKeys::ClickHook(engine); });
    type.Keys = {
        {"hint", SkKeys::Hint},
        {"action", SkKeys::Action},
        {"anchor", SkKeys::Anchor},
        {"max", SkTypes::Key<S>([](S& spin, const QString& v) { spin.SetMaxValue(StrToInt(v)); })},
        {"min", SkTypes::Key<S>([](S& spin, const QString& v) { spin.SetMinValue(StrToInt(v)); })},
    };
    SkTypes::Register(std::move(type));
}
