#pragma once

#include "errorqueue.h"
#include "instrument.h"
#include "parser.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq::scpi {

class Interpreter;

// One node of a command's header: its keyword in short-and-long form ("MEASure") and whether it
// may be left out ("[:SELect]").
struct Node {
    std::string_view keyword;
    bool optional = false;
};

// What a command's work has at hand while it runs.
struct CommandContext {
    Instrument &instrument;
    const Identity &identity;
    Interpreter &interpreter;
    const std::vector<std::string> &params;
    std::string reply; // set by a query
};

// One row of the command table.
struct CommandRow {
    std::string_view header;  // as the documentation writes it: "INSTrument[:SELect]", "*IDN"
    bool query;               // the form ending with '?'
    bool writes;              // changes the board or the program; refused when read-only
    int minParams;            // parameters needed
    int maxParams;            // parameters taken
    std::string_view syntax;  // the parameters, for the documentation: "<°C>", ""
    std::string_view summary; // one line for the documentation
    void (*run)(CommandContext &context);
};

// Every command the server understands, in the order the documentation lists them.
std::span<const CommandRow> commandTable();
// The header of row split into nodes.
std::vector<Node> headerNodes(const CommandRow &row);

// Reads and runs program lines on an instrument: the commands of a line one after the other,
// the replies of its queries joined by ';', errors into the instrument's one error queue.
class Interpreter {
public:
    // Commands on instrument; with readOnly every command that writes is refused (-203).
    Interpreter(Instrument &instrument, Identity identity, bool readOnly);

    // Runs one line (without its LF; a CR before it already dropped). Returns the reply line
    // without its LF, empty when the line held no query that answered.
    std::string executeLine(std::string_view line);
    // Tells that a line longer than the server takes was discarded (-223).
    void lineTooLong(std::size_t limit);

    // Queues an error and notes its class in the event status register.
    void raise(int code, std::string_view detail = {});
    // The error queue.
    ErrorQueue &errors() { return m_errors; }
    // Reads and clears the standard event status register.
    int takeEventStatus();
    // The status byte: bit 2 an error is queued, bit 5 an event is set.
    int statusByte() const;
    // Sets the operation-complete bit of the event status register.
    void operationComplete() { m_eventStatus |= 1; }
    // Clears the error queue and the event status register.
    void clearStatus();
    // Whether commands that write are refused.
    bool readOnly() const { return m_readOnly; }

private:
    // Runs one command of a line; false when the rest of the line must be dropped.
    bool executeCommand(std::string_view text, std::vector<std::string> &prefix,
                        std::vector<std::string> &replies);
    const CommandRow *find(const CommandUnit &unit, const std::vector<std::string> &prefix,
                           std::vector<std::string> &path) const;

    Instrument &m_instrument;
    Identity m_identity;
    bool m_readOnly;
    ErrorQueue m_errors;
    int m_eventStatus = 0;
};

} // namespace tq::scpi
