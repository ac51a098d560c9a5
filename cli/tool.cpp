#include "tool.h"

#include "commands.h"

#include "options.h"

#include "device/conversions.h"
#include "device/devicestate.h"
#include "device/settle.h"
#include "text/text.h"

#include <algorithm>
#include <exception>
#include <ostream>

#ifndef TQ330X_VERSION
#define TQ330X_VERSION "unknown"
#endif

namespace tq::cli {

namespace {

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
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    }
    return text;
}

// Words of text on lines of at most width columns, each indented by indent blanks and ended.
std::string wrapped(const std::string &text, std::size_t indent, std::size_t width)
{
    std::string out;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            out += std::string(indent, ' ') + line + '\n';
            line.clear();
        }
        line += line.empty() ? word : ' ' + word;
        start = end + 1;
    }
    if (!line.empty()) {
        out += std::string(indent, ' ') + line + '\n';
    }
    return out;
}

} // namespace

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
    text += ". QUANTITY is temperature, reference, vin1..vin4 (TQ3302),\nvin (TQ3303) or all, in "
            "any letter case.\n"
            "\nOptions (before the command):\n"
            "  --board BOARD    ";
    text += board::kBoardOptionUsage;
    text += "\n                   ";
    text += board::kBoardOptionDefault;
    text += "\n"
            "  --settle N       busy-loop iterations after every line change (default ";
    text += std::to_string(static_cast<long>(device::kDefaultSettleCount));
    text += ",\n"
            "                   at most ";
    text += std::to_string(static_cast<long>(device::kMaxSettleCount));
    text += ")\n"
            "  --options HEX    board option bits of the switch word (default ";
    text += text::hex(device::kDefaultSwitchOptions, 4);
    text += "):\n" + wrapped(switchOptionsText(), 19, 80) +
            "  --capture FILE   record the board's lines as a Value Change Dump (FILE.vcd)\n"
            "  --json           one JSON object per result line\n"
            "  --reset-limits   write the default limit code (153, 50 °C) to every device at\n"
            "                   start-up, as the window does; otherwise the tool writes a limit\n"
            "                   only with set-limit, and the chips keep the ones they hold\n"
            "  --require-board  exit 1 after start-up when no board answers (otherwise a\n"
            "                   warning on standard error, and the command goes on)\n"
            "  --help           show this help (COMMAND --help: the command's help)\n"
            "  --version        show the version\n"
            "\nExit status: 0 success, 1 the port, the capture file or the output cannot be "
            "used\n(or no board answers, with --require-board), 2 usage error (nothing reached "
            "the port).\n";
    return text;
}

int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
        const Hooks &hooks)
{
    ParsedCommandLine parsed;
    CommandWork work;
    bool warnWithoutBoard = true;
    try {
        parsed = parseCommandLine(args);
        if (parsed.options.help) {
            out << usage();
            return kExitSuccess;
        }
        if (parsed.options.version) {
            out << "tq330x " TQ330X_VERSION "\n";
            return kExitSuccess;
        }
        if (parsed.command.empty()) {
            throw UsageError("no command given");
        }
        const Command *command = findCommand(parsed.command);
        if (command == nullptr) {
            throw UsageError("unknown command '" + parsed.command + "'");
        }
        for (const std::string &arg : parsed.args) {
            if (arg == "--help" || arg == "-h") {
                out << "Usage:\n" << synopsis(*command, "  ") << '\n' << command->help;
                return kExitSuccess;
            }
        }
        work = command->prepare(parsed.args);
        warnWithoutBoard = !command->showsBoardAnswer;
    } catch (const UsageError &error) {
        // The reason and where to read more, as git and sigrok-cli do; --help prints it all.
        err << "tq330x: " << error.what() << "\nTry 'tq330x --help'.\n" << std::flush;
        return kExitUsage;
    }

    Session session(parsed.options, hooks, out, err);
    int status = session.start(joined(args));
    if (status == kExitSuccess) {
        if (warnWithoutBoard) {
            session.watchBoard();
        }
        try {
            status = work(session);
        } catch (const std::exception &error) {
            err << "tq330x: " << error.what() << '\n';
            status = kExitFailure;
        }
    }
    return session.finish(status);
}

} // namespace tq::cli
