#include "devices.h"

#include "conversions.h"

#include "text/text.h"

#include <algorithm>
#include <array>

namespace tq::device {

namespace {

constexpr Channel kTemperature{"Temperature",
                               Quantity::Temperature,
                               kTemperatureAddress,
                               "temperature",
                               "°C",
                               "C",
                               temperatureFromCode,
                               "Temp(°C)",
                               1,
                               "Temperature (10 Bit)",
                               "Temperature",
                               "0"};
constexpr Channel kReference{"Internal  Reference",
                             Quantity::Reference,
                             kReferenceAddress,
                             "reference",
                             "",
                             "",
                             nullptr,
                             "",
                             3,
                             "Internal  Reference",
                             "Internal Ref",
                             "7"};

// An analog input: its name, address, key, log column, register entry and number.
constexpr Channel input(std::string_view name, std::int16_t address, std::string_view key,
                        std::string_view logColumn, int entry, std::string_view number)
{
    return {name,          Quantity::Input, address, key,  "V",         "V",
            voltsFromCode, logColumn,       entry,   name, "ADC Value", number};
}

// The TQ3302's inputs by name; "Vin1" is read at address 3, "Vin3" at address 1.
constexpr std::array<Channel, 4> kTq3302Inputs{{
    input("Vin1", 3, "vin1", "Vin1(V)", 2, "1"),
    input("Vin2", 4, "vin2", "Vin2(V)", 4, "2"),
    input("Vin3", 1, "vin3", "Vin3(V)", 5, "3"),
    input("Vin4", 2, "vin4", "Vin4(V)", 6, "4"),
}};
constexpr std::array<Channel, 4> kTq3302InputsByAddress{
    {kTq3302Inputs[2], kTq3302Inputs[3], kTq3302Inputs[0], kTq3302Inputs[1]}};
constexpr std::array<Channel, 1> kTq3303Inputs{{input("Vin", 1, "vin", "Vin(V)", 2, "1")}};

// The register list's order: temperature, first input, reference, the other inputs.
constexpr std::array<Channel, 2> kTq3301Register{{kTemperature, kReference}};
constexpr std::array<Channel, 6> kTq3302Register{{kTemperature, kTq3302Inputs[0], kReference,
                                                  kTq3302Inputs[1], kTq3302Inputs[2],
                                                  kTq3302Inputs[3]}};
constexpr std::array<Channel, 3> kTq3303Register{{kTemperature, kTq3303Inputs[0], kReference}};

// A log line: the temperature, then the inputs in name order.
constexpr std::array<Channel, 1> kTq3301Log{{kTemperature}};
constexpr std::array<Channel, 5> kTq3302Log{
    {kTemperature, kTq3302Inputs[0], kTq3302Inputs[1], kTq3302Inputs[2], kTq3302Inputs[3]}};
constexpr std::array<Channel, 2> kTq3303Log{{kTemperature, kTq3303Inputs[0]}};

constexpr std::array<DeviceInfo, 3> kDevices{{
    {"TQ3301",
     TQ3301,
     0,
     0x001F,
     false,
     {},
     {},
     kTq3301Register,
     kTq3301Log,
     ChartKind::Temperature,
     "TQ3301 Temperature",
     "",
     false},
    {"TQ3302", TQ3302, 1, 0x4000, true, kTq3302Inputs, kTq3302InputsByAddress, kTq3302Register,
     kTq3302Log, ChartKind::Inputs, "TQ3302 Temperature", "TQ3302 Voltage", true},
    {"TQ3303", TQ3303, 2, 0x1F00, false, kTq3303Inputs, kTq3303Inputs, kTq3303Register, kTq3303Log,
     ChartKind::Inputs, "TQ3303 Temperature", "TQ3303 Voltage", false},
}};

// The dialog's order; "chkAin34" carries Ain1/Ain2 and "chkAin12" Ain3/Ain4, as the board's
// first dialog named them.
constexpr std::array<SwitchOption, 4> kSwitchOptions{{
    {0x2000, "ain12", "Ain1/Ain2", "Enable Ain1/Ain2", "chkAin34"},
    {0x8000, "ain34", "Ain3/Ain4", "Enable Ain3/Ain4", "chkAin12"},
    {0x0020, "ref3301", "TQ3301 external 2.5V reference", "Enable TQ3301 External 2.5V Ref.",
     "chk3301Ref"},
    {0x0040, "ref3302", "TQ3302 external 2.5V reference", "Enable TQ3302 External 2.5V Ref.",
     "chk3302Ref"},
}};

} // namespace

std::span<const DeviceInfo> deviceTable()
{
    return kDevices;
}

const DeviceInfo &startDevice()
{
    return kDevices[0];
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

const DeviceInfo *findDeviceByNameIgnoringCase(std::string_view text)
{
    for (const DeviceInfo &device : kDevices) {
        if (text::equalIgnoringCase(device.name, text)) {
            return &device;
        }
    }
    return nullptr;
}

std::string_view deviceNamesText()
{
    return "TQ3301, TQ3302 or TQ3303";
}

std::span<const Channel> registerChannels(std::int16_t code)
{
    const DeviceInfo *device = findDevice(code);
    return device ? device->registerList : std::span<const Channel>();
}

text::CodeScale codeScale(const Channel &channel)
{
    constexpr int codes = kConverterCodes;
    if (channel.convert == nullptr)
        return {1.0, 0.0, codes};
    // Both conversions are straight lines: the value of code 0 and the rise over every code.
    const double offset = channel.convert(0);
    return {(channel.convert(codes) - offset) / codes, offset, codes};
}

const Channel *findChannel(const DeviceInfo &device, std::int16_t address)
{
    for (const Channel &channel : device.registerList) {
        if (channel.address == address) {
            return &channel;
        }
    }
    return nullptr;
}

const Channel *channelAtEntry(const DeviceInfo &device, int entry)
{
    for (const Channel &channel : device.registerList) {
        if (channel.entry == entry) {
            return &channel;
        }
    }
    return nullptr;
}

std::span<const SwitchOption> switchOptions()
{
    return kSwitchOptions;
}

std::uint16_t switchOptionMask()
{
    std::uint16_t mask = 0;
    for (const SwitchOption &option : kSwitchOptions) {
        mask |= option.bit;
    }
    return mask;
}

const SwitchOption *findSwitchOption(std::string_view text)
{
    for (const SwitchOption &option : kSwitchOptions) {
        if (text::equalIgnoringCase(option.key, text)) {
            return &option;
        }
    }
    return nullptr;
}

} // namespace tq::device
