/*
 * Formats option tables into usage text and splits option words for parsing. optionUsage wraps
 * each option's help with wrapText at the help column. It then cuts that column's indent off the
 * first line so the line can sit beside the name. findOption searches the table linearly by name,
 * and splitOptionWord takes "--name=value" apart.
 */
#include "optiontable.h"

#include <algorithm>

namespace tq::text {

std::string wrapText(std::string_view text, std::size_t indent, std::size_t width)
{
    std::string out;
    while (true) {
        // find gives npos when there is no line break, and min turns that into the text's end, so
        // the last paragraph is the rest of the text.
        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        std::string_view paragraph = text.substr(0, lineEnd);
        std::string line;
        while (!paragraph.empty()) {
            const std::size_t end = std::min(paragraph.find(' '), paragraph.size());
            const std::string_view word = paragraph.substr(0, end);
            // Breaks before a word that would pass width: indent 20, a 55-character line and a
            // 5-character word give 20 + 55 + 1 + 5 = 81 > 80. A word longer than width still gets
            // a line of its own, since an empty line never breaks.
            if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
                out += std::string(indent, ' ') + line + '\n';
                line.clear();
            }
            // Repeated blanks give empty words, which are dropped.
            if (!word.empty()) {
                line += line.empty() ? "" : " ";
                line += word;
            }
            // Drops the word and the blank after it; min stops at the end for the last word.
            paragraph.remove_prefix(std::min(end + 1, paragraph.size()));
        }
        // Every paragraph ends in a line, so an empty one still gives a line of indent blanks.
        out += std::string(indent, ' ') + line + '\n';
        if (lineEnd == text.size()) {
            return out;
        }
        text.remove_prefix(lineEnd + 1);
    }
}

std::string optionUsage(std::span<const OptionSpec> options, std::size_t column, std::size_t width)
{
    std::string out;
    for (const OptionSpec &option : options) {
        std::string head = "  --" + std::string(option.name);
        if (!option.value.empty()) {
            head += ' ';
            head += option.value;
        }
        std::string help = wrapText(option.help, column, width);
        // Needs at least one blank between head and help; help.substr(column) cuts off the first
        // line's indent, which is exactly column blanks.
        if (head.size() + 1 <= column) {
            // The help's first line goes beside the name.
            out += head + std::string(column - head.size(), ' ') + help.substr(column);
        } else {
            out += head + '\n' + help;
        }
    }
    return out;
}

const OptionSpec *findOption(std::span<const OptionSpec> options, std::string_view name)
{
    const auto found = std::find_if(options.begin(), options.end(),
                                    [name](const OptionSpec &o) { return o.name == name; });
    // Returns the first match, as a pointer into the caller's span.
    return found == options.end() ? nullptr : &*found;
}

std::pair<std::string, std::optional<std::string>> splitOptionWord(std::string_view word)
{
    // Only a leading "--" is dropped, and the split is at the first '=', so "--name=" gives an
    // empty value rather than none.
    if (word.starts_with("--")) {
        word.remove_prefix(2);
    }
    const auto equals = word.find('=');
    if (equals == std::string_view::npos) {
        return {std::string(word), std::nullopt};
    }
    return {std::string(word.substr(0, equals)), std::string(word.substr(equals + 1))};
}

} // namespace tq::text
