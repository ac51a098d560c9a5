#pragma once

#include <QRect>

class QWidget;

namespace tq::ui {

// Positions and sizes of the window's controls are given in 1/1440 inch (twips); these turn them
// into pixels with the screen's logical DPI so the window keeps its proportions on any screen.

// Logical dots per inch of the screen that widget is on (the primary screen for nullptr).
qreal logicalDpi(const QWidget *widget = nullptr);
// Pixels of a length in twips at dpi.
int twipsToPixels(int twips, qreal dpi);
// A rectangle given in twips (left, top, width, height) in pixels at dpi.
QRect twipsRect(int left, int top, int width, int height, qreal dpi);
// Places widget at a rectangle given in twips, relative to its parent, at its screen's DPI.
void placeTwips(QWidget *widget, int left, int top, int width, int height);

} // namespace tq::ui
