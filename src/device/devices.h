#pragma once

#include "conversions.h"

#include "text/statistics.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tq::device {

// The one description of the sensor devices: what each is called, what it can read and how each
// code reads, how the board routes to it and frames its transfers, where the log and the tool
// show it. Screens, log, tool and server read this table; nothing above it names a
// device or tells devices apart by anything but their row.

// Channel addresses of the quantities every device has.
inline constexpr ChannelAddress kTemperatureAddress = 0;
inline constexpr ChannelAddress kReferenceAddress = 7;

enum class Quantity { Temperature, Reference, Input };

// One readable channel of a device and the names it goes by.
struct Channel {
    std::string_view name;        // "Temperature", "Internal  Reference", "Vin1".."Vin4", "Vin"
    Quantity quantity;            // what it measures
    ChannelAddress address;       // the byte sent before its 10-bit read
    std::string_view key;         // the tool's and JSON's name: "temperature", "reference", "vin1"
    std::string_view unit;        // "°C" or "V"; empty where the code has no conversion
    std::string_view ascii;       // the unit in plain letters: "C", "V"
    double (*convert)(Code code); // code to value in unit; null for the reference
    std::string_view logColumn;   // title of its log column, "Temp(°C)"; empty: never logged
    int entry;                    // its entry in the register list (1..6)
};

// Whether two channels are the same channel of a device: the same address and quantity key.
constexpr bool sameChannel(const Channel &a, const Channel &b)
{
    return a.address == b.address && a.key == b.key;
}

// The register list: entry 0 is the over-temperature limit (kept in the program, never read),
// entries 1 to 6 are channels; a device shows the limit and the entries of its channels.
inline constexpr int kRegisterEntries = 7;
inline constexpr int kLimitEntry = 0;

// How the Visual Display plots a device.
enum class ChartKind {
    Temperature, // a chart of its own with the temperature, read at every tick
    Inputs,      // the shared chart: one reading a tick, temperature then inputs, then a rest
};

// How a device's reads and limit writes go on the bus.
enum class Transfer {
    Plain,    // on the sensor lines alone, to the device the switch routes them to
    Selected, // framed by the select line
};

// One device of the table.
struct DeviceInfo {
    std::string_view name;                    // "TQ3301", "TQ3302", "TQ3303"
    std::uint16_t switchBase;                 // routing bits of the switch word
    Transfer transfer;                        // how its transfers go on the bus
    std::span<const Channel> inputs;          // the analog inputs, in name order
    std::span<const Channel> inputsByAddress; // the same, lowest address first
    std::span<const Channel> registerList;    // every channel in the register list's order
    std::span<const Channel> logColumns;      // what a log line holds after its time, in order
    ChartKind chart;                          // how the Visual Display plots it
};

// One board option of the switch word, as the setup dialog, the tool and the server name it.
struct SwitchOption {
    std::uint16_t bit;            // its bit in the switch word
    std::string_view key;         // the word for scripts: "ain12", "ain34", "ref3301", "ref3302"
    std::string_view description; // "Ain1/Ain2", "TQ3301 external 2.5V reference"
    bool onByDefault;             // set in the switch word after the start-up
};

// The table itself. Read it through the functions below; it is here so that the sizes and
// defaults derived from it are constants.
namespace description {

inline constexpr Channel kTemperature{.name = "Temperature",
                                      .quantity = Quantity::Temperature,
                                      .address = kTemperatureAddress,
                                      .key = "temperature",
                                      .unit = "°C",
                                      .ascii = "C",
                                      .convert = temperatureFromCode,
                                      .logColumn = "Temp(°C)",
                                      .entry = 1};
inline constexpr Channel kReference{.name = "Internal  Reference",
                                    .quantity = Quantity::Reference,
                                    .address = kReferenceAddress,
                                    .key = "reference",
                                    .unit = "",
                                    .ascii = "",
                                    .convert = nullptr,
                                    .logColumn = "",
                                    .entry = 3};

// The TQ3302's inputs by name; "Vin1" is read at address 3, "Vin3" at address 1.
inline constexpr std::array<Channel, 4> kTq3302Inputs{{
    {.name = "Vin1",
     .quantity = Quantity::Input,
     .address = 3,
     .key = "vin1",
     .unit = "V",
     .ascii = "V",
     .convert = voltsFromCode,
     .logColumn = "Vin1(V)",
     .entry = 2},
    {.name = "Vin2",
     .quantity = Quantity::Input,
     .address = 4,
     .key = "vin2",
     .unit = "V",
     .ascii = "V",
     .convert = voltsFromCode,
     .logColumn = "Vin2(V)",
     .entry = 4},
    {.name = "Vin3",
     .quantity = Quantity::Input,
     .address = 1,
     .key = "vin3",
     .unit = "V",
     .ascii = "V",
     .convert = voltsFromCode,
     .logColumn = "Vin3(V)",
     .entry = 5},
    {.name = "Vin4",
     .quantity = Quantity::Input,
     .address = 2,
     .key = "vin4",
     .unit = "V",
     .ascii = "V",
     .convert = voltsFromCode,
     .logColumn = "Vin4(V)",
     .entry = 6},
}};
inline constexpr std::array<Channel, 4> kTq3302InputsByAddress{
    {kTq3302Inputs[2], kTq3302Inputs[3], kTq3302Inputs[0], kTq3302Inputs[1]}};
inline constexpr std::array<Channel, 1> kTq3303Inputs{{
    {.name = "Vin",
     .quantity = Quantity::Input,
     .address = 1,
     .key = "vin",
     .unit = "V",
     .ascii = "V",
     .convert = voltsFromCode,
     .logColumn = "Vin(V)",
     .entry = 2},
}};

// The register list's order: temperature, first input, reference, the other inputs.
inline constexpr std::array<Channel, 2> kTq3301Register{{kTemperature, kReference}};
inline constexpr std::array<Channel, 6> kTq3302Register{{kTemperature, kTq3302Inputs[0], kReference,
                                                         kTq3302Inputs[1], kTq3302Inputs[2],
                                                         kTq3302Inputs[3]}};
inline constexpr std::array<Channel, 3> kTq3303Register{
    {kTemperature, kTq3303Inputs[0], kReference}};

// A log line: the temperature, then the inputs in name order.
inline constexpr std::array<Channel, 1> kTq3301Log{{kTemperature}};
inline constexpr std::array<Channel, 5> kTq3302Log{
    {kTemperature, kTq3302Inputs[0], kTq3302Inputs[1], kTq3302Inputs[2], kTq3302Inputs[3]}};
inline constexpr std::array<Channel, 2> kTq3303Log{{kTemperature, kTq3303Inputs[0]}};

inline constexpr std::array kDevices{
    DeviceInfo{.name = "TQ3301",
               .switchBase = 0x001F,
               .transfer = Transfer::Plain,
               .inputs = {},
               .inputsByAddress = {},
               .registerList = kTq3301Register,
               .logColumns = kTq3301Log,
               .chart = ChartKind::Temperature},
    DeviceInfo{.name = "TQ3302",
               .switchBase = 0x4000,
               .transfer = Transfer::Selected,
               .inputs = kTq3302Inputs,
               .inputsByAddress = kTq3302InputsByAddress,
               .registerList = kTq3302Register,
               .logColumns = kTq3302Log,
               .chart = ChartKind::Inputs},
    DeviceInfo{.name = "TQ3303",
               .switchBase = 0x1F00,
               .transfer = Transfer::Plain,
               .inputs = kTq3303Inputs,
               .inputsByAddress = kTq3303Inputs,
               .registerList = kTq3303Register,
               .logColumns = kTq3303Log,
               .chart = ChartKind::Inputs},
};

// The order the start-up routes to each device and gives it its limit: the TQ3301 last, so that
// it stays routed and selected.
inline constexpr std::array<const DeviceInfo *, kDevices.size()> kStartupOrder{
    &kDevices[2], &kDevices[1], &kDevices[0]};

// The setup dialog's order. Every option is on after the start-up.
inline constexpr std::array kSwitchOptions{
    SwitchOption{.bit = 0x2000, .key = "ain12", .description = "Ain1/Ain2", .onByDefault = true},
    SwitchOption{.bit = 0x8000, .key = "ain34", .description = "Ain3/Ain4", .onByDefault = true},
    SwitchOption{.bit = 0x0020,
                 .key = "ref3301",
                 .description = "TQ3301 external 2.5V reference",
                 .onByDefault = true},
    SwitchOption{.bit = 0x0040,
                 .key = "ref3302",
                 .description = "TQ3302 external 2.5V reference",
                 .onByDefault = true},
};

// The largest of size(device) over the devices.
template <typename Size> constexpr std::size_t mostOf(Size size)
{
    std::size_t most = 0;
    for (const DeviceInfo &device : kDevices) {
        most = std::max(most, size(device));
    }
    return most;
}

} // namespace description

// How many devices the table has.
inline constexpr std::size_t kDeviceCount = description::kDevices.size();
// The most inputs a device has.
inline constexpr std::size_t kMostInputs =
    description::mostOf([](const DeviceInfo &device) { return device.inputs.size(); });
// The most channels a device has (its register list).
inline constexpr std::size_t kMostChannels =
    description::mostOf([](const DeviceInfo &device) { return device.registerList.size(); });
// The most columns a device's log line has after its time.
inline constexpr std::size_t kMostLogColumns =
    description::mostOf([](const DeviceInfo &device) { return device.logColumns.size(); });

// The switch options after the start-up: the bits of the options on by default.
inline constexpr std::uint16_t kDefaultSwitchOptions = [] {
    std::uint16_t bits = 0;
    for (const SwitchOption &option : description::kSwitchOptions) {
        bits = static_cast<std::uint16_t>(bits | (option.onByDefault ? option.bit : 0));
    }
    return bits;
}();

// The devices in table order (TQ3301, TQ3302, TQ3303).
std::span<const DeviceInfo> deviceTable();
// The device's row in the table (0 for the first): the slot of its limit, routing and state.
std::size_t tableIndex(const DeviceInfo &device);
// The device the program starts with (the TQ3301).
const DeviceInfo &startDevice();
// The devices in the order the start-up routes to them; the start device comes last.
std::span<const DeviceInfo *const> startupOrder();
// The device whose name is exactly text (no blanks, case as shown); nullptr otherwise.
const DeviceInfo *findDeviceByName(std::string_view text);
// The device whose name is text in any letter case; nullptr otherwise.
const DeviceInfo *findDeviceByNameIgnoringCase(std::string_view text);
// The names in table order, the last joined by "or": "TQ3301, TQ3302 or TQ3303", for messages.
std::string_view deviceNamesText();

// How the channel's codes read in its unit over the converter's codes (value = offset + code x
// step), for its statistics and code histogram; the reference, without a conversion, reads in
// codes (step 1, offset 0).
text::CodeScale codeScale(const Channel &channel);
// The device's channel at address; nullptr when it has none there.
const Channel *findChannel(const DeviceInfo &device, ChannelAddress address);
// The device's channel shown at register-list entry (1..6); nullptr when it has none there.
const Channel *channelAtEntry(const DeviceInfo &device, int entry);
// The device's temperature channel.
const Channel &temperatureChannel(const DeviceInfo &device);

// The four board options in the setup dialog's order, top to bottom.
std::span<const SwitchOption> switchOptions();
// Every option bit together: the bits of the switch word that are not routing.
std::uint16_t switchOptionMask();
// The option whose key is text in any letter case; nullptr otherwise.
const SwitchOption *findSwitchOption(std::string_view text);

} // namespace tq::device
