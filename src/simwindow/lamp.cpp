/*
 * A fixed-size round lamp widget sized to the font's line height, repainted only when its lit
 * state changes.
 */
#include "lamp.h"

#include <QPainter>

#include <algorithm>

namespace tq::simwindow {

Lamp::Lamp(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Lamp::setLit(bool lit)
{
    if (lit != m_lit) {
        m_lit = lit;
        update();
    }
}

QSize Lamp::sizeHint() const
{
    const int side = fontMetrics().height();
    return {side, side};
}

void Lamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Two pixels smaller than the short side, so the one-pixel outline is not clipped.
    const int side = std::min(width(), height()) - 2;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QColor fill = m_lit ? QColor(230, 20, 20) : QColor(70, 70, 70);
    // The highlight sits up and left of centre and is brighter when lit (160 against 130).
    QRadialGradient shine(circle.center() - QPointF(side / 5.0, side / 5.0), side / 1.5);
    shine.setColorAt(0.0, fill.lighter(m_lit ? 160 : 130));
    shine.setColorAt(1.0, fill);
    painter.setPen(QPen(QColor(30, 30, 30), 1.0));
    painter.setBrush(shine);
    painter.drawEllipse(circle);
}

} // namespace tq::simwindow
