/*
 * Implements the machine's clocks with localtime_r and std::chrono. The time of day and the UTC
 * offset come from the local calendar breakdown of one second, while both second counts are plain
 * doubles of their clock's epoch.
 */
#include "clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace tq::log {

TimeOfDay SystemClock::timeOfDay() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // When localtime_r cannot convert the second, the time of day reads 00:00:00.
    if (localtime_r(&now, &local) == nullptr) {
        return {};
    }
    // A leap second (tm_sec 60) is shown as the last second of its minute.
    return {local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec};
}

double SystemClock::monotonicSeconds() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

double SystemClock::unixSeconds() const
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

int SystemClock::utcOffsetSeconds(double unixSeconds) const
{
    return localUtcOffsetSeconds(unixSeconds);
}

int localUtcOffsetSeconds(double unixSeconds)
{
    // A NaN or infinite time has no second to convert, so the offset is 0. Any other time drops
    // its fraction downward, so -0.5 is looked up as second -1.
    if (!std::isfinite(unixSeconds)) {
        return 0;
    }
    const auto when = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) {
        return 0;
    }
    return static_cast<int>(local.tm_gmtoff);
}

} // namespace tq::log
