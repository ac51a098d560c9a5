/*
 * Decides when two slot runs carry one trace line on, and gathers points that the painter draws as
 * one polyline, or as a dot when there is only one point.
 */
#include "traceline.h"

#include <QPainter>

namespace tq::widgets {

bool lineJoins(const SlotRun &a, const SlotRun &b, bool gapBetween, std::int64_t joinSlots)
{
    if (b.firstValue <= a.lastValue) // one bucket coarser than a column under both
        return true;
    // Runs in distinct buckets join only across at most joinSlots empty slots with no gap anywhere
    // between them. For example, last 5 and first 8 leave 2 empty slots, which joins when
    // joinSlots is 2.
    return !a.gapAfter && !gapBetween && !b.gapBefore &&
           b.firstValue - a.lastValue - 1 <= joinSlots;
}

TraceLine::TraceLine(QPainter *painter, int points) : m_painter(painter)
{
    m_points.reserve(points);
}

void TraceLine::flush()
{
    if (m_points.size() == 1)
        m_painter->drawPoint(m_points.front());
    else if (m_points.size() > 1)
        m_painter->drawPolyline(m_points);
    m_points.clear();
}

} // namespace tq::widgets
