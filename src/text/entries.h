#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tq::text {

// What an over-temperature limit entry box makes of the text it holds.
struct LimitEntry {
    enum class Outcome {
        Accepted,   // value is the limit code typed
        Refused,    // silently: both boxes back to "00", nothing written
        NotNumeric, // refused after the message "Please Enter a Decimal Value"
    };
    Outcome outcome = Outcome::Refused;
    int value = 0; // Accepted: 0..255

    bool operator==(const LimitEntry &) const = default;
};

// The hexadecimal limit entry: only hexadecimal digits (either case), a value up to 255, not the
// single text "0" and not empty; anything else is refused, so no text is ever written as a limit
// that was not typed.
LimitEntry readHexEntry(std::string_view text);

// The decimal limit entry: a text that is not numeric (optional blanks, sign, digits with an
// optional point, optional exponent, optional blanks) is NotNumeric; a numeric text other than
// plain decimal digits, above 255, or exactly "0" is refused; plain digits up to 255 are accepted.
LimitEntry readDecimalEntry(std::string_view text);

// What the settle-count box makes of its text.
struct DelayEntry {
    // The text the box is to show instead: a negative number's magnitude, or largest for a
    // number beyond it; nullopt when the text stays.
    std::optional<std::string> replacement;
    // The whole count the text (as replaced) stands for, 0..largest.
    double count = 0;
};

// The settle-count box: the number the text begins with (number reading rule), negative turned
// into its magnitude and beyond largest clamped to largest in the box itself, fraction dropped.
DelayEntry readDelayEntry(std::string_view text, double largest);

// The settle-count box's text for a count: its plain number form without the leading blank.
std::string delayText(double count);

} // namespace tq::text
