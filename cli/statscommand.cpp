/*
 * Reads each requested quantity of one device a set number of times, optionally at a fixed
 * interval, and reports its figures, its unanswered readings and an optional per-code histogram.
 * Every reading goes into a QuantityRun: measured codes feed its Summary and its code counts,
 * while readings without a code are only counted and their reasons collected. readSamples fills
 * every run, one round per sample, showing progress on a terminal. Only after sampling stops are
 * the runs printed as text or gathered into one JSON document.
 */
#include "commands.h"
#include "json.h"
#include "options.h"
#include "readings.h"
#include "session.h"

#include "text/statistics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <unistd.h>

namespace tq::cli {

namespace {

using SteadyClock = std::chrono::steady_clock;

// What the command gathers of one quantity: its figures and its code counts, made of the
// measured readings alone, and the readings that no chip produced, counted apart.
struct QuantityRun {
    device::Channel channel;
    text::CodeScale scale;
    text::Summary summary;
    // Sized from the scale's code count; a code at or past its end still enters the summary but is
    // not counted here.
    std::vector<std::uint64_t> counts; // samples of each code
    long long unanswered = 0;
    std::vector<std::string> reasons = {}; // why, each reason once

    void add(const device::Reading &reading)
    {
        const std::optional<std::uint16_t> code = reading.code();
        if (!code) {
            ++unanswered;
            std::string reason = device::unansweredText(reading);
            // A linear search keeps each distinct reason once, in the order first seen.
            if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) {
                reasons.push_back(std::move(reason));
            }
            return;
        }
        if (*code < counts.size()) {
            ++counts[*code];
        }
        // The summary holds the value on the channel's scale, and unanswered readings returned
        // above, so they never shift any figure.
        summary.add(scale.valueOf(*code));
    }
    // The reasons joined by "; ".
    std::string reasonText() const
    {
        std::string text;
        for (const std::string &reason : reasons) {
            text += (text.empty() ? "" : "; ") + reason;
        }
        return text;
    }
};

// "reading 340/1000" on a terminal's error stream, rewritten in place; silent elsewhere.
class ProgressLine {
public:
    // Draws only when err is the process's standard error and that is a terminal, so redirected or
    // captured output never gets the rewritten line.
    ProgressLine(std::ostream &err, long long total)
        : m_err(err), m_total(total), m_on(&err == &std::cerr && isatty(STDERR_FILENO) == 1)
    {}
    // Shows the number of samples read when it has moved on by a percent.
    void show(long long done)
    {
        // Redraws once the count has moved by at least a hundredth of the total: with 1000 samples
        // at 10, 20, 30 and so on; with 50 samples at every one, since each step is already two
        // percent.
        if (!m_on || (done - m_shown) * 100 < m_total) {
            return;
        }
        m_shown = done;
        m_err << "\rreading " << done << '/' << m_total << std::flush;
    }
    // Removes the line.
    void clear()
    {
        if (m_on && m_shown > 0) {
            // A carriage return, then the erase-to-end-of-line sequence, so the next output starts
            // on an empty line; skipped when nothing was drawn.
            m_err << "\r\033[K" << std::flush;
        }
    }

private:
    std::ostream &m_err;
    long long m_total;
    bool m_on;
    long long m_shown = 0;
};

// The lowest and highest code counted; {1, 0} when none is.
std::pair<std::size_t, std::size_t> countedCodes(const std::vector<std::uint64_t> &counts)
{
    std::size_t low = counts.size(), high = 0;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        if (counts[c] != 0) {
            low = std::min(low, c);
            high = c;
        }
    }
    // With no code counted, low stays at counts.size() and exceeds high; {1, 0} makes the callers'
    // low-to-high loops run zero times. Counts {0, 3, 0, 5} give {1, 3}, with the zero-count code
    // 2 inside.
    return low > high ? std::pair<std::size_t, std::size_t>{1, 0} : std::pair{low, high};
}

void printText(std::ostream &out, const device::DeviceInfo &device, const QuantityRun &run,
               bool histogram)
{
    const bool hasUnit = run.channel.convert != nullptr;
    char line[160];
    std::snprintf(line, sizeof line, "%s  %s  address %d\n", device.name.data(),
                  quantityKey(run.channel).c_str(), run.channel.address);
    out << line;
    if (run.unanswered > 0) {
        // The total is the unanswered readings plus the measured ones the summary counted.
        out << "  No answer: " << run.unanswered << " of "
            << run.unanswered + run.summary.moments.count << " readings (" << run.reasonText()
            << "), left out of every figure\n";
    }
    const std::optional<text::Figures> figures = text::figures(run.summary, run.scale);
    if (!figures) {
        out << (run.unanswered > 0 ? "  no measured samples, so no figures\n" : "  no samples\n");
        return;
    }
    std::snprintf(line, sizeof line, "  %-22s %12s %10s\n", "",
                  hasUnit ? std::string(run.channel.ascii).c_str() : "", "codes");
    out << line;
    for (const text::FigureRow &row : text::figureRows(*figures, run.scale)) {
        std::snprintf(line, sizeof line, "  %-22s %12s %10s\n", row.label.data(),
                      hasUnit ? row.inUnit.c_str() : "", row.inCodes.c_str());
        out << line;
    }
    if (!histogram) {
        return;
    }
    const int decimals = text::unitDecimals(run.scale);
    out << "  code        value      count\n";
    const auto [low, high] = countedCodes(run.counts);
    // Every code between the lowest and highest counted is listed, zero counts included.
    for (std::size_t c = low; c <= high; ++c) {
        const std::string value =
            hasUnit ? text::fixedDecimals(run.scale.valueOf(static_cast<double>(c)), decimals) : "";
        std::snprintf(line, sizeof line, "  %4zu %12s %10llu\n", c, value.c_str(),
                      static_cast<unsigned long long>(run.counts[c]));
        out << line;
    }
}

std::string histogramJson(const QuantityRun &run)
{
    std::string text = "[";
    const auto [low, high] = countedCodes(run.counts);
    for (std::size_t c = low; c <= high; ++c) {
        // A comma goes before every object but the first, since the text is longer than the
        // opening bracket only after one was added.
        text += text.size() > 1 ? "," : "";
        text += JsonObject()
                    .addInteger("code", static_cast<long long>(c))
                    .addInteger("count", static_cast<long long>(run.counts[c]))
                    .str();
    }
    return text + "]";
}

std::string statsJson(const device::DeviceInfo &device, const QuantityRun &run, bool histogram)
{
    const bool hasUnit = run.channel.convert != nullptr;
    JsonObject object;
    object.addString("device", device.name)
        .addString("quantity", quantityKey(run.channel))
        .addInteger("address", run.channel.address);
    if (hasUnit) {
        object.addString("unit", run.channel.ascii);
    }
    const std::optional<text::Figures> figures = text::figures(run.summary, run.scale);
    if (!figures) {
        // Without figures, a zero count is the only figure written.
        object.addInteger("count", 0);
    }
    for (const text::FigureRow &row :
         figures ? text::figureRows(*figures, run.scale) : std::vector<text::FigureRow>{}) {
        // A row without a unit value is written under its own key as codes; otherwise the unit
        // value takes the key, only when the channel converts, and the codes take the key with
        // "_codes" added.
        if (row.inUnit.empty()) {
            object.addRaw(row.key, row.inCodes);
            continue;
        }
        if (hasUnit) {
            object.addRaw(row.key, row.inUnit);
        }
        object.addRaw(std::string(row.key) + "_codes", row.inCodes);
    }
    object.addInteger("unanswered", run.unanswered);
    if (run.unanswered > 0) {
        object.addString("reason", run.reasonText());
    }
    if (histogram) {
        object.addRaw("histogram", histogramJson(run));
    }
    return object.str();
}

// Reads count samples of every quantity, one round of them each interval; false when the
// output failed.
bool readSamples(Session &session, std::vector<QuantityRun> &runs, long long count, double interval)
{
    ProgressLine progress(session.err(), count);
    const auto step =
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(interval));
    SteadyClock::time_point next = session.clock().steadyNow();
    // Stops early when a stop is requested; the runs keep what was read up to then.
    for (long long sample = 1; sample <= count && !session.stopRequested(); ++sample) {
        for (QuantityRun &run : runs) {
            run.add(session.read(run.channel));
        }
        progress.show(sample);
        // Skipped after the last sample and with a zero interval. With 0.5 s steps from a start at
        // 0, the waits aim at 0.5, 1.0 and so on; if a round ends at 1.2 where 1.0 was due, the
        // next aim is 1.2 and the schedule continues from there.
        if (interval > 0 && sample < count) {
            // Fixed steps from the start; a late sample starts anew.
            next = std::max(next + step, session.clock().steadyNow());
            if (!session.waitUntil(next)) {
                break;
            }
        }
    }
    progress.clear();
    return session.healthy();
}

} // namespace

CommandWork prepareStats(const std::vector<std::string> &args)
{
    const CommandArgs split = splitCommandArgs(args, {"interval", "count"}, {"histogram"});
    if (split.positional.size() < 2) {
        throw UsageError("stats needs a device and at least one quantity");
    }
    const device::DeviceInfo &device = parseDevice(split.positional.front());
    const std::vector<device::Channel> channels = parseQuantities(
        device, std::vector<std::string>(split.positional.begin() + 1, split.positional.end()));
    // Without a count option 1000 samples are taken; without an interval the rounds run back to
    // back.
    const long long count = parseLineCount(split).value_or(1000);
    const double interval = parseSeconds(split, "interval", true, 1'000'000).value_or(0.0);
    const bool histogram = split.has("histogram");

    return [&device, channels, count, interval, histogram](Session &session) {
        session.selectDevice(device);
        std::vector<QuantityRun> runs;
        for (const device::Channel &channel : channels) {
            const text::CodeScale scale = device::codeScale(channel);
            // Each run starts with an empty summary and one zero count per code of the channel's
            // scale.
            runs.push_back({channel,
                            scale,
                            {},
                            std::vector<std::uint64_t>(static_cast<std::size_t>(scale.codes), 0)});
        }
        // A failure while sampling returns 1 before any figures are written.
        if (!readSamples(session, runs, count, interval)) {
            return 1;
        }
        // JSON is one document: the quantity's object, or an array when several were asked for.
        std::vector<std::string> objects;
        for (const QuantityRun &run : runs) {
            if (session.json()) {
                objects.push_back(statsJson(device, run, histogram));
            } else {
                printText(session.out(), device, run, histogram);
            }
        }
        if (session.json()) {
            session.out() << jsonDocument(objects) << '\n';
        }
        return session.healthy() ? 0 : 1;
    };
}

} // namespace tq::cli
