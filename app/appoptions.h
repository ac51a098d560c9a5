#pragma once

#include "board/boardoption.h"
#include "scpi/listenaddress.h"

#include <optional>
#include <string>
#include <vector>

namespace tq::app {

// What the window program's command line asks for.
struct AppOptions {
    std::string board = "auto";     // the --board text: auto, sim[:...], ppdev[:/dev/parportN]
    board::BoardOption boardChoice; // the board that --board names, as read (not with --help)
    std::string capturePath;        // --capture FILE.vcd: record the port lines; empty for none
    bool engineering = false;       // --engineering: show the hidden setup buttons
    std::string screenshotDir;      // --screenshot DIR: save a picture of each tab and quit
    std::optional<scpi::ListenAddress> serve; // --serve [HOST:PORT]: the SCPI server's address
    std::string commandLine;                  // every argument joined by blanks, searched for "/SS"
    bool help = false;                        // --help: print the usage and quit
    bool version = false;                     // --version: print the version and quit
};

// Reads the arguments (without the program name). Options may be given as "--name value" or
// "--name=value"; text that does not begin with "--" is ignored. Returns nullopt with the
// reason in *error for an unknown option, a flag given a value, an option without its value or
// a --board that names no known board. With --help or --version the board is not checked.
std::optional<AppOptions> parseAppOptions(const std::vector<std::string> &arguments,
                                          std::string *error);

// What --help prints: the options, the status switch and the exit statuses.
std::string appUsage();

// Exit status of a usage error.
inline constexpr int kUsageErrorStatus = 2;

// What a usage error prints on stderr: the reason, then where to read more (two lines).
std::string usageErrorText(const std::string &reason);

} // namespace tq::app
