/*
 * Turns mouse input on a strip chart widget into viewport changes and repaints. press records the
 * handle grabbed, or returns to the full view from its button; move stores the drag position or
 * tracks hover for the cursor; release applies the drag through applyDrag to dragTime or
 * dragValue. wheel zooms time, doubleClick inside the plot returns to the full view, and leave
 * clears hover. m_pointer holds the drag and hover state between these calls, and the layout is
 * worked out anew from the model and the widget's rect on each use.
 */
#include "chartzoomcontroller.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tq::widgets {

namespace {

constexpr double kOutwardGain = 8.0; // an arrow dragged outside the plot zooms out this fast

// Where along the plot a drag ended, 0 to 1 inside, faster beyond the edges.
double gain(double u)
{
    // Outside the plot each unit counts eightfold: u = -0.1 gives -0.8, putting the start 80% of
    // the span before the shown first slot.
    if (u < 0.0)
        return u * kOutwardGain;
    if (u > 1.0)
        return 1.0 + (u - 1.0) * kOutwardGain;
    return u;
}

} // namespace

ChartZoomController::ChartZoomController(const ChartModel &model, ChartViewport &viewport,
                                         QWidget &chart)
    : m_model(model), m_viewport(viewport), m_chart(chart)
{}

ChartLayout ChartZoomController::layout() const
{
    return ChartLayout::compute(m_model, m_chart.rect());
}

bool ChartZoomController::press(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    const QPoint pos = event.position().toPoint();
    const ChartLayout l = layout();
    // The button acts only while zoomed; otherwise the press goes on to the handle test.
    if (!m_viewport.isFullView() && l.fullViewButton.contains(pos)) {
        m_viewport.setTimeZoom(0);
        m_chart.update();
        return true;
    }
    m_pointer.dragged = l.handleAt(pos);
    m_pointer.dragPos = pos;
    if (m_pointer.dragged != ChartHandle::None)
        m_chart.update();
    // Any left press is reported as handled, on a handle or not.
    return true;
}

void ChartZoomController::move(const QMouseEvent &event)
{
    const QPoint pos = event.position().toPoint();
    // While dragging only the position changes; the viewport changes at release.
    if (m_pointer.dragged != ChartHandle::None) {
        m_pointer.dragPos = pos;
        m_chart.update();
        return;
    }
    const ChartLayout l = layout();
    const ChartHandle hover = l.handleAt(pos);
    const bool button = !m_viewport.isFullView() && l.fullViewButton.contains(pos);
    // Repaints and sets the cursor only when hover changes, not on every move.
    if (hover != m_pointer.hovered || button != m_pointer.overFullViewButton) {
        m_pointer.hovered = hover;
        m_pointer.overFullViewButton = button;
        showCursor(hover, button);
        m_chart.update();
    }
}

void ChartZoomController::showCursor(ChartHandle hover, bool button)
{
    if (hover == ChartHandle::TimeStart || hover == ChartHandle::TimeEnd)
        m_chart.setCursor(Qt::SizeHorCursor);
    else if (hover != ChartHandle::None)
        m_chart.setCursor(Qt::SizeVerCursor);
    else if (button)
        m_chart.setCursor(Qt::PointingHandCursor);
    else
        m_chart.unsetCursor();
}

bool ChartZoomController::release(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton || m_pointer.dragged == ChartHandle::None)
        return false;
    const ChartHandle handle = m_pointer.dragged;
    // Cleared before the drag is applied, so the repaint that follows draws no drag state.
    m_pointer.dragged = ChartHandle::None;
    applyDrag(handle, event.position().toPoint());
    m_chart.update();
    return true;
}

void ChartZoomController::applyDrag(ChartHandle handle, const QPoint &pos)
{
    const QRect plot = layout().plot;
    if (handle == ChartHandle::TimeStart || handle == ChartHandle::TimeEnd)
        dragTime(handle, gain((pos.x() - plot.left()) / static_cast<double>(plot.width())));
    else
        dragValue(handle, plot, pos);
}

void ChartZoomController::dragTime(ChartHandle handle, double u)
{
    const auto [first, last] = m_viewport.visibleTimeRange();
    const double sample = first + u * (last - first);
    const bool following = m_viewport.followsNewest();
    const double least = ChartViewport::kMinimumTimeSpan;
    if (handle == ChartHandle::TimeStart) {
        // Keeps the start at least kMinimumTimeSpan slots before the end.
        const double newFirst = std::min(sample, last - least);
        // Still following, the start sets the span and the view keeps up with new points.
        if (following)
            m_viewport.setTimeSpan(last - newFirst);
        else
            m_viewport.setTimeRange(newFirst, last);
    } else {
        const double newLast = std::max(sample, first + least);
        // An end dragged to or past the newest point keeps following; an earlier end fixes the
        // range.
        if (following && newLast >= static_cast<double>(m_model.latest()))
            m_viewport.setTimeSpan(newLast - first);
        else
            m_viewport.setTimeRange(first, newLast);
    }
}

void ChartZoomController::dragValue(ChartHandle handle, const QRect &plot, const QPoint &pos)
{
    const bool left = handle == ChartHandle::LeftTop || handle == ChartHandle::LeftBottom;
    const ChartAxis axis = left ? ChartAxis::Left : ChartAxis::Right;
    const auto [low, high] = m_viewport.visibleValueRange(axis, plot);
    // u runs from 0 at the plot's bottom to 1 at its top.
    const double u = gain((plot.bottom() + 1 - pos.y()) / static_cast<double>(plot.height()));
    // With range 0..10, a release a quarter of the way up gives 2.5.
    const double value = low + u * (high - low);
    // Keeps the two edges at least 0.1% of the current range apart, so top cannot cross bottom.
    const double least = (high - low) * 1e-3;
    if (handle == ChartHandle::LeftTop || handle == ChartHandle::RightTop)
        m_viewport.setValueRange(axis, low, std::max(value, low + least));
    else
        m_viewport.setValueRange(axis, std::min(value, high - least), high);
}

void ChartZoomController::doubleClick(const QMouseEvent &event)
{
    if (event.button() == Qt::LeftButton && layout().plot.contains(event.position().toPoint())) {
        m_viewport.setTimeZoom(0);
        m_chart.update();
    }
}

bool ChartZoomController::wheel(const QWheelEvent &event)
{
    // 120 units is one notch; high-resolution wheels give fractions.
    const double notches = event.angleDelta().y() / 120.0;
    if (notches == 0.0)
        return false;
    // One notch of positive angle delta gives 0.8, so 100 slots shrink to 80; the opposite notch
    // gives 1.25.
    const double factor = std::pow(0.8, notches);
    const auto [first, last] = m_viewport.visibleTimeRange();
    bool changed = false;
    if (!m_viewport.followsNewest()) {
        const QRect plot = layout().plot;
        // Zooms about the slot under the pointer: 0..100 about 50 by 0.8 gives 10..90.
        const double u = std::clamp((event.position().x() - plot.left()) / plot.width(), 0.0, 1.0);
        const double at = first + u * (last - first);
        changed = m_viewport.setTimeRange(at - (at - first) * factor, at + (last - at) * factor);
    } else {
        // Following keeps the newest point at the end and scales only the span.
        changed = m_viewport.setTimeSpan((last - first) * factor);
    }
    if (changed)
        m_chart.update();
    // The event counts as handled even when the viewport refused the change.
    return true;
}

void ChartZoomController::leave()
{
    if (m_pointer.hovered != ChartHandle::None || m_pointer.overFullViewButton) {
        m_pointer.hovered = ChartHandle::None;
        // Hover is cleared here as well, so a pointer that returns is treated as new hover and
        // resets the cursor.
        m_pointer.overFullViewButton = false;
        m_chart.unsetCursor();
        m_chart.update();
    }
}

} // namespace tq::widgets
