#pragma once

#include <cstdint>

namespace tq::device {

// The chips' offset between codes and degrees: a temperature code reads code / 4 - 103 °C and a
// limit code stands for code - 103 °C.
inline constexpr int kLimitOffset = 103;
// The limit codes a chip takes: one byte.
inline constexpr int kLowestLimitCode = 0;
inline constexpr int kHighestLimitCode = 255;
// The converter's reference, volts, and its number of codes.
inline constexpr double kReferenceVolts = 2.5;
inline constexpr int kConverterCodes = 1024;

// Degrees Celsius of a temperature code: code / 4 - 103 in double precision, stored single.
float temperatureFromCode(double code);
// Volts of an input code: (code * 2.5) / 1024 in double precision, stored single.
float voltsFromCode(double code);
// Limit temperature of a limit code: code - 103 in 16-bit arithmetic.
std::int16_t limitTemperature(std::int16_t code);
// Limit code for a temperature chosen on the gauge: v + 103, halves to even, 16-bit.
std::int16_t limitCodeFromGauge(double celsius);

} // namespace tq::device
