#pragma once

#include "tool.h"

#include "device/boardwatch.h"
#include "port/osversion.h"
#include "sim/simulatedport.h"
#include "support/files.h"
#include "support/recordingport.h"

#include <QJsonObject>

#include <atomic>
#include <functional>
#include <sstream>

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tq::cli::testing {

// The shared temporary folder and whole-file read, by their short names here.
using testsupport::readFile;
using testsupport::TempDir;

// What a finished process left.
struct ProcessResult {
    int exitCode = -1; // the exit status, or 128 + signal when a signal ended it
    std::string out;
    std::string err;
};

// The tool running as a process of its own, its output collected through pipes.
class ToolProcess {
public:
    // Starts the built tq330x with the arguments.
    explicit ToolProcess(const std::vector<std::string> &args);
    ~ToolProcess();
    ToolProcess(const ToolProcess &) = delete;
    ToolProcess &operator=(const ToolProcess &) = delete;

    // Collects output until standard output holds at least lines lines or the time is up;
    // true when the lines came.
    bool waitForLines(std::size_t lines, std::chrono::milliseconds timeout);
    // What the process has printed on its standard output so far.
    const std::string &outputSoFar() const { return m_result.out; }
    // Sends a signal to the process.
    void signal(int number);
    // Collects the rest of the output and waits for the process to end.
    ProcessResult finish();

private:
    bool collect(int timeoutMs);

    pid_t m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    ProcessResult m_result;
};

// Runs the tool to its end.
ProcessResult runTool(const std::vector<std::string> &args);

// The lines of a text, without their line ends.
std::vector<std::string> lines(const std::string &text);

// A line of the tool's JSON output read by Qt's JSON reader, which shares nothing with the
// tool's writer; an empty object, and a test failure, when the line is not one JSON object.
QJsonObject jsonObject(const std::string &line);

// The objects of a one-shot command's JSON output, each as the tool wrote it: the output must be
// one JSON document (Qt's reader checks it) and a line end, the document an object (a list of
// one) or an array of objects. A test failure, and what was found, otherwise.
std::vector<std::string> documentObjects(const std::string &output);

// A clock for the tool that stands still until the tool waits: each wait moves it on by exactly
// the time waited, so a run takes no real time and its steps fall on exact moments.
class FakeToolClock : public ToolClock {
public:
    std::chrono::steady_clock::time_point steadyNow() const override
    {
        return std::chrono::steady_clock::time_point(std::chrono::hours(1000)) + m_elapsed;
    }
    std::chrono::system_clock::time_point wallNow() const override
    {
        return std::chrono::system_clock::time_point(std::chrono::hours(480000)) + m_elapsed;
    }
    void sleepFor(std::chrono::steady_clock::duration duration) override
    {
        if (duration > duration.zero()) {
            m_elapsed += duration;
        }
        ++waits;
    }
    // Noon plus the whole seconds that have passed.
    log::TimeOfDay timeOfDay() const override
    {
        const long long second = 12 * 3600 + static_cast<long long>(elapsedSeconds());
        return {static_cast<int>(second / 3600 % 24), static_cast<int>(second / 60 % 60),
                static_cast<int>(second % 60)};
    }
    // One hour east of UTC, wherever the test runs.
    int utcOffsetSeconds(double) const override { return 3600; }
    // Seconds since the clock was made.
    double elapsedSeconds() const { return std::chrono::duration<double>(m_elapsed).count(); }

    long long waits = 0;

private:
    std::chrono::steady_clock::duration m_elapsed{};
};

// A fake clock that changes the simulated board at set moments of its time: each step runs once,
// at the first wait that reaches its moment, so the tool meets the change between two readings.
class ScheduledClock : public FakeToolClock {
public:
    struct Step {
        double seconds;            // when, on the clock
        std::function<void()> act; // what changes (connector, faults, surroundings)
    };
    explicit ScheduledClock(std::vector<Step> steps) : m_steps(std::move(steps)) {}
    void sleepFor(std::chrono::steady_clock::duration duration) override
    {
        FakeToolClock::sleepFor(duration);
        while (m_next < m_steps.size() && m_steps[m_next].seconds <= elapsedSeconds()) {
            m_steps[m_next++].act();
        }
    }

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
};

// The tool run in this process on a simulated board, every port access recorded. A test fixture
// derives from it to reach the board, the recording and the two output streams.
class InProcessTool {
protected:
    // Runs the tool with args; out and err hold what this run printed.
    int runTool(const std::vector<std::string> &args)
    {
        out.str("");
        err.str("");
        Hooks hooks;
        hooks.port = &recording;
        hooks.os = &os;
        hooks.stop = &stop;
        hooks.clock = toolClock;
        hooks.programClock = programClock;
        return run(args, out, err, hooks);
    }

    ToolClock *toolClock = nullptr;    // the machine's clock when none
    device::SecondsClock programClock; // paces the board checks; the steady clock when empty

    sim::SimulatedPort board;
    testsupport::RecordingPort recording{board};
    port::FixedVersionSource os{"Linux 6.1.0-test"};
    std::atomic<bool> stop{false};
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace tq::cli::testing
