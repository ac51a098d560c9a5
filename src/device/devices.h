#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tq::device {

// Device codes.
inline constexpr std::int16_t TQ3301 = 16;
inline constexpr std::int16_t TQ3302 = 17;
inline constexpr std::int16_t TQ3303 = 18;

// Channel addresses of the quantities every device has.
inline constexpr std::int16_t kTemperatureAddress = 0;
inline constexpr std::int16_t kReferenceAddress = 7;

enum class Quantity { Temperature, Reference, Input };

// One readable channel of a device.
struct Channel {
    std::string_view name; // "Temperature", "Internal  Reference", "Vin1".. "Vin4", "Vin"
    Quantity quantity;
    std::int16_t address;
};

// One row of the device table.
struct DeviceInfo {
    std::string_view name;           // "TQ3301", "TQ3302", "TQ3303"
    std::int16_t code;               // 16, 17, 18
    int limitIndex;                  // entry in Limit_Codes
    std::uint16_t switchBase;        // routing bits of the switch word
    bool usesSelect;                 // true: the transfers framed by the select line (TQ3302)
    std::span<const Channel> inputs; // the analog inputs by name, in name order
};

// The three devices in table order (TQ3301, TQ3302, TQ3303).
std::span<const DeviceInfo> deviceTable();
// The device with this code; nullptr for any other value.
const DeviceInfo *findDevice(std::int16_t code);
// The device whose name is exactly text (no blanks, case as shown); nullptr otherwise.
const DeviceInfo *findDeviceByName(std::string_view text);

// Every channel of the device in the register list's order: temperature, "Vin1" (or "Vin"),
// internal reference, "Vin2", "Vin3", "Vin4" -- only those the device has.
std::span<const Channel> registerChannels(std::int16_t code);

} // namespace tq::device
