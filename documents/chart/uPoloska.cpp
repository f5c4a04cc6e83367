#include "documents/chart/uPoloska.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Margins, strip heights and values come from data: whatever they are, a
// coordinate stays inside what a widget can hold and never overflows.
int Coord(double v) {
    if (std::isnan(v)) return 0;
    return int(std::clamp(v, -double(QWIDGETSIZE_MAX), double(QWIDGETSIZE_MAX)));
}

// Left, top, right, bottom with right and bottom exclusive; a rectangle
// that ends before it starts is empty and draws nothing.
QRect Bounds(double left, double top, double right, double bottom) {
    return QRect(QPoint(Coord(left), Coord(top)), QPoint(Coord(right) - 1, Coord(bottom) - 1));
}

} // namespace

double TPoloska::BarShare(double value, double maximum) {
    // The share first: the scale (length / maximum) overflows for a tiny
    // maximum, and so does the length times a huge value.
    if (!(maximum > 0) || !(value > 0)) return 0;
    if (value >= maximum) return 1;
    return value / maximum;
}

TFont DefaultChartFont() {
    return TFont{QFont(QStringLiteral("Verdana"), 8), clWhite};
}

TPoloska::TPoloska(QWidget* parent)
    : QWidget(parent), m_ownCaptionFont(std::make_unique<TFont>(DefaultChartFont())),
      m_ownValueFont(std::make_unique<TFont>(DefaultChartFont())) {
    CaptionFont = m_ownCaptionFont.get();
    ValueFont = m_ownValueFont.get();
    resize(150, 20);
}

TPoloska::~TPoloska() = default;

void TPoloska::Layout(int width, int height) {
    const double m = Margin, s = StripHeight, w = width, h = height;
    const double full = w - 2 * m;
    m_scale = Maximum == 0 ? 0 : full / Maximum;
    // Halves go to the even neighbour (the default rounding mode).
    const double end = std::nearbyint(BarShare(m_value, Maximum) * full);
    m_barRect = Bounds(m, m, end, h - m - s);
    m_textRect = Bounds(m + 5, m, w - 2 * m, h - m - s);
    m_stripRect = Bounds(0, h - s, w, h);
}

void TPoloska::UpdateLayout() {
    Layout(width(), height());
    repaint();
}

void TPoloska::PaintTo(QPainter& painter) {
    painter.save();
    painter.fillRect(rect(), ColorToQColor(Color));
    // A negative value draws no bar: its rectangle would run backwards from the margin.
    if (m_value > 0 && !m_barRect.isEmpty()) painter.fillRect(m_barRect, ColorToQColor(BarColor));
    if (!m_stripRect.isEmpty()) painter.fillRect(m_stripRect, ColorToQColor(StripColor));
    painter.setBackgroundMode(Qt::TransparentMode);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    if (CaptionFont) {
        painter.setFont(CaptionFont->Font);
        painter.setPen(ColorToQColor(CaptionFont->Color));
        painter.drawText(m_textRect, flags | Qt::AlignLeft, Caption);
    }
    if (ValueFont) {
        painter.setFont(ValueFont->Font);
        painter.setPen(ColorToQColor(ValueFont->Color));
        painter.drawText(m_textRect, flags | Qt::AlignRight, ValueText());
    }
    painter.restore();
}

QString TPoloska::FloatText(double value) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // No "-0" for a value read as "-0".
    return locale.toString(value == 0 ? 0.0 : value, 'g', 15);
}

void TPoloska::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintTo(painter);
}

void TPoloska::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout(width(), height());
}
