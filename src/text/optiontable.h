#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tq::text {

// One option of a program's command line, as its parser takes it and its usage shows it; each
// program keeps one table of these, so the two never disagree.
struct OptionSpec {
    std::string_view name;  // without the dashes: "board"
    std::string_view value; // what its value is called in the usage ("BOARD"); empty for a flag
    std::string help;       // the usage's words for it; a line break starts a new line
};

// The usage lines of the options: "  --name VALUE", then the help from column `column` on,
// its words wrapped so that no line passes `width` columns (a name too long for its column
// puts the help on the next line).
std::string optionUsage(std::span<const OptionSpec> options, std::size_t column,
                        std::size_t width = 80);
// Words of text on lines of at most width columns, each line indented by indent blanks and
// ended; a line break in text starts a new line.
std::string wrapText(std::string_view text, std::size_t indent, std::size_t width);
// The option named name (without dashes); nullptr when the table has none.
const OptionSpec *findOption(std::span<const OptionSpec> options, std::string_view name);
// "--name=value" split into the name without dashes and the value; "--name" gives no value.
std::pair<std::string, std::optional<std::string>> splitOptionWord(std::string_view word);

} // namespace tq::text
