#include "appoptions.h"

#include "board/boardoption.h"

namespace tq::app {

std::optional<AppOptions> parseAppOptions(const std::vector<std::string> &arguments,
                                          std::string *error)
{
    AppOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            options.commandLine += ' ';
        }
        options.commandLine += arguments[i];
    }

    auto fail = [error](const std::string &reason) -> std::optional<AppOptions> {
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &arg = arguments[i];
        if (arg == "--engineering" || arg == "--help" || arg == "--version") {
            options.engineering |= arg == "--engineering";
            options.help |= arg == "--help";
            options.version |= arg == "--version";
            continue;
        }
        for (const auto &[name, target] :
             {std::pair<std::string, std::string *>{"--board", &options.board},
              {"--capture", &options.capturePath},
              {"--screenshot", &options.screenshotDir}}) {
            if (arg == name) {
                if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                    return fail(name + " needs a value");
                }
                *target = arguments[++i];
                break;
            }
            if (arg.rfind(name + "=", 0) == 0) {
                *target = arg.substr(name.size() + 1);
                if (target->empty()) {
                    return fail(name + " needs a value");
                }
                break;
            }
        }
    }

    if (options.help || options.version) {
        return options;
    }
    std::string reason;
    const std::optional<board::BoardOption> choice =
        board::parseBoardOption(options.board, &reason);
    if (!choice) {
        return fail("--board " + options.board + ": " + reason);
    }
    options.boardChoice = *choice;
    return options;
}

std::string appUsage()
{
    std::string text =
        "Usage: tq330x-eval [OPTIONS] [/SS]\n"
        "The window of the TQ3301/02/03 evaluation software: reads the sensors on the evaluation\n"
        "board at the parallel port, or on the simulated board, sets their over-temperature\n"
        "limits, plots them live and logs them to a file.\n"
        "\nOptions:\n"
        "  --board BOARD       ";
    text += board::kBoardOptionUsage;
    text += "\n                      ";
    text += board::kBoardOptionDefault;
    text += "\n"
            "  --capture FILE      record the board's lines as a Value Change Dump (FILE.vcd)\n"
            "  --engineering       show the \"Ain Control\" and \"Easy Setup\" buttons\n"
            "  --screenshot DIR    save a picture of each tab and dialog into DIR, then quit\n"
            "  --help              show this help and exit\n"
            "  --version           show the version and exit\n"
            "\n/SS anywhere on the command line, in any letter case, shows the operating system's\n"
            "version and the port's address at start. Any other text is ignored.\n"
            "\nExit status: 0 when the window was closed, 1 for a malformed option or a board or\n"
            "capture file that cannot be used.\n";
    return text;
}

} // namespace tq::app
