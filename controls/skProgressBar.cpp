/*
 * Sets the progress bar up at 0 in a 0 to 100 range with no text, and registers its type with the
 * "anchor" and "hint" keys.
 */
#include "controls/skProgressBar.h"

#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"

TSkProgressBar::TSkProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void RegisterProgressBar() {
    TSkType type;
    type.Keyword = TSkProgressBar::TypeKeyword;
    type.Create = SkTypes::Make<TSkProgressBar>();
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"hint", SkKeys::Hint},
    };
    SkTypes::Register(std::move(type));
}
