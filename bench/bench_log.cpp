// The data log at interval 0: what one line costs (open, append, close) and whether a 5 ms
// QTimer on an otherwise idle event loop keeps every tick.

#include "log/clock.h"
#include "log/datalog.h"
#include "log/logfile.h"
#include "log/logformat.h"

#include "device/devices.h"
#include "port/messagesink.h"
#include "support/recordingsink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// A fresh temporary .csv file name, removed when done.
class TempLog {
public:
    TempLog()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tq-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_dir = pattern;
        }
    }
    ~TempLog()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string path() const { return (m_dir / "bench.csv").string(); }

private:
    std::filesystem::path m_dir;
};

// The TQ3302's latest readings (the longest line): 25.25 °C, and at addresses 1..4 the inputs
// 1.25 V, 0.3125 V, 2.4975586 V and 0 V.
class LoggedReadings : public tq::log::ReadingSource {
public:
    LoggedReadings()
    {
        const tq::device::DeviceInfo &device = *tq::device::findDeviceByName("TQ3302");
        const std::uint16_t codes[8] = {513, 512, 128, 1023, 0, 0, 0, 0};
        for (tq::device::ChannelAddress address = 0; address <= 4; ++address) {
            m_latest[static_cast<std::size_t>(address)] = tq::device::Reading{
                &device, *tq::device::findChannel(device, address),
                codes[static_cast<std::size_t>(address)], 0.0, tq::device::ReadingOrigin::Chip};
        }
    }
    const tq::device::DeviceInfo &selectedDevice() const override
    {
        return *tq::device::findDeviceByName("TQ3302");
    }
    const std::optional<tq::device::Reading> &
    latest(const tq::device::Channel &channel) const override
    {
        return m_latest[channel.address % m_latest.size()];
    }

private:
    std::array<std::optional<tq::device::Reading>, 8> m_latest;
};

// One due line through the whole log: schedule test, format, open, append, close.
void BM_LogLineAtIntervalZero(benchmark::State &bench)
{
    TempLog file;
    const LoggedReadings readings;
    tq::log::SystemClock clock;
    tq::testsupport::RecordingMessageSink messages;
    tq::log::DataLog log(readings, clock, messages);
    log.setIntervalText("0");
    log.makeNewLog(file.path());
    for (auto _ : bench) {
        if (!log.tick()) {
            bench.SkipWithError("line not written");
            break;
        }
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_LogLineAtIntervalZero)->Unit(benchmark::kMicrosecond);

// The file part alone: open for appending, one write, close.
void BM_AppendLine(benchmark::State &bench)
{
    TempLog file;
    // The TQ3302's columns: the temperature, then Vin1..Vin4 (addresses 3, 4, 1, 2).
    const std::optional<double> values[] = {25.25f, 2.4975586f, 0.0f, 1.25f, 0.3125f};
    const std::string line =
        tq::log::lineText(*tq::device::findDeviceByName("TQ3302"), {14, 3, 27}, values);
    for (auto _ : bench) {
        if (!tq::log::appendToFile(file.path(), line)) {
            bench.SkipWithError("append failed");
            break;
        }
    }
    bench.SetBytesProcessed(bench.iterations() * static_cast<long long>(line.size()));
}
BENCHMARK(BM_AppendLine)->Unit(benchmark::kMicrosecond);

// The log's own 5 ms timer on an idle event loop, writing a line at every tick for a stretch of
// real time (TQ_BENCH_LOG_SECONDS, 20 s unless set). Reports the ticks that were due and those
// missed, the longest gap between ticks, the slowest tick and the misses expected over 10 minutes
// at the rate seen. With the argument 0 the log is idle: the same timer without any file work,
// to tell the machine's own timer jitter from the cost of the lines.
void BM_TimerTicksOverRealTime(benchmark::State &bench)
{
    double seconds = 20.0;
    if (const char *text = std::getenv("TQ_BENCH_LOG_SECONDS")) {
        seconds = std::max(1.0, std::atof(text));
    }
    int argc = 1;
    char name[] = "bench_log";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    for (auto _ : bench) {
        TempLog file;
        const LoggedReadings readings;
        tq::log::SystemClock clock;
        tq::testsupport::RecordingMessageSink messages;
        tq::log::DataLog log(readings, clock, messages);
        const bool writing = bench.range(0) != 0;
        log.setIntervalText("0");
        if (writing) {
            log.makeNewLog(file.path());
        }

        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(tq::log::kTickMilliseconds);
        QElapsedTimer elapsed;
        long long ticks = 0;
        long long lines = 0;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        qint64 slowestTick = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = elapsed.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
            ++ticks;
            lines += log.tick() ? 1 : 0;
            slowestTick = std::max(slowestTick, elapsed.nsecsElapsed() - now);
            if (now >= static_cast<qint64>(seconds * 1e9)) {
                QCoreApplication::quit();
            }
        });
        elapsed.start();
        timer.start();
        QCoreApplication::exec();
        timer.stop();

        const double run = lastTick / 1e9;
        const long long due = static_cast<long long>(run / (tq::log::kTickMilliseconds / 1e3));
        const long long missed = std::max(0LL, due - ticks);
        bench.counters["seconds"] = run;
        bench.counters["ticks"] = static_cast<double>(ticks);
        bench.counters["lines"] = static_cast<double>(lines);
        bench.counters["missed"] = static_cast<double>(missed);
        bench.counters["missed_per_10min"] = missed * 600.0 / run;
        bench.counters["longest_gap_ms"] = longestGap / 1e6;
        bench.counters["slowest_tick_us"] = slowestTick / 1e3;
        if (!messages.messages().empty() || lines != (writing ? ticks : 0)) {
            bench.SkipWithError("a line was not written");
        }
    }
}
BENCHMARK(BM_TimerTicksOverRealTime)
    ->ArgName("writing")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
