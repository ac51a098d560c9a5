#pragma once

// What the command files share: reading parameters, the selected device, and the work of the
// measurement commands that the command table lists.

#include "interpreter.h"

#include "device/devices.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tq::scpi {

// A parameter as a word: a quoted string without its quotes, anything else as written.
std::string word(std::string_view param);

// The device the instrument's program has selected.
const device::DeviceInfo &selectedDevice(CommandContext &context);

// The channel among channels that the first parameter names by its key, whole or in its short
// form ("TEMP", "ref"), in any letter case; raises -224 naming device's keys when none does.
const device::Channel *namedChannel(CommandContext &context, const device::DeviceInfo &device,
                                    std::span<const device::Channel> channels);

// The keys of channels joined by '|' ("vin1|vin2"), for messages.
std::string keysOf(std::span<const device::Channel> channels);

// The first parameter as a whole number from lowest to highest (rounded, halves to even);
// raises -104 (not a number) or -222 (outside) and gives nullopt otherwise.
std::optional<int> wholeNumber(CommandContext &context, int lowest, int highest);

// Which of the character parameter's choices (long forms: "NORMal", "SWAPped") param names, in
// its short or long form and any letter case; nullopt for none.
std::optional<std::size_t> choiceOf(std::span<const std::string_view> choices,
                                    std::string_view param);

// The measurement commands (measurecommands.cpp).
void measureTemperature(CommandContext &c);
void measureVoltage(CommandContext &c);
void measureCode(CommandContext &c);
void measureAll(CommandContext &c);
void readConfigured(CommandContext &c);
void fetch(CommandContext &c);
void setSampleCount(CommandContext &c);
void sampleCount(CommandContext &c);
void setDataFormat(CommandContext &c);
void dataFormat(CommandContext &c);
void setByteOrder(CommandContext &c);
void byteOrder(CommandContext &c);

} // namespace tq::scpi
