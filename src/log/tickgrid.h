#pragma once

namespace tq::log {

// The log's tick: how often the window's timer and the tool's loop ask whether a line is due.
inline constexpr int kTickMilliseconds = 5;

// The moments a log's timer ticks at: tick n at start + n x period, on the monotonic clock.
// A tick that comes late does not move the ticks after it; one so late that further ticks have
// passed goes on with the first tick still ahead, so the loop never runs to catch up.
class TickGrid {
public:
    // A grid with ticks period seconds apart ; not started.
    explicit TickGrid(double period);
    // Makes now the grid's tick 0.
    void start(double now);
    // True once started.
    bool started() const { return m_started; }
    // The first tick of the grid after now (now itself excluded); starts the grid at now when it
    // was not started yet.
    double nextAfter(double now);
    // Seconds between ticks.
    double period() const { return m_period; }

private:
    double m_period;
    double m_start = 0.0;
    bool m_started = false;
};

} // namespace tq::log
