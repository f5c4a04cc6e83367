/*
 * Names, fonts, sizes and skins the plain dialog window at its design size.
 */
#include "engine/uFORM.h"

TfrmFORM::TfrmFORM(QWidget* owner) : TSkForm(owner) {
    setObjectName(QStringLiteral("frmFORM")); // names its saved window position
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    resize(DesignWidth, DesignHeight);
    SkinForm->FillForm();
}
