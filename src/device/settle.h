#pragma once

namespace tq::device {

// The settle count (busy-loop iterations after every line change) as the screens, the tool and
// the server take it; the line driver below keeps the rule, and settle.cpp hands it up, so that
// nothing above this layer sees the line driver.

// The count in use until one is given.
extern const float kDefaultSettleCount;
// The largest count a single-precision countdown counts exactly (2^24).
extern const float kMaxSettleCount;

// The count that count stands for: its whole part, clamped to 0..kMaxSettleCount; NaN gives 0.
float settleCountWithin(double count);

} // namespace tq::device
