/*
 * Takes SCPI program text apart. A line is split into commands at ';', and a command into a header
 * and ',' separated parameters, always outside quoted strings. Parameters are read as quoted
 * strings, decimal or #H/#B/#Q numbers, or booleans. keywordMatches and matchName compare typed
 * text against short-and-long keyword forms and names, ignoring case. The functions keep no state
 * of their own.
 */
#include "parser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tq::scpi {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isAlpha(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool isAlnum(char c)
{
    // An underscore counts as a keyword character.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

char upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits text at separator outside quoted strings; false when a quote is left open.
bool splitOutsideQuotes(std::string_view text, char separator, std::vector<std::string_view> &parts)
{
    // Only the character that opened a quote closes it; a doubled quote closes and reopens, so
    // neither is ever taken as a separator. The last part is always pushed, so empty text gives
    // one empty part.
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote; // a doubled quote closes and opens again
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return quote == 0;
}

// Reads the header's keywords; false when one is not a keyword.
bool readKeywords(std::string_view header, CommandUnit &unit)
{
    // A '*' header needs a name and, further on, has just one keyword; a leading ':' marks the
    // path absolute.
    if (!header.empty() && header.front() == '*') {
        unit.common = true;
        header.remove_prefix(1);
        if (header.empty()) {
            return false;
        }
    } else if (!header.empty() && header.front() == ':') {
        unit.absolute = true;
        header.remove_prefix(1);
    }
    while (true) {
        const std::size_t end = header.find(':');
        const std::string_view keyword = header.substr(0, end);
        // An empty keyword refuses "A::B", a trailing ':' and an empty header.
        if (keyword.empty() || !isAlpha(keyword.front())) {
            return false;
        }
        for (const char c : keyword) {
            if (!isAlnum(c)) {
                return false;
            }
        }
        unit.keywords.emplace_back(keyword);
        if (end == std::string_view::npos) {
            return true;
        }
        if (unit.common) {
            return false; // common commands have one keyword
        }
        header.remove_prefix(end + 1);
    }
}

std::optional<double> parseBased(std::string_view digits, int base)
{
    // At most 16 digits.
    if (digits.empty() || digits.size() > 16) {
        return std::nullopt;
    }
    double value = 0;
    for (const char c : digits) {
        // A character that is no hex digit maps to base, so it fails like a digit too large for
        // the base, for example '2' in binary. "#H1F" gives 1 × 16 + 15 = 31.
        const int digit = std::isdigit(static_cast<unsigned char>(c))    ? c - '0'
                          : std::isxdigit(static_cast<unsigned char>(c)) ? upper(c) - 'A' + 10
                                                                         : base;
        if (digit >= base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

} // namespace

std::vector<std::string_view> splitCommands(std::string_view line)
{
    std::vector<std::string_view> parts;
    // An open quote keeps the rest of the line in the last command, where parseCommand refuses it.
    splitOutsideQuotes(line, ';', parts);
    std::vector<std::string_view> commands;
    for (const std::string_view part : parts) {
        if (!trimmed(part).empty()) {
            commands.push_back(part);
        }
    }
    return commands;
}

std::size_t firstNonText(std::string_view line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        // Printable ASCII and tab are text; CR, LF, DEL and bytes from 0x80 on are not.
        if ((byte < 0x20 && byte != '\t') || byte > 0x7E) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The header ends at the first blank, and a trailing '?' makes it a query. "MEAS:VOLT? IN1, IN2"
// gives the keywords MEAS and VOLT and the parameters IN1 and IN2.
std::optional<CommandUnit> parseCommand(std::string_view text, ParseError *error)
{
    text = trimmed(text);
    std::size_t headerEnd = 0;
    while (headerEnd < text.size() && !isBlank(text[headerEnd])) {
        ++headerEnd;
    }
    std::string_view header = text.substr(0, headerEnd);
    CommandUnit unit;
    if (!header.empty() && header.back() == '?') {
        unit.query = true;
        header.remove_suffix(1);
    }
    if (!readKeywords(header, unit)) {
        *error = {-102, "malformed header"};
        return std::nullopt;
    }
    const std::string_view rest = trimmed(text.substr(headerEnd));
    if (rest.empty()) {
        return unit;
    }
    std::vector<std::string_view> params;
    if (!splitOutsideQuotes(rest, ',', params)) {
        *error = {-102, "a quoted string is not closed"};
        return std::nullopt;
    }
    for (const std::string_view param : params) {
        const std::string_view value = trimmed(param);
        // "1,,2" or a trailing comma gives an empty parameter.
        if (value.empty()) {
            *error = {-102, "empty parameter"};
            return std::nullopt;
        }
        unit.params.emplace_back(value);
    }
    return unit;
}

// "'it''s'" gives it's: the first quote of a pair is kept and the second skipped.
std::optional<std::string> unquoted(std::string_view param)
{
    if (param.size() < 2 || (param.front() != '"' && param.front() != '\'') ||
        param.back() != param.front()) {
        return std::nullopt;
    }
    const char quote = param.front();
    std::string text;
    for (std::size_t i = 1; i + 1 < param.size(); ++i) {
        text += param[i];
        if (param[i] == quote) {
            // A pair whose second quote is the closing one, as in "'a''", leaves the string
            // unclosed.
            if (param[i + 1] != quote || i + 2 >= param.size()) {
                return std::nullopt; // a lone quote inside
            }
            ++i;
        }
    }
    return text;
}

std::optional<double> parseNumber(std::string_view param)
{
    // "#H" alone is too short for this branch and then fails the decimal check on '#'.
    if (param.size() > 2 && param.front() == '#') {
        const char base = upper(param[1]);
        const std::string_view digits = param.substr(2);
        return base == 'H'   ? parseBased(digits, 16)
               : base == 'B' ? parseBased(digits, 2)
               : base == 'Q' ? parseBased(digits, 8)
                             : std::nullopt;
    }
    if (param.empty() || param.size() > 64) {
        return std::nullopt;
    }
    // Digits, sign, point and exponent only: strtod would also take "inf", "nan" and 0x forms.
    for (const char c : param) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' &&
            c != 'e' && c != 'E') {
            return std::nullopt;
        }
    }
    const std::string copy(param);
    char *end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // strtod must use every character, so "1e" and "1-2" fail; the finite test refuses overflow
    // such as "1e999".
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> parseBoolean(std::string_view param)
{
    if (keywordMatches("ON", param)) {
        return true;
    }
    if (keywordMatches("OFF", param)) {
        return false;
    }
    const std::optional<double> number = parseNumber(param);
    if (!number) {
        return std::nullopt;
    }
    // Rounds to nearest even: 0.4 and 0.5 give false, 0.6 gives true.
    return std::nearbyint(*number) != 0.0;
}

bool keywordMatches(std::string_view shortLong, std::string_view text)
{
    // The short form is the leading run of characters that are not lowercase: "MEASure" gives
    // MEAS, so "meas" and "measure" match but "MEASU" does not. An all-caps word has only one
    // form.
    std::size_t shortLength = 0;
    while (shortLength < shortLong.size() &&
           !std::islower(static_cast<unsigned char>(shortLong[shortLength]))) {
        ++shortLength;
    }
    const auto same = [&](std::size_t length) {
        if (text.size() != length) {
            return false;
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (upper(text[i]) != upper(shortLong[i])) {
                return false;
            }
        }
        return true;
    };
    return same(shortLength) || same(shortLong.size());
}

// Trailing digits are kept after the short form. A word of more than four letters keeps three when
// its fourth letter is a vowel, otherwise four: "POWER" gives POW, "VOLTAGE2" gives VOLT2.
std::string shortForm(std::string_view word)
{
    std::size_t letters = word.size();
    while (letters > 0 && std::isdigit(static_cast<unsigned char>(word[letters - 1]))) {
        --letters;
    }
    std::size_t kept = letters;
    if (letters > 4) {
        const char fourth = static_cast<char>(std::tolower(static_cast<unsigned char>(word[3])));
        kept = std::string_view("aeiou").find(fourth) != std::string_view::npos ? 3 : 4;
    }
    return std::string(word.substr(0, kept)) + std::string(word.substr(letters));
}

std::optional<std::size_t> matchName(std::span<const std::string_view> names, std::string_view text)
{
    const auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return upper(x) == upper(y); });
    };
    // An exact full name wins at once; a short form counts only when exactly one name has it, so
    // with both "VOLTAGE" and "VOLTS" present, "VOLT" gives nullopt.
    std::optional<std::size_t> byShortForm;
    int shortMatches = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (same(names[i], text)) {
            return i;
        }
        if (same(shortForm(names[i]), text)) {
            byShortForm = i;
            ++shortMatches;
        }
    }
    return shortMatches == 1 ? byShortForm : std::nullopt;
}

} // namespace tq::scpi
