#pragma once

#include "conversions.h"

namespace tq::device {

struct DeviceState;

// The software copy of each device's over-temperature limit.
class LimitStore {
public:
    explicit LimitStore(DeviceState &state) : m_state(state) {}

    // Stores code as the selected device's limit.
    void storeLimit(LimitCode code);
    // The selected device's stored limit.
    LimitCode storedLimit() const;

private:
    DeviceState &m_state;
};

} // namespace tq::device
