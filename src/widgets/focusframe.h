#pragma once

class QPainter;
class QRect;
class QWidget;

namespace tq::widgets {

// Draws the frame that shows a widget has the keyboard focus: two pixels of the palette's
// highlight colour just inside rect.
void drawFocusFrame(QPainter &painter, const QRect &rect, const QWidget &widget);

} // namespace tq::widgets
