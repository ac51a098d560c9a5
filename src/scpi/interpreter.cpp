/*
 * Runs SCPI program lines on an Instrument in bounded steps, so a server can serve other clients
 * between them. begin checks that the line is text and splits it at ';' into a Session. step then
 * takes the commands one by one through executeCommand, which parses the command, finds its table
 * row by matching header nodes against the words and the session's prefix, checks read-only and
 * parameter counts, and runs the row's work. A measurement query hands the session an Acquisition,
 * which stepAcquisition advances by one reading per step. Replies are joined by ';' and the LF is
 * added when the line ends; errors go to the status model.
 */
#include "interpreter.h"

#include "text/text.h"

#include <algorithm>
#include <utility>

namespace tq::scpi {

namespace {

// Whether the nodes from node on match the words from word on, optional nodes left out or not.
bool nodesMatch(const std::vector<Node> &nodes, std::size_t node,
                const std::vector<std::string> &words, std::size_t word)
{
    // All nodes used up: a match only if every word was used as well.
    if (node == nodes.size()) {
        return word == words.size();
    }
    // First tries to let this node take the word; if the rest then fails, an optional node may
    // still be skipped. For "INSTrument[:SELect]" and the words {"INST"}, SELect finds no word
    // left, is skipped, and both ends are reached.
    if (word < words.size() && keywordMatches(nodes[node].keyword, words[word]) &&
        nodesMatch(nodes, node + 1, words, word + 1)) {
        return true;
    }
    return nodes[node].optional && nodesMatch(nodes, node + 1, words, word);
}

// The rows' headers split into nodes once.
const std::vector<std::vector<Node>> &tableNodes()
{
    // Built once on first use; entry i belongs to commandTable()'s row i, and find relies on that.
    static const std::vector<std::vector<Node>> nodes = [] {
        std::vector<std::vector<Node>> all;
        for (const CommandRow &row : commandTable()) {
            all.push_back(headerNodes(row));
        }
        return all;
    }();
    return nodes;
}

} // namespace

// For "INSTrument[:SELect]" the loop gives "INSTrument" (it stops at '['), then drops "[:" and
// gives optional "SELect", then drops the closing ']'.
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
        // A keyword ends at the next ':', '[' or ']', so "A:B" gives "A" now and ":B" on the next
        // pass.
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

void Interpreter::begin(Session &session, std::string_view line)
{
    // Clears the prefix, reply flag and any acquisition of a previous line. A rejected line is
    // still busy until one step call ends it.
    session = Session{};
    session.m_busy = true;
    const std::size_t bad = firstNonText(line);
    if (bad != std::string_view::npos) {
        // Nothing of a line that is not text runs: it may be anything but a command.
        const auto byte = static_cast<unsigned char>(line[bad]);
        raise(kInvalidCharacter, "byte 0x" + text::hex(byte, 2) + "; line ignored");
        session.m_stopped = true;
        return;
    }
    // Blank parts are already dropped. Copies are kept because line need not outlive begin.
    for (const std::string_view command : splitCommands(line)) {
        session.m_commands.emplace_back(command);
    }
}

bool Interpreter::step(Session &session, std::string &out, int &budget)
{
    // Each command costs one unit; board commands and readings set the budget to zero themselves.
    while (budget > 0) {
        if (session.m_acquisition) {
            stepAcquisition(session, out, budget);
            continue;
        }
        if (session.m_stopped || session.m_next >= session.m_commands.size()) {
            break;
        }
        --budget;
        // Advanced before running, so a command that fails is never run again.
        const std::string &command = session.m_commands[session.m_next++];
        // Only a parse failure or an unknown header drops the rest of the line; refusals further
        // on return true.
        if (!executeCommand(session, command, out, budget)) {
            session.m_stopped = true;
        }
    }
    // Work is left, so the session stays busy and the caller must step again.
    if (session.m_acquisition ||
        (!session.m_stopped && session.m_next < session.m_commands.size())) {
        return false;
    }
    // The LF follows only a line that replied; a line of settings writes nothing at all.
    if (session.m_replied) {
        out += '\n';
    }
    // Clearing the session makes busy() false for the next begin.
    session = Session{};
    return true;
}

std::string Interpreter::executeLine(std::string_view line)
{
    Session session;
    begin(session, line);
    std::string out;
    // Each round gets a fresh budget; a round always runs a command or a reading, or ends the
    // line.
    for (;;) {
        int budget = kStepBudget;
        if (step(session, out, budget)) {
            break;
        }
    }
    if (!out.empty()) {
        // out is non-empty only when something replied, so it ends with the LF step added.
        out.pop_back(); // the LF that ended the reply
    }
    return out;
}

void Interpreter::lineTooLong(std::size_t limit)
{
    raise(kTooMuchData, "line over " + std::to_string(limit) + " bytes; ignored");
}

bool Interpreter::executeCommand(Session &session, const std::string &text, std::string &out,
                                 int &budget)
{
    ParseError error{};
    const std::optional<CommandUnit> unit = parseCommand(text, &error);
    if (!unit) {
        raise(error.code, error.detail);
        return false;
    }
    std::vector<std::string> path;
    // path receives the words that matched, with the prefix when the prefix try matched.
    const CommandRow *row = find(*unit, session.m_prefix, path);
    if (row == nullptr) {
        raise(kUndefinedHeader);
        return false;
    }
    // The matched words without their last one become the prefix: after "A:B", a following
    // relative "C" is tried as "A:C" first. Common commands leave the prefix as it was.
    if (!unit->common) {
        path.pop_back();
        session.m_prefix = std::move(path);
    }
    // Checked before the parameter counts; only this command is dropped.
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
    // The client has unread replies when this step's output already holds bytes.
    CommandContext context{m_instrument, m_identity, *this, unit->params, !out.empty(), {}, {}};
    row->run(context);
    // At most one board exchange per step.
    if (row->board) {
        budget = 0;
    }
    // The separator goes before the measurement's first bytes, and the line counts as replied from
    // then on.
    if (context.acquisition) {
        out += session.m_replied ? ";" : "";
        context.acquisition->begin(out);
        session.m_acquisition = std::move(context.acquisition);
        session.m_replied = true;
    } else if (row->query && !context.reply.empty()) {
        out += session.m_replied ? ";" : "";
        out += context.reply;
        session.m_replied = true;
    }
    return true;
}

void Interpreter::stepAcquisition(Session &session, std::string &out, int &budget)
{
    // One reading, or one batch of values given without reading, is a whole step.
    Acquisition &acquisition = *session.m_acquisition;
    acquisition.step(m_instrument, m_status, out);
    // A reading uses up the whole step.
    budget = 0;
    if (acquisition.done()) {
        // Only values read from the board become what FETCh? gives; a replay leaves kept as it
        // was.
        if (acquisition.readsBoard()) {
            m_measurements.kept =
                std::make_shared<const std::vector<double>>(acquisition.takeValues());
        }
        session.m_acquisition.reset();
    }
}

// Common headers are compared whole, ignoring case, against the '*' rows with the same query flag.
// Otherwise the first row in table order whose nodes match wins.
const CommandRow *Interpreter::find(const CommandUnit &unit, const std::vector<std::string> &prefix,
                                    std::vector<std::string> &path) const
{
    const std::span<const CommandRow> rows = commandTable();
    const std::vector<std::vector<Node>> &nodes = tableNodes();
    if (unit.common) {
        for (const CommandRow &row : rows) {
            if (row.header.front() == '*' && row.query == unit.query &&
                text::equalIgnoringCase(row.header.substr(1), unit.keywords.front())) {
                return &row;
            }
        }
        return nullptr;
    }
    // A command without a leading ':' continues the path of the one before it on the line;
    // when it names nothing there, it is read from the root.
    std::vector<std::vector<std::string>> tries;
    // An absolute command (leading ':') skips the prefix try.
    if (!unit.absolute && !prefix.empty()) {
        tries.push_back(prefix);
        tries.back().insert(tries.back().end(), unit.keywords.begin(), unit.keywords.end());
    }
    tries.push_back(unit.keywords);
    for (std::vector<std::string> &words : tries) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].header.front() != '*' && rows[i].query == unit.query &&
                nodesMatch(nodes[i], 0, words, 0)) {
                // Returns at once, so the moved-from words are never read again.
                path = std::move(words);
                return &rows[i];
            }
        }
    }
    return nullptr;
}

} // namespace tq::scpi
