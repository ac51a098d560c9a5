// The log's lines where readings had no answer: a reading that no chip produced (or none at all)
// is an empty field, and the line keeps its time and every other field; the log of a program on
// the simulated board writes such fields exactly while no board answers.

#include "log/datalog.h"
#include "log/logformat.h"

#include "logtestsupport.h"

#include "device/devices.h"
#include "device/program.h"
#include "port/osversion.h"
#include "support/recordingsink.h"
#include "support/simrig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tq::testsupport::kTq3301;
using tq::testsupport::kTq3302;
using tq::testsupport::kTq3303;

using tq::log::DataLog;
using tq::logtest::FakeClock;
using tq::logtest::FakeReadings;
using tq::logtest::kHeader3302;
using tq::logtest::kHeader3303;
using tq::testsupport::readFile;
using tq::testsupport::TempDir;
namespace device = tq::device;

// A log at 14:03:27 of readings handed in directly. Codes below and the fields they give:
// temperature 513 " 25.25"; inputs 128 "0.313", 256 "0.625", 512 "1.250", 768 "1.875".
class UnansweredFieldTest : public ::testing::Test {
protected:
    UnansweredFieldTest() { clock.setTimeOfDay(14, 3, 27.0); }

    FakeReadings readings;
    FakeClock clock;
    tq::testsupport::RecordingMessageSink messages;
    DataLog log{readings, clock, messages};
    TempDir dir;
};

// A reading that no chip produced leaves its field empty; the line keeps its time and every
// other field. Every other channel reads temperature code 513 and input codes 128, 256, 512,
// 768 at addresses 1 to 4.
struct UnansweredCase {
    const char *name;
    const device::DeviceInfo *device;
    std::vector<std::int16_t> unanswered; // addresses whose reading no chip produced
    device::ReadingOrigin origin;
    std::string line;
};

void PrintTo(const UnansweredCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnansweredField : public UnansweredFieldTest,
                        public ::testing::WithParamInterface<UnansweredCase> {};

TEST_P(UnansweredField, IsEmptyAndTheRestOfTheLineStays)
{
    const UnansweredCase &c = GetParam();
    const std::string path = dir.file("gaps.csv");
    readings.select(*c.device);
    readings.measuredAll(513, {128, 256, 512, 768});
    for (const std::int16_t address : c.unanswered) {
        readings.unanswered(address, c.origin);
    }
    log.makeNewLog(path);
    ASSERT_TRUE(log.tick());
    EXPECT_EQ(readFile(path), tq::log::headerText(*c.device) + c.line);
    EXPECT_EQ(log.countText(), " 1") << "a line with empty fields is a line";
}

constexpr auto kNoBoard = device::ReadingOrigin::NoBoard;
constexpr auto kSilent = device::ReadingOrigin::SilentChip;

INSTANTIATE_TEST_SUITE_P(
    Table, UnansweredField,
    ::testing::Values(
        UnansweredCase{"Tq3301Temperature", &kTq3301, {0}, kNoBoard, "14:03:27,,\r\n"},
        UnansweredCase{"Tq3303Temperature", &kTq3303, {0}, kSilent, "14:03:27,,,0.313\r\n"},
        UnansweredCase{"Tq3303Vin", &kTq3303, {1}, kNoBoard, "14:03:27,, 25.25,\r\n"},
        UnansweredCase{
            "Tq3302Everything", &kTq3302, {0, 1, 2, 3, 4}, kNoBoard, "14:03:27,,,,,,\r\n"},
        // Vin2 is read at address 4.
        UnansweredCase{
            "Tq3302Vin2", &kTq3302, {4}, kSilent, "14:03:27,, 25.25,1.250,,0.313,0.625\r\n"},
        // Vin1 at address 3 and Vin4 at address 2: the first and last input columns.
        UnansweredCase{
            "Tq3302Vin1AndVin4", &kTq3302, {3, 2}, kNoBoard, "14:03:27,, 25.25,,1.875,0.313,\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Only a reading of the selected device's own channel fills its field: none taken yet, or one
// of another device at the same address, leaves it empty.
TEST_F(UnansweredFieldTest, OnlyTheSelectedDevicesOwnReadingsFillTheFields)
{
    const std::string path = dir.file("own.csv");
    readings.select(kTq3303);
    log.makeNewLog(path);
    ASSERT_TRUE(log.tick());
    readings.measured(device::kTemperatureAddress, 513, &kTq3301);
    readings.measured(1, 512, &kTq3302);
    clock.advance(1.0);
    ASSERT_TRUE(log.tick());
    EXPECT_EQ(readFile(path), kHeader3303 + "14:03:27,,,\r\n14:03:28,,,\r\n");
}

// A log of the program itself, as the window's log panel makes it, on the simulated board's
// fixed surroundings (25.25 degrees; Vin1..Vin4 read codes 205, 410, 614, 819): each line reads
// every channel first. With the connector empty no chip answers, so the lines hold their times
// alone; once the board is back, the values again.
TEST(DataLogOfAProgram, EmptyFieldsOnlyWhileNoBoardAnswers)
{
    tq::testsupport::SimRig rig;
    FakeClock clock;
    clock.setTimeOfDay(14, 3, 27.0);
    tq::port::FixedVersionSource os{"Linux 6.1.0-test"};
    tq::testsupport::RecordingMessageSink messages;
    device::Program program(rig.port(), os, messages,
                            [&clock] { return clock.monotonicSeconds(); });
    ASSERT_TRUE(program.startUp({.settleCount = 0}));
    program.chooseDevice(kTq3302);
    const device::DeviceInfo &tq3302 = kTq3302;

    TempDir dir;
    const std::string path = dir.file("away.csv");
    DataLog log(program, clock, messages);
    log.setBeforeLine([&] {
        for (const device::Channel &channel : tq3302.logColumns) {
            program.read(channel);
        }
    });
    log.makeNewLog(path);
    rig.board().clearRecord();
    const tq::sim::SimulatedPort::Connector connectors[] = {
        tq::sim::SimulatedPort::Connector::Board, tq::sim::SimulatedPort::Connector::Empty,
        tq::sim::SimulatedPort::Connector::Empty, tq::sim::SimulatedPort::Connector::Board};
    for (const auto connector : connectors) {
        rig.port().setConnector(connector);
        ASSERT_TRUE(log.tick());
        clock.advance(1.0);
    }
    const std::string measured = ", 25.25,0.500,1.001,1.499,2.000\r\n";
    EXPECT_EQ(readFile(path), kHeader3302 + "14:03:27," + measured + "14:03:28,,,,,,\r\n" +
                                  "14:03:29,,,,,,\r\n" + "14:03:30," + measured);
    EXPECT_EQ(rig.board().channelReads().size(), 10u)
        << "the board saw the five reads of the first and the last line only";
}

} // namespace
