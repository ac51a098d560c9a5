// The SCPI command language: any bytes, split into lines as the server splits them, run on the
// simulated board. No line crashes; every reply is one line of printable text; the error queue
// never holds more than its 20 entries and each entry reads "CODE,"TEXT""; the stored limit
// stays a limit code; every limit the board receives is the one stored.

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
    while (!input.empty()) {
        const auto end = input.find('\n');
        std::string line(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string reply = interpreter.executeLine(line);
        require(printable(reply), "a reply is one line of printable text", line);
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
                    lastWritten[chip] == (program.state().Limit_Codes[chip] & 0xFF),
                "the board holds each chip's stored limit");
    }
    return 0;
}
