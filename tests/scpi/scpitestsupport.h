#pragma once

#include "support/boardevents.h"
#include "support/recordingsink.h"
#include "support/simrig.h"

#include "device/program.h"
#include "port/osversion.h"
#include "scpi/instrument.h"
#include "scpi/interpreter.h"

#include <string>
#include <string_view>
#include <vector>

namespace tq::scpi::testing {

// Bytes written out as hex text ("41ca0000"): the IEEE patterns a block must hold, by hand.
inline std::string bytes(std::string_view hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return out;
}

// count copies of text.
inline std::string repeated(const std::string &text, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

// The identity every test instrument gives.
inline Identity testIdentity()
{
    return {"TQ330X-EVAL", "sim", "1.03"};
}

// A started program on the simulated board with fixed surroundings (25.25 °C, the TQ3302's
// inputs 0.5 to 2.0 V, the TQ3303's 2.2 V), settle count 0, and the interpreter on it. The
// board's record is cleared after the start-up, so it holds only what the commands sent. The
// program's clock stands still unless the test moves it.
class ScpiBench {
public:
    explicit ScpiBench(bool readOnly = false)
        : m_interpreter(m_instrument, testIdentity(), readOnly)
    {
        m_program.startUp({.settleCount = 0});
        m_rig.board().clearRecord();
    }

    // Runs a line; the reply without its LF.
    std::string run(const std::string &line) { return m_interpreter.executeLine(line); }
    // Takes every queued error, oldest first.
    std::vector<std::string> drainErrors()
    {
        std::vector<std::string> errors;
        while (m_interpreter.errors().count() > 0) {
            errors.push_back(m_interpreter.errors().next());
        }
        return errors;
    }
    // What the board decoded since the start-up.
    const std::vector<sim::BoardEvent> &record() { return m_rig.board().record(); }
    // The port the board sits on: an empty connector takes the board away.
    sim::SimulatedPort &port() { return m_rig.port(); }
    // The board, for its faults.
    sim::EvalBoard &board() { return m_rig.board(); }
    // Moves the program's clock on (it paces the checks of a board that does not answer).
    void advance(double seconds) { m_seconds += seconds; }
    void clearRecord() { m_rig.board().clearRecord(); }
    Interpreter &interpreter() { return m_interpreter; }
    device::Program &program() { return m_program; }
    Instrument &instrument() { return m_instrument; }

private:
    testsupport::SimRig m_rig;
    port::FixedVersionSource m_os{"Linux 6.1.0-test"};
    testsupport::RecordingMessageSink m_messages;
    double m_seconds = 0.0; // the program's clock, moved only by advance()
    device::Program m_program{m_rig.port(), m_os, m_messages, [this] { return m_seconds; }};
    Instrument m_instrument{m_program, {.settleCount = 0}};
    Interpreter m_interpreter;
};

} // namespace tq::scpi::testing
