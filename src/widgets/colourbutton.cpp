/*
 * Paints a push button as a bevelled Windows-style face in one colour. Each paint builds a palette
 * whose light, midlight and dark roles are derived from m_colour, so the bevel follows the fill.
 * setColour repaints only when the colour actually changes.
 */
#include "colourbutton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <qdrawutil.h>

namespace tq::widgets {

ColourButton::ColourButton(const QColor &colour, QWidget *parent)
    : QPushButton(parent), m_colour(colour)
{
    // Tab focus only: a mouse click does not move the keyboard focus onto the button.
    setFocusPolicy(Qt::TabFocus);
}

void ColourButton::setColour(const QColor &colour)
{
    if (colour == m_colour) {
        return;
    }
    m_colour = colour;
    update();
}

void ColourButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    const bool down = isDown();
    QPalette pal = palette();
    pal.setColor(QPalette::Button, m_colour);
    pal.setColor(QPalette::Light, m_colour.lighter(160));
    pal.setColor(QPalette::Midlight, m_colour.lighter(125));
    pal.setColor(QPalette::Dark, m_colour.darker(170));
    pal.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // The face is drawn sunken while the button is held down.
    qDrawWinButton(&painter, r, pal, down, &pal.brush(QPalette::Button));
    if (hasFocus()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

} // namespace tq::widgets
