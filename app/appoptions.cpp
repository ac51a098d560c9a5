/*
 * Turns the window program's arguments into AppOptions and builds its usage text from one table of
 * option entries. Each entry pairs a usage form with a member pointer into AppOptions: a bool for
 * a flag, or a string for an option with a value; the --serve entry has neither and is handled by
 * name. parseAppOptions first joins every argument into commandLine, then walks the words, looks
 * each "--" word up in the table, and finally checks the board text unless --help or --version was
 * given. Because appUsage and the parser read the same table, an entry's form is listed in the
 * usage and its name is found by the parser.
 */
#include "appoptions.h"

#include "board/boardoption.h"
#include "text/optiontable.h"

namespace tq::app {

namespace {

// One option of the window program: a flag or a text it fills in.
struct AppOption {
    text::OptionSpec form; // name, value word and help line
    // An entry with flag set is a switch; any other entry except --serve is treated as taking a
    // value and written through value.
    bool AppOptions::*flag = nullptr;         // set by the flag
    std::string AppOptions::*value = nullptr; // filled by the option's value
};

// The window program's options in the order the usage lists them; the parser and the usage
// read this table only.
const std::vector<AppOption> &appOptions()
{
    // Built once on first call; findAppOption hands out pointers into this static table, which
    // stay valid for the whole run.
    static const std::vector<AppOption> table = {
        {{"board", "BOARD", board::kBoardOptionHelp}, nullptr, &AppOptions::board},
        {{"capture", "FILE", "record the board's lines as a Value Change Dump (FILE.vcd)"},
         nullptr,
         &AppOptions::capturePath},
        {{"engineering", "", "show the \"Ain Control\" and \"Easy Setup\" buttons"},
         &AppOptions::engineering},
        {{"screenshot", "DIR", "save a picture of each tab and dialog into DIR, then quit"},
         nullptr,
         &AppOptions::screenshotDir},
        {{"serve", "[HOST:PORT]",
          "serve SCPI on TCP from the window (default 127.0.0.1:5025; [::1]:PORT for IPv6); "
          "an address other than loopback lets anyone who reaches it change the limit"}},
        {{"help", "", "show this help and exit"}, &AppOptions::help},
        {{"version", "", "show the version and exit"}, &AppOptions::version},
    };
    return table;
}

// Linear search by the bare name without dashes, for example "board"; returns nullptr for a name
// not in the table.
const AppOption *findAppOption(std::string_view name)
{
    for (const AppOption &option : appOptions()) {
        if (option.form.name == name) {
            return &option;
        }
    }
    return nullptr;
}

} // namespace

std::optional<AppOptions> parseAppOptions(const std::vector<std::string> &arguments,
                                          std::string *error)
{
    AppOptions options;
    // Joined before parsing, so "/SS" survives even though the loop below skips it;
    // {"--board","sim","/SS"} gives "--board sim /SS".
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
        // A word with a single dash, such as "-x", is also skipped without an error.
        if (!arg.starts_with("--")) {
            continue; // "/SS" and any other text
        }
        const auto [name, inlineValue] = text::splitOptionWord(arg);
        const AppOption *option = findAppOption(name);
        if (option == nullptr) {
            return fail("unknown option '--" + name + "'");
        }
        if (name == "serve") {
            // The address is optional: a next word that is not an option or "/SS" is one.
            std::string text = inlineValue.value_or("");
            // The next word counts as the address only when there is no "=value" and it starts
            // with neither "-" nor "/"; otherwise the empty text goes to parseListenAddress.
            if (!inlineValue && i + 1 < arguments.size() && !arguments[i + 1].starts_with("-") &&
                !arguments[i + 1].starts_with("/")) {
                text = arguments[++i];
            }
            std::string reason;
            options.serve = scpi::parseListenAddress(text, &reason);
            if (!options.serve) {
                return fail("--serve " + text + ": " + reason);
            }
            continue;
        }
        if (option->flag != nullptr) {
            if (inlineValue) {
                return fail("--" + name + " takes no value");
            }
            // Repeating a flag is harmless: it stays true.
            options.*option->flag = true;
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (value.empty()) {
            return fail("--" + name + " needs a value");
        }
        // A repeated option keeps its last value.
        options.*option->value = value;
    }

    // Returns before the board check, so boardChoice keeps its default here.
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
    // Forms are copied in table order, so the usage lists options in that order.
    std::vector<text::OptionSpec> forms;
    for (const AppOption &option : appOptions()) {
        forms.push_back(option.form);
    }
    return "Usage: tq330x-eval [OPTIONS] [/SS]\n"
           "The window of the TQ3301/02/03 evaluation software: reads the sensors on the "
           "evaluation\n"
           "board at the parallel port, or on the simulated board, sets their over-temperature\n"
           "limits, plots them live and logs them to a file.\n"
           "\nOptions:\n" +
           text::optionUsage(forms, 22) +
           "\n/SS anywhere on the command line, in any letter case, shows the operating system's\n"
           "version and the port's address at start. Any other text that does not begin with\n"
           "\"--\" is ignored.\n"
           "\nExit status: 0 when the window was closed, 1 for a board or capture file that\n"
           "cannot be used, 2 for a usage error (an unknown or malformed option).\n";
}

std::string usageErrorText(const std::string &reason)
{
    return "tq330x-eval: " + reason + "\nTry 'tq330x-eval --help'.\n";
}

} // namespace tq::app
