#pragma once

#include <QRect>

class QPoint;
class QSize;
class QWidget;

namespace tq::widgets {

// Where a window whose frame has size frame goes beside anchor (a frame) inside area: the
// top-left corner of its frame. It goes right of anchor, else left, else below, else above,
// the first side with room for it whole, with a small gap and slid along that side to stay
// inside area; where no side has room, the place inside area that covers the least of anchor.
QPoint besidePosition(const QRect &anchor, const QSize &frame, const QRect &area);

// The frame of a window of size frame placed beside anchor inside area as besidePosition does,
// but never over keepClear (a part of anchor, such as its status line) while some place inside
// area leaves it uncovered. A frame larger than area is cut to area's size first; one that
// cannot leave keepClear uncovered at any place loses height until it fits above or below it.
QRect besideFrame(const QRect &anchor, const QSize &frame, const QRect &area,
                  const QRect &keepClear = QRect());

// Marks widget as a part of its window that windows placed beside that window leave uncovered
// (the window's status line).
void keepUncovered(QWidget &widget);
// The screen rectangle that the marked parts of window take, joined; empty when it has none.
QRect uncoveredPart(const QWidget &window);

// Moves window beside anchor by besideFrame on anchor's screen, clear of anchor's marked parts,
// and shrinks it (down to its minimum size) when the screen is too small for it. A window not
// yet shown has no frame: it is counted as the one anchor has, which the window manager will
// give it too.
void placeBeside(QWidget &window, const QWidget &anchor);

} // namespace tq::widgets
