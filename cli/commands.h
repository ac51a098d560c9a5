#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

class Session;

// The work of a command whose arguments have been checked; runs on a started session and returns
// the exit status.
using CommandWork = std::function<int(Session &session)>;

// One command of the tool. Each command lives in a file of its own with its prepare function;
// adding a command is one more file and one more row in the table (commands.cpp).
struct Command {
    std::string_view name;     // the word on the command line
    std::string_view synopsis; // its forms, one per line, for the usage
    std::string_view summary;  // one line for the usage
    std::string_view help;     // what `tq330x NAME --help` adds to the synopsis
    // Checks the command's arguments before anything reaches the port (throws UsageError) and
    // returns the work to do.
    CommandWork (*prepare)(const std::vector<std::string> &args);
    // The command reports whether a board answers itself, so the tool does not warn about it.
    bool showsBoardAnswer = false;
};

// Every command, in the order the usage lists them.
std::span<const Command> commands();
// The command with this name; nullptr when there is none.
const Command *findCommand(std::string_view name);

// The commands' prepare functions, one per file.
CommandWork prepareStatus(const std::vector<std::string> &args);
CommandWork prepareRead(const std::vector<std::string> &args);
CommandWork prepareSetLimit(const std::vector<std::string> &args);
CommandWork prepareWatch(const std::vector<std::string> &args);
CommandWork prepareLog(const std::vector<std::string> &args);
CommandWork prepareServe(const std::vector<std::string> &args);
CommandWork prepareStats(const std::vector<std::string> &args);

} // namespace tq::cli
