#pragma once

#include "text/statistics.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tq::device {

// The one description of the sensor devices: what each is called, what it can read and how each
// code reads, where the screens, the log and the tool show it. Screens, log, tool and server read
// this table; nothing above this layer names a device or switches on its code.

// Device codes.
inline constexpr std::int16_t TQ3301 = 16;
inline constexpr std::int16_t TQ3302 = 17;
inline constexpr std::int16_t TQ3303 = 18;

// Channel addresses of the quantities every device has.
inline constexpr std::int16_t kTemperatureAddress = 0;
inline constexpr std::int16_t kReferenceAddress = 7;

// The widest code a channel read gives (10 bits).
inline constexpr int kFullScaleCode = 1023;

enum class Quantity { Temperature, Reference, Input };

// One readable channel of a device and the names it goes by.
struct Channel {
    std::string_view name;         // "Temperature", "Internal  Reference", "Vin1".."Vin4", "Vin"
    Quantity quantity;             // what it measures
    std::int16_t address;          // the byte sent before its 10-bit read
    std::string_view key;          // the tool's and JSON's name: "temperature", "reference", "vin1"
    std::string_view unit;         // "°C" or "V"; empty where the code has no conversion
    std::string_view ascii;        // the unit in plain letters: "C", "V"
    float (*convert)(double code); // code to value in unit; null for the reference
    std::string_view logColumn;    // title of its log column, "Temp(°C)"; empty: never logged
    int entry;                     // its entry in the register list (1..6)
    std::string_view entryCaption; // that entry's caption: "Temperature (10 Bit)", "Vin1"
    std::string_view entryType;    // the register information's type: "Temperature", "ADC Value"
    std::string_view entryAddress; // the register information's address: "0", "7", the input's
                                   // number (not always the address read)
};

// The register list: entry 0 is the over-temperature limit (kept in the program, never read),
// entries 1 to 6 are channels; a device shows the limit and the entries of its channels.
inline constexpr int kRegisterEntries = 7;
inline constexpr int kLimitEntry = 0;
inline constexpr std::string_view kLimitEntryCaption = "Over Temp. Limit";
inline constexpr std::string_view kLimitEntryType = "Over Temp Limit";
inline constexpr std::string_view kLimitEntryAddress = "None";

// How the Visual Display plots a device.
enum class ChartKind {
    Temperature, // a chart of its own with the temperature, read at every tick
    Inputs,      // the shared chart: one reading a tick, temperature then inputs, then a rest
};

// One device of the table.
struct DeviceInfo {
    std::string_view name;           // "TQ3301", "TQ3302", "TQ3303"
    std::int16_t code;               // 16, 17, 18
    int limitIndex;                  // entry in limitCodes
    std::uint16_t switchBase;        // routing bits of the switch word
    bool usesSelect;                 // true: the transfers framed by the select line (TQ3302)
    std::span<const Channel> inputs; // the analog inputs, in name order
    std::span<const Channel> inputsByAddress; // the same, lowest address first
    std::span<const Channel> registerList;    // every channel in the register list's order
    std::span<const Channel> logColumns;      // what a log line holds after its time, in order
    ChartKind chart;                          // how the Visual Display plots it
    std::string_view chartTitle;              // the chart's title: "TQ3302 Temperature"
    std::string_view chartValueCaption;       // the voltage axis caption; empty for none
    bool chartNamesInputs;                    // the legend slots after the first two name inputs
};

// The three devices in table order (TQ3301, TQ3302, TQ3303).
std::span<const DeviceInfo> deviceTable();
// The device the program starts with (the TQ3301).
const DeviceInfo &startDevice();
// The device with this code; nullptr for any other value.
const DeviceInfo *findDevice(std::int16_t code);
// The device whose name is exactly text (no blanks, case as shown); nullptr otherwise.
const DeviceInfo *findDeviceByName(std::string_view text);
// The device whose name is text in any letter case; nullptr otherwise.
const DeviceInfo *findDeviceByNameIgnoringCase(std::string_view text);
// "TQ3301, TQ3302 or TQ3303" (joiner "or"), for messages.
std::string_view deviceNamesText();

// Every channel of the device in the register list's order: temperature, "Vin1" (or "Vin"),
// internal reference, "Vin2", "Vin3", "Vin4" -- only those the device has.
std::span<const Channel> registerChannels(std::int16_t code);
// How the channel's codes read in its unit over the converter's codes (value = offset + code x
// step), for its statistics and code histogram; the reference, without a conversion, reads in
// codes (step 1, offset 0).
text::CodeScale codeScale(const Channel &channel);
// The device's channel at address; nullptr when it has none there.
const Channel *findChannel(const DeviceInfo &device, std::int16_t address);
// The device's channel shown at register-list entry (1..6); nullptr when it has none there.
const Channel *channelAtEntry(const DeviceInfo &device, int entry);

// One board option of the switch word, as the setup dialog, the tool and the server name it.
struct SwitchOption {
    std::uint16_t bit;              // its bit in the switch word
    std::string_view key;           // the word for scripts: "ain12", "ain34", "ref3301", "ref3302"
    std::string_view description;   // "Ain1/Ain2", "TQ3301 external 2.5V reference"
    std::string_view dialogCaption; // its box in the setup dialog: "Enable Ain1/Ain2"
    std::string_view dialogControl; // that box's control name: "chkAin34"
};

// The four board options in the setup dialog's order, top to bottom.
std::span<const SwitchOption> switchOptions();
// Every option bit together: the bits of the switch word that are not routing.
std::uint16_t switchOptionMask();
// The option whose key is text in any letter case; nullptr otherwise.
const SwitchOption *findSwitchOption(std::string_view text);

} // namespace tq::device
