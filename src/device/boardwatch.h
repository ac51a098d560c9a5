#pragma once

#include <functional>
#include <optional>

namespace tq::device {

// Seconds on a clock that never goes back; its zero means nothing.
using SecondsClock = std::function<double()>;
// Seconds of std::chrono::steady_clock.
double steadySeconds();

// Paces the checks of the board's answer: a verdict stays good for kCheckInterval, so a run of
// readings that need one (no board answers, a chip that stays silent) checks the board at most
// once a second and the bus carries few extra switch words.
class BoardWatch {
public:
    // Shortest time between two checks, seconds.
    static constexpr double kCheckInterval = 1.0;

    // A watch on clock (the steady clock when empty).
    explicit BoardWatch(SecondsClock clock = {});

    // True when no verdict was reached yet or the last one is kCheckInterval old.
    bool due() const;
    // Notes that the board's answer was judged now.
    void judged();
    // Seconds on the watch's clock.
    double now() const;

private:
    SecondsClock m_clock;
    std::optional<double> m_lastJudged;
};

} // namespace tq::device
