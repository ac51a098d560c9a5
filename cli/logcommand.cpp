#include "commands.h"
#include "json.h"
#include "options.h"
#include "session.h"

#include "device/conversions.h"
#include "log/datalog.h"
#include "log/tickgrid.h"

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
    log::FileType type;
};

// How a log run ended: the lines written, whether writing failed, and the reason it ended.
struct LogOutcome {
    long long lines = 0;
    bool failed = false;
    const char *ended = "stopped";
};

// The --format of the log: classic unless given; throws a UsageError for any other name.
log::FileType parseFileType(const CommandArgs &split)
{
    const std::optional<std::string> name = split.value("format");
    if (!name) {
        return log::FileType::Classic;
    }
    if (const std::optional<log::FileType> type = log::findFileType(*name)) {
        return *type;
    }
    throw UsageError("--format takes classic or readings, not '" + *name + "'");
}

// Reads the log command's arguments, or throws a UsageError that says what is wrong.
LogRequest parseLogRequest(const std::vector<std::string> &args)
{
    const CommandArgs split = splitCommandArgs(args, {"interval", "count", "duration", "format"});
    if (split.positional.size() != 2) {
        throw UsageError("log needs a device and a file name ending in \".csv\"");
    }
    const device::DeviceInfo &device = parseDevice(split.positional[0]);
    const std::string path = split.positional[1];
    if (!log::isLogFileName(path)) {
        throw UsageError("the log file's name must end in \".csv\", not '" + path + "'");
    }
    const double interval = parseSeconds(split, "interval", true, kMaxSeconds).value_or(1.0);
    const std::optional<double> duration = parseSeconds(split, "duration", false, kMaxSeconds);
    const long long count = parseLineCount(split).value_or(0); // 0: no end but the log's own
    return LogRequest{&device, path, interval, duration, count, parseFileType(split)};
}

// Before each line: the temperature and every input of the device, read as the visual display
// reads them, into the readings that the line writes (an empty field where no chip answered).
void readBeforeEachLine(log::DataLog &dataLog, Session &session, const device::DeviceInfo &device)
{
    dataLog.setBeforeLine([&session, &device] {
        session.read(device::temperatureChannel(device));
        for (const device::Channel &input : device.inputs) {
            session.read(input);
        }
    });
}

// When the loop wakes next: at the next tick of the grid, or when the next line is due if that
// is later, and never after the end.
SteadyClock::time_point nextWake(const log::DataLog &dataLog, log::TickGrid &grid, ToolClock &clock,
                                 SteadyClock::time_point end)
{
    const SteadyClock::time_point now = clock.steadyNow();
    const double nowSeconds = clock.monotonicSeconds();
    double wake = grid.nextAfter(nowSeconds);
    if (const std::optional<double> wait = dataLog.secondsUntilDue()) {
        wake = std::max(wake, nowSeconds + *wait);
    }
    const auto ahead = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(wake - nowSeconds));
    // A due moment beyond the clock's range (an endless interval) is the end.
    return ahead >= end - now ? end : now + ahead;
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
    // Ticks on a fixed grid from the start, as the window's timer ticks, so a late wake-up
    // does not move the ticks after it.
    log::TickGrid grid(log::kTickMilliseconds / 1000.0);
    grid.start(clock.monotonicSeconds());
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
        if (!session.waitUntil(nextWake(dataLog, grid, clock, end))) {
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
                             .addString("format", log::fileTypeName(request.type))
                             .addInteger("lines", outcome.lines)
                             .addString("ended", outcome.failed ? "failure" : outcome.ended)
                             .str()
                      << '\n';
    } else {
        session.out() << outcome.lines << (outcome.lines == 1 ? " line" : " lines") << " of "
                      << device.name << " logged to " << request.path << '\n';
    }
}

// Tells on one line why the file was refused (the file format's reason), in place of the
// window's message.
void tellRefusal(Session &session, const std::string &path)
{
    const std::vector<port::Message> &kept = session.messages().kept();
    session.err() << "tq330x: the log file '" << path << "' was not started"
                  << (kept.empty() ? "" : ". " + kept.back().text) << '\n';
    session.messages().drop();
}

// Tells on one line that the file cannot be written and the system's reason, in place of the
// window's message.
void tellWriteFailure(Session &session, const std::string &path, const log::DataLog &dataLog)
{
    session.err() << "tq330x: cannot write to the log file '" << path
                  << "': " << dataLog.failureReason() << '\n';
    session.messages().drop();
}

} // namespace

CommandWork prepareLog(const std::vector<std::string> &args)
{
    const LogRequest request = parseLogRequest(args);
    return [request](Session &session) {
        const device::DeviceInfo &device = *request.device;
        session.selectDevice(device);
        log::DataLog dataLog(session.program(), session.clock(), session.messages());
        dataLog.setIntervalText(numberText(request.interval));
        readBeforeEachLine(dataLog, session, device);

        const log::DataLog::MakeResult made = dataLog.makeNewLog(request.path, request.type);
        if (made == log::DataLog::MakeResult::Refused) {
            tellRefusal(session, request.path);
            return 1;
        }
        if (made != log::DataLog::MakeResult::Started) {
            tellWriteFailure(session, request.path, dataLog);
            return 1;
        }

        const LogOutcome outcome = runLog(session, dataLog, request);
        if (outcome.failed) {
            tellWriteFailure(session, request.path, dataLog);
        }
        reportLog(session, request, outcome);
        return outcome.failed ? 1 : 0;
    };
}

} // namespace tq::cli
