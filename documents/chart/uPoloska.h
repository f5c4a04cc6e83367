#pragma once
// One row of a bar chart: a coloured band with the caption on the left, the
// value on the right and a bar whose length is the value's share of the
// row's maximum, over a separator strip along the bottom.

#include "platform/Graphics.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class QPainter;

class TPoloska : public QWidget {
    Q_OBJECT

public:
    explicit TPoloska(QWidget* parent = nullptr);
    ~TPoloska() override;

    QString Caption = QStringLiteral("TPoloska");
    // The fonts drawn with: the row's own two, or a chart's, which the row
    // only borrows.
    TFont* CaptionFont = nullptr;
    TFont* ValueFont = nullptr;
    TColor Color = 0x808080; // background
    TColor BarColor = clRed;
    TColor StripColor = 0xC0C0C0;
    int StripHeight = 2;
    int Margin = 2;
    double Maximum = 100.0;

    void SetValue(double value) { m_value = value; }
    double Value() const { return m_value; }

    // Works out the scale and the rectangles for that size.
    void Layout(int width, int height);
    // Layout at the present size, then repaints at once.
    void UpdateLayout();
    void PaintTo(QPainter& painter);

    double Scale() const { return m_scale; }
    QRect TextRect() const { return m_textRect; }
    QRect BarRect() const { return m_barRect; }
    QRect StripRect() const { return m_stripRect; }
    // The value as drawn: shortest general form, the system's separator.
    QString ValueText() const { return FloatText(m_value); }

    static QString FloatText(double value);
    // The part of the full length a value's bar takes, from 0 to 1: 0 for a
    // value or maximum that is not above 0 (or NaN), 1 from the maximum on.
    static double BarShare(double value, double maximum);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double m_scale = 0;
    double m_value = 0;
    QRect m_textRect;
    QRect m_barRect;
    QRect m_stripRect;
    std::unique_ptr<TFont> m_ownCaptionFont;
    std::unique_ptr<TFont> m_ownValueFont;
};

// The fonts of a chart and of a lone row: Verdana in white.
TFont DefaultChartFont();
