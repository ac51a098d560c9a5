#pragma once

#include <cstdint>
#include <optional>

namespace tq::device {

// A code as a channel read gives it: the converter's ten bits.
using Code = std::uint16_t;
// An over-temperature limit code as a chip takes it: one byte.
using LimitCode = std::uint8_t;
// The address of a channel: the byte sent before its read.
using ChannelAddress = std::uint8_t;

// The chips' offset between codes and degrees: a temperature code reads code / 4 - 103 °C and a
// limit code stands for code - 103 °C.
inline constexpr int kLimitOffset = 103;
// The limit codes a chip takes: one byte.
inline constexpr int kLowestLimitCode = 0;
inline constexpr int kHighestLimitCode = 255;
// The limit code of every device after the start-up (50 °C).
inline constexpr LimitCode kDefaultLimitCode = 153;
// The converter's reference, volts, and its number of codes.
inline constexpr double kReferenceVolts = 2.5;
inline constexpr int kConverterCodes = 1024;
// The widest code a channel read gives (10 bits).
inline constexpr Code kFullScaleCode = kConverterCodes - 1;

// Degrees Celsius of a temperature code: code / 4 - 103. Every 10-bit code gives a quarter
// degree, exact in single precision as well.
double temperatureFromCode(Code code);
// Volts of an input code: (code * 2.5) / 1024. Every 10-bit code gives a value exact in single
// precision as well.
double voltsFromCode(Code code);
// Limit temperature of a limit code: code - 103.
int limitTemperature(LimitCode code);
// The limit code for a temperature: celsius + 103 rounded halves to even; nullopt when that is
// outside the codes a chip takes or celsius is no number.
std::optional<LimitCode> limitCodeFromCelsius(double celsius);

} // namespace tq::device
