#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq::text {

// Plain number form of a single-precision value: shortest decimal form with at most 7
// significant digits, a point as separator, a leading blank unless negative, no zero before
// the point below 1, no trailing zeros (25.5f -> " 25.5", -0.25f -> "-.25", 0 -> " 0").
std::string plainNumber(float value);
// Plain number form of a double-precision value, at most 15 significant digits.
std::string plainNumber(double value);
// Plain number form of a whole number (" 12", "-3").
std::string plainNumber(long long value);

// Reads the number that text begins with: blanks skipped, sign, digits, a point as decimal
// separator, an exponent, or the prefixes &H / &O; a text that does not begin with a number
// reads 0.
double readNumber(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour; nullopt outside the 16-bit
// signed range or for NaN.
std::optional<std::int16_t> roundHalfEven16(double value);

// Upper-case hexadecimal without prefix or leading zeros ("0", "3FF").
std::string hex(std::uint32_t value);
// Upper-case hexadecimal without prefix, padded with zeros to at least `digits` digits
// (hex(0x201, 3) -> "201", hex(0xE060, 4) -> "E060", hex(0x5F, 4) -> "005F").
std::string hex(std::uint32_t value, int digits);
// Decimal without sign position or blanks ("0", "1023", "-5").
std::string decimal(long long value);

// Whether a and b hold the same letters in any case (ASCII letters; other bytes as they are).
bool equalIgnoringCase(std::string_view a, std::string_view b);
// text with its ASCII letters in lower case.
std::string lowerCase(std::string_view text);
// text with its ASCII letters in upper case.
std::string upperCase(std::string_view text);

} // namespace tq::text
