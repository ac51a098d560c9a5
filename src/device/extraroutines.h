#pragma once

#include <cstdint>

namespace tq::device {

struct DeviceState;

// The software copy of each device's over-temperature limit.
class Extra_routines {
public:
    explicit Extra_routines(DeviceState &state) : m_state(state) {}

    // Stores code as the selected device's limit; nothing for an unknown device.
    void Set_Limit_Code(std::int16_t code);
    // The selected device's stored limit; 0 for an unknown device.
    std::int16_t Get_Limit_Code() const;

private:
    DeviceState &m_state;
};

} // namespace tq::device
