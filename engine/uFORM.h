#pragma once
// The plain window that structure dialogs, message boxes and question boxes
// are built on.

#include "engine/skForm.h"

class TfrmFORM : public TSkForm {
    Q_OBJECT

public:
    explicit TfrmFORM(QWidget* owner = nullptr);

    static constexpr int DesignWidth = 783;
    static constexpr int DesignHeight = 540;
};
