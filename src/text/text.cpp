#include "text.h"

#include "digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tq::text {

namespace {

using detail::isDigit;
using detail::readRadix;

// Decimal digits of a value without trailing zeros, and the power of ten of the first digit:
// the value is 0.d1d2d3... x 10^(exponent + 1).
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// Splits a scientific text such as "2.55e+01" into digits "255" and exponent 1.
DecimalDigits splitScientific(std::string_view scientific)
{
    DecimalDigits result;
    const auto e = scientific.find('e');
    for (char c : scientific.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            result.digits.push_back(c);
        }
    }
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), result.exponent);
    while (result.digits.size() > 1 && result.digits.back() == '0') {
        result.digits.pop_back();
    }
    return result;
}

// The shortest digits that read back as value; rounded to maxDigits significant digits when
// the shortest form needs more.
template <typename Float> DecimalDigits shortestDigits(Float value, int maxDigits)
{
    char buffer[64];
    auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    DecimalDigits result = splitScientific(std::string_view(buffer, written.ptr - buffer));
    if (static_cast<int>(result.digits.size()) > maxDigits) {
        written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                std::chars_format::scientific, maxDigits - 1);
        result = splitScientific(std::string_view(buffer, written.ptr - buffer));
    }
    return result;
}

// Lays out the digits: fixed-point while the first digit's power lies in -4..maxDigits-1 (as
// classic BASIC does, so 1E-05 and 1E+07 for single precision take the exponent form),
// otherwise d.dddE+XX with at least two exponent digits.
template <typename Float> std::string formatPlain(Float value, int maxDigits)
{
    if (std::isnan(value)) {
        return " NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Inf" : " Inf";
    }
    if (value == 0) {
        return " 0"; // negative zero as well: the form has no signed zero
    }
    std::string out = value < 0 ? "-" : " ";
    const DecimalDigits d = shortestDigits(std::fabs(value), maxDigits);
    const int count = static_cast<int>(d.digits.size());
    if (d.exponent < -4 || d.exponent >= maxDigits) {
        out += d.digits[0];
        if (count > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        out += 'E';
        out += d.exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(d.exponent);
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
    } else if (d.exponent < 0) {
        out += '.';
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += d.digits;
    } else if (count <= d.exponent + 1) {
        out += d.digits;
        out.append(static_cast<std::size_t>(d.exponent + 1 - count), '0');
    } else {
        out.append(d.digits, 0, static_cast<std::size_t>(d.exponent + 1));
        out += '.';
        out.append(d.digits, static_cast<std::size_t>(d.exponent + 1));
    }
    return out;
}

// Blanks that the number reading rule skips wherever they stand.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text with every blank removed.
std::string withoutBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!isBlank(c)) {
            out.push_back(c);
        }
    }
    return out;
}

// Power of ten of the first significant digit of a number text such as "0.0012e5" (2 here).
long long decimalMagnitude(std::string_view number)
{
    const auto e = number.find('e');
    long long exponent = 0;
    if (e != std::string_view::npos) {
        // Saturates: an exponent of any length only has to keep its sign and size.
        const bool negative = number[e + 1] == '-';
        for (char c : number.substr(e + 1)) {
            if (isDigit(c) && exponent < 1'000'000'000) {
                exponent = exponent * 10 + (c - '0');
            }
        }
        exponent = negative ? -exponent : exponent;
    }
    const std::string_view mantissa = number.substr(0, e);
    const auto point = mantissa.find('.');
    const auto integerDigits = mantissa.substr(0, point);
    const auto firstNonZero = integerDigits.find_first_not_of('0');
    if (firstNonZero != std::string_view::npos) {
        return exponent + static_cast<long long>(integerDigits.size() - firstNonZero) - 1;
    }
    const auto fraction =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    const auto leadingZeros = fraction.find_first_not_of('0');
    return exponent - static_cast<long long>(leadingZeros) - 1;
}

} // namespace

std::string plainNumber(float value)
{
    return formatPlain(value, 7);
}

std::string plainNumber(double value)
{
    return formatPlain(value, 15);
}

std::string plainNumber(long long value)
{
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

double readNumber(std::string_view text)
{
    const std::string s = withoutBlanks(text);
    std::size_t i = 0;
    if (s.size() >= 2 && s[0] == '&') {
        const char prefix = s[1];
        if (prefix == 'H' || prefix == 'h') {
            return readRadix(std::string_view(s).substr(2), 16);
        }
        if (prefix == 'O' || prefix == 'o') {
            return readRadix(std::string_view(s).substr(2), 8);
        }
        return 0;
    }

    // Collect sign, mantissa and exponent into a form that from_chars reads without locale.
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string number;
    bool anyDigit = false;
    while (i < s.size() && isDigit(s[i])) {
        number.push_back(s[i++]);
        anyDigit = true;
    }
    if (i < s.size() && s[i] == '.') {
        number.push_back(s[i++]);
        while (i < s.size() && isDigit(s[i])) {
            number.push_back(s[i++]);
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return 0;
    }
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            exponent.push_back(s[j++]);
        }
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) {
                exponent.push_back(s[j++]);
            }
            number += exponent;
        }
    }
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the double range: too large gives infinity, too small gives zero.
        value = decimalMagnitude(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

std::optional<std::int16_t> roundHalfEven16(double value)
{
    if (std::isnan(value) || std::isinf(value)) {
        return std::nullopt;
    }
    const double below = std::floor(value);
    const double fraction = value - below;
    double rounded = below;
    if (fraction > 0.5) {
        rounded = below + 1;
    } else if (fraction == 0.5) {
        rounded = std::fmod(below, 2.0) == 0 ? below : below + 1;
    }
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

std::string hex(std::uint32_t value)
{
    char buffer[16];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    std::string out(buffer, written.ptr);
    for (char &c : out) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::string hex(std::uint32_t value, int digits)
{
    std::string out = hex(value);
    if (digits > static_cast<int>(out.size())) {
        out.insert(0, static_cast<std::size_t>(digits) - out.size(), '0');
    }
    return out;
}

std::string decimal(long long value)
{
    return std::to_string(value);
}

namespace {

char lowerLetter(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upperLetter(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerLetter(x) == lowerLetter(y);
           });
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerLetter);
    return out;
}

std::string upperCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), upperLetter);
    return out;
}

} // namespace tq::text
