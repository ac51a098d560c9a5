// The readings file: its fields, and a data log written in it (header once, one reading a row at
// the reading's own time, appends, refusals, devices and readings without an answer).

#include "log/datalog.h"
#include "log/readingsfile.h"

#include "logtestsupport.h"

#include "device/devices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/resource.h>

namespace {

using tq::testsupport::kTq3301;
using tq::testsupport::kTq3302;
using tq::testsupport::kTq3303;

using tq::log::DataLog;
using tq::log::FileType;
using tq::logtest::FakeClock;
using tq::logtest::FakeReadings;
using tq::testsupport::readFile;
using tq::testsupport::TempDir;
using tq::testsupport::writeFile;
namespace device = tq::device;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

struct TimeCase {
    double unixSeconds;
    int offset;
    const char *expected;
};

class IsoTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(IsoTime, LocalDateTimeWithMillisecondsAndOffset)
{
    EXPECT_EQ(tq::log::isoTimeText(GetParam().unixSeconds, GetParam().offset), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IsoTime,
    ::testing::Values(TimeCase{0.0, 0, "1970-01-01T00:00:00.000+00:00"},
                      TimeCase{1797253407.25, 3600, "2026-12-14T14:03:27.250+01:00"},
                      // Rounded to the nearest millisecond, carrying into the next second.
                      TimeCase{1797253407.9996, 3600, "2026-12-14T14:03:28.000+01:00"},
                      TimeCase{1797253407.0004, 3600, "2026-12-14T14:03:27.000+01:00"},
                      // West of UTC, with minutes; the local date is the day before.
                      TimeCase{1797206400.5, -(5 * 3600 + 30 * 60),
                               "2026-12-13T18:30:00.500-05:30"},
                      TimeCase{1709164800.0, 0, "2024-02-29T00:00:00.000+00:00"},
                      TimeCase{-0.001, 0, "1969-12-31T23:59:59.999+00:00"},
                      TimeCase{253402300799.0, 0, "9999-12-31T23:59:59.000+00:00"},
                      TimeCase{253402300800.0, 0, ""}, TimeCase{kNan, 0, ""},
                      TimeCase{0.0, 86400, ""}));

TEST(CsvField, QuotedOnlyWhenItMustBe)
{
    EXPECT_EQ(tq::log::csvField("TQ3302"), "TQ3302");
    EXPECT_EQ(tq::log::csvField(""), "");
    EXPECT_EQ(tq::log::csvField("a,b"), "\"a,b\"");
    EXPECT_EQ(tq::log::csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(tq::log::csvField("two\r\nlines"), "\"two\r\nlines\"");
    EXPECT_EQ(tq::log::csvField(" padded"), "\" padded\"");
}

// A reading of the device's channel at address with code, as a chip gave it (or not).
device::Reading readingOf(const device::DeviceInfo *info, device::ChannelAddress address,
                          std::uint16_t lineCode,
                          device::ReadingOrigin origin = device::ReadingOrigin::Chip)
{
    return {info, *device::findChannel(*info, address), lineCode, 0.0, origin};
}

struct RowCase {
    const char *name;
    device::Reading reading;
    const char *expected; // after the time
};

void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadingRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(ReadingRow, FieldsAfterTheTime)
{
    const std::string row = tq::log::readingRow(GetParam().reading, 1797253407.25, 3600);
    EXPECT_EQ(row, std::string("2026-12-14T14:03:27.250+01:00,") + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadingRow,
    ::testing::Values(
        // Quarter degrees (code / 4 - 103) with two decimals.
        RowCase{"Temperature", readingOf(&kTq3302, 0, 513), "TQ3302,temperature,513,25.25,C"},
        RowCase{"BelowZero", readingOf(&kTq3301, 0, 409), "TQ3301,temperature,409,-0.75,C"},
        RowCase{"Zero", readingOf(&kTq3301, 0, 412), "TQ3301,temperature,412,0.00,C"},
        // Volts exactly as code x 2.5 / 1024 reads.
        RowCase{"Vin1AtAddress3", readingOf(&kTq3302, 3, 512), "TQ3302,vin1,512,1.25,V"},
        RowCase{"FullScale", readingOf(&kTq3303, 1, 1023), "TQ3303,vin,1023,2.49755859375,V"},
        RowCase{"ZeroVolts", readingOf(&kTq3302, 2, 0), "TQ3302,vin4,0,0,V"},
        RowCase{"OneCode", readingOf(&kTq3302, 1, 1), "TQ3302,vin3,1,0.00244140625,V"},
        // The reference has no conversion: its code, no value, no unit.
        RowCase{"Reference", readingOf(&kTq3301, 7, 600), "TQ3301,reference,600,,"},
        RowCase{"NoBoard", readingOf(&kTq3302, 0, 1023, device::ReadingOrigin::NoBoard),
                "TQ3302,temperature,,,C"},
        RowCase{"SilentChip", readingOf(&kTq3303, 1, 1023, device::ReadingOrigin::SilentChip),
                "TQ3303,vin,,,V"}),
    [](const auto &info) { return std::string(info.param.name); });

// A data log in the readings type on the fake clock (2026-12-14, one hour east of UTC, 14:03:27
// at the start); the readings are stamped with the clock's time when they are put in.
class ReadingsLog : public ::testing::Test {
protected:
    ReadingsLog()
    {
        readings.clock = &clock;
        clock.setTimeOfDay(14, 3, 27.0);
        log.setIntervalText("1");
    }

    FakeReadings readings;
    FakeClock clock;
    tq::logtest::ReentrantSink messages;
    DataLog log{readings, clock, messages};
    TempDir dir;
    const std::string header = std::string(tq::log::kReadingsHeader) + "\r\n";
};

TEST_F(ReadingsLog, OneHeaderAndOneRowPerReadingAcrossADeviceChange)
{
    const std::string path = dir.file("r.csv");
    readings.select(kTq3302);
    readings.measuredAll(513, {819, 0, 512, 205}); // Vin3, Vin4, Vin1, Vin2 by address
    ASSERT_EQ(log.makeNewLog(path, FileType::Readings), DataLog::MakeResult::Started);
    EXPECT_EQ(readFile(path), header);
    ASSERT_TRUE(log.tick());

    clock.advance(0.5);
    readings.select(kTq3303);
    readings.measured(device::kTemperatureAddress, 409);
    readings.unanswered(1, device::ReadingOrigin::SilentChip);
    clock.advance(0.5);
    ASSERT_TRUE(log.tick());
    EXPECT_EQ(readFile(path),
              header + "2026-12-14T14:03:27.000+01:00,TQ3302,temperature,513,25.25,C\r\n"
                       "2026-12-14T14:03:27.000+01:00,TQ3302,vin1,512,1.25,V\r\n"
                       "2026-12-14T14:03:27.000+01:00,TQ3302,vin2,205,0.50048828125,V\r\n"
                       "2026-12-14T14:03:27.000+01:00,TQ3302,vin3,819,1.99951171875,V\r\n"
                       "2026-12-14T14:03:27.000+01:00,TQ3302,vin4,0,0,V\r\n"
                       "2026-12-14T14:03:27.500+01:00,TQ3303,temperature,409,-0.75,C\r\n"
                       "2026-12-14T14:03:27.500+01:00,TQ3303,vin,,,V\r\n");
    EXPECT_EQ(log.lineCount(), 2);
}

// A row's time is when its reading was taken, not when the line went out; a reading that is
// still the latest at the next line has its row already.
TEST_F(ReadingsLog, RowsAtTheReadingsOwnTimesAndEachReadingOnce)
{
    const std::string path = dir.file("times.csv");
    readings.select(kTq3301);
    readings.measured(device::kTemperatureAddress, 513);
    clock.advance(0.75); // the reading is 0.75 s old when the log starts
    log.makeNewLog(path, FileType::Readings);
    ASSERT_TRUE(log.tick());
    clock.advance(1.0);
    ASSERT_TRUE(log.tick()); // nothing read since: no row
    clock.advance(0.2);
    readings.measured(device::kTemperatureAddress, 514);
    clock.advance(0.8);
    ASSERT_TRUE(log.tick());
    EXPECT_EQ(readFile(path),
              header + "2026-12-14T14:03:27.000+01:00,TQ3301,temperature,513,25.25,C\r\n"
                       "2026-12-14T14:03:28.950+01:00,TQ3301,temperature,514,25.50,C\r\n");
    EXPECT_EQ(log.lineCount(), 3);
}

TEST_F(ReadingsLog, ASecondRunAppendsWithoutASecondHeader)
{
    const std::string path = dir.file("twice.csv");
    readings.measured(device::kTemperatureAddress, 513);
    log.makeNewLog(path, FileType::Readings);
    log.tick();
    log.stop();
    clock.advance(60.0);
    readings.measured(device::kTemperatureAddress, 412);
    ASSERT_EQ(log.makeNewLog(path, FileType::Readings), DataLog::MakeResult::Started);
    log.tick();
    EXPECT_EQ(readFile(path),
              header + "2026-12-14T14:03:27.000+01:00,TQ3301,temperature,513,25.25,C\r\n"
                       "2026-12-14T14:04:27.000+01:00,TQ3301,temperature,412,0.00,C\r\n");
    EXPECT_TRUE(messages.messages().empty());
}

// What a readings log does with a file that is already there.
struct ExistingCase {
    const char *name;
    std::string before;
    bool taken;
    std::string opening; // what the log's start adds when taken
};

void PrintTo(const ExistingCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExistingFile : public ReadingsLog, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingFile, TakenAsItIsOrRefusedUntouched)
{
    const ExistingCase &c = GetParam();
    const std::string path = dir.file("old.csv");
    writeFile(path, c.before);
    const DataLog::MakeResult made = log.makeNewLog(path, FileType::Readings);
    EXPECT_EQ(readFile(path), c.taken ? c.before + c.opening : c.before);
    if (c.taken) {
        EXPECT_EQ(made, DataLog::MakeResult::Started);
        EXPECT_TRUE(messages.messages().empty());
        return;
    }
    EXPECT_EQ(made, DataLog::MakeResult::Refused);
    EXPECT_FALSE(log.logging());
    EXPECT_EQ(log.path(), "");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, tq::log::kNotReadingsText);
    EXPECT_EQ(messages.messages()[0].title, "There was a Problem!");
    EXPECT_FALSE(log.tick());
}

const std::string kRow = "2026-12-14T14:00:00.000+01:00,TQ3301,temperature,513,25.25,C";

INSTANTIATE_TEST_SUITE_P(
    Files, ExistingFile,
    ::testing::Values(
        ExistingCase{"Empty", "", true, std::string(tq::log::kReadingsHeader) + "\r\n"},
        ExistingCase{"Readings", std::string(tq::log::kReadingsHeader) + "\r\n" + kRow + "\r\n",
                     true, ""},
        ExistingCase{"ReadingsWithLfOnly", std::string(tq::log::kReadingsHeader) + "\n", true, ""},
        ExistingCase{"ReadingsWithByteOrderMark",
                     "\xEF\xBB\xBF" + std::string(tq::log::kReadingsHeader) + "\r\n", true, ""},
        // A last row cut short by something else gets a line end before the next row.
        ExistingCase{"LastRowCutShort",
                     std::string(tq::log::kReadingsHeader) + "\r\n" + kRow.substr(0, 20), true,
                     "\r\n"},
        ExistingCase{"ClassicLog", tq::logtest::kHeader3301 + "14:03:27,, 25.25\r\n", false, ""},
        ExistingCase{"OtherTable", "a,b,c\r\n1,2,3\r\n", false, ""},
        ExistingCase{"HeaderWithAnotherColumn", std::string(tq::log::kReadingsHeader) + ",note\r\n",
                     false, ""},
        ExistingCase{"OneBlankLine", "\r\n", false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A device has nothing to read back: the header goes to it as to a new file.
TEST_F(ReadingsLog, ADeviceGetsTheHeader)
{
    std::filesystem::create_symlink("/dev/null", dir.file("null.csv"));
    EXPECT_EQ(log.makeNewLog(dir.file("null.csv"), FileType::Readings),
              DataLog::MakeResult::Started);
}

// A file size limit stops a line's rows part-way: the piece is taken back, so the file ends with
// the last whole row, and the failure's message names the file. The limit and SIGXFSZ's handler
// are put back whatever the test's end.
TEST_F(ReadingsLog, ShortWriteOfALinesRowsIsTakenBack)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct Restore {
        rlimit limit;
        void (*handler)(int);
        ~Restore()
        {
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, handler);
        }
    } restore{saved, savedHandler};

    const std::string path = dir.file("limit.csv");
    readings.select(kTq3302);
    readings.measuredAll(513, {819, 0, 512, 205});
    log.makeNewLog(path, FileType::Readings);
    ASSERT_TRUE(log.tick());
    const std::string before = readFile(path);
    rlimit limit = saved;
    limit.rlim_cur = before.size() + 100; // the next line's five rows take about 280 bytes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

    clock.advance(1.0);
    readings.measuredAll(514, {819, 0, 512, 205});
    EXPECT_FALSE(log.tick());
    EXPECT_EQ(readFile(path), before);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], tq::logtest::writeFailure(path + ": File too large"));
}

} // namespace
