// The text unit: the number reading rule on any text, and the plain number form of any float,
// double and whole number, read back where the form keeps every digit.

#include "fuzzcheck.h"

#include "text/text.h"

#include <charconv>
#include <cmath>

namespace {

using tq::fuzz::isDigit;
using tq::fuzz::require;

// " d", "-d.dd", " .0d", " d.dE+XX": sign position, then digits with no zero before the point
// below 1 and no trailing zero after it, or the exponent form; " NaN", " Inf", "-Inf".
bool hasPlainShape(std::string_view s)
{
    if (s == " NaN" || s == " Inf" || s == "-Inf") {
        return true;
    }
    if (s.size() < 2 || (s[0] != ' ' && s[0] != '-')) {
        return false;
    }
    std::string_view body = s.substr(1);
    const auto e = body.find('E');
    std::string_view mantissa = body.substr(0, e);
    if (e != std::string_view::npos) {
        const std::string_view exponent = body.substr(e + 1);
        if (exponent.size() < 3 || (exponent[0] != '+' && exponent[0] != '-')) {
            return false;
        }
        for (char c : exponent.substr(1)) {
            if (!isDigit(c)) {
                return false;
            }
        }
        if (mantissa.empty() || mantissa[0] == '0' || mantissa[0] == '.') {
            return false; // one leading digit, not zero
        }
    }
    const auto point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    if (!whole.empty() && whole[0] == '0' && mantissa != "0") {
        return false;
    }
    for (char c : whole) {
        if (!isDigit(c)) {
            return false;
        }
    }
    if (point != std::string_view::npos) {
        const std::string_view fraction = mantissa.substr(point + 1);
        if (fraction.empty() || fraction.back() == '0') {
            return false;
        }
        for (char c : fraction) {
            if (!isDigit(c)) {
                return false;
            }
        }
    }
    return !mantissa.empty();
}

// Significant digits of the shortest form that reads back as value.
template <typename Float> int shortestDigits(Float value)
{
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    int digits = 0;
    for (const char *p = buffer; p < end && *p != 'e'; ++p) {
        digits += isDigit(*p) ? 1 : 0;
    }
    return digits;
}

// The plain form has its shape, and reads back as the value: exactly when the shortest form of
// the value fits in maxDigits, otherwise within half a unit of the last digit kept.
template <typename Float> void checkPlainForm(Float value, int maxDigits)
{
    const std::string plain = tq::text::plainNumber(value);
    require(hasPlainShape(plain), "plain number form has its shape", plain);
    if (!std::isfinite(value)) {
        return;
    }
    const double back = tq::text::readNumber(plain);
    if (shortestDigits(value) <= maxDigits) {
        require(static_cast<Float>(back) == value, "plain number form reads back exactly", plain);
    } else {
        // Half a unit of the last digit kept, and the rounding of the reading itself.
        const double magnitude = std::fabs(static_cast<double>(value));
        const double lastDigit = std::pow(10.0, std::floor(std::log10(magnitude)) - maxDigits + 1);
        const double tolerance = 0.5 * lastDigit * (1 + 1e-9) + magnitude * 4e-16;
        // The largest doubles have no 15-digit form within the double range: theirs reads
        // back as infinity, the nearest the reading rule can give.
        const bool pastLargest = std::isinf(back) && magnitude > 1.797693134862315e308;
        require(pastLargest || std::fabs(back - static_cast<double>(value)) <= tolerance,
                "plain number form reads back within its last digit", plain);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = tq::fuzz::asText(data, size);
    const double read = tq::text::readNumber(text);
    require(!std::isnan(read), "a text never reads as NaN", text);
    checkPlainForm(read, 15);
    (void)tq::text::roundHalfEven16(read);

    tq::fuzz::Bytes bytes(data, size);
    const auto d = bytes.take<double>();
    const auto f = bytes.take<float>();
    const auto whole = bytes.take<long long>();
    checkPlainForm(d, 15);
    checkPlainForm(f, 7);
    checkPlainForm(static_cast<double>(f), 15);

    const std::string wholeText = tq::text::plainNumber(whole);
    require(tq::text::readNumber(wholeText) == static_cast<double>(whole),
            "a whole number's plain form reads back", wholeText);
    const auto bits = static_cast<std::uint32_t>(whole);
    require(tq::text::readNumber("&H" + tq::text::hex(bits)) == bits, "&H and hex() agree",
            tq::text::hex(bits));
    require(tq::text::decimal(whole) == std::to_string(whole), "decimal() of a whole number");

    const std::optional<std::int16_t> rounded = tq::text::roundHalfEven16(d);
    if (rounded) {
        require(std::fabs(d - *rounded) <= 0.5, "rounding moves at most one half");
    } else {
        require(!(d >= -32768.5 && d <= 32767.5) || d == -32768.5 || d == 32767.5,
                "rounding refuses only what lies outside 16 bits");
    }
    return 0;
}
