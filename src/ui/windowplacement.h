#pragma once

class QWidget;

namespace tq::ui {

// Centres window on its screen (the primary screen when it has none yet) the first time it is
// shown: does so when centred is false and sets it; later calls leave the window where it is.
void centreOnScreenOnce(QWidget &window, bool &centred);

// Moves window beside anchor: to its right with the tops aligned, moved back as far as needed
// to stay whole on anchor's screen (it then overlaps anchor).
void placeBeside(QWidget &window, const QWidget &anchor);

} // namespace tq::ui
