// The SCPI command language: any bytes, split into lines as the server splits them, run on the
// simulated board a step at a time as the server runs them. No line crashes; every reply is one
// line of response units joined by ';', each printable text or a definite-length block whose
// header tells its length right; a step takes one reading at most; the error queue never
// holds more than its 20 entries and each entry reads "CODE,"TEXT""; the stored limit stays a
// limit code; every limit the board receives is the one stored. An input whose lines would take
// more than kMaxSteps steps (sample blocks of up to 100,000 readings) leaves its line there, as
// a client that goes away does.

#include "fuzzcheck.h"

#include "device/program.h"
#include "port/osversion.h"
#include "scpi/instrument.h"
#include "scpi/interpreter.h"
#include "sim/simulatedport.h"
#include "support/recordingsink.h"

#include <string>

namespace {

using tq::fuzz::require;

// The instrument with the settle count kept tiny: a long one makes every line change a wait
// that proves nothing more and would only time out.
class QuickInstrument : public tq::scpi::Instrument {
public:
    using tq::scpi::Instrument::Instrument;
    void setSettleCount(double count) override
    {
        tq::scpi::Instrument::setSettleCount(count > 4 ? 4 : count);
    }
};

constexpr int kMaxSteps = 20000;

bool printable(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            return false;
        }
    }
    return true;
}

// "-113,"Undefined header;FOO"": a code, a comma, one quoted text without quotes inside.
bool errorShape(std::string_view entry)
{
    const auto comma = entry.find(',');
    if (comma == std::string_view::npos || comma == 0 || entry.size() < comma + 3 ||
        entry[comma + 1] != '"' || entry.back() != '"') {
        return false;
    }
    const std::string_view text = entry.substr(comma + 2, entry.size() - comma - 3);
    return text.find('"') == std::string_view::npos && printable(text);
}

// Whether reply (without its LF) is response units joined by ';': a definite-length block
// ("#<digits of the length><length><bytes>"), or printable text whose quoted strings may hold ';'.
bool replyShape(std::string_view reply)
{
    std::size_t at = 0;
    while (true) {
        if (at < reply.size() && reply[at] == '#') {
            if (at + 1 >= reply.size() || reply[at + 1] < '1' || reply[at + 1] > '9') {
                return false;
            }
            const std::size_t digits = static_cast<std::size_t>(reply[at + 1] - '0');
            const std::string_view length = reply.substr(at + 2, digits);
            if (length.size() != digits || length.find_first_not_of("0123456789") != length.npos) {
                return false;
            }
            at += 2 + digits + std::stoul(std::string(length));
            if (at > reply.size()) {
                return false;
            }
        } else {
            bool quoted = false;
            for (; at < reply.size() && (quoted || reply[at] != ';'); ++at) {
                const auto c = static_cast<unsigned char>(reply[at]);
                if (c < 0x20 || c > 0x7E) {
                    return false;
                }
                quoted = c == '"' ? !quoted : quoted;
            }
        }
        if (at == reply.size()) {
            return true;
        }
        if (reply[at] != ';') {
            return false;
        }
        ++at;
    }
}

// Runs line a step at a time, as the server runs it, while steps stay below kMaxSteps; checks
// each step's readings and the reply's shape.
void runLine(tq::scpi::Interpreter &interpreter, const tq::sim::EvalBoard &board,
             const std::string &line, int &steps)
{
    tq::scpi::Session session;
    interpreter.begin(session, line);
    std::string out;
    bool done = false;
    while (!done && ++steps <= kMaxSteps) {
        const std::size_t before = board.record().size();
        int budget = tq::scpi::Interpreter::kStepBudget;
        done = interpreter.step(session, out, budget);
        std::size_t reads = 0;
        for (std::size_t i = before; i < board.record().size(); ++i) {
            reads += board.record()[i].kind == tq::sim::BoardEvent::Kind::ChannelRead ? 1 : 0;
        }
        // One reading a step: its channel, and the temperature that judging a full-scale code
        // may read.
        require(reads <= 2, "a step takes one reading at most", line);
    }
    if (done && !out.empty()) {
        require(out.back() == '\n', "a reply ends with its LF", line);
        require(replyShape(std::string_view(out).substr(0, out.size() - 1)),
                "a reply is text and blocks joined by ';'", line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tq::sim::SimulatedPort board;
    tq::port::FixedVersionSource os{"Linux fuzz"};
    tq::testsupport::RecordingMessageSink messages;
    tq::device::Program program(board, os, messages);
    program.startUp({.settleCount = 0});
    board.board().clearRecord();
    QuickInstrument instrument(program, {.settleCount = 0});
    tq::scpi::Interpreter interpreter(instrument, {"TQ330X-EVAL", "sim", "fuzz"}, false);

    std::string_view input = tq::fuzz::asText(data, size);
    int steps = 0;
    while (!input.empty() && steps < kMaxSteps) {
        const auto end = input.find('\n');
        std::string line(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        runLine(interpreter, board.board(), line, steps);
        require(interpreter.errors().count() <= tq::scpi::ErrorQueue::kCapacity,
                "the error queue holds at most 20 entries", line);
        const std::int16_t limit = program.limitCode();
        require(limit >= 0 && limit <= 255, "the stored limit is a limit code", line);
    }
    while (interpreter.errors().count() > 0) {
        const std::string entry = interpreter.errors().next();
        require(errorShape(entry), "an error reads CODE,\"TEXT\"", entry);
    }
    // Each chip's last limit write is its stored limit: every write sends the stored copy.
    int lastWritten[3] = {-1, -1, -1};
    for (const tq::sim::BoardEvent &event : board.board().record()) {
        if (event.kind == tq::sim::BoardEvent::Kind::LimitWrite) {
            lastWritten[static_cast<int>(event.chip)] = event.value;
        }
    }
    for (std::size_t chip = 0; chip < 3; ++chip) {
        require(lastWritten[chip] < 0 ||
                    lastWritten[chip] == (program.state().limitCodes[chip] & 0xFF),
                "the board holds each chip's stored limit");
    }
    return 0;
}
