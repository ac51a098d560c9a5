#include "devices.h"

#include <array>

namespace tq::device {

namespace {

constexpr Channel kTemperature{"Temperature", Quantity::Temperature, kTemperatureAddress};
constexpr Channel kReference{"Internal  Reference", Quantity::Reference, kReferenceAddress};

// The analog inputs by name: the name shown and the address it is read at.
constexpr std::array<Channel, 4> kTq3302Inputs{{
    {"Vin1", Quantity::Input, 3},
    {"Vin2", Quantity::Input, 4},
    {"Vin3", Quantity::Input, 1},
    {"Vin4", Quantity::Input, 2},
}};
constexpr std::array<Channel, 1> kTq3303Inputs{{{"Vin", Quantity::Input, 1}}};

// The register list's order: temperature, first input, reference, the other inputs.
constexpr std::array<Channel, 2> kTq3301Register{{kTemperature, kReference}};
constexpr std::array<Channel, 6> kTq3302Register{{kTemperature, kTq3302Inputs[0], kReference,
                                                  kTq3302Inputs[1], kTq3302Inputs[2],
                                                  kTq3302Inputs[3]}};
constexpr std::array<Channel, 3> kTq3303Register{{kTemperature, kTq3303Inputs[0], kReference}};

constexpr std::array<DeviceInfo, 3> kDevices{{
    {"TQ3301", TQ3301, 0, 0x001F, false, {}},
    {"TQ3302", TQ3302, 1, 0x4000, true, kTq3302Inputs},
    {"TQ3303", TQ3303, 2, 0x1F00, false, kTq3303Inputs},
}};

} // namespace

std::span<const DeviceInfo> deviceTable()
{
    return kDevices;
}

const DeviceInfo *findDevice(std::int16_t code)
{
    for (const DeviceInfo &device : kDevices) {
        if (device.code == code) {
            return &device;
        }
    }
    return nullptr;
}

const DeviceInfo *findDeviceByName(std::string_view text)
{
    for (const DeviceInfo &device : kDevices) {
        if (device.name == text) {
            return &device;
        }
    }
    return nullptr;
}

std::span<const Channel> registerChannels(std::int16_t code)
{
    switch (code) {
    case TQ3301:
        return kTq3301Register;
    case TQ3302:
        return kTq3302Register;
    case TQ3303:
        return kTq3303Register;
    default:
        return {};
    }
}

} // namespace tq::device
