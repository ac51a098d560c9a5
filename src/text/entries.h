#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tq::text {

// What an over-temperature limit entry box makes of the text it holds: the code typed, or why
// the text is no code (so that the box can say so).
struct LimitEntry {
    enum class Outcome {
        Accepted,       // value is the limit code typed
        Empty,          // nothing typed
        NotHexadecimal, // the hexadecimal box holds something else than hexadecimal digits
        NotNumeric,     // the decimal box holds something that is no number at all
        NotWholeNumber, // a number, but with a sign, point, exponent or blanks
        OutOfRange,     // a code above 255
        LoneZero,       // the single text "0": zero is typed "00"
    };
    Outcome outcome = Outcome::Empty;
    int value = 0; // Accepted: 0..255

    bool operator==(const LimitEntry &) const = default;
};

// The hexadecimal limit entry: only hexadecimal digits (either case), a value up to 255, not the
// single text "0" and not empty; anything else is refused with its reason, so no text is ever
// written as a limit that was not typed.
LimitEntry readHexEntry(std::string_view text);

// The decimal limit entry: empty, or a text that is not numeric (optional blanks, sign, digits
// with an optional point, optional exponent, optional blanks) is NotNumeric; a numeric text other
// than plain decimal digits is NotWholeNumber, above 255 OutOfRange, exactly "0" LoneZero; plain
// digits up to 255 are accepted.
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
