#include "settle.h"

#include "bus/linedriver.h"

namespace tq::device {

const float kDefaultSettleCount = bus::kDefaultSettleCount;
const float kMaxSettleCount = bus::kMaxSettleCount;

float settleCountWithin(double count)
{
    return bus::settleCountWithin(count);
}

} // namespace tq::device
