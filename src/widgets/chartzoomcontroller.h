#pragma once

#include "chartlayout.h"
#include "chartmodel.h"
#include "chartviewport.h"

class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace tq::widgets {

// The mouse on a strip chart: dragging a zoom arrow cuts the time or a value axis where it is
// let go (dragged outside the plot it zooms out), a hovered arrow or the full-view button is
// highlighted, the corner button and a double-click go back to the full view, and the wheel
// zooms the time axis. It changes the viewport and repaints the chart widget.
class ChartZoomController {
public:
    // A controller for chart, which shows model through viewport; all three outlive it.
    ChartZoomController(const ChartModel &model, ChartViewport &viewport, QWidget &chart);

    // The arrows dragged and hovered, for painting.
    const ChartPointer &pointer() const { return m_pointer; }

    // A left press on the full-view button goes back to it, one on an arrow starts a drag;
    // false when the event is not for the chart's zoom.
    bool press(const QMouseEvent &event);
    // Moves a dragged arrow, or follows what the mouse hovers over.
    void move(const QMouseEvent &event);
    // Ends a drag and zooms; false when no drag was going on.
    bool release(const QMouseEvent &event);
    // A left double-click in the plot goes back to the full view.
    void doubleClick(const QMouseEvent &event);
    // Zooms the time axis by the wheel's turn; false when the wheel did not turn up or down.
    bool wheel(const QWheelEvent &event);
    // The mouse left the chart: nothing is hovered any more.
    void leave();

private:
    ChartLayout layout() const;
    void applyDrag(ChartHandle handle, const QPoint &pos);
    void dragTime(ChartHandle handle, double u);
    void dragValue(ChartHandle handle, const QRect &plot, const QPoint &pos);
    void showCursor(ChartHandle hover, bool button);

    const ChartModel &m_model;
    ChartViewport &m_viewport;
    QWidget &m_chart;
    ChartPointer m_pointer;
};

} // namespace tq::widgets
