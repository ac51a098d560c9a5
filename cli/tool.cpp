/*
 * Builds the tool's usage and per-command help text and runs one command line from arguments to
 * exit status. run parses the line, handles --help and --version, finds the command and lets it
 * prepare its work; any UsageError up to then ends with status 2 before a Session exists. Only
 * then does a Session start, the work run against it, and finish settle the final status, so
 * argument errors never reach the port.
 */
#include "tool.h"

#include "commands.h"

#include "options.h"
#include "quantitynames.h"

#include "device/conversions.h"
#include "device/devicestate.h"
#include "device/settle.h"
#include "text/text.h"
#include "text/version.h"

#include <algorithm>
#include <exception>
#include <ostream>

namespace tq::cli {

namespace {

// The arguments separated by single spaces, passed to the session when it starts.
std::string joined(const std::vector<std::string> &args)
{
    std::string text;
    for (const std::string &arg : args) {
        text += text.empty() ? "" : " ";
        text += arg;
    }
    return text;
}

// The synopsis lines of a command, each indented.
std::string synopsis(const Command &command, const char *indent)
{
    std::string text;
    std::string_view lines = command.synopsis;
    while (!lines.empty()) {
        const auto end = lines.find('\n');
        text += indent;
        text += "tq330x [OPTIONS] ";
        text += lines.substr(0, end);
        text += '\n';
        // A final line without a newline is still taken; text ending in a newline ends the loop
        // there, adding no empty line.
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    }
    return text;
}

} // namespace

std::string helpCommand(const Command *command)
{
    if (command == nullptr) {
        return "tq330x --help";
    }
    return "tq330x " + std::string(command->name) + " --help";
}

std::string usage()
{
    std::string text = "Usage: tq330x [OPTIONS] COMMAND [ARGUMENTS]\n"
                       "Reads and sets the TQ3301/02/03 sensors on the evaluation board at the "
                       "parallel port,\nor on the simulated board.\n\nCommands:\n";
    for (const Command &command : commands()) {
        std::string_view lines = command.synopsis;
        while (!lines.empty()) {
            const auto end = lines.find('\n');
            text += "  ";
            text += lines.substr(0, end);
            text += '\n';
            lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        }
        text += "      ";
        text += command.summary;
        text += '\n';
    }
    text += "\nDEVICE is ";
    text += device::deviceNamesText();
    // The quantities on this line and the next: the last one begins the next line.
    const std::vector<std::string> quantities = quantityNames();
    text += ". QUANTITY is ";
    // All names but the last go here, the second-last ending in a comma and a line break: {a, b,
    // c} gives "a, b," and then "c or all" on the next line.
    for (std::size_t i = 0; i + 1 < quantities.size(); ++i) {
        text += quantities[i] + (i + 2 < quantities.size() ? ", " : ",\n");
    }
    text += quantities.back() + " or all. Both in any letter case.\n"
                                "\nOptions (before the command):\n";
    text += globalOptionsUsage();
    text += "\nExit status: 0 success, 1 the port, the capture file or the output cannot be "
            "used\n(or no board answers, with --require-board), 2 usage error (nothing reached "
            "the port),\n3 the command ran but readings had no answer (no board answers, or a "
            "chip does not\ndrive its data line; standard error says how many).\n";
    return text;
}

int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
        const Hooks &hooks)
{
    ParsedCommandLine parsed;
    CommandWork work;
    bool warnWithoutBoard = true;
    // Stays null until the command is found, so earlier usage errors point to the tool's help and
    // later ones to the command's.
    const Command *command = nullptr;
    try {
        parsed = parseCommandLine(args);
        if (parsed.options.help) {
            out << usage();
            return kExitSuccess;
        }
        if (parsed.options.version) {
            out << "tq330x " << text::kVersion << "\n";
            return kExitSuccess;
        }
        if (parsed.command.empty()) {
            throw UsageError("no command given");
        }
        command = findCommand(parsed.command);
        if (command == nullptr) {
            throw UsageError("unknown command '" + parsed.command + "'");
        }
        // --help or -h anywhere among the command's arguments prints its help before the arguments
        // are prepared, so other errors in them are not reported.
        for (const std::string &arg : parsed.args) {
            if (arg == "--help" || arg == "-h") {
                out << "Usage:\n"
                    << synopsis(*command, "  ") << '\n'
                    << withQuantityNames(command->help);
                return kExitSuccess;
            }
        }
        work = command->prepare(parsed.args);
        // Commands that show the board's answer themselves are not also watched for a missing
        // board.
        warnWithoutBoard = !command->showsBoardAnswer;
    } catch (const UsageError &error) {
        // The reason and the help that covers it, on one line: the command's own help once the
        // command is known, the tool's before.
        err << "tq330x: " << error.what() << " (see " << helpCommand(command) << ")\n"
            << std::flush;
        return kExitUsage;
    }

    Session session(parsed.options, hooks, out, err);
    int status = session.start(joined(args));
    // The work runs only when the session started well; either way finish receives the status and
    // gives the exit status returned.
    if (status == kExitSuccess) {
        if (warnWithoutBoard) {
            session.watchBoard();
        }
        try {
            status = work(session);
        } catch (const std::exception &error) {
            // An exception from the work becomes status 1 with its message.
            err << "tq330x: " << error.what() << '\n';
            status = kExitFailure;
        }
    }
    return session.finish(status);
}

} // namespace tq::cli
