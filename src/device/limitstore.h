#pragma once

#include <cstdint>

namespace tq::device {

struct DeviceState;

// The software copy of each device's over-temperature limit.
class LimitStore {
public:
    explicit LimitStore(DeviceState &state) : m_state(state) {}

    // Stores code as the selected device's limit; nothing for an unknown device.
    void storeLimit(std::int16_t code);
    // The selected device's stored limit; 0 for an unknown device.
    std::int16_t storedLimit() const;

private:
    DeviceState &m_state;
};

} // namespace tq::device
