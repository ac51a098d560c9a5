#include "appoptions.h"

#include "port/boardoption.h"

namespace tq::ui {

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
        if (arg == "--engineering") {
            options.engineering = true;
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

    std::string reason;
    if (!port::parseBoardOption(options.board, &reason)) {
        return fail("--board " + options.board + ": " + reason);
    }
    return options;
}

} // namespace tq::ui
