#pragma once
// Controls that drag the window when the form section says "moving".

#include "engine/skForm.h"
#include "engine/skUseStract.h"

#include <QWidget>

inline void AddMovingHandle(TSkStract& engine, QWidget* control) {
    if (TSkForm* form = engine.Form(); form && form->Moving) form->AddDragHandle(control);
}
