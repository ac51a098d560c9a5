#pragma once

#include "acquisition.h"
#include "dataformat.h"
#include "errorqueue.h"
#include "instrument.h"
#include "parser.h"
#include "statusmodel.h"

#include <cstdint>
#include <memory>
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
    bool messageAvailable;                    // the client has replies it has not read (MAV)
    std::string reply;                        // set by a query
    std::unique_ptr<Acquisition> acquisition; // set by a measurement query: what it reads
};

// One row of the command table.
struct CommandRow {
    std::string_view header;  // as the documentation writes it: "INSTrument[:SELect]", "*IDN"
    bool query;               // the form ending with '?'
    bool writes;              // changes the board or the program; refused when read-only
    bool board;               // talks to the board: the last command of a server step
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

// How measurement queries read and reply, and what the last one read.
struct Measurements {
    static constexpr int kMaxCount = 100000;         // SAMPle:COUNt's largest, and the most values
                                                     // one query gives
    int count = 1;                                   // SAMPle:COUNt
    Encoding encoding;                               // FORMat[:DATA] and FORMat:BORDer
    std::shared_ptr<const std::vector<double>> kept; // the last values read; null before any
    // READ?'s quantity: the last MEASure or READ query that named one, with its parameters;
    // null for the temperature.
    void (*configured)(CommandContext &) = nullptr;
    std::vector<std::string> configuredParams;
};

// One client's place in its conversation: the line it is in the middle of, which the
// interpreter runs on step by step so that other clients are served in between.
class Session {
public:
    // Whether a line has begun and not ended.
    bool busy() const { return m_busy; }

private:
    friend class Interpreter;

    bool m_busy = false;
    std::vector<std::string> m_commands;        // the line's commands, split at ';'
    std::size_t m_next = 0;                     // the next command to run
    bool m_stopped = false;                     // an error dropped the rest of the line
    std::vector<std::string> m_prefix;          // the header path the next command continues
    bool m_replied = false;                     // a reply of this line is written already
    std::unique_ptr<Acquisition> m_acquisition; // the measurement being taken
};

// Reads and runs program lines on an instrument: the commands of a line one after the other,
// the replies of its queries joined by ';', errors into the instrument's one error queue.
class Interpreter {
public:
    // Commands run a step at most before the step ends (a command that talks to the board, one
    // reading of a measurement or one batch of values given again ends a step at once).
    static constexpr int kStepBudget = 256;

    // Commands on instrument; with readOnly every command that writes is refused (-203).
    Interpreter(Instrument &instrument, Identity identity, bool readOnly);

    // Begins a line (without its LF; a CR before it already dropped) in session, which must
    // not be busy. Nothing of a line with a byte that is not text runs (-101).
    void begin(Session &session, std::string_view line);
    // Runs session's line on until budget commands have run, the board was talked to or the
    // line ends, appending its reply bytes to out (and its LF once the line ends, when it
    // replied). Returns true when the line has ended.
    bool step(Session &session, std::string &out, int &budget);
    // Runs one line to its end at once; the reply without its LF, empty when the line held no
    // query that answered.
    std::string executeLine(std::string_view line);
    // Ends session's measurement at once, for a client that takes no more replies: the board is
    // not read for nobody. The rest of its line still runs.
    void stopReading(Session &session) { session.m_acquisition.reset(); }
    // Tells that a line longer than the server takes was discarded (-223).
    void lineTooLong(std::size_t limit);

    // Queues an error and notes its class in the event status register.
    void raise(int code, std::string_view detail = {}) { m_status.raise(code, detail); }
    // The error queue.
    ErrorQueue &errors() { return m_status.errors(); }
    // The status registers.
    StatusModel &status() { return m_status; }
    // The measurement settings and the last values read.
    Measurements &measurements() { return m_measurements; }
    // Whether commands that write are refused.
    bool readOnly() const { return m_readOnly; }

private:
    // Runs one command of a line; false when the rest of the line must be dropped.
    bool executeCommand(Session &session, const std::string &text, std::string &out, int &budget);
    // Takes the next reading (or batch of values) of the session's measurement, which ends the
    // step; ends the measurement when every value is out.
    void stepAcquisition(Session &session, std::string &out, int &budget);
    const CommandRow *find(const CommandUnit &unit, const std::vector<std::string> &prefix,
                           std::vector<std::string> &path) const;

    Instrument &m_instrument;
    Identity m_identity;
    bool m_readOnly;
    StatusModel m_status;
    Measurements m_measurements;
};

} // namespace tq::scpi
