/*
 * Turns the text typed into the limit and settle-count boxes into a value, or into the reason it
 * is refused. Both limit readers check in a fixed order: empty, then the kind of characters, then
 * the lone "0", and last the range through codeOf and readRadix. The delay reader builds on
 * readNumber and plainNumber. It clamps negative and oversized numbers in the box's own text, then
 * takes the whole count from that text.
 */
#include "entries.h"

#include "digits.h"
#include "text.h"

#include <algorithm>
#include <cmath>

namespace tq::text {

namespace {

using detail::isDigit;
using detail::readRadix;

// Whether c is a hexadecimal digit (either case).
bool isHexDigit(char c)
{
    return detail::hexDigit(c) >= 0;
}

// The blanks of a numeric text: ASCII white space.
bool isSpace(char c)
{
    // The same six characters that isspace takes in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Optional blanks, an optional sign, digits with an optional point (or a point and digits), an
// optional exponent with digits, optional blanks; not empty.
bool isNumeric(std::string_view text)
{
    // A single pass with i as cursor, which must end exactly at the text's end: " -1.5e3 " and
    // ".5" pass, while ".", "1e" and "1e+" fail.
    std::size_t i = 0;
    const auto skipSpaces = [&] {
        while (i < text.size() && isSpace(text[i])) {
            ++i;
        }
    };
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        return i - start;
    };
    skipSpaces();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // A point with no digits on either side is no number.
    if (mantissa == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (digits() == 0) {
            return false;
        }
    }
    skipSpaces();
    return i == text.size();
}

LimitEntry accepted(int value)
{
    return {LimitEntry::Outcome::Accepted, value};
}

LimitEntry refused(LimitEntry::Outcome why)
{
    // Refusals carry value 0; only Accepted sets it from the text.
    return {why, 0};
}

// Digits (already checked) read in radix: the code, or out of range above 255.
LimitEntry codeOf(std::string_view digits, int radix)
{
    // readRadix never wraps, so an overlong text stays large and is refused: hex "FF" is 255 and
    // accepted, while "100" is 256 and out of range.
    const double value = readRadix(digits, radix);
    return value > 255 ? refused(LimitEntry::Outcome::OutOfRange)
                       : accepted(static_cast<int>(value));
}

} // namespace

LimitEntry readHexEntry(std::string_view text)
{
    using Outcome = LimitEntry::Outcome;
    if (text.empty()) {
        return refused(Outcome::Empty);
    }
    // Every character is checked first, so readRadix, which stops at the first non-digit, reads
    // the whole text here.
    if (!std::all_of(text.begin(), text.end(), isHexDigit)) {
        return refused(Outcome::NotHexadecimal);
    }
    // Only the single "0" is refused; "00" passes and reads as code 0.
    if (text == "0") {
        return refused(Outcome::LoneZero);
    }
    return codeOf(text, 16);
}

LimitEntry readDecimalEntry(std::string_view text)
{
    using Outcome = LimitEntry::Outcome;
    if (text.empty()) {
        return refused(Outcome::Empty);
    }
    // NotNumeric is tested first, so "abc" is NotNumeric while "+12", "1.0" and " 12" are
    // NotWholeNumber.
    if (!isNumeric(text)) {
        return refused(Outcome::NotNumeric);
    }
    if (!std::all_of(text.begin(), text.end(), isDigit)) {
        return refused(Outcome::NotWholeNumber);
    }
    if (text == "0") {
        return refused(Outcome::LoneZero);
    }
    return codeOf(text, 10);
}

DelayEntry readDelayEntry(std::string_view text, double largest)
{
    DelayEntry entry;
    const double number = readNumber(text);
    // A negative or too large number gets a replacement: with largest 1000, "-5" becomes "5" and
    // "2500" becomes "1000". NaN fails both tests and keeps its text.
    if (number < 0 || number > largest) {
        const double magnitude = std::fabs(number);
        std::string shown = delayText(magnitude > largest ? largest : magnitude);
        // There is no replacement when the text already reads that way.
        if (shown != text) {
            entry.replacement = std::move(shown);
        }
    }
    const double now = entry.replacement ? readNumber(*entry.replacement) : readNumber(text);
    // Reads the replaced text when there is one, drops the fraction and stays within 0..largest:
    // "12.7" gives 12, and a non-finite reading gives 0.
    entry.count = std::clamp(std::isfinite(now) ? std::floor(now) : 0.0, 0.0, largest);
    return entry;
}

std::string delayText(double count)
{
    std::string shown = plainNumber(count);
    // Removes the leading blanks of plainNumber's text; a text made only of blanks comes out
    // empty.
    shown.erase(0, shown.find_first_not_of(' '));
    return shown;
}

} // namespace tq::text
