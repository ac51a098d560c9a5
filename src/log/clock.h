#pragma once

namespace tq::log {

// A local time of day, hours 0..23.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const TimeOfDay &) const = default;
};

// Where the log takes its times from: the time of day written on each line and a monotonic
// clock that decides when a line is due, so a change of day or of the wall clock never stalls
// or floods the log.
class Clock {
public:
    virtual ~Clock() = default;
    // The local time of day now.
    virtual TimeOfDay timeOfDay() const = 0;
    // Seconds on a clock that never goes back; its zero means nothing.
    virtual double monotonicSeconds() const = 0;
};

// The machine's clocks: local time and std::chrono::steady_clock.
class SystemClock : public Clock {
public:
    // The local time of day from the system clock and time zone.
    TimeOfDay timeOfDay() const override;
    // Seconds of std::chrono::steady_clock.
    double monotonicSeconds() const override;
};

} // namespace tq::log
