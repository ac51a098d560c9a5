#include "commands.h"
#include "json.h"
#include "options.h"
#include "readings.h"
#include "session.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <ostream>

namespace tq::cli {

namespace {

using SteadyClock = std::chrono::steady_clock;
using SystemClock = std::chrono::system_clock;

// Pads text on the left to width characters (UTF-8 code points, as a terminal shows them).
std::string padLeft(const std::string &text, std::size_t width)
{
    std::size_t shown = 0;
    for (const char c : text) {
        shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return shown >= width ? text : std::string(width - shown, ' ') + text;
}

// The local time of day with milliseconds ("14:03:27.125"), or the full date and time with the
// offset from UTC for JSON ("2024-05-01T14:03:27.125+02:00").
std::string localTime(SystemClock::time_point when, bool full)
{
    const std::time_t seconds = SystemClock::to_time_t(when);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::size_t length =
        std::strftime(text, sizeof text, full ? "%Y-%m-%dT%H:%M:%S" : "%H:%M:%S", &local);
    length += std::snprintf(text + length, sizeof text - length, ".%03d",
                            static_cast<int>(millis < 0 ? millis + 1000 : millis));
    if (full) {
        char zone[8];
        if (std::strftime(zone, sizeof zone, "%z", &local) == 5) { // "+0200"
            std::snprintf(text + length, sizeof text - length, "%.3s:%.2s", zone, zone + 3);
        }
    }
    return text;
}

std::size_t columnWidth(const device::Channel &channel)
{
    switch (channel.quantity) {
    case device::Quantity::Temperature:
        return 11; // "-103.00 °C" and the name
    case device::Quantity::Reference:
        return 9; // the name; the code has at most four digits
    case device::Quantity::Input:
        break;
    }
    return 8; // "2.4976 V"
}

// A reading in its column: the value, the code where the channel has no conversion, or a dash
// where no chip produced the reading.
std::string cellText(const device::Reading &reading)
{
    if (!reading.measured()) {
        return "-";
    }
    const std::string value = humanValue(reading);
    return value.empty() ? std::to_string(reading.lineCode) : value;
}

// Writes the heading line of the table: the sample, the time and one column per channel.
void writeWatchHeading(std::ostream &out, std::span<const device::Channel> channels)
{
    out << "sample  time        ";
    for (const device::Channel &channel : channels) {
        out << "  " << padLeft(quantityKey(channel), columnWidth(channel));
    }
    out << '\n';
}

// Reads every channel once and writes one line: a JSON object, or a row of the table.
void writeWatchSample(Session &session, const device::DeviceInfo &device,
                      std::span<const device::Channel> channels, long long sample,
                      SystemClock::time_point now, double elapsedSeconds)
{
    std::ostream &out = session.out();
    std::string readings = "[";
    std::string line;
    for (const device::Channel &channel : channels) {
        const device::Reading reading = session.read(channel);
        if (session.json()) {
            readings += readings.size() > 1 ? "," : "";
            readings += readingJson(reading, false).str();
        } else {
            line += "  " + padLeft(cellText(reading), columnWidth(channel));
        }
    }
    if (session.json()) {
        // Seconds since the first line, to the microsecond.
        char elapsed[32];
        std::snprintf(elapsed, sizeof elapsed, "%.6f", elapsedSeconds);
        out << JsonObject()
                   .addString("device", device.name)
                   .addInteger("sample", sample)
                   .addString("time", localTime(now, true))
                   .addRaw("elapsed", elapsed)
                   .addRaw("readings", readings + "]")
                   .str()
            << '\n';
    } else {
        char head[32];
        std::snprintf(head, sizeof head, "%6lld  %s", sample, localTime(now, false).c_str());
        out << head << line << '\n';
    }
}

// Reads and writes a line every interval until stopped, the count is reached or the board fails.
int runWatch(Session &session, const device::DeviceInfo &device,
             std::span<const device::Channel> channels, double interval, long long count)
{
    const auto step =
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(interval));
    ToolClock &clock = session.clock();
    const SteadyClock::time_point start = clock.steadyNow();
    SteadyClock::time_point next = start;
    SteadyClock::time_point first = start;
    for (long long sample = 1; !session.stopRequested(); ++sample) {
        const SystemClock::time_point now = clock.wallNow();
        const SteadyClock::time_point taken = clock.steadyNow();
        if (sample == 1) {
            first = taken;
        }
        writeWatchSample(session, device, channels, sample, now,
                         std::chrono::duration<double>(taken - first).count());
        if (!session.healthy()) {
            return 1;
        }
        if (count != 0 && sample >= count) {
            break;
        }
        // Fixed steps from the start, so the lines do not drift; a late line starts anew.
        next += step;
        const SteadyClock::time_point after = clock.steadyNow();
        if (next < after) {
            next = after;
        }
        if (!session.waitUntil(next)) {
            break;
        }
    }
    return 0;
}

} // namespace

CommandWork prepareWatch(const std::vector<std::string> &args)
{
    const CommandArgs split = splitCommandArgs(args, {"interval", "count"});
    if (split.positional.size() != 1) {
        throw UsageError("watch needs one device");
    }
    const device::DeviceInfo &device = parseDevice(split.positional.front());

    const double interval = parseSeconds(split, "interval", true, 1'000'000).value_or(1.0);
    const long long count = parseLineCount(split).value_or(0); // 0: no end

    return [&device, interval, count](Session &session) {
        session.selectDevice(device);
        const std::span<const device::Channel> channels = device.registerList;
        if (!session.json()) {
            writeWatchHeading(session.out(), channels);
        }
        return runWatch(session, device, channels, interval, count);
    };
}

} // namespace tq::cli
