#pragma once

#include "widgets/windowplacement.h"

#include <QList>
#include <QMargins>
#include <QRect>

class QSettings;
class QWidget;

namespace tq::ui {

// The placement rules that the widgets' own windows follow too.
using widgets::besideFrame;
using widgets::besidePosition;
using widgets::keepUncovered;
using widgets::placeBeside;

// Centres window on its screen (the primary screen when it has none yet) the first time it is
// shown: does so when centred is false and sets it; later calls leave the window where it is.
void centreOnScreenOnce(QWidget &window, bool &centred);
// The first time window is shown (placed false; it is then set): beside anchor when there is
// one, else centred on its screen. Later calls leave the window where it is.
void placeOnce(QWidget &window, const QWidget *anchor, bool &placed);

// Where a window's frame saved at frame goes on the screens whose available areas are areas
// (the primary screen's first): where it was when one of them holds it whole; else slid into
// the one it overlaps most (the first when it overlaps none) and cut to that one's size.
QRect frameOnScreens(const QRect &frame, const QList<QRect> &areas);

// Gives window the size and place that saveWindowPlace left in settings, and its maximised
// state, kept on the screens there are now (a screen may have gone since); border is the window
// manager's frame around it. False, and the window untouched, when settings hold none.
bool restoreWindowPlace(QWidget &window, const QSettings &settings, const QMargins &border);
// Saves window's size and place (as it is when not maximised) and whether it is maximised.
void saveWindowPlace(const QWidget &window, QSettings &settings);

} // namespace tq::ui
