#pragma once
// The spin edit of structure files: keeps its value between its own minimum
// and maximum and reports every change, its text put into its action.

#include "engine/skControl.h"

#include <QSpinBox>

#include <functional>

class TSkSpinEdit : public QSpinBox, public TSkControl {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"spin_edit"};

    explicit TSkSpinEdit(QWidget* parent = nullptr);

    double MinValue() const { return m_minValue; }
    double MaxValue() const { return m_maxValue; }
    // A value outside the new bound is brought to it.
    void SetMaxValue(double x);
    void SetMinValue(double x);

    // Called after every change of the value, with the spin edit as sender.
    std::function<void(QObject* sender)> OnChange;

    // "insert" in the action becomes the text; nothing is appended.
    bool MakeClickAction(TSkStract& engine, RHelpAction& action) override;

private:
    void ValueChanged();

    double m_minValue = -1;
    double m_maxValue = 1000000;
};
