#include "options.h"

#include "device/devicestate.h"
#include "text/optiontable.h"
#include "text/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <span>

namespace tq::cli {

namespace {

std::string deviceNames()
{
    std::string names;
    for (const device::DeviceInfo &info : device::deviceTable()) {
        names += names.empty() ? "" : ", ";
        names += info.name;
    }
    return names;
}

// "2000 Ain1/Ain2, 8000 Ain3/Ain4, ...": every board option with its bits in hexadecimal.
std::string switchOptionList()
{
    std::string list;
    for (const device::SwitchOption &option : device::switchOptions()) {
        list += list.empty() ? "" : ", ";
        list += text::hex(option.bit, 4);
        list += ' ';
        list += option.description;
    }
    return list;
}

// "--name=value" or "--name" followed by the value in the next argument.
std::string optionValue(const std::vector<std::string> &args, std::size_t &index,
                        std::string_view name, const std::optional<std::string> &inlineValue)
{
    if (inlineValue) {
        return *inlineValue;
    }
    if (index + 1 >= args.size()) {
        throw UsageError("--" + std::string(name) + " needs a value");
    }
    return args[++index];
}

} // namespace

bool isStatusSwitch(std::string_view word)
{
    return text::lowerCase(word) == "/ss";
}

std::optional<double> parseDecimal(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<long long> parseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.front() == '-' || text.front() == '+') {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

namespace {

// True for a decimal number beyond the range of a double (such as 400 digits or 1e400).
bool isBeyondDoubleRange(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double ignored = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ignored);
    return error == std::errc::result_out_of_range && end == text.data() + text.size();
}

} // namespace

double parseSettleCount(std::string_view text)
{
    std::optional<double> value = parseDecimal(text);
    if (!value && isBeyondDoubleRange(text)) {
        value = text::readNumber(text); // infinity or zero, clamped or floored below
    }
    if (!value || *value < 0) {
        throw UsageError("--settle needs a number of iterations, 0 or more, not '" +
                         std::string(text) + "'");
    }
    return device::settleCountWithin(*value);
}

std::uint16_t parseSwitchOptions(std::string_view text)
{
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
    }
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value > 0xFFFF) {
        throw UsageError("--options needs a hexadecimal value from 0 to FFFF, not '" +
                         std::string(text) + "'");
    }
    const unsigned mask = device::switchOptionMask();
    if (value & ~mask) {
        throw UsageError("--options " + std::string(text) + ": bits " + text::hex(value & ~mask) +
                         " are not board options (they route the chips); the options are " +
                         switchOptionList());
    }
    return static_cast<std::uint16_t>(value);
}

namespace {

// What a global option does with its value (a flag gets none).
using ApplyOption = void (*)(GlobalOptions &options, const std::string &value);

struct GlobalOption {
    text::OptionSpec form; // name, value word and help line
    ApplyOption apply;
};

void applyBoard(GlobalOptions &options, const std::string &value)
{
    std::string error;
    std::optional<board::BoardOption> board = board::parseBoardOption(value, &error);
    if (!board) {
        throw UsageError("--board " + value + ": " + error);
    }
    options.board = *board;
}

void applyCapture(GlobalOptions &options, const std::string &value)
{
    if (value.empty()) {
        throw UsageError("--capture needs a file name");
    }
    options.capturePath = value;
}

// The global options in the order the usage lists them; the parser and the usage read this
// table only.
const std::vector<GlobalOption> &globalOptions()
{
    static const std::vector<GlobalOption> table = {
        {{"board", "BOARD", board::kBoardOptionHelp}, applyBoard},
        {{"settle", "N",
          "busy-loop iterations after every line change (default " +
              std::to_string(static_cast<long>(device::kDefaultSettleCount)) + ", at most " +
              std::to_string(static_cast<long>(device::kMaxSettleCount)) + ")"},
         [](GlobalOptions &o, const std::string &v) { o.settleCount = parseSettleCount(v); }},
        {{"options", "HEX",
          "board option bits of the switch word (default " +
              text::hex(device::kDefaultSwitchOptions, 4) + "): " + switchOptionList()},
         [](GlobalOptions &o, const std::string &v) { o.switchOptions = parseSwitchOptions(v); }},
        {{"capture", "FILE", "record the board's lines as a Value Change Dump (FILE.vcd)"},
         applyCapture},
        {{"json", "", "print JSON: one document a command; watch and log: one object a line"},
         [](GlobalOptions &o, const std::string &) { o.json = true; }},
        {{"reset-limits", "",
          "write the default limit code (153, 50 °C) to every device at start-up, as the window "
          "does; otherwise the tool writes a limit only with set-limit, and the chips keep the "
          "ones they hold"},
         [](GlobalOptions &o, const std::string &) { o.resetLimits = true; }},
        {{"require-board", "",
          "exit 1 after start-up when no board answers (otherwise a warning on standard error, "
          "and the command goes on)"},
         [](GlobalOptions &o, const std::string &) { o.requireBoard = true; }},
        {{"help", "", "show this help (COMMAND --help: the command's help)"},
         [](GlobalOptions &o, const std::string &) { o.help = true; }},
        {{"version", "", "show the version"},
         [](GlobalOptions &o, const std::string &) { o.version = true; }},
    };
    return table;
}

const GlobalOption *findGlobalOption(std::string_view name)
{
    for (const GlobalOption &option : globalOptions()) {
        if (option.form.name == name) {
            return &option;
        }
    }
    return nullptr;
}

} // namespace

std::string globalOptionsUsage()
{
    std::vector<text::OptionSpec> forms;
    for (const GlobalOption &option : globalOptions()) {
        forms.push_back(option.form);
    }
    return text::optionUsage(forms, 19);
}

ParsedCommandLine parseCommandLine(const std::vector<std::string> &args)
{
    ParsedCommandLine parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &word = args[i];
        if (isStatusSwitch(word)) {
            continue; // seen by the port's start-up in the command line text
        }
        if (word == "-h") {
            parsed.options.help = true;
            continue;
        }
        if (word.starts_with("--") && word.size() > 2) {
            const auto [name, inlineValue] = text::splitOptionWord(word);
            const GlobalOption *option = findGlobalOption(name);
            if (option == nullptr) {
                throw UsageError("unknown option '" + word + "'");
            }
            if (option->form.value.empty()) {
                if (inlineValue) {
                    throw UsageError("--" + name + " takes no value");
                }
                option->apply(parsed.options, {});
            } else {
                option->apply(parsed.options, optionValue(args, i, name, inlineValue));
            }
            continue;
        }
        if (word.starts_with("-")) {
            throw UsageError("unknown option '" + word + "'");
        }
        parsed.command = word;
        parsed.args.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
        break;
    }
    return parsed;
}

const device::DeviceInfo &parseDevice(std::string_view text)
{
    if (const device::DeviceInfo *info = device::findDeviceByNameIgnoringCase(text)) {
        return *info;
    }
    throw UsageError("unknown device '" + std::string(text) + "'; the devices are " +
                     deviceNames());
}

std::string quantityKey(const device::Channel &channel)
{
    return std::string(channel.key);
}

std::string switchOptionsText()
{
    return switchOptionList();
}

std::vector<device::Channel> parseQuantities(const device::DeviceInfo &device,
                                             const std::vector<std::string> &words)
{
    const std::span<const device::Channel> channels = device.registerList;
    std::vector<device::Channel> chosen;
    for (const std::string &word : words) {
        const std::string key = text::lowerCase(word);
        if (key == "all") {
            chosen.insert(chosen.end(), channels.begin(), channels.end());
            continue;
        }
        const auto found = std::find_if(channels.begin(), channels.end(),
                                        [&](const auto &c) { return quantityKey(c) == key; });
        if (found == channels.end()) {
            std::string known;
            for (const device::Channel &channel : channels) {
                known += quantityKey(channel) + ", ";
            }
            throw UsageError("the " + std::string(device.name) + " has no quantity '" + word +
                             "'; it has " + known + "all");
        }
        chosen.push_back(*found);
    }
    return chosen;
}

std::optional<std::string> CommandArgs::value(std::string_view name) const
{
    std::optional<std::string> found;
    for (const auto &[key, text] : options) {
        if (key == name) {
            found = text;
        }
    }
    return found;
}

bool CommandArgs::has(std::string_view name) const
{
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

CommandArgs splitCommandArgs(const std::vector<std::string> &args,
                             const std::vector<std::string_view> &valueOptions,
                             const std::vector<std::string_view> &flagOptions)
{
    CommandArgs split;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &word = args[i];
        if (optionsEnded) {
            split.positional.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (isStatusSwitch(word)) {
            continue;
        } else if (word.starts_with("--") && word.size() > 2) {
            const auto [name, inlineValue] = text::splitOptionWord(word);
            if (std::find(valueOptions.begin(), valueOptions.end(), name) != valueOptions.end()) {
                split.options.emplace_back(name, optionValue(args, i, name, inlineValue));
            } else if (std::find(flagOptions.begin(), flagOptions.end(), name) !=
                       flagOptions.end()) {
                if (inlineValue) {
                    throw UsageError("--" + name + " takes no value");
                }
                split.flags.emplace_back(name);
            } else if (findGlobalOption(name) != nullptr) {
                throw UsageError("--" + name + " is a global option: give it before the command");
            } else {
                throw UsageError("unknown option '" + word + "'");
            }
        } else if (word.size() > 1 && word.front() == '-' && !parseDecimal(word)) {
            throw UsageError("unknown option '" + word + "'");
        } else {
            split.positional.push_back(word);
        }
    }
    return split;
}

std::optional<long long> parseLineCount(const CommandArgs &args)
{
    const std::optional<std::string> text = args.value("count");
    if (!text) {
        return std::nullopt;
    }
    const std::optional<long long> number = parseInteger(*text);
    if (!number || *number < 1) {
        throw UsageError("--count needs a whole number of lines, 1 or more, not '" + *text + "'");
    }
    return number;
}

std::optional<double> parseSeconds(const CommandArgs &args, std::string_view name, bool zeroAllowed,
                                   long long maximum)
{
    const std::optional<std::string> text = args.value(name);
    if (!text) {
        return std::nullopt;
    }
    const std::optional<double> seconds = parseDecimal(*text);
    if (!seconds || *seconds < 0 || (!zeroAllowed && *seconds == 0) ||
        *seconds > static_cast<double>(maximum)) {
        throw UsageError("--" + std::string(name) + " needs a number of seconds " +
                         (zeroAllowed ? "from 0" : "above 0") + " to " + std::to_string(maximum) +
                         ", not '" + *text + "'");
    }
    return seconds;
}

} // namespace tq::cli
