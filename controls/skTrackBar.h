#pragma once
// The track bar: positions 0 to 10 without tick marks. Its change signal
// (valueChanged) fires whenever the position moves, by the user or by code;
// the controls that take a track bar over as their position bar listen to it.

#include "engine/skControl.h"

#include <QSlider>

class TSkTrackBar : public QSlider, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"track_bar"};

    explicit TSkTrackBar(QWidget* parent = nullptr);

    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
};

// The TSkTrackBar of that name, or null with the miss reported.
TSkTrackBar* GetTrackBar(TSkStract& engine, const QString& name);
