#pragma once

#include "tracehistory.h"

#include <QPolygonF>

#include <cstdint>

class QPainter;

namespace tq::widgets {

// True when a trace's line goes on from the stretch a to the later stretch b, gapBetween telling
// whether the stretches between them (none with a value) hold an explicit gap: the empty slots
// between the last value of a and the first of b are at most joinSlots and no gap lies among
// them. Two stretches drawn from the same bucket always join.
bool lineJoins(const SlotRun &a, const SlotRun &b, bool gapBetween, std::int64_t joinSlots);

// Joins a trace's points into polylines, broken where the trace's line breaks.
class TraceLine {
public:
    // A line drawn by painter, with room for points points before it grows.
    TraceLine(QPainter *painter, int points);

    // The painter that draws the line.
    QPainter *painter() const { return m_painter; }
    // Adds a point to the line being drawn.
    void add(QPointF point) { m_points << point; }
    // The points of the line being drawn.
    const QPolygonF &points() const { return m_points; }
    // Draws the line so far (a lone point as a dot); the next point starts a new line.
    void flush();

private:
    QPainter *m_painter;
    QPolygonF m_points;
};

} // namespace tq::widgets
