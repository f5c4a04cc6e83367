#pragma once
// The radio button of structure files; the radio buttons of one parent
// exclude each other. Its action is kept for hosts: the engine sends none.

#include "engine/skControl.h"

#include <QRadioButton>

class TSkRadioButton : public QRadioButton, public TSkControl {
    Q_OBJECT
    Q_PROPERTY(bool transparent READ Transparent WRITE SetTransparent)

public:
    static constexpr QLatin1String TypeKeyword{"r_button"};

    explicit TSkRadioButton(QWidget* parent = nullptr);

    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);

private:
    bool m_transparent = true;
};
