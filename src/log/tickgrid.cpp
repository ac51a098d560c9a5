#include "tickgrid.h"

#include <algorithm>
#include <cmath>

namespace tq::log {

TickGrid::TickGrid(double period) : m_period(period > 0 && std::isfinite(period) ? period : 1.0) {}

void TickGrid::start(double now)
{
    m_start = now;
    m_started = true;
}

double TickGrid::nextAfter(double now)
{
    if (!m_started) {
        start(now);
    }
    // The ticks passed so far counted from the start; the next one is the one after them. A
    // moment a hair before a tick (the sum of fractions) counts as that tick.
    const double passed = std::floor((now - m_start) / m_period + 1e-6);
    return m_start + (std::max(passed, -1.0) + 1.0) * m_period;
}

} // namespace tq::log
