#pragma once

#include <functional>

class QWidget;

namespace tq::ui {

// Runs work once, in the event loop's turn after watched has first painted (its pixels gone to
// the screen): for what the window needs soon but its first picture does not.
void runAfterFirstPaint(QWidget *watched, std::function<void()> work);

} // namespace tq::ui
