#pragma once
// The progress bar of structure files: 0 to 100, without a text.

#include "engine/skControl.h"

#include <QProgressBar>

class TSkProgressBar : public QProgressBar, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"progress_bar"};

    explicit TSkProgressBar(QWidget* parent = nullptr);
};
