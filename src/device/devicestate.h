#pragma once

#include <array>
#include <cstdint>

namespace tq::device {

// The device model's state for one run of the program.
struct DeviceState {
    std::int16_t selectedDevice = 0;           // 16, 17 or 18 once started
    std::array<std::int16_t, 3> limitCodes{};  // per device, table order
    std::array<std::uint16_t, 3> switchBase{}; // routing bits, assigned at board start-up
    std::uint16_t switchOptions = 0;           // option bits of the switch word
    std::uint16_t switchWord = 0;              // last word composed and sent
    float currentTemperature = 0.0f;           // °C, the last temperature a chip measured
    std::array<float, 4> inputVoltages{};      // volts, the last a chip measured at address i + 1
};

// Default switch options: both input pairs and both external references on.
inline constexpr std::uint16_t kDefaultSwitchOptions = 0xA060;
// Default limit code of every device (50 °C).
inline constexpr std::int16_t kDefaultLimitCode = 153;

} // namespace tq::device
