#pragma once

// Digit helpers shared by the text library's readers; not part of its interface.

#include <string_view>

namespace tq::text::detail {

// Whether c is a decimal digit.
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Value of a hexadecimal digit (either case), -1 for any other character.
inline int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads the leading digits of text in base radix (2..16) as an unsigned magnitude, stopping at
// the first character that is not such a digit. Once past any bound the value never falls back
// below it (a text of any length at worst reads as infinity).
inline double readRadix(std::string_view text, int radix)
{
    double value = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0 || digit >= radix) {
            break;
        }
        value = value * radix + digit;
    }
    return value;
}

} // namespace tq::text::detail
