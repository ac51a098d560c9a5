// The tool's log and watch paced on a fake clock: how many lines they write and when they end,
// by their options, with no real time waited.

#include "clitestsupport.h"
#include "log/logtestsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace tq::cli::testing {
namespace {

struct LogTimingCase {
    const char *name;
    std::vector<std::string> options;
    std::size_t lines;
    double endSeconds; // the fake time when the tool ended
};

void PrintTo(const LogTimingCase &c, std::ostream *os)
{
    *os << c.name;
}

class LogTiming : public ::testing::TestWithParam<LogTimingCase>, protected InProcessTool {
protected:
    LogTiming() { toolClock = &clock; }
    FakeToolClock clock;
    TempDir dir;
};

// The lines after the TQ3301 header.
std::size_t linesAfterHeader(const std::string &file)
{
    if (file.compare(0, logtest::kHeader3301.size(), logtest::kHeader3301) != 0) {
        ADD_FAILURE() << "the file does not begin with the header";
        return 0;
    }
    std::size_t count = 0;
    for (std::size_t at = file.find("\r\n", logtest::kHeader3301.size()); at != std::string::npos;
         at = file.find("\r\n", at + 2)) {
        ++count;
    }
    return count;
}

TEST_P(LogTiming, LinesAndTheMomentTheToolEnds)
{
    const std::string path = dir.file("t.csv");
    std::vector<std::string> args{"--settle", "0", "log", "TQ3301", path};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    ASSERT_EQ(runTool(args), 0) << err.str();
    EXPECT_EQ(linesAfterHeader(readFile(path)), GetParam().lines);
    EXPECT_EQ(out.str(), std::to_string(GetParam().lines) +
                             (GetParam().lines == 1 ? " line" : " lines") +
                             " of TQ3301 logged to " + path + "\n");
    // A line is written at the first tick on which it is due (the log allows 1 µs for rounding),
    // so the end comes at most one 5 ms tick after the moment it was due.
    EXPECT_GE(clock.elapsedSeconds(), GetParam().endSeconds - 2e-6);
    EXPECT_LT(clock.elapsedSeconds(), GetParam().endSeconds + 0.005);
}

INSTANTIATE_TEST_SUITE_P(
    Options, LogTiming,
    ::testing::Values(
        // Lines at 0, 0.3 and 0.6 s.
        LogTimingCase{"IntervalAndCount", {"--interval", "0.3", "--count", "3"}, 3, 0.6},
        // Lines at 0, 0.4 and 0.8 s, then the end at 1 s.
        LogTimingCase{"IntervalAndDuration", {"--interval", "0.4", "--duration", "1"}, 3, 1.0},
        // A duration that ends on the moment a line falls due: the end wins.
        LogTimingCase{"DurationOnALine", {"--interval", "0.5", "--duration", "1"}, 2, 1.0},
        // A line every 5 ms tick: 40 lines from 0 to 0.195 s.
        LogTimingCase{"IntervalZero", {"--interval", "0", "--count", "40"}, 40, 0.195},
        // Not a multiple of the tick: lines at 0, 0.012 and 0.024 s.
        LogTimingCase{"IntervalBetweenTicks", {"--interval", "0.012", "--count", "3"}, 3, 0.024},
        // The count ends the log before the duration does.
        LogTimingCase{"CountBeforeDuration",
                      {"--interval", "0", "--count", "2", "--duration", "30"},
                      2,
                      0.005},
        // An hour-long interval with a duration: one line, then the wait to the end.
        LogTimingCase{
            "LongIntervalAndDuration", {"--interval", "3600", "--duration", "2"}, 1, 2.0}),
    [](const auto &info) { return std::string(info.param.name); });

// A clock on which the wait that reaches a given moment comes back late (a busy machine).
class OversleepingClock : public FakeToolClock {
public:
    OversleepingClock(double lateAt, double lateBy) : m_lateAt(lateAt), m_lateBy(lateBy) {}
    void sleepFor(std::chrono::steady_clock::duration duration) override
    {
        FakeToolClock::sleepFor(duration);
        if (!m_done && elapsedSeconds() >= m_lateAt - 1e-9) {
            m_done = true;
            FakeToolClock::sleepFor(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(m_lateBy)));
        }
    }

private:
    double m_lateAt;
    double m_lateBy;
    bool m_done = false;
};

// The readings file on the fake clocks (the program's readings on the tool's monotonic clock,
// the wall clock at 2024-10-04 00:00 UTC at the start, one hour east of UTC).
class ReadingsTiming : public ::testing::Test, protected InProcessTool {
protected:
    ReadingsTiming()
    {
        toolClock = &clock;
        programClock = [this] { return clock.monotonicSeconds(); };
    }
    OversleepingClock clock{0.75, 0.3};
    TempDir dir;
};

// Lines due every 0.25 s; the wake-up for the one at 0.75 s comes at 1.05 s: that line is not
// made up, the one due at 1.0 s is written then with the readings' time, and the lines after it
// keep their moments (1.25, 1.5 s), each row stamped with when its reading was taken.
TEST_F(ReadingsTiming, RowsAtTheirReadingsTimesAndALateWakeKeepsTheCadence)
{
    const std::string path = dir.file("r.csv");
    ASSERT_EQ(runTool({"--settle", "0", "log", "TQ3303", path, "--interval", "0.25", "--count", "6",
                       "--format", "readings"}),
              0)
        << err.str();
    const std::vector<std::string> rows = lines(readFile(path));
    const char *times[] = {"00.000", "00.250", "00.500", "01.050", "01.250", "01.500"};
    ASSERT_EQ(rows.size(), 1u + 2 * std::size(times)) << readFile(path);
    EXPECT_EQ(rows[0], "time,device,quantity,code,value,unit\r");
    for (std::size_t i = 0; i < std::size(times); ++i) {
        const std::string time = std::string("2024-10-04T01:00:") + times[i] + "+01:00,TQ3303,";
        EXPECT_EQ(rows[1 + 2 * i].rfind(time + "temperature,", 0), 0u) << rows[1 + 2 * i];
        EXPECT_EQ(rows[2 + 2 * i].rfind(time + "vin,", 0), 0u) << rows[2 + 2 * i];
    }
}

// The readings file whose disk fills in the middle of a log: the clock, on a wait once five
// rows are in, takes the file away and leaves its name leading to a full device in one step (the
// file keeps a second name; a link made under a third name is renamed over the path). What was
// written before stays, whole rows under the one header, and the tool ends with the reason.
class ReadingsDiskFull : public ::testing::Test, protected InProcessTool {
protected:
    ReadingsDiskFull()
    {
        sim::EnvironmentSettings settings;
        settings.temperature = 19;
        board.board().environment().setSettings(settings);
        toolClock = &clock;
        programClock = [this] { return clock.elapsedSeconds(); };
    }

    class SwappingClock : public FakeToolClock {
    public:
        explicit SwappingClock(const TempDir &dir) : m_dir(dir) {}
        void sleepFor(std::chrono::steady_clock::duration duration) override
        {
            FakeToolClock::sleepFor(duration);
            const std::string path = m_dir.file("swapped.csv");
            if (!m_swapped && lines(readFile(path)).size() >= 6) {
                std::filesystem::create_hard_link(path, m_dir.file("kept.csv"));
                std::filesystem::create_symlink("/dev/full", m_dir.file("swap.csv"));
                std::filesystem::rename(m_dir.file("swap.csv"), path);
                m_swapped = true;
            }
        }

    private:
        const TempDir &m_dir;
        bool m_swapped = false;
    };

    TempDir dir;
    SwappingClock clock{dir};
};

TEST_F(ReadingsDiskFull, WhatWasWrittenStaysAsWholeRows)
{
    const std::string path = dir.file("swapped.csv");
    const std::string header = "time,device,quantity,code,value,unit\r\n";
    EXPECT_EQ(runTool({"--settle", "0", "log", "TQ3301", path, "--interval", "0", "--format",
                       "readings"}),
              1);
    EXPECT_NE(err.str().find("tq330x: cannot write to the log file '" + path +
                             "': No space left on device\n"),
              std::string::npos)
        << err.str();
    const std::string kept = readFile(dir.file("kept.csv"));
    ASSERT_EQ(kept.rfind(header, 0), 0u);
    static const std::regex row(
        R"(\d{4}-\d\d-\d\dT[0-9:.]{12}[+-]\d\d:\d\d,TQ3301,temperature,488,19.00,C\r\n)");
    std::size_t rows = 0;
    for (std::size_t at = header.size(); at < kept.size(); ++rows) {
        const std::size_t end = kept.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a row cut short at byte " << at;
        EXPECT_TRUE(std::regex_match(kept.substr(at, end + 2 - at), row))
            << kept.substr(at, end + 2 - at);
        at = end + 2;
    }
    EXPECT_GE(rows, 5u);
}

class WatchTiming : public ::testing::Test, protected InProcessTool {
protected:
    WatchTiming() { toolClock = &clock; }
    FakeToolClock clock;
};

TEST_F(WatchTiming, SamplesFallOnFixedStepsFromTheFirst)
{
    ASSERT_EQ(runTool({"--settle", "0", "--json", "watch", "TQ3301", "--interval", "0.25",
                       "--count", "4"}),
              0)
        << err.str();
    static const std::regex elapsed(R"re("elapsed":([0-9.]+))re");
    std::vector<std::string> moments;
    for (const std::string &line : lines(out.str())) {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(line, match, elapsed)) << line;
        moments.push_back(match[1]);
    }
    EXPECT_EQ(moments, (std::vector<std::string>{"0.000000", "0.250000", "0.500000", "0.750000"}));
    EXPECT_DOUBLE_EQ(clock.elapsedSeconds(), 0.75);
}

} // namespace
} // namespace tq::cli::testing
