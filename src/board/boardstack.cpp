/*
 * Builds the layers a program drives in order: the caller's port, or else the backend opened from
 * the board option; then an optional VCD capture wrapping that layer; then the program on
 * whichever layer is on top (m_top). Any failed step returns null with the reason in *failure, and
 * the destructor tears the layers down top first.
 */
#include "boardstack.h"

#include "sim/bench.h"

namespace tq::board {

std::unique_ptr<BoardStack> BoardStack::open(const Options &options, port::OsVersionSource &os,
                                             port::MessageSink &messages, Failure *failure)
{
    // Records the reason only when failure is given, and returns null so each failing step can
    // return it directly.
    auto fail = [failure](Failure::What what, std::string detail) {
        if (failure) {
            *failure = Failure{what, std::move(detail)};
        }
        return nullptr;
    };
    std::unique_ptr<BoardStack> stack(new BoardStack());
    stack->m_top = options.port;
    // A port given by the caller skips openBoard, so the bench stays null.
    if (stack->m_top == nullptr) {
        stack->m_opened = openBoard(options.board, options.ppdevRoots, options.portNotes);
        if (!stack->m_opened.port) {
            return fail(Failure::What::Board, {});
        }
        stack->m_top = stack->m_opened.port.get();
    }
    if (!options.capturePath.empty()) {
        std::string error;
        stack->m_capture = port::VcdCapture::createFile(*stack->m_top, options.capturePath, &error,
                                                        options.captureClock);
        if (!stack->m_capture) {
            return fail(Failure::What::Capture, error);
        }
        // From here on the program writes through the capture, which passes each write on to the
        // layer below.
        stack->m_top = stack->m_capture.get();
    }
    stack->m_program =
        std::make_unique<device::Program>(*stack->m_top, os, messages, options.programClock);
    return stack;
}

BoardStack::~BoardStack()
{
    // The program goes first, then the capture that it writes through, then the backend; the
    // bench refers to the backend and goes before it.
    m_program.reset();
    m_capture.reset();
    m_opened.bench.reset();
}

} // namespace tq::board
