#include "commands.h"
#include "json.h"
#include "options.h"
#include "session.h"

#include "device/conversions.h"
#include "log/datalog.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <ostream>

namespace tq::cli {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest --interval and --duration, in seconds.
constexpr long long kMaxSeconds = 10'000'000;

// The shortest text that reads back as the number, for the log's interval.
std::string numberText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// What the log command was asked for: the device, the file and the pace and end of the lines.
struct LogRequest {
    const device::DeviceInfo *device;
    std::string path;
    double interval;
    std::optional<double> duration;
    long long count; // 0: no end but the log's own
};

// How a log run ended: the lines written, whether writing failed, and the reason it ended.
struct LogOutcome {
    long long lines = 0;
    bool failed = false;
    const char *ended = "stopped";
};

// Reads the log command's arguments, or throws a UsageError that says what is wrong.
LogRequest parseLogRequest(const std::vector<std::string> &args)
{
    const CommandArgs split = splitCommandArgs(args, {"interval", "count", "duration"});
    if (split.positional.size() != 2) {
        throw UsageError("log needs a device and a file name ending in \".csv\"");
    }
    const device::DeviceInfo &device = parseDevice(split.positional[0]);
    const std::string path = split.positional[1];
    if (!log::isLogFileName(path)) {
        throw UsageError(std::string(log::kRefusedNameText) +
                         " The log file's name must end in "
                         "\".csv\" (not '" +
                         path + "').");
    }
    const double interval = parseSeconds(split, "interval", true, kMaxSeconds).value_or(1.0);
    const std::optional<double> duration = parseSeconds(split, "duration", false, kMaxSeconds);
    const long long count = parseLineCount(split).value_or(0); // 0: no end but the log's own
    return LogRequest{&device, path, interval, duration, count};
}

// Before each line: the temperature and every input of the device, read as the visual display
// reads them, into the readings that the line writes (an empty field where no chip answered).
void readBeforeEachLine(log::DataLog &dataLog, Session &session, const device::DeviceInfo &device)
{
    dataLog.setBeforeLine([&session, &device] {
        session.read(device.registerList.front());
        for (const device::Channel &input : device.inputs) {
            session.read(input);
        }
    });
}

// When the loop wakes next: when the next line is due, but never sooner than one tick on, and
// never after the end.
SteadyClock::time_point nextWake(const log::DataLog &dataLog, ToolClock &clock,
                                 SteadyClock::time_point now, SteadyClock::time_point end)
{
    const auto tick = std::chrono::milliseconds(log::kTickMilliseconds);
    SteadyClock::time_point next = now + tick;
    if (const std::optional<double> wait = dataLog.secondsUntilDue()) {
        const auto due = clock.steadyNow() + std::chrono::duration_cast<SteadyClock::duration>(
                                                 std::chrono::duration<double>(*wait));
        next = std::max(next, due);
    }
    return std::min(next, end);
}

// Ticks the log until it is stopped, its duration or line count is reached, its own limit is
// passed or writing fails.
LogOutcome runLog(Session &session, log::DataLog &dataLog, const LogRequest &request)
{
    ToolClock &clock = session.clock();
    const SteadyClock::time_point start = clock.steadyNow();
    // No --duration: an end that never comes.
    const SteadyClock::time_point end =
        request.duration ? start + std::chrono::duration_cast<SteadyClock::duration>(
                                       std::chrono::duration<double>(*request.duration))
                         : SteadyClock::time_point::max();
    LogOutcome outcome;
    for (;;) {
        if (session.stopRequested()) {
            break;
        }
        const SteadyClock::time_point now = clock.steadyNow();
        if (now >= end) {
            outcome.ended = "duration";
            break;
        }
        const bool wasLogging = dataLog.logging();
        if (dataLog.tick()) {
            ++outcome.lines;
        } else if (wasLogging && !dataLog.logging()) {
            outcome.failed = true; // the message has been shown
            break;
        }
        if (request.count != 0 && outcome.lines >= request.count) {
            outcome.ended = "count";
            break;
        }
        if (!dataLog.logging()) {
            outcome.ended = "limit"; // the line that passed the log's own limit was the last
            break;
        }
        if (!session.waitUntil(nextWake(dataLog, clock, now, end))) {
            break;
        }
    }
    return outcome;
}

// Tells how many lines were logged (and, in JSON, why the log ended).
void reportLog(Session &session, const LogRequest &request, const LogOutcome &outcome)
{
    const device::DeviceInfo &device = *request.device;
    if (session.json()) {
        session.out() << JsonObject()
                             .addString("device", device.name)
                             .addString("file", request.path)
                             .addInteger("lines", outcome.lines)
                             .addString("ended", outcome.failed ? "failure" : outcome.ended)
                             .str()
                      << '\n';
    } else {
        session.out() << outcome.lines << (outcome.lines == 1 ? " line" : " lines") << " of "
                      << device.name << " logged to " << request.path << '\n';
    }
}

} // namespace

CommandWork prepareLog(const std::vector<std::string> &args)
{
    const LogRequest request = parseLogRequest(args);
    return [request](Session &session) {
        const device::DeviceInfo &device = *request.device;
        session.selectDevice(device);
        StreamMessageSink messages(session.err());
        log::DataLog dataLog(session.program(), session.clock(), messages);
        dataLog.setIntervalText(numberText(request.interval));
        readBeforeEachLine(dataLog, session, device);

        if (dataLog.makeNewLog(request.path) != log::DataLog::MakeResult::Started) {
            session.err() << "tq330x: cannot write to the log file '" << request.path << "'\n";
            return 1;
        }

        const LogOutcome outcome = runLog(session, dataLog, request);
        reportLog(session, request, outcome);
        return outcome.failed ? 1 : 0;
    };
}

} // namespace tq::cli
