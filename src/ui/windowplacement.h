#pragma once

class QWidget;

namespace tq::ui {

// Centres window on its screen (the primary screen when it has none yet) the first time it is
// shown: does so when centred is false and sets it; later calls leave the window where it is.
void centreOnScreenOnce(QWidget &window, bool &centred);

} // namespace tq::ui
