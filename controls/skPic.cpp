/*
 * Creates the themed picture as a borderless frame and registers its type with the engine: every
 * new picture gets a moving handle, and the "anchor" and "skin" keys.
 */
#include "controls/skPic.h"

#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "controls/skMoving.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"

TSkPic::TSkPic(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
}

void RegisterPic() {
    TSkType type;
    type.Keyword = TSkPic::TypeKeyword;
    type.Create = SkTypes::Make<TSkPic>(
        [](TSkStract& engine, TSkPic& pic) { AddMovingHandle(engine, &pic); });
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"skin", SkKeys::Skin},
    };
    SkTypes::Register(std::move(type));
}
