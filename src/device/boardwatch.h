#pragma once

#include <functional>
#include <optional>

namespace tq::device {

// Seconds on a clock that never goes back; its zero means nothing.
using SecondsClock = std::function<double()>;
// Seconds of std::chrono::steady_clock.
double steadySeconds();

// Decides, reading by reading, when the board is worth checking again: at most once per
// kCheckInterval, and then only while no board answers or when the last cycle of readings all
// came back full scale (1023), which is what a data-in line that nothing drives gives.
class BoardWatch {
public:
    // Shortest time between two checks, seconds.
    static constexpr double kCheckInterval = 1.0;
    // The code of a read whose data-in line stays high.
    static constexpr int kFullScaleCode = 1023;

    // A watch on clock (the steady clock when empty).
    explicit BoardWatch(SecondsClock clock = {});

    // Notes one reading's code; cycleLength is how many readings make one cycle of the selected
    // device. True when the board should be checked now.
    bool noteReading(double code, int cycleLength, bool boardAnswers);
    // Notes that the board's answer was judged now.
    void judged();
    // Forgets the run of full-scale readings (another device is selected).
    void restartCycle() { m_fullScaleRun = 0; }
    // Seconds on the watch's clock.
    double now() const;

private:
    SecondsClock m_clock;
    int m_fullScaleRun = 0;
    std::optional<double> m_lastJudged;
};

} // namespace tq::device
