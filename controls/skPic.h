#pragma once
// The themed picture: a surface the skin paints, selected by its skin
// object (TSkPic[skinObject="logo"] { image: url(...); }).

#include "engine/skControl.h"

#include <QFrame>

class TSkPic : public QFrame, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"pic"};

    explicit TSkPic(QWidget* parent = nullptr);
};
