/*
 * ToolClock maps the log's clock onto std::chrono's steady and system clocks. Session owns one
 * run: start opens the board stack, takes its program and runs its start-up, keeping the port's
 * notes until start-up ends; read counts readings and distinct unanswered reasons; watchBoard and
 * the board-answer callback tell changes in the program's notices; finish, which the destructor
 * also calls, shuts the port down, closes the capture and turns failures and unanswered readings
 * into the exit status. program(), selectDevice and read use m_program, which only a start that
 * opened the stack sets.
 */
#include "session.h"

#include "tool.h"

#include <algorithm>
#include <ostream>
#include <thread>

namespace tq::cli {

std::chrono::steady_clock::time_point ToolClock::steadyNow() const
{
    return std::chrono::steady_clock::now();
}

std::chrono::system_clock::time_point ToolClock::wallNow() const
{
    return std::chrono::system_clock::now();
}

void ToolClock::sleepFor(std::chrono::steady_clock::duration duration)
{
    std::this_thread::sleep_for(duration);
}

log::TimeOfDay ToolClock::timeOfDay() const
{
    return log::SystemClock().timeOfDay();
}

double ToolClock::monotonicSeconds() const
{
    // The steady clock's epoch has no fixed meaning, so only differences of these seconds are
    // useful.
    return std::chrono::duration<double>(steadyNow().time_since_epoch()).count();
}

double ToolClock::unixSeconds() const
{
    return std::chrono::duration<double>(wallNow().time_since_epoch()).count();
}

int ToolClock::utcOffsetSeconds(double unixSeconds) const
{
    return log::localUtcOffsetSeconds(unixSeconds);
}

Session::Session(const GlobalOptions &options, const Hooks &hooks, std::ostream &out,
                 std::ostream &err)
    : m_options(options), m_hooks(hooks), m_out(out), m_err(err), m_sink(err)
{}

Session::~Session()
{
    // After an explicit finish this does nothing, since m_finished is set; otherwise it shuts down
    // with status 0 and drops the result.
    finish(0);
}

int Session::start(const std::string &commandLine)
{
    // The hooks' version source wins; m_linux lives in the session, so the reference stays valid
    // through open.
    port::OsVersionSource &os = m_hooks.os ? *m_hooks.os : m_linux;
    board::BoardStack::Failure failure{};
    // While m_starting is set, portNote keeps the port's notes in m_startNotes instead of printing
    // them.
    m_starting = true;
    m_stack = board::BoardStack::open(
        {.board = m_options.board,
         .capturePath = m_options.capturePath.value_or(""),
         .port = m_hooks.port,
         .captureClock = m_hooks.captureClock,
         .programClock = m_hooks.programClock,
         .ppdevRoots = m_hooks.ppdevRoots ? *m_hooks.ppdevRoots : port::PpdevRoots(),
         .portNotes = [this](const std::string &line) { portNote(line); }},
        os, m_sink, &failure);
    // Any failure other than the board's is told as the capture file's.
    if (!m_stack && failure.what == board::BoardStack::Failure::What::Board) {
        m_err << "tq330x: the board cannot be opened\n";
        return 1;
    }
    if (!m_stack) {
        m_err << "tq330x: cannot create the capture file '" << *m_options.capturePath
              << "': " << failure.detail << "\n";
        return 1;
    }
    m_program = &m_stack->program();

    // The window's start-up, with the tool's settle count and options, stopping before the
    // board when the port cannot be used.
    const device::StartupSettings settings{.commandLine = commandLine,
                                           .settleCount = m_options.settleCount,
                                           .switchOptions = m_options.switchOptions,
                                           .requireUsablePort = true,
                                           .writeLimits = m_options.resetLimits};
    const bool started = m_program->startUp(settings);
    // Cleared before the result is checked, so notes that come later print directly on every path.
    m_starting = false;
    if (!started) {
        // One line with the system's reason instead of the window's boxes and the port's notes.
        m_sink.drop();
        m_err << portFailureText(m_stack->port().description(), m_stack->port().failure(),
                                 m_program->portStatus().claimFailed)
              << std::flush;
        return 1;
    }
    for (const std::string &line : m_startNotes) {
        portNote(line);
    }
    m_startNotes.clear();
    // Set only after a successful start-up, and kept when --require-board then fails, so finish
    // still runs the program's shut-down.
    m_portOpen = true;
    if (m_options.requireBoard && !m_program->boardAnswer().answers) {
        m_err << "tq330x: " << m_program->boardNotice() << " (--require-board)\n";
        return 1;
    }
    // Registered last; tellBoardChanges does nothing until watchBoard is called, and shutDown
    // removes the callback.
    m_program->onBoardAnswer([this] { tellBoardChanges(); });
    return 0;
}

void Session::portNote(const std::string &line)
{
    if (m_starting) {
        m_startNotes.push_back(line);
        return;
    }
    const port::PortFailure failure = m_stack ? m_stack->port().failure() : port::PortFailure();
    // A failure at the Register step is told with registerFailureText instead of the note's own
    // line.
    if (failure.step == port::PortFailure::Step::Register) {
        m_err << registerFailureText(m_stack->port().description(), failure);
    } else {
        // "Parallel port /dev/parport0: ..." as a line of the tool's.
        std::string text = line;
        // Only a capital ASCII first letter is lowered, as in "tq330x: parallel port ...".
        if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z') {
            text.front() = static_cast<char>(text.front() - 'A' + 'a');
        }
        m_err << "tq330x: " << text << '\n';
    }
    m_err << std::flush;
}

std::string Session::boardName() const
{
    if (!m_stack) {
        return {};
    }
    return m_stack->bench() != nullptr ? std::string("sim") : m_stack->port().description();
}

void Session::watchBoard()
{
    m_watchingBoard = true;
    // Called at once so the state at the moment watching starts is told.
    tellBoardChanges();
}

void Session::tellBoardChanges()
{
    if (!m_watchingBoard) {
        return;
    }
    const bool answers = m_program->boardAnswer().answers;
    // For example, answers false, false, true gives one warning and then one "answers again" line.
    if (!answers && !m_warnedNoBoard) {
        m_warnedNoBoard = true;
        m_err << "tq330x: warning: " << m_program->boardNotice() << "\n" << std::flush;
    } else if (answers && m_warnedNoBoard) {
        m_warnedNoBoard = false;
        m_err << "tq330x: the board answers again at " << m_program->boardLocation() << "\n"
              << std::flush;
    }
    const std::string chip = m_program->chipNotice();
    // Told only when the text changes; an empty notice just resets it, so the same warning can be
    // told again later.
    if (chip != m_toldChipNotice) {
        m_toldChipNotice = chip;
        if (!chip.empty()) {
            m_err << "tq330x: warning: " << chip << "\n" << std::flush;
        }
    }
}

void Session::selectDevice(const device::DeviceInfo &device)
{
    m_program->chooseDevice(device);
}

void Session::applyOptions()
{
    if (m_options.switchOptions) {
        m_program->sendSwitchWord();
    }
}

device::Reading Session::read(const device::Channel &channel)
{
    device::Reading reading = m_program->read(channel);
    ++m_readings;
    // Reasons are compared as whole texts, so finish lists each one once.
    if (!reading.measured()) {
        ++m_unanswered;
        std::string reason = device::unansweredText(reading);
        if (std::find(m_unansweredReasons.begin(), m_unansweredReasons.end(), reason) ==
            m_unansweredReasons.end()) {
            m_unansweredReasons.push_back(std::move(reason));
        }
    }
    return reading;
}

bool Session::stopRequested() const
{
    // A relaxed load is enough: only the flag itself is read.
    return m_hooks.stop != nullptr && m_hooks.stop->load(std::memory_order_relaxed);
}

bool Session::waitUntil(std::chrono::steady_clock::time_point moment)
{
    // Flushed before waiting so the capture file and the output are current while the tool sleeps.
    if (port::VcdCapture *capture = m_stack ? m_stack->capture() : nullptr) {
        capture->flush();
    }
    m_out.flush();
    for (;;) {
        if (stopRequested()) {
            return false;
        }
        const auto now = clock().steadyNow();
        // For example, a moment 50 ms away sleeps 20, 20 and 10 ms, checking for a stop before
        // each slice.
        if (now >= moment) {
            return true;
        }
        // Short slices, so that a stop is seen soon after it is asked for.
        clock().sleepFor(std::min<std::chrono::steady_clock::duration>(
            moment - now, std::chrono::milliseconds(20)));
    }
}

bool Session::healthy()
{
    port::VcdCapture *capture = m_stack ? m_stack->capture() : nullptr;
    const bool captureFailed = capture && capture->failed();
    const bool outputFailed = !m_out.good();
    // The message is told only the first time, while false is returned on every call after a
    // failure.
    if ((captureFailed || outputFailed) && !m_reportedFailure) {
        m_reportedFailure = true;
        if (captureFailed) {
            m_err << "tq330x: writing the capture file '" << *m_options.capturePath
                  << "' failed: " << capture->error() << "\n";
        }
        if (outputFailed) {
            m_err << "tq330x: writing the standard output failed\n";
        }
    }
    return !captureFailed && !outputFailed;
}

void Session::shutDown()
{
    if (m_program) {
        // An empty callback, so no board notice is told during or after the shut-down.
        m_program->onBoardAnswer({});
    }
    if (m_portOpen) {
        // Cleared first, so a second call leaves the port alone.
        m_portOpen = false;
        m_program->shutDown();
    }
}

int Session::finish(int status)
{
    if (m_finished) {
        return status;
    }
    m_finished = true;
    shutDown();
    m_sink.printKept(); // a failure's message that no command told
    if (port::VcdCapture *capture = m_stack ? m_stack->capture() : nullptr) {
        capture->close();
    }
    m_out.flush();
    // Only a success becomes a failure here; a non-zero status from the caller is kept.
    if (!healthy() && status == kExitSuccess) {
        status = kExitFailure;
    }
    // For example, 2 of 5 readings without answers prints both reasons joined by "; ", and a
    // status of 0 becomes kExitUnanswered.
    if (m_unanswered > 0) {
        std::string reasons;
        for (const std::string &reason : m_unansweredReasons) {
            reasons += (reasons.empty() ? "" : "; ") + reason;
        }
        m_err << "tq330x: " << m_unanswered << " of " << m_readings
              << (m_readings == 1 ? " reading" : " readings") << " had no answer (" << reasons
              << ")\n"
              << std::flush;
        if (status == kExitSuccess) {
            status = kExitUnanswered;
        }
    }
    return status;
}

} // namespace tq::cli
