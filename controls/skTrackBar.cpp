/*
 * Creates the track bar as a horizontal slider from 0 to 10 that steps by 1 and pages by 2,
 * registers its type with its keys, and looks a track bar up by name through the engine.
 */
#include "controls/skTrackBar.h"

#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "engine/skSkin.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"

TSkTrackBar::TSkTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setRange(0, 10);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::NoTicks);
}

TSkTrackBar* GetTrackBar(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkTrackBar>(name);
}

void RegisterTrackBar() {
    TSkType type;
    type.Keyword = TSkTrackBar::TypeKeyword;
    type.Create = SkTypes::Make<TSkTrackBar>([](TSkStract& engine, TSkTrackBar& bar) {
        // The position is set to 0 before the default skin is applied.
        bar.SetPosition(0);
        SkKeys::DefaultSkin(engine, bar);
    });
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"action", SkKeys::Action},
        {"hint", SkKeys::Hint},
        {"skin", SkKeys::Skin},
    };
    SkTypes::Register(std::move(type));
}
