// The log's cadence: line n due at the schedule's start plus n intervals, whatever the ticks'
// lateness; a late tick writes one line, and a line's time is when its readings were taken.

#include "log/datalog.h"
#include "log/readingsfile.h"
#include "log/tickgrid.h"

#include "logtestsupport.h"

#include "device/devices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tq::log::DataLog;
using tq::log::FileType;
using tq::logtest::FakeClock;
using tq::logtest::FakeReadings;
using tq::testsupport::readFile;
using tq::testsupport::TempDir;
namespace device = tq::device;

class Cadence : public ::testing::Test {
protected:
    Cadence()
    {
        readings.clock = &clock;
        clock.setTimeOfDay(14, 3, 27.0);
        readings.measured(device::kTemperatureAddress, 513);
    }

    // Seconds since the first line.
    double since() const { return clock.monotonicSeconds() - start; }

    FakeReadings readings;
    FakeClock clock;
    tq::logtest::ReentrantSink messages;
    DataLog log{readings, clock, messages};
    TempDir dir;
    double start = clock.monotonicSeconds();
};

TEST_F(Cadence, ALateTickDoesNotShiftTheLinesAfterIt)
{
    log.setIntervalText("1");
    log.makeNewLog(dir.file("late.csv"));
    ASSERT_TRUE(log.tick());
    clock.advance(1.3); // the line due at 1 s comes 0.3 s late
    ASSERT_TRUE(log.tick());
    EXPECT_NEAR(log.secondsUntilDue().value_or(-1), 0.7, 1e-9) << "the next is due at 2 s";
    clock.advance(0.699);
    EXPECT_FALSE(log.tick());
    clock.advance(0.001);
    EXPECT_TRUE(log.tick());
    EXPECT_NEAR(log.secondsUntilDue().value_or(-1), 1.0, 1e-9);
}

TEST_F(Cadence, AVeryLateTickWritesOneLineNotABurst)
{
    log.setIntervalText("0.25");
    log.makeNewLog(dir.file("burst.csv"));
    ASSERT_TRUE(log.tick());
    clock.advance(1.1); // the lines due at 0.25, 0.5, 0.75 and 1.0 s have all passed
    EXPECT_TRUE(log.tick());
    EXPECT_FALSE(log.tick()) << "the passed moments are not made up";
    EXPECT_EQ(log.lineCount(), 2);
    EXPECT_NEAR(log.secondsUntilDue().value_or(-1), 0.15, 1e-9) << "next at 1.25 s";
}

// Ticks that come every 7 ms against an interval of 10 ms: each line at the first tick past its
// moment, none missed and none twice, for as long as the ticks come.
TEST_F(Cadence, TicksOffTheIntervalKeepTheLinesCount)
{
    log.setIntervalText("0.01");
    log.makeNewLog(dir.file("offgrid.csv"));
    ASSERT_TRUE(log.tick());
    int lines = 1;
    for (int i = 0; i < 1000; ++i) { // 7 s
        clock.advance(0.007);
        lines += log.tick() ? 1 : 0;
    }
    EXPECT_EQ(lines, 701) << "one line for each 10 ms of the 7 s, and the first";
}

// A new interval counts from the moment the last line fell due.
TEST_F(Cadence, AChangedIntervalCountsFromTheLastLine)
{
    log.setIntervalText("1");
    log.makeNewLog(dir.file("change.csv"));
    ASSERT_TRUE(log.tick());
    clock.advance(0.1);
    log.setIntervalText("0.25");
    EXPECT_NEAR(log.secondsUntilDue().value_or(-1), 0.15, 1e-9);
    clock.advance(0.15);
    EXPECT_TRUE(log.tick());
    clock.advance(0.2);
    EXPECT_FALSE(log.tick());
    clock.advance(0.05);
    EXPECT_TRUE(log.tick());
}

// The readings for a line take 2 ms: the classic line shows the second they were taken in (not
// the one its moment fell in), and the readings rows their own times.
TEST_F(Cadence, ALinesTimeIsWhenItsReadingsWereTaken)
{
    clock.setTimeOfDay(14, 3, 26.999);
    log.setBeforeLine([&] {
        clock.advance(0.002);
        readings.measured(device::kTemperatureAddress, 514);
    });
    const std::string classic = dir.file("classic.csv");
    log.makeNewLog(classic);
    ASSERT_TRUE(log.tick());
    EXPECT_EQ(readFile(classic), tq::logtest::kHeader3301 + "14:03:27,, 25.5\r\n");
    log.stop();

    clock.advance(0.998); // 14:03:27.999, a second after the last line: due
    const std::string readingsPath = dir.file("readings.csv");
    log.makeNewLog(readingsPath, FileType::Readings);
    ASSERT_TRUE(log.tick());
    EXPECT_EQ(readFile(readingsPath),
              std::string(tq::log::kReadingsHeader) +
                  "\r\n2026-12-14T14:03:28.001+01:00,TQ3301,temperature,514,25.50,C\r\n");
}

struct GridCase {
    double now; // seconds after the grid's start
    double next;
};

class TickGridNext : public ::testing::TestWithParam<GridCase> {};

TEST_P(TickGridNext, TheFirstTickAfterNow)
{
    tq::log::TickGrid grid(0.005);
    grid.start(100.0);
    EXPECT_NEAR(grid.nextAfter(100.0 + GetParam().now) - 100.0, GetParam().next, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Moments, TickGridNext,
                         ::testing::Values(GridCase{0.0, 0.005}, GridCase{0.0049, 0.005},
                                           GridCase{0.005, 0.010}, GridCase{0.0051, 0.010},
                                           // Late past several ticks: the next one still ahead.
                                           GridCase{0.0173, 0.020}, GridCase{600.0, 600.005},
                                           GridCase{-1.0, 0.0}));

TEST(TickGrid, StartsAtTheFirstAskWhenNotStarted)
{
    tq::log::TickGrid grid(0.005);
    EXPECT_FALSE(grid.started());
    EXPECT_NEAR(grid.nextAfter(7.0), 7.005, 1e-12);
    EXPECT_TRUE(grid.started());
}

} // namespace
