#pragma once

#include "board/boardoption.h"

#include "device/devices.h"
#include "device/settle.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

// A command line the tool cannot accept; the tool prints the message and the usage, exit 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The options given before the command.
struct GlobalOptions {
    board::BoardOption board;                         // --board (default auto)
    double settleCount = device::kDefaultSettleCount; // --settle
    std::optional<std::uint16_t> switchOptions;       // --options
    std::optional<std::string> capturePath;           // --capture
    bool json = false;                                // --json
    bool requireBoard = false;                        // --require-board
    bool resetLimits = false;                         // --reset-limits
    bool help = false;                                // --help
    bool version = false;                             // --version
};

// A global command line split at the command.
struct ParsedCommandLine {
    GlobalOptions options;
    std::string command;           // empty when none was given
    std::vector<std::string> args; // the command's own arguments
};

// The usage lines of the global options, from the table the parser reads.
std::string globalOptionsUsage();

// Reads the global options and finds the command; throws UsageError.
ParsedCommandLine parseCommandLine(const std::vector<std::string> &args);

// True for the status switch "/SS" in any letter case, which the port's start-up looks for in
// the command line and which is otherwise ignored.
bool isStatusSwitch(std::string_view word);

// A decimal number written whole (sign, digits, point, exponent); nullopt for anything else,
// for infinities and NaN.
std::optional<double> parseDecimal(std::string_view text);
// A whole number in decimal or, with 0x, hexadecimal, with an optional minus sign; nullopt for
// anything else.
std::optional<long long> parseInteger(std::string_view text);
// The settle count of --settle: a number not below 0, whole part taken, clamped to 2^24.
double parseSettleCount(std::string_view text);
// The switch options of --options: hexadecimal (0x optional) made of the option bits only.
std::uint16_t parseSwitchOptions(std::string_view text);

// "2000 Ain1/Ain2, 8000 Ain3/Ain4, ...": the board options with their bits, for texts.
std::string switchOptionsText();

// The device named text, in any letter case; throws UsageError listing the names.
const device::DeviceInfo &parseDevice(std::string_view text);

// The name a quantity is given on the command line and in JSON: "temperature", "reference",
// "vin1".."vin4", "vin".
std::string quantityKey(const device::Channel &channel);
// The channels that the words name on the device, in the order given, "all" standing for every
// channel in the register list's order; throws UsageError naming the quantities the device has.
std::vector<device::Channel> parseQuantities(const device::DeviceInfo &device,
                                             const std::vector<std::string> &words);

// A command's arguments split into positional words and "--name value" options.
struct CommandArgs {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options; // name without dashes, value
    std::vector<std::string> flags;                           // options without a value given

    // Whether the flag option name was given.
    bool has(std::string_view name) const;

    // The value of the option given last under name, if any.
    std::optional<std::string> value(std::string_view name) const;
};

// Splits arguments; only the option names in valueOptions (each takes a value, written
// "--name value" or "--name=value") and flagOptions (no value) are accepted; "--" ends the
// options. Throws UsageError.
CommandArgs splitCommandArgs(const std::vector<std::string> &args,
                             const std::vector<std::string_view> &valueOptions,
                             const std::vector<std::string_view> &flagOptions = {});

// The --count of a command: a whole number of lines, 1 or more; nullopt when not given. Throws
// UsageError.
std::optional<long long> parseLineCount(const CommandArgs &args);
// The option name of a command as seconds: a number from 0 (above 0 unless zeroAllowed) to
// maximum; nullopt when not given. Throws UsageError.
std::optional<double> parseSeconds(const CommandArgs &args, std::string_view name, bool zeroAllowed,
                                   long long maximum);

} // namespace tq::cli
