#include "boardoption.h"

#include "sim/simulatedport.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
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

// Slots of the sim keys, in the order temp, vin1..vin4, vin, board.
constexpr int kTempSlot = 0;
constexpr int kVinSlot = 5;
constexpr int kBoardSlot = 6;
constexpr int kSimSlots = 7;

// The slot of a sim key; -1 for an unknown key.
int simSlot(const std::string &key)
{
    if (key == "temp") {
        return kTempSlot;
    }
    if (key == "vin") {
        return kVinSlot;
    }
    if (key == "board") {
        return kBoardSlot;
    }
    if (key.size() == 4 && key.compare(0, 3, "vin") == 0 && key[3] >= '1' && key[3] <= '4') {
        return key[3] - '0';
    }
    return -1;
}

// Sets the setting in slot from its text: "present" or "absent" for the board, a number for the
// others.
bool applySimSetting(int slot, const std::string &key, std::string_view text, BoardOption &option,
                     std::string *why)
{
    if (slot == kBoardSlot) {
        if (text != "present" && text != "absent") {
            *why =
                "the sim setting \"board\" is present or absent, not \"" + std::string(text) + "\"";
            return false;
        }
        option.simBoardAbsent = text == "absent";
        return true;
    }
    const std::optional<double> value = parseValue(text);
    if (!value) {
        *why = "the sim setting \"" + key + "\" needs a number, not \"" + std::string(text) + "\"";
        return false;
    }
    sim::EnvironmentSettings &settings = option.simSettings;
    if (slot == kTempSlot) {
        settings.temperature = *value;
    } else if (slot == kVinSlot) {
        settings.tq3303In = *value;
    } else {
        settings.tq3302In[static_cast<std::size_t>(slot - 1)] = *value;
    }
    return true;
}

// Fills the simulated board's settings from "key=value,key=value".
bool parseSimSettings(std::string_view list, BoardOption &option, std::string *why)
{
    bool seen[kSimSlots] = {};
    while (true) {
        const auto comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        const auto equals = item.find('=');
        if (item.empty()) {
            *why = "an empty setting in \"sim:\"; settings are key=value separated by commas";
            return false;
        }
        if (equals == std::string_view::npos) {
            *why = "the sim setting \"" + std::string(item) + "\" has no value (key=value)";
            return false;
        }
        const std::string key(item.substr(0, equals));
        const int slot = simSlot(key);
        if (slot < 0) {
            *why = "unknown sim setting \"" + key +
                   "\"; the settings are temp, vin1, vin2, vin3, vin4, vin and board";
            return false;
        }
        if (seen[slot]) {
            *why = "the sim setting \"" + key + "\" is given twice";
            return false;
        }
        seen[slot] = true;
        if (!applySimSetting(slot, key, item.substr(equals + 1), option, why)) {
            return false;
        }
        if (comma == std::string_view::npos) {
            return true;
        }
        list.remove_prefix(comma + 1);
    }
}

// The ppdev backend for path, its notes printed on standard error.
OpenedBoard ppdev(const std::string &path, const port::PpdevRoots &roots)
{
    auto port = std::make_unique<port::PpdevPort>(path, roots);
    port->setNoteSink([](const std::string &line) { std::cerr << line << '\n'; });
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

OpenedBoard openBoard(const BoardOption &option, const port::PpdevRoots &roots)
{
    switch (option.kind) {
    case BoardOption::Kind::Simulated:
        return simulated(option);
    case BoardOption::Kind::Ppdev:
        return ppdev(option.devicePath, roots);
    case BoardOption::Kind::Auto:
        break;
    }
    std::error_code error;
    if (std::filesystem::exists(roots.dev + "/parport0", error)) {
        return ppdev("/dev/parport0", roots);
    }
    return simulated(BoardOption());
}

} // namespace tq::board
