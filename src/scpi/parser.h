#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq::scpi {

// One command of a program line as written, before it is matched against the command tree:
// "MEAS:VOLT? VIN1" gives the keywords MEAS and VOLT, a query, one parameter VIN1.
struct CommandUnit {
    bool common = false;               // a "*" command (*IDN?); keywords holds its name
    bool absolute = false;             // the header began with ':' (starts from the root)
    bool query = false;                // the header ended with '?'
    std::vector<std::string> keywords; // the header's keywords without ':' and '?'
    std::vector<std::string> params;   // the parameters, blanks around them removed
};

// Why a command could not be read: a standard error code and a few words.
struct ParseError {
    int code;
    std::string detail;
};

// Splits a line (without its LF) into its commands at each ';' outside quoted strings. Blank
// commands (";;", a trailing ';') are left out.
std::vector<std::string_view> splitCommands(std::string_view line);

// The index of the first byte of line that is neither printable ASCII nor a tab; npos when
// every byte is text.
std::size_t firstNonText(std::string_view line);

// Reads one command; nullopt with the reason in *error when it breaks the syntax.
std::optional<CommandUnit> parseCommand(std::string_view text, ParseError *error);

// A parameter that is a quoted string, without its quotes and with doubled quotes made single;
// nullopt when the parameter is not a quoted string.
std::optional<std::string> unquoted(std::string_view param);

// A decimal number (sign, digits, point, exponent) or #H hexadecimal, #B binary, #Q octal;
// nullopt for anything else, infinities and NaN included.
std::optional<double> parseNumber(std::string_view param);

// ON or 1 (any non-zero number, rounded) gives true, OFF or 0 false; nullopt otherwise.
std::optional<bool> parseBoolean(std::string_view param);

// Whether text is the keyword of a node written shortLong (upper-case short form, then the rest
// of the long form in lower case: "MEASure"), in either form and any letter case.
bool keywordMatches(std::string_view shortLong, std::string_view text);

// SCPI's short form of a long word: its first four letters, three when the fourth is a vowel, the
// whole word when it has four or fewer; digits at its end stay ("temperature" gives "temp",
// "reference" "ref", "vin1" "vin1").
std::string shortForm(std::string_view word);

// Which of names the character parameter text names, in any letter case: a name written whole,
// else the one name whose short form text is ("TEMP", "Ref"); nullopt when none or more than one
// share that short form.
std::optional<std::size_t> matchName(std::span<const std::string_view> names,
                                     std::string_view text);

} // namespace tq::scpi
