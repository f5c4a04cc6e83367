#include "controls/skPic.h"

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
    type.Create = [](TSkStract& engine, QWidget* parent, const QString& name) -> QWidget* {
        auto* pic = new TSkPic(parent);
        pic->setObjectName(name);
        AddMovingHandle(engine, pic);
        return pic;
    };
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"skin", SkKeys::Skin},
    };
    SkTypes::Register(std::move(type));
}
