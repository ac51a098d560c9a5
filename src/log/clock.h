#pragma once

namespace tq::log {

// A local time of day, hours 0..23.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const TimeOfDay &) const = default;
};

// Where the log takes its times from: the time of day written on each line, the wall clock with
// its time zone, and a monotonic clock that decides when a line is due, so a change of day or of
// the wall clock never stalls or floods the log. The monotonic clock is the one the readings'
// times are on (the program's clock), so a reading's time can be placed on the wall clock.
class Clock {
public:
    virtual ~Clock() = default;
    // The local time of day now.
    virtual TimeOfDay timeOfDay() const = 0;
    // Seconds on a clock that never goes back; its zero means nothing.
    virtual double monotonicSeconds() const = 0;
    // Seconds since 1970-01-01 00:00 UTC on the wall clock now.
    virtual double unixSeconds() const = 0;
    // The local time zone's offset from UTC at that moment of the wall clock, in seconds.
    virtual int utcOffsetSeconds(double unixSeconds) const = 0;
};

// The machine's clocks: local time, std::chrono::system_clock and std::chrono::steady_clock.
class SystemClock : public Clock {
public:
    // The local time of day from the system clock and time zone.
    TimeOfDay timeOfDay() const override;
    // Seconds of std::chrono::steady_clock.
    double monotonicSeconds() const override;
    // Seconds of std::chrono::system_clock since its epoch (1970 UTC).
    double unixSeconds() const override;
    // The offset of the system's time zone (TZ) at that moment; 0 when it cannot be told.
    int utcOffsetSeconds(double unixSeconds) const override;
};

// The system time zone's offset from UTC at the moment, in seconds (what SystemClock gives).
int localUtcOffsetSeconds(double unixSeconds);

} // namespace tq::log
