#pragma once

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace tq::ui {

// Centres window on its screen (the primary screen when it has none yet) the first time it is
// shown: does so when centred is false and sets it; later calls leave the window where it is.
void centreOnScreenOnce(QWidget &window, bool &centred);

// Where a window whose frame has size frame goes beside anchor (a frame) inside area: the
// top-left corner of its frame. It goes right of anchor, else left, else below, else above,
// the first side with room for it whole, with a small gap and slid along that side to stay
// inside area; where no side has room, the place inside area that covers the least of anchor.
QPoint besidePosition(const QRect &anchor, const QSize &frame, const QRect &area);

// Moves window beside anchor by besidePosition on anchor's screen. A window not yet shown has
// no frame: it is counted as the one anchor has, which the window manager will give it too.
void placeBeside(QWidget &window, const QWidget &anchor);

} // namespace tq::ui
