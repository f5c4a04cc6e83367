#include "engine/uFORM.h"

TfrmFORM::TfrmFORM(QWidget* owner) : TSkForm(owner) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    resize(DesignWidth, DesignHeight);
}
