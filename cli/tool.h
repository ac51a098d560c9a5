#pragma once

#include "session.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tq::cli {

// Exit statuses of the tool.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;    // the port, the capture file or the output cannot be used
inline constexpr int kExitUsage = 2;      // the command line is wrong; nothing reached the port
inline constexpr int kExitUnanswered = 3; // the command ran, but readings had no answer (no
                                          // board answers, or a chip does not drive its line)

// Runs the tool with the arguments that follow the program's name; results go to out, messages
// and errors to err. Returns the exit status.
int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
        const Hooks &hooks = {});

struct Command;

// Where the help for a usage error is: "tq330x NAME --help" for a command, "tq330x --help"
// without one.
std::string helpCommand(const Command *command);

// The usage text that --help prints.
std::string usage();

} // namespace tq::cli
