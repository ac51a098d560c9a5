#include "boardoption.h"

#include "sim/simulatedport.h"
#include "text/text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace tq::board {

namespace {

// Sets *error (when given) and returns nullopt.
std::optional<BoardOption> failure(std::string *error, std::string why)
{
    if (error != nullptr) {
        *error = std::move(why);
    }
    return std::nullopt;
}

// Reads the whole text as a finite number; nullopt for anything else.
std::optional<double> parseValue(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// True for "/dev/parport" followed by one or more digits and nothing else.
bool isParportPath(std::string_view path)
{
    constexpr std::string_view prefix = "/dev/parport";
    if (path.size() <= prefix.size() || path.substr(0, prefix.size()) != prefix) {
        return false;
    }
    for (char c : path.substr(prefix.size())) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The sim keys. Each is given at most once, but "missing" once per chip.
enum class SimKey { Temp, Vin1, Vin2, Vin3, Vin4, Vin, Board, Missing, Noise, Readback };

struct SimKeyName {
    const char *name;
    SimKey key;
};

// The keys by name, in the order the messages list them.
constexpr SimKeyName kSimKeys[] = {{"temp", SimKey::Temp},   {"vin1", SimKey::Vin1},
                                   {"vin2", SimKey::Vin2},   {"vin3", SimKey::Vin3},
                                   {"vin4", SimKey::Vin4},   {"vin", SimKey::Vin},
                                   {"board", SimKey::Board}, {"missing", SimKey::Missing},
                                   {"noise", SimKey::Noise}, {"readback", SimKey::Readback}};
constexpr std::size_t kSimKeyCount = std::size(kSimKeys);

// The key of a name; nullopt for an unknown name.
std::optional<SimKey> simKey(std::string_view name)
{
    for (const SimKeyName &entry : kSimKeys) {
        if (name == entry.name) {
            return entry.key;
        }
    }
    return std::nullopt;
}

// The items' words separated by commas, with last ("and", "or") before the final one.
template <typename Range, typename Word>
std::string listed(const Range &items, Word word, const char *last)
{
    std::string text;
    const std::size_t count = std::size(items);
    std::size_t index = 0;
    for (const auto &item : items) {
        if (index > 0) {
            text += index + 1 == count ? last : ", ";
        }
        text += word(item);
        ++index;
    }
    return text;
}

// The message for a key whose value is not what it takes.
std::string badValue(std::string_view key, const std::string &takes, std::string_view text)
{
    return "the sim setting \"" + std::string(key) + "\" " + takes + ", not \"" +
           std::string(text) + "\"";
}

// Reads a two-way key: false for off, true for on.
std::optional<bool> parseSwitch(std::string_view key, std::string_view text, const char *off,
                                const char *on, std::string *why)
{
    if (text == off || text == on) {
        return text == on;
    }
    *why = badValue(key, "is " + std::string(off) + " or " + on, text);
    return std::nullopt;
}

// Takes the chip that "missing" names off the board; the same chip twice is refused.
bool applyMissing(std::string_view text, BoardOption &option, std::string *why)
{
    const std::optional<sim::Chip> chip = sim::chipFromName(text);
    if (!chip) {
        *why = badValue("missing", "is the chip " + listed(sim::kBoardChips, sim::chipName, " or "),
                        text);
        return false;
    }
    bool &missing = option.simFaults.missing[static_cast<std::size_t>(*chip)];
    if (missing) {
        *why = "the sim setting \"missing=" + std::string(text) + "\" is given twice";
        return false;
    }
    missing = true;
    return true;
}

// Sets the input noise, an rms in millivolts from 0 to the largest the board takes.
bool applyNoise(std::string_view text, BoardOption &option, std::string *why)
{
    const std::optional<double> value = parseValue(text);
    if (!value || *value < 0.0 || *value > sim::Bench::kMaxNoiseMillivolts) {
        *why = badValue("noise",
                        "is an rms in millivolts from 0 to " +
                            text::decimal(static_cast<long long>(sim::Bench::kMaxNoiseMillivolts)),
                        text);
        return false;
    }
    option.simFaults.noiseMillivolts = *value;
    return true;
}

// Fixes the temperature or an input at the number in text.
bool applyValue(SimKey key, std::string_view name, std::string_view text, BoardOption &option,
                std::string *why)
{
    const std::optional<double> value = parseValue(text);
    if (!value) {
        *why = badValue(name, "needs a number", text);
        return false;
    }
    sim::EnvironmentSettings &settings = option.simSettings;
    if (key == SimKey::Temp) {
        settings.temperature = *value;
    } else if (key == SimKey::Vin) {
        settings.tq3303In = *value;
    } else {
        settings.tq3302In[static_cast<std::size_t>(key) - static_cast<std::size_t>(SimKey::Vin1)] =
            *value;
    }
    return true;
}

// Applies one setting from its text.
bool applySimSetting(SimKey key, std::string_view name, std::string_view text, BoardOption &option,
                     std::string *why)
{
    std::optional<bool> on;
    switch (key) {
    case SimKey::Board:
        on = parseSwitch(name, text, "present", "absent", why);
        option.simBoardAbsent = on.value_or(false);
        return on.has_value();
    case SimKey::Readback:
        on = parseSwitch(name, text, "free", "stuck", why);
        option.simFaults.readbackStuck = on.value_or(false);
        return on.has_value();
    case SimKey::Missing:
        return applyMissing(text, option, why);
    case SimKey::Noise:
        return applyNoise(text, option, why);
    default:
        return applyValue(key, name, text, option, why);
    }
}

// Reads one "key=value" into the option; seen marks the keys given so far.
bool parseSimItem(std::string_view item, std::array<bool, kSimKeyCount> &seen, BoardOption &option,
                  std::string *why)
{
    const auto equals = item.find('=');
    if (item.empty()) {
        *why = "an empty setting in \"sim:\"; settings are key=value separated by commas";
        return false;
    }
    if (equals == std::string_view::npos) {
        *why = "the sim setting \"" + std::string(item) + "\" has no value (key=value)";
        return false;
    }
    const std::string_view name = item.substr(0, equals);
    const std::optional<SimKey> key = simKey(name);
    if (!key) {
        *why = "unknown sim setting \"" + std::string(name) + "\"; the settings are " +
               listed(
                   kSimKeys, [](const SimKeyName &k) { return k.name; }, " and ");
        return false;
    }
    // "missing" may come once per chip, which applyMissing checks.
    bool &given = seen[static_cast<std::size_t>(*key)];
    if (given && *key != SimKey::Missing) {
        *why = "the sim setting \"" + std::string(name) + "\" is given twice";
        return false;
    }
    given = true;
    return applySimSetting(*key, name, item.substr(equals + 1), option, why);
}

// Fills the simulated board's settings and faults from "key=value,key=value".
bool parseSimSettings(std::string_view list, BoardOption &option, std::string *why)
{
    std::array<bool, kSimKeyCount> seen{};
    while (true) {
        const auto comma = list.find(',');
        if (!parseSimItem(list.substr(0, comma), seen, option, why)) {
            return false;
        }
        if (comma == std::string_view::npos) {
            return true;
        }
        list.remove_prefix(comma + 1);
    }
}

// The ppdev backend for path, its notes sent to notes, or printed on standard error without one.
OpenedBoard ppdev(const std::string &path, const port::PpdevRoots &roots,
                  port::PpdevPort::NoteSink notes)
{
    auto port = std::make_unique<port::PpdevPort>(path, roots);
    if (!notes) {
        notes = [](const std::string &line) { std::cerr << line << '\n'; };
    }
    port->setNoteSink(std::move(notes));
    return {std::move(port), nullptr};
}

// The simulated board with its settings and faults, and its bench.
OpenedBoard simulated(const BoardOption &option)
{
    auto port = std::make_unique<sim::SimulatedPort>(sim::Environment(option.simSettings),
                                                     option.simBoardAbsent
                                                         ? sim::SimulatedPort::Connector::Empty
                                                         : sim::SimulatedPort::Connector::Board);
    port->board().setFaults(option.simFaults);
    auto bench = std::make_unique<sim::Bench>(*port);
    return {std::move(port), std::move(bench)};
}

} // namespace

std::optional<BoardOption> parseBoardOption(const std::string &text, std::string *error)
{
    const auto colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    const bool hasArgument = colon != std::string::npos;
    const std::string argument = hasArgument ? text.substr(colon + 1) : std::string();

    BoardOption option;
    if (kind == "auto") {
        if (hasArgument) {
            return failure(error, "the board \"auto\" takes no settings");
        }
        option.kind = BoardOption::Kind::Auto;
        option.devicePath = "/dev/parport0";
        return option;
    }
    if (kind == "sim") {
        option.kind = BoardOption::Kind::Simulated;
        if (hasArgument) {
            std::string why;
            if (!parseSimSettings(argument, option, &why)) {
                return failure(error, why);
            }
        }
        return option;
    }
    if (kind == "ppdev") {
        option.kind = BoardOption::Kind::Ppdev;
        option.devicePath = hasArgument ? argument : "/dev/parport0";
        if (!isParportPath(option.devicePath)) {
            return failure(error, "the ppdev device must be /dev/parport followed by its number "
                                  "(such as /dev/parport0), not \"" +
                                      option.devicePath + "\"");
        }
        return option;
    }
    return failure(error, "unknown board \"" + kind + "\"; use " + kBoardOptionUsage);
}

OpenedBoard openBoard(const BoardOption &option)
{
    return openBoard(option, port::PpdevRoots());
}

OpenedBoard openBoard(const BoardOption &option, const port::PpdevRoots &roots,
                      port::PpdevPort::NoteSink notes)
{
    switch (option.kind) {
    case BoardOption::Kind::Simulated:
        return simulated(option);
    case BoardOption::Kind::Ppdev:
        return ppdev(option.devicePath, roots, std::move(notes));
    case BoardOption::Kind::Auto:
        break;
    }
    std::error_code error;
    if (std::filesystem::exists(roots.dev + "/parport0", error)) {
        return ppdev("/dev/parport0", roots, std::move(notes));
    }
    return simulated(BoardOption());
}

} // namespace tq::board
