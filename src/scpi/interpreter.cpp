#include "interpreter.h"

#include "text/text.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace tq::scpi {

namespace {

// Whether the nodes from node on match the words from word on, optional nodes left out or not.
bool nodesMatch(const std::vector<Node> &nodes, std::size_t node,
                const std::vector<std::string> &words, std::size_t word)
{
    if (node == nodes.size()) {
        return word == words.size();
    }
    if (word < words.size() && keywordMatches(nodes[node].keyword, words[word]) &&
        nodesMatch(nodes, node + 1, words, word + 1)) {
        return true;
    }
    return nodes[node].optional && nodesMatch(nodes, node + 1, words, word);
}

bool sameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The rows' headers split into nodes once.
const std::vector<std::vector<Node>> &tableNodes()
{
    static const std::vector<std::vector<Node>> nodes = [] {
        std::vector<std::vector<Node>> all;
        for (const CommandRow &row : commandTable()) {
            all.push_back(headerNodes(row));
        }
        return all;
    }();
    return nodes;
}

// The event status bit of an error's class: command, execution, device or query error.
int eventBit(int code)
{
    if (code <= -100 && code > -200) {
        return 32;
    }
    if (code <= -200 && code > -300) {
        return 16;
    }
    if (code <= -300 && code > -400) {
        return 8;
    }
    return code <= -400 && code > -500 ? 4 : 0;
}

} // namespace

std::vector<Node> headerNodes(const CommandRow &row)
{
    std::vector<Node> nodes;
    std::string_view header = row.header;
    while (!header.empty()) {
        bool optional = false;
        if (header.front() == '[') {
            optional = true;
            header.remove_prefix(1);
        }
        if (header.front() == ':') {
            header.remove_prefix(1);
        }
        const std::size_t end = header.find_first_of(":[]");
        nodes.push_back({header.substr(0, end), optional});
        header = end == std::string_view::npos ? std::string_view() : header.substr(end);
        if (!header.empty() && header.front() == ']') {
            header.remove_prefix(1);
        }
    }
    return nodes;
}

Interpreter::Interpreter(Instrument &instrument, Identity identity, bool readOnly)
    : m_instrument(instrument), m_identity(std::move(identity)), m_readOnly(readOnly)
{}

std::string Interpreter::executeLine(std::string_view line)
{
    const std::size_t bad = firstNonText(line);
    if (bad != std::string_view::npos) {
        // Nothing of a line that is not text runs: it may be anything but a command.
        const auto byte = static_cast<unsigned char>(line[bad]);
        raise(kInvalidCharacter, "byte 0x" + text::hex(byte, 2) + "; line ignored");
        return {};
    }
    std::vector<std::string> prefix;
    std::vector<std::string> replies;
    for (const std::string_view command : splitCommands(line)) {
        if (!executeCommand(command, prefix, replies)) {
            break;
        }
    }
    std::string reply;
    for (const std::string &part : replies) {
        reply += reply.empty() ? "" : ";";
        reply += part;
    }
    return reply;
}

void Interpreter::lineTooLong(std::size_t limit)
{
    raise(kTooMuchData, "line over " + std::to_string(limit) + " bytes; ignored");
}

bool Interpreter::executeCommand(std::string_view text, std::vector<std::string> &prefix,
                                 std::vector<std::string> &replies)
{
    ParseError error{};
    const std::optional<CommandUnit> unit = parseCommand(text, &error);
    if (!unit) {
        raise(error.code, error.detail);
        return false;
    }
    std::vector<std::string> path;
    const CommandRow *row = find(*unit, prefix, path);
    if (row == nullptr) {
        std::string header = unit->common ? "*" : (unit->absolute ? ":" : "");
        for (std::size_t i = 0; i < unit->keywords.size(); ++i) {
            header += (i > 0 ? ":" : "") + unit->keywords[i];
        }
        raise(kUndefinedHeader);
        return false;
    }
    if (!unit->common) {
        path.pop_back();
        prefix = std::move(path);
    }
    if (row->writes && m_readOnly) {
        raise(kCommandProtected, std::string(row->header) + "; the server is read-only");
        return true;
    }
    const auto count = static_cast<int>(unit->params.size());
    if (count < row->minParams) {
        raise(kMissingParameter, row->syntax);
        return true;
    }
    if (count > row->maxParams) {
        raise(kParameterNotAllowed,
              row->maxParams == 0 ? std::string("none taken") : std::string(row->syntax));
        return true;
    }
    CommandContext context{m_instrument, m_identity, *this, unit->params, {}};
    row->run(context);
    if (row->query && !context.reply.empty()) {
        replies.push_back(std::move(context.reply));
    }
    return true;
}

const CommandRow *Interpreter::find(const CommandUnit &unit, const std::vector<std::string> &prefix,
                                    std::vector<std::string> &path) const
{
    const std::span<const CommandRow> rows = commandTable();
    const std::vector<std::vector<Node>> &nodes = tableNodes();
    if (unit.common) {
        for (const CommandRow &row : rows) {
            if (row.header.front() == '*' && row.query == unit.query &&
                sameLetters(row.header.substr(1), unit.keywords.front())) {
                return &row;
            }
        }
        return nullptr;
    }
    // A command without a leading ':' continues the path of the one before it on the line;
    // when it names nothing there, it is read from the root.
    std::vector<std::vector<std::string>> tries;
    if (!unit.absolute && !prefix.empty()) {
        tries.push_back(prefix);
        tries.back().insert(tries.back().end(), unit.keywords.begin(), unit.keywords.end());
    }
    tries.push_back(unit.keywords);
    for (std::vector<std::string> &words : tries) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].header.front() != '*' && rows[i].query == unit.query &&
                nodesMatch(nodes[i], 0, words, 0)) {
                path = std::move(words);
                return &rows[i];
            }
        }
    }
    return nullptr;
}

void Interpreter::raise(int code, std::string_view detail)
{
    m_errors.push(code, detail);
    m_eventStatus |= eventBit(code);
}

int Interpreter::takeEventStatus()
{
    return std::exchange(m_eventStatus, 0);
}

int Interpreter::statusByte() const
{
    return (m_errors.count() > 0 ? 4 : 0) | (m_eventStatus != 0 ? 32 : 0);
}

void Interpreter::clearStatus()
{
    m_errors.clear();
    m_eventStatus = 0;
}

} // namespace tq::scpi
