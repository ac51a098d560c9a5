#include "log/datalog.h"

#include "logtestsupport.h"
#include "support/printing.h"

#include "device/devices.h"
#include "port/messagesink.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using tq::testsupport::kTq3301;
using tq::testsupport::kTq3302;
using tq::testsupport::kTq3303;

using tq::log::DataLog;
using tq::logtest::deviceName;
using tq::logtest::FakeClock;
using tq::logtest::FakeReadings;
using tq::logtest::kHeader3301;
using tq::logtest::kHeader3302;
using tq::logtest::kHeader3303;
using tq::logtest::ReentrantSink;
using tq::logtest::writeFailure;
using tq::testsupport::quoted;
using tq::testsupport::readFile;
using tq::testsupport::TempDir;
using tq::testsupport::writeFile;
namespace device = tq::device;

const tq::port::Message kRefused{
    "Either an invalid filename or no file was selected, no settings were loaded.",
    "There was a Problem!", tq::port::MessageIcon::Warning, tq::port::MessageButtons::Ok};

// Temperature codes used below and the fields they give (code / 4 - 103 degrees): 412 " 0",
// 409 "-.75", 492 " 20", 498 " 21.5", 513 " 25.25", 532 " 30", 574 " 40.5". Input codes (code x
// 2.5 / 1024 V): 0 "0.000", 128 "0.313", 205 "0.500", 256 "0.625", 512 "1.250", 768 "1.875",
// 819 "2.000", 1023 "2.498".
class DataLogTest : public ::testing::Test {
protected:
    DataLogTest()
    {
        clock.setTimeOfDay(14, 3, 27.0);
        readings.measured(device::kTemperatureAddress, 412); // the TQ3301 at 0 degrees
    }

    // The selected device's temperature code and the input codes at addresses 1 to 4 (those the
    // device has) as its latest readings.
    void measure(std::uint16_t temperature, std::array<std::uint16_t, 4> inputs = {})
    {
        readings.measured(device::kTemperatureAddress, temperature);
        for (std::int16_t address = 1; address <= 4; ++address) {
            readings.measured(address, inputs[static_cast<std::size_t>(address - 1)]);
        }
    }

    // Ticks every 5 ms of simulated time for the given seconds; the number of lines written.
    int run(double seconds)
    {
        int lines = 0;
        const int ticks = static_cast<int>(seconds / 0.005 + 0.5);
        for (int i = 0; i < ticks; ++i) {
            clock.advance(0.005);
            lines += log.tick() ? 1 : 0;
        }
        return lines;
    }

    FakeReadings readings;
    FakeClock clock;
    ReentrantSink messages;
    DataLog log{readings, clock, messages};
    TempDir dir;
};

struct DeviceCase {
    const device::DeviceInfo *device;
    std::string expected;
};

void PrintTo(const DeviceCase &c, std::ostream *os)
{
    *os << deviceName(c.device);
}

class DataLogDevice : public DataLogTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DataLogDevice, HeaderThenOneLinePerInterval)
{
    const std::string path = dir.file("run.csv");
    readings.select(*GetParam().device);
    measure(513, {128, 256, 512, 768});

    EXPECT_EQ(log.makeNewLog(path), DataLog::MakeResult::Started);
    EXPECT_TRUE(log.tick());
    EXPECT_FALSE(log.tick()) << "interval 1 s: nothing more in the same instant";
    clock.advance(1.0);
    measure(409, {1023, 0, 205, 819});
    EXPECT_TRUE(log.tick());

    EXPECT_EQ(readFile(path), GetParam().expected);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(log.countText(), " 2");
}

// The bytes of a board that always answers. The TQ3303's "Vin" is read at address 1; the
// TQ3302's columns Vin1..Vin4 hold the inputs read at addresses 3, 4, 1, 2.
INSTANTIATE_TEST_SUITE_P(
    Devices, DataLogDevice,
    ::testing::Values(DeviceCase{&kTq3301, kHeader3301 + "14:03:27,, 25.25\r\n"
                                                         "14:03:28,,-.75\r\n"},
                      DeviceCase{&kTq3303, kHeader3303 + "14:03:27,, 25.25,0.313\r\n"
                                                         "14:03:28,,-.75,2.498\r\n"},
                      DeviceCase{&kTq3302, kHeader3302 +
                                               "14:03:27,, 25.25,1.250,1.875,0.313,0.625\r\n"
                                               "14:03:28,,-.75,0.500,2.000,2.498,0.000\r\n"}));

TEST_F(DataLogTest, DeviceChangedWhileLoggingPutsTheNewDevicesHeaderBeforeItsFirstLine)
{
    const std::string path = dir.file("change.csv");
    measure(492);
    log.makeNewLog(path);
    log.tick();
    readings.select(kTq3302);
    measure(492, {256, 512, 768, 128});
    clock.advance(1.0);
    log.tick();
    clock.advance(1.0);
    log.tick();
    readings.select(kTq3303);
    measure(492, {256});
    clock.advance(1.0);
    log.tick();
    EXPECT_EQ(readFile(path), kHeader3301 + "14:03:27,, 20\r\n" + kHeader3302 +
                                  "14:03:28,, 20,1.875,0.313,0.625,1.250\r\n"
                                  "14:03:29,, 20,1.875,0.313,0.625,1.250\r\n" +
                                  kHeader3303 + "14:03:30,, 20,0.625\r\n");
    EXPECT_EQ(log.countText(), " 4") << "the count goes on across the headers";
    EXPECT_EQ(log.path(), path);
}

TEST_F(DataLogTest, SameFileAgainGetsASecondHeaderAfterWhatItHeld)
{
    const std::string path = dir.file("again.csv");
    writeFile(path, "kept\r\n");
    measure(498);
    log.makeNewLog(path);
    log.tick();
    log.stop();
    EXPECT_EQ(log.countText(), "");

    clock.advance(2.0);
    readings.select(kTq3303);
    measure(498, {512});
    log.makeNewLog(path);
    EXPECT_TRUE(log.tick());
    EXPECT_EQ(log.countText(), " 1") << "each log counts its first line as 1";
    EXPECT_EQ(readFile(path), "kept\r\n" + kHeader3301 + "14:03:27,, 21.5\r\n" + kHeader3303 +
                                  "14:03:29,, 21.5,1.250\r\n");
}

class RefusedName : public DataLogTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(RefusedName, WarnsAndStaysIdle)
{
    const std::string path = dir.file(GetParam());
    EXPECT_EQ(log.makeNewLog(path), DataLog::MakeResult::Refused);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], kRefused);
    EXPECT_EQ(log.state(), DataLog::State::Idle);
    EXPECT_EQ(log.path(), "");
    EXPECT_EQ(log.countText(), "");
    EXPECT_FALSE(log.tick());
    EXPECT_FALSE(std::filesystem::exists(path)) << "a refused name is never created";
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedName,
                         ::testing::Values("data.CSV", "data.Csv", "data.txt", "data",
                                           "data.csv.bak", "data.csv ", "datacsv", "data.csv/",
                                           "data.xcsv"));

TEST_F(DataLogTest, NamesEndingInDotCsvAreTaken)
{
    for (const char *name : {"a.csv", ".csv", "two.dots.csv", "with blank.csv"}) {
        EXPECT_EQ(log.makeNewLog(dir.file(name)), DataLog::MakeResult::Started) << name;
        EXPECT_EQ(readFile(dir.file(name)), kHeader3301) << name;
        log.stop();
    }
}

TEST_F(DataLogTest, NoNameChangesNothing)
{
    EXPECT_EQ(log.makeNewLog(""), DataLog::MakeResult::NoName);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(log.state(), DataLog::State::Idle);
    EXPECT_EQ(log.countText(), "0");
}

struct IntervalCase {
    const char *text;
    int linesInOneSecond; // 200 ticks of 5 ms after the first line
};

void PrintTo(const IntervalCase &c, std::ostream *os)
{
    *os << quoted(c.text) << " -> " << c.linesInOneSecond
        << (c.linesInOneSecond == 1 ? " line" : " lines");
}

class IntervalText : public DataLogTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalText, ReadAsANumber)
{
    log.setIntervalText(GetParam().text);
    log.makeNewLog(dir.file("i.csv"));
    EXPECT_TRUE(log.tick()) << "the first line of the run comes at the first tick";
    EXPECT_EQ(run(1.0), GetParam().linesInOneSecond);
}

INSTANTIATE_TEST_SUITE_P(Texts, IntervalText,
                         ::testing::Values(IntervalCase{"0", 200}, IntervalCase{"", 200},
                                           IntervalCase{"abc", 200}, IntervalCase{"-1", 200},
                                           IntervalCase{" 0", 200}, IntervalCase{".0", 200},
                                           IntervalCase{"1", 1}, IntervalCase{"0.25", 4},
                                           IntervalCase{".1x", 10}, IntervalCase{"&H2", 0},
                                           IntervalCase{"2", 0}, IntervalCase{"1e-1", 10},
                                           // Not a multiple of the 5 ms tick: each line at the
                                           // first tick after its moment (12, 24, ... 996 ms).
                                           IntervalCase{"0.012", 83},
                                           // Infinite (beyond the double range): never again.
                                           IntervalCase{"1e400", 0}, IntervalCase{"9e99", 0}));

TEST_F(DataLogTest, InfiniteIntervalHasNoWait)
{
    log.setIntervalText("1e400");
    log.makeNewLog(dir.file("inf.csv"));
    EXPECT_TRUE(log.tick());
    EXPECT_EQ(log.secondsUntilDue(), std::nullopt);
    clock.advance(86400.0 * 365);
    EXPECT_FALSE(log.lineDue());
    EXPECT_TRUE(log.logging());
}

// A line handler that takes time (the tool's reads do) moves the clock on; the schedule still
// counts from the moments the lines fell due, so the lines keep their interval.
TEST_F(DataLogTest, LineHandlerThatTakesTimeDoesNotPushTheScheduleBack)
{
    const double start = clock.monotonicSeconds();
    std::vector<double> handled;
    log.setBeforeLine([&] {
        handled.push_back(clock.monotonicSeconds() - start);
        clock.advance(0.002);
    });
    log.setIntervalText("0.012");
    log.makeNewLog(dir.file("slow.csv"));
    EXPECT_EQ(run(0.1), 10);
    // Due at 5 ms, then every 12 ms: each second tick, 2 ms later for every line before it.
    const std::vector<double> expected{0.005, 0.017, 0.029, 0.041, 0.053,
                                       0.065, 0.077, 0.089, 0.101, 0.113};
    ASSERT_EQ(handled.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(handled[i], expected[i], 1e-9) << i;
    }
}

// The file deleted while a log is on: the next line makes it again, holding that line alone
// (the header went with the old file), and the log goes on without a message.
TEST_F(DataLogTest, FileDeletedWhileLoggingIsMadeAgainByTheNextLine)
{
    measure(498);
    const std::string path = dir.file("gone.csv");
    log.setIntervalText("0");
    log.makeNewLog(path);
    EXPECT_TRUE(log.tick());
    ASSERT_TRUE(std::filesystem::remove(path));
    EXPECT_TRUE(log.tick());
    EXPECT_TRUE(log.logging());
    EXPECT_EQ(readFile(path), "14:03:27,, 21.5\r\n");
    EXPECT_EQ(log.countText(), " 2");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(DataLogTest, IntervalEditTakesEffectAtTheNextTick)
{
    log.setIntervalText("60");
    log.makeNewLog(dir.file("edit.csv"));
    log.tick();
    EXPECT_EQ(run(1.0), 0);
    log.setIntervalText("0");
    EXPECT_EQ(run(0.01), 2);
}

TEST_F(DataLogTest, LineDueOnTheFirstTickAtLeastTheIntervalAfterTheLast)
{
    log.makeNewLog(dir.file("one.csv"));
    ASSERT_TRUE(log.tick());
    clock.advance(0.999);
    EXPECT_FALSE(log.tick());
    EXPECT_NEAR(log.secondsUntilDue().value_or(-1), 0.001, 1e-9);
    clock.advance(0.001);
    EXPECT_TRUE(log.tick());
    EXPECT_NEAR(log.secondsUntilDue().value_or(-1), 1.0, 1e-9);
}

struct DueCase {
    const char *interval;
    double advance; // seconds after the last line
};

void PrintTo(const DueCase &c, std::ostream *os)
{
    *os << c.interval << " after " << c.advance << " s";
}

class DueAgreesWithWait : public DataLogTest, public ::testing::WithParamInterface<DueCase> {};

// The tool sleeps for the wait and then ticks: a line is due exactly when no wait is left, also
// for intervals and moments within rounding of the tolerance.
TEST_P(DueAgreesWithWait, NoWaitExactlyWhenALineIsDue)
{
    log.setIntervalText(GetParam().interval);
    log.makeNewLog(dir.file("due.csv"));
    ASSERT_TRUE(log.tick());
    clock.advance(GetParam().advance);
    const std::optional<double> wait = log.secondsUntilDue();
    ASSERT_TRUE(wait.has_value());
    EXPECT_EQ(*wait == 0.0, log.lineDue()) << "wait " << *wait;
    EXPECT_GE(*wait, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Moments, DueAgreesWithWait,
                         ::testing::Values(DueCase{"1E-06", 0}, DueCase{"1E-06", 1e-6},
                                           DueCase{"2E-06", 0}, DueCase{"2E-06", 1e-6},
                                           DueCase{"0.5", 0.499999}, DueCase{"0.5", 0.5},
                                           DueCase{"1", 0.999}, DueCase{"1", 0.999999},
                                           DueCase{"1", 1.0}));

TEST_F(DataLogTest, CountsLinesAndEmptiesTheCountAtTheEnd)
{
    EXPECT_EQ(log.countText(), "0");
    log.setIntervalText("0");
    log.makeNewLog(dir.file("count.csv"));
    log.tick();
    EXPECT_EQ(log.countText(), " 1");
    log.tick();
    EXPECT_EQ(log.countText(), " 2");
    log.stop();
    EXPECT_EQ(log.state(), DataLog::State::Idle);
    EXPECT_EQ(log.countText(), "");
    EXPECT_EQ(log.path(), dir.file("count.csv")) << "the user's stop keeps the name";
    EXPECT_FALSE(log.tick());
}

// The log ends after the line that takes the count above 1,000,000. The lines go to /dev/null
// through a link named like a .csv file, so the test costs only the system calls.
// The log ends after the line that takes its count above the limit; the real limit of a million
// lines is the same rule at a larger figure, pinned below without writing them.
class LineLimit : public DataLogTest, public ::testing::WithParamInterface<long long> {};

TEST_P(LineLimit, EndsAfterTheLineThatPassesTheLimit)
{
    const long long limit = GetParam();
    const std::string path = dir.file("limit.csv");
    measure(513);
    log.setLineLimit(limit);
    log.setIntervalText("0");
    log.makeNewLog(path);
    long long lines = 0;
    while (log.tick()) {
        ++lines;
        if (lines == limit) {
            ASSERT_TRUE(log.logging());
            ASSERT_EQ(log.countText(), " " + std::to_string(limit));
        }
        ASSERT_LE(lines, limit + 1);
    }
    EXPECT_EQ(lines, limit + 1);
    EXPECT_EQ(log.state(), DataLog::State::Idle);
    EXPECT_EQ(log.countText(), "");
    EXPECT_TRUE(messages.messages().empty());
    // Every line, the one over the limit included, is in the file.
    std::string expected = kHeader3301;
    for (long long i = 0; i <= limit; ++i) {
        expected += "14:03:27,, 25.25\r\n";
    }
    EXPECT_EQ(readFile(path), expected);
}

INSTANTIATE_TEST_SUITE_P(Limits, LineLimit, ::testing::Values(1LL, 7LL, 1000LL));

TEST(LineLimitFigure, AMillionLinesUnlessSet)
{
    EXPECT_EQ(tq::log::kMaxLogLines, 1000000);
}

// Ways a file cannot be written, each given as what to put at the path and the path to log to.
struct FailureCase {
    const char *name;
    std::function<std::string(const TempDir &)> prepare;
    const char *reason; // the system's reason the message gives
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriteFailure : public DataLogTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFailure, TheHeaderFailsAtOnceWithTheMessageAndGoesIdle)
{
    const std::string path = GetParam().prepare(dir);
    std::vector<DataLog::State> statesWhileShown;
    std::vector<bool> ticksWhileShown;
    messages.whileShown = [&] {
        statesWhileShown.push_back(log.state());
        clock.advance(5.0);
        ticksWhileShown.push_back(log.tick());
    };
    EXPECT_EQ(log.makeNewLog(path), DataLog::MakeResult::Failed);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], writeFailure(path + ": " + GetParam().reason));
    EXPECT_EQ(statesWhileShown, std::vector{DataLog::State::Failing});
    EXPECT_EQ(ticksWhileShown, std::vector{false});
    EXPECT_EQ(log.state(), DataLog::State::Idle);
    EXPECT_EQ(log.path(), "0");
    EXPECT_EQ(log.countText(), "");
    clock.advance(5.0);
    EXPECT_FALSE(log.tick());
    EXPECT_EQ(messages.messages().size(), 1u) << "one failure, one message";
    EXPECT_FALSE(std::filesystem::exists(dir.file("0"))) << "the failed name is not a file";
}

INSTANTIATE_TEST_SUITE_P(
    Files, WriteFailure,
    ::testing::Values(
        FailureCase{"FolderMissing", [](const TempDir &d) { return d.file("missing/log.csv"); },
                    "No such file or directory"},
        FailureCase{"FolderIsAFile",
                    [](const TempDir &d) {
                        writeFile(d.file("plain"), "x");
                        return d.file("plain/log.csv");
                    },
                    "Not a directory"},
        FailureCase{"NameIsAFolder",
                    [](const TempDir &d) {
                        std::filesystem::create_directory(d.file("folder.csv"));
                        return d.file("folder.csv");
                    },
                    "Is a directory"},
        // A named pipe without a reader: it fails at once instead of waiting for one.
        FailureCase{"NamedPipe",
                    [](const TempDir &d) {
                        EXPECT_EQ(mkfifo(d.file("pipe.csv").c_str(), 0600), 0);
                        return d.file("pipe.csv");
                    },
                    "No such device or address"},
        FailureCase{"DeviceFull",
                    [](const TempDir &d) {
                        std::filesystem::create_symlink("/dev/full", d.file("full.csv"));
                        return d.file("full.csv");
                    },
                    "No space left on device"},
        FailureCase{"DanglingLinkIntoMissingFolder",
                    [](const TempDir &d) {
                        std::filesystem::create_symlink(d.file("gone/x"), d.file("link.csv"));
                        return d.file("link.csv");
                    },
                    "No such file or directory"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DataLogTest, FailureMidLogLeavesTheLinesWritten)
{
    const std::string path = dir.file("mid.csv");
    measure(532);
    log.makeNewLog(path);
    log.tick();
    clock.advance(1.0);
    log.tick();
    const std::string before = readFile(path);
    std::filesystem::rename(path, dir.file("moved.csv"));
    std::filesystem::create_symlink("/dev/full", path);

    clock.advance(1.0);
    EXPECT_FALSE(log.tick());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], writeFailure(path + ": No space left on device"));
    EXPECT_EQ(readFile(dir.file("moved.csv")), before);
    EXPECT_EQ(before, kHeader3301 + "14:03:27,, 30\r\n14:03:28,, 30\r\n");
}

// A file size limit makes the write stop part-way through a line: the piece is taken back so the
// file ends with the last whole line.
class SizeLimit : public DataLogTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    bool limitTo(rlim_t bytes)
    {
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = SIG_DFL;
};

TEST_F(SizeLimit, ShortWriteIsTakenBack)
{
    const std::string path = dir.file("limit.csv");
    measure(513);
    log.makeNewLog(path);
    log.tick();
    const std::string before = readFile(path);
    ASSERT_EQ(before, kHeader3301 + "14:03:27,, 25.25\r\n");
    ASSERT_TRUE(limitTo(before.size() + 5));

    clock.advance(1.0);
    EXPECT_FALSE(log.tick());
    EXPECT_EQ(readFile(path), before);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], writeFailure(path + ": File too large"));
}

// The line schedule runs on the monotonic clock: midnight neither floods nor stalls the log.
struct MidnightCase {
    const char *name;
    int startHour, startMinute, startSecond;
    const char *interval;
    double seconds;                 // simulated run time after the first line
    std::vector<std::string> times; // time of each line written
};

void PrintTo(const MidnightCase &c, std::ostream *os)
{
    *os << c.name;
}

class AcrossMidnight : public DataLogTest, public ::testing::WithParamInterface<MidnightCase> {};

TEST_P(AcrossMidnight, LinesFollowTheInterval)
{
    const MidnightCase &c = GetParam();
    const std::string path = dir.file("night.csv");
    clock.setTimeOfDay(c.startHour, c.startMinute, c.startSecond + 0.001);
    log.setIntervalText(c.interval);
    log.makeNewLog(path);
    ASSERT_TRUE(log.tick());
    run(c.seconds);

    std::string expected = kHeader3301;
    for (const std::string &time : c.times) {
        expected += time + ",, 0\r\n";
    }
    EXPECT_EQ(readFile(path), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, AcrossMidnight,
                         ::testing::Values(
                             // From 23:53:20 on, the old rule wrote a line at every tick.
                             MidnightCase{"MinuteLinesThroughMidnight",
                                          23,
                                          53,
                                          0,
                                          "60",
                                          600.0,
                                          {"23:53:00", "23:54:00", "23:55:00", "23:56:00",
                                           "23:57:00", "23:58:00", "23:59:00", "00:00:00",
                                           "00:01:00", "00:02:00", "00:03:00"}},
                             // The old rule never wrote the line due after midnight.
                             MidnightCase{"LongIntervalDueAfterMidnight",
                                          23,
                                          50,
                                          0,
                                          "500",
                                          1100.0,
                                          {"23:50:00", "23:58:20", "00:06:40"}},
                             MidnightCase{"SecondLinesOverMidnight",
                                          23,
                                          59,
                                          58,
                                          "1",
                                          3.0,
                                          {"23:59:58", "23:59:59", "00:00:00", "00:00:01"}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DataLogTest, NewLogNextMorningWritesAtOnce)
{
    clock.setTimeOfDay(23, 0, 0.5);
    log.setIntervalText("600");
    log.makeNewLog(dir.file("evening.csv"));
    ASSERT_TRUE(log.tick());
    log.stop();

    clock.advance(10 * 3600.0); // 09:00 the next day, earlier in the day than the last line
    log.makeNewLog(dir.file("morning.csv"));
    EXPECT_TRUE(log.tick());
    EXPECT_EQ(readFile(dir.file("morning.csv")), kHeader3301 + "09:00:00,, 0\r\n");
}

TEST_F(DataLogTest, NewLogWaitsForTheIntervalSinceTheLastLineOfTheRun)
{
    log.setIntervalText("60");
    log.makeNewLog(dir.file("first.csv"));
    ASSERT_TRUE(log.tick());
    log.stop();
    clock.advance(10.0);
    log.makeNewLog(dir.file("second.csv"));
    EXPECT_EQ(run(49.99), 0);
    EXPECT_EQ(run(0.02), 1);
}

TEST_F(DataLogTest, BeforeLineRunsOnlyWhenALineIsDueAndItsValuesAreWritten)
{
    int reads = 0;
    log.setBeforeLine([&] {
        ++reads;
        measure(574);
    });
    log.makeNewLog(dir.file("cli.csv"));
    log.tick();
    run(0.5);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(readFile(dir.file("cli.csv")), kHeader3301 + "14:03:27,, 40.5\r\n");
}

} // namespace
