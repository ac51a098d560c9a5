#pragma once

#include "failuretext.h"
#include "options.h"

#include "board/boardstack.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "port/ppdevport.h"
#include "port/vcdcapture.h"

#include "log/clock.h"

#include <atomic>
#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tq::cli {

// The tool's time: the monotonic clock its loops pace on, the wall clock its lines show, the
// log's clock built on the two, and the wait between steps. The machine's clocks; tests put in
// one whose wait moves its time on instead of sleeping.
class ToolClock : public log::Clock {
public:
    // Now on std::chrono::steady_clock.
    virtual std::chrono::steady_clock::time_point steadyNow() const;
    // Now on std::chrono::system_clock.
    virtual std::chrono::system_clock::time_point wallNow() const;
    // Sleeps for the duration.
    virtual void sleepFor(std::chrono::steady_clock::duration duration);
    // The local time of day now, as the log writes it.
    log::TimeOfDay timeOfDay() const override;
    // steadyNow() in seconds.
    double monotonicSeconds() const override;
    // wallNow() in seconds since 1970 UTC.
    double unixSeconds() const override;
    // The system time zone's offset from UTC at that moment.
    int utcOffsetSeconds(double unixSeconds) const override;
};

// What a caller may put in place of the tool's own surroundings (tests, the program's main).
struct Hooks {
    port::PortLibrary *port = nullptr;       // used instead of the board that --board names
    port::OsVersionSource *os = nullptr;     // the version source; the running Linux otherwise
    const std::atomic<bool> *stop = nullptr; // set when the user asks to stop (Ctrl-C)
    port::VcdCapture::Clock captureClock;    // the capture's clock; steady_clock otherwise
    device::SecondsClock programClock;       // times the board checks; steady_clock otherwise
    ToolClock *clock = nullptr;              // the log's and watch's time; the machine's otherwise
    const port::PpdevRoots *ppdevRoots = nullptr; // the ppdev backend's /dev, /proc and /sys
};

// One run of the tool on a board: opens the board and the capture, runs the program's start-up,
// and does the window's shut-down to the port when it ends, whatever ended it.
class Session {
public:
    Session(const GlobalOptions &options, const Hooks &hooks, std::ostream &out, std::ostream &err);
    // Finishes the session if finish() was not called.
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Opens the board and the capture and runs the program's start-up with the settle count of
    // --settle and the options of --options.
    // Returns 0, or 1 after telling why (one line, and a hint where one helps) when the capture
    // or the port cannot be used, or when no board answers and --require-board was given.
    int start(const std::string &commandLine);
    // From now on tells on the error stream when no board answers (once until it answers again,
    // which is told too) and when the selected chip does not drive its data line.
    void watchBoard();
    // Makes the device the selected one and sends its switch word (warning when no board
    // answers it); no reads.
    void selectDevice(const device::DeviceInfo &device);
    // Sends the switch word of the device selected now when --options was given.
    void applyOptions();
    // Reads channel of the selected device and counts the reading, and whether a chip produced
    // it. Every command reads through here, so the end of the run can tell how many had none.
    device::Reading read(const device::Channel &channel);
    // Readings taken through read() so far.
    long long readingCount() const { return m_readings; }
    // Those among them that no chip produced.
    long long unansweredCount() const { return m_unanswered; }
    // Shuts the port down, closes the capture and returns the exit status: status, or 1 when
    // the capture or the output failed (told on the error stream); when readings had no answer,
    // says how many on the error stream and makes a status of 0 into 3.
    int finish(int status);

    device::Program &program() { return *m_program; }
    // The options the tool was started with.
    const GlobalOptions &options() const { return m_options; }
    // The board for a short identity: "sim" for the simulated board, else the port's name.
    std::string boardName() const;
    std::ostream &out() { return m_out; }
    std::ostream &err() { return m_err; }
    bool json() const { return m_options.json; }
    // True once the user has asked the tool to stop.
    bool stopRequested() const;
    // Hands the capture and the output to their files, then sleeps until the moment; returns
    // early with false when a stop is requested.
    bool waitUntil(std::chrono::steady_clock::time_point moment);
    // Where the layers' messages go: a command that meets a failure tells it and drops them.
    ToolMessageSink &messages() { return m_sink; }
    // The clock of the hooks, or the machine's.
    ToolClock &clock() { return m_hooks.clock ? *m_hooks.clock : m_machineClock; }
    // False (told on the error stream once) when the output or the capture has failed.
    bool healthy();

private:
    void shutDown();
    // Takes a note of the port: kept while starting (a failed start tells its failure instead),
    // printed on one line after.
    void portNote(const std::string &line);
    // Tells what changed in the program's notices since they were last told.
    void tellBoardChanges();

    GlobalOptions m_options;
    Hooks m_hooks;
    std::ostream &m_out;
    std::ostream &m_err;
    ToolMessageSink m_sink;
    bool m_starting = false;
    std::vector<std::string> m_startNotes; // the port's notes while starting
    port::LinuxVersionSource m_linux;
    ToolClock m_machineClock;
    std::unique_ptr<board::BoardStack> m_stack;
    device::Program *m_program = nullptr;
    bool m_portOpen = false;
    bool m_finished = false;
    bool m_reportedFailure = false;
    bool m_watchingBoard = false;
    bool m_warnedNoBoard = false;
    std::string m_toldChipNotice;
    long long m_readings = 0;
    long long m_unanswered = 0;
    std::vector<std::string> m_unansweredReasons; // each reason once, in the order first seen
};

} // namespace tq::cli
