/*
 * Draws two nested one-pixel rectangles, one and two pixels in from rect's edges. Antialiasing is
 * off so they fall on whole pixels, and save and restore leave the caller's pen, brush and hints
 * as they were.
 */
#include "focusframe.h"

#include <QPainter>
#include <QWidget>

namespace tq::widgets {

void drawFocusFrame(QPainter &painter, const QRect &rect, const QWidget &widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(widget.palette().color(QPalette::Active, QPalette::Highlight));
    painter.drawRect(rect.adjusted(1, 1, -2, -2));
    painter.drawRect(rect.adjusted(2, 2, -3, -3));
    painter.restore();
}

} // namespace tq::widgets
