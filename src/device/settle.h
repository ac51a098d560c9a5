#pragma once

#include "bus/linedriver.h"

namespace tq::device {

// The settle count (busy-loop iterations after every line change) as the screens, the tool and
// the server take it; the line driver below keeps the rule.

// The count in use until one is given.
inline constexpr float kDefaultSettleCount = bus::kDefaultSettleCount;
// The largest count a single-precision countdown counts exactly (2^24).
inline constexpr float kMaxSettleCount = bus::kMaxSettleCount;

// The count that count stands for: its whole part, clamped to 0..kMaxSettleCount; NaN gives 0.
inline float settleCountWithin(double count)
{
    return bus::settleCountWithin(count);
}

} // namespace tq::device
