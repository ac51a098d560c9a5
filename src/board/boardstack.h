#pragma once

#include "boardoption.h"

#include "device/boardwatch.h"
#include "device/program.h"
#include "port/vcdcapture.h"

#include <memory>
#include <optional>
#include <string>

namespace tq::port {
class MessageSink;
class OsVersionSource;
class PortLibrary;
} // namespace tq::port

namespace tq::board {

// What a program runs the board through, opened in one call for the window and the tool: the
// backend that --board names (with the simulated board's bench), the capture that records its
// lines when asked, and the program on top of them.
class BoardStack {
public:
    // What the stack is opened with.
    struct Options {
        BoardOption board;                    // the backend to open
        std::string capturePath;              // empty: no capture
        port::PortLibrary *port = nullptr;    // used instead of the backend (tests)
        port::VcdCapture::Clock captureClock; // the capture's clock; the steady clock if empty
        device::SecondsClock programClock;    // the board checks' clock; steady if empty
        port::PpdevRoots ppdevRoots{};        // where the ppdev backend finds its files
        port::PpdevPort::NoteSink portNotes;  // the ppdev backend's notes; standard error if empty
    };
    // Why the stack could not be opened.
    struct Failure {
        enum class What { Board, Capture };
        What what;
        std::string detail; // the capture's reason; empty for the board
    };

    // Opens the backend, wraps it in the capture and builds the program; null, with the reason
    // in *failure, when the board or the capture file cannot be opened.
    static std::unique_ptr<BoardStack> open(const Options &options, port::OsVersionSource &os,
                                            port::MessageSink &messages, Failure *failure);
    ~BoardStack();

    // The program on the board.
    device::Program &program() { return *m_program; }
    // The simulated board's bench; null for a real port or a port given by the caller.
    sim::Bench *bench() { return m_opened.bench.get(); }
    // The capture; null when none was asked for.
    port::VcdCapture *capture() { return m_capture.get(); }
    // What the program drives: the capture when there is one, else the backend.
    port::PortLibrary &port() { return *m_top; }

private:
    BoardStack() = default;

    OpenedBoard m_opened;
    std::unique_ptr<port::VcdCapture> m_capture;
    port::PortLibrary *m_top = nullptr;
    std::unique_ptr<device::Program> m_program;
};

} // namespace tq::board
