#pragma once

#include "devices.h"

#include <array>
#include <cstdint>

namespace tq::device {

// The device model's state for one run of the program.
struct DeviceState {
    const DeviceInfo *selectedDevice = &startDevice();    // never null
    std::array<LimitCode, kDeviceCount> limitCodes{};     // per device, table order
    std::array<std::uint16_t, kDeviceCount> switchBase{}; // routing bits, assigned at start-up
    std::uint16_t switchOptions = 0;                      // option bits of the switch word
    std::uint16_t switchWord = 0;                         // last word composed and sent
};

} // namespace tq::device
