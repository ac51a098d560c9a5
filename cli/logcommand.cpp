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

} // namespace

CommandWork prepareLog(const std::vector<std::string> &args)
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

    return [&device, path, interval, duration, count](Session &session) {
        session.selectDevice(device);
        device::Program &program = session.program();
        ToolClock &clock = session.clock();
        StreamMessageSink messages(session.err());
        log::DataLog dataLog(program.state(), clock, messages);
        dataLog.setIntervalText(numberText(interval));
        // Before each line: the temperature and every input of the device, read as the visual
        // display reads them, into the values that the line writes.
        dataLog.setBeforeLine([&program, &device] {
            program.readTemperature();
            for (const device::Channel &input : device.inputs) {
                program.readInputVoltage(input.address);
            }
        });

        if (dataLog.makeNewLog(path) != log::DataLog::MakeResult::Started) {
            session.err() << "tq330x: cannot write to the log file '" << path << "'\n";
            return 1;
        }

        const auto tick = std::chrono::milliseconds(log::kTickMilliseconds);
        const SteadyClock::time_point start = clock.steadyNow();
        // No --duration: an end that never comes.
        const SteadyClock::time_point end =
            duration ? start + std::chrono::duration_cast<SteadyClock::duration>(
                                   std::chrono::duration<double>(*duration))
                     : SteadyClock::time_point::max();
        long long lines = 0;
        bool failed = false;
        const char *ended = "stopped";
        for (;;) {
            if (session.stopRequested()) {
                break;
            }
            const SteadyClock::time_point now = clock.steadyNow();
            if (now >= end) {
                ended = "duration";
                break;
            }
            const bool wasLogging = dataLog.logging();
            if (dataLog.tick()) {
                ++lines;
            } else if (wasLogging && !dataLog.logging()) {
                failed = true; // the message has been shown
                break;
            }
            if (count != 0 && lines >= count) {
                ended = "count";
                break;
            }
            if (!dataLog.logging()) {
                ended = "limit"; // the line that passed the log's own limit was the last
                break;
            }
            // The next tick: when the next line is due, but never sooner than one tick on.
            SteadyClock::time_point next = now + tick;
            if (const std::optional<double> wait = dataLog.secondsUntilDue()) {
                const auto due =
                    clock.steadyNow() + std::chrono::duration_cast<SteadyClock::duration>(
                                            std::chrono::duration<double>(*wait));
                next = std::max(next, due);
            }
            next = std::min(next, end);
            if (!session.waitUntil(next)) {
                break;
            }
        }

        if (session.json()) {
            session.out() << JsonObject()
                                 .addString("device", device.name)
                                 .addString("file", path)
                                 .addInteger("lines", lines)
                                 .addString("ended", failed ? "failure" : ended)
                                 .str()
                          << '\n';
        } else {
            session.out() << lines << (lines == 1 ? " line" : " lines") << " of " << device.name
                          << " logged to " << path << '\n';
        }
        return failed ? 1 : 0;
    };
}

} // namespace tq::cli
