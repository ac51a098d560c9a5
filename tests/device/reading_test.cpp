// Whether a chip produced a reading, decided from the board's answer and the chip's own signs.
// The simulated board is the witness of what went out on the bus to decide it.

#include "support/boardevents.h"
#include "support/devicenames.h"

#include "device/devices.h"
#include "device/program.h"
#include "device/reading.h"
#include "port/osversion.h"
#include "sim/evalboard.h"
#include "sim/simulatedport.h"
#include "support/recordingsink.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

using tq::testsupport::kTq3301;
using tq::testsupport::kTq3302;
using tq::testsupport::kTq3303;

using namespace tq::device;
using tq::sim::BoardEvent;
using tq::sim::Chip;
using tq::sim::SimulatedPort;
using tq::testsupport::limitWrite;

// The register view's cadence: one reading every 100 ms.
constexpr double kTick = 0.1;

tq::sim::EnvironmentSettings surroundings()
{
    tq::sim::EnvironmentSettings settings;
    settings.temperature = 31.75;             // code 539
    settings.tq3302In = {2.6, 1.0, 1.5, 2.0}; // Vin1 above full scale: code 1023
    settings.tq3303In = 1.25;                 // code 512
    return settings;
}

const Channel &channel(const DeviceInfo &device, std::string_view key)
{
    for (const Channel &c : device.registerList) {
        if (c.key == key)
            return c;
    }
    throw std::logic_error("no such channel");
}

class ReadingTest : public ::testing::Test {
protected:
    void start(const StartupSettings &settings = {})
    {
        program.startUp(settings);
        program.setSettleCount(0);
    }
    void setMissing(Chip chip, bool missing)
    {
        tq::sim::BoardFaults faults = board().faults();
        faults.missing[static_cast<std::size_t>(chip)] = missing;
        board().setFaults(faults);
    }
    // Reads the channel of the selected device every tick for seconds (at least once); returns
    // the seconds until until() first held after a reading, or nullopt when it never did.
    std::optional<double> readUntil(const Channel &c, double seconds,
                                    const std::function<bool()> &until)
    {
        const double begin = now;
        do {
            now += kTick;
            last = program.read(c);
            if (until())
                return now - begin;
        } while (now - begin < seconds - 1e-9);
        return std::nullopt;
    }
    tq::sim::EvalBoard &board() { return port.board(); }

    double now = 50.0;
    Reading last;
    SimulatedPort port{tq::sim::Environment(surroundings())};
    tq::port::FixedVersionSource os{"Linux test"};
    tq::testsupport::RecordingMessageSink messages;
    Program program{port, os, messages, [this] { return now; }};
};

// What the board is like, and what one reading of a channel must then be judged.
struct OriginCase {
    const char *name;
    const DeviceInfo *device;
    const char *quantity;
    bool boardAbsent;
    std::optional<Chip> missing;
    bool readbackStuck;
    ReadingOrigin origin;
    std::optional<int> code; // the measured code, when a chip produced one
    int channelReads;        // reads the board saw for this one reading
};

void PrintTo(const OriginCase &c, std::ostream *os)
{
    *os << c.name;
}

class Origin : public ReadingTest, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(Origin, IsJudgedFromTheBoardAndTheChip)
{
    const OriginCase &c = GetParam();
    if (c.boardAbsent)
        port.setConnector(SimulatedPort::Connector::Empty);
    start();
    program.chooseDevice(*c.device);
    tq::sim::BoardFaults faults;
    if (c.missing)
        faults.missing[static_cast<std::size_t>(*c.missing)] = true;
    faults.readbackStuck = c.readbackStuck;
    board().setFaults(faults);
    if (c.readbackStuck)
        program.checkBoard();
    board().clearRecord();
    now = 61.5;

    const Reading reading = program.read(channel(*c.device, c.quantity));
    EXPECT_EQ(reading.origin, c.origin);
    EXPECT_EQ(reading.measured(), c.origin == ReadingOrigin::Chip);
    EXPECT_EQ(reading.code(), c.code ? std::optional<std::uint16_t>(*c.code) : std::nullopt);
    if (!c.code) {
        EXPECT_EQ(reading.value(), std::nullopt);
    }
    EXPECT_EQ(reading.device, (c.device));
    EXPECT_EQ(reading.channel.key, c.quantity);
    EXPECT_EQ(reading.time, 61.5);
    EXPECT_EQ(static_cast<int>(board().channelReads().size()), c.channelReads);
}

const OriginCase kOrigins[] = {
    {"Temperature", &kTq3301, "temperature", false, {}, false, ReadingOrigin::Chip, 539, 1},
    {"Input", &kTq3303, "vin", false, {}, false, ReadingOrigin::Chip, 512, 1},
    // Full scale on an input is a value: the chip's temperature tells that the chip drives.
    {"InputAtFullScale", &kTq3302, "vin1", false, {}, false, ReadingOrigin::Chip, 1023, 2},
    {"NoBoardTemperature", &kTq3302, "temperature", true, {}, false, ReadingOrigin::NoBoard, {}, 0},
    {"NoBoardInput", &kTq3303, "vin", true, {}, false, ReadingOrigin::NoBoard, {}, 0},
    {"SilentTemperature",
     &kTq3301,
     "temperature",
     false,
     Chip::TQ3301,
     false,
     ReadingOrigin::SilentChip,
     {},
     0},
    {"SilentInput", &kTq3302, "vin2", false, Chip::TQ3302, false, ReadingOrigin::SilentChip, {}, 0},
    {"SilentReference",
     &kTq3303,
     "reference",
     false,
     Chip::TQ3303,
     false,
     ReadingOrigin::SilentChip,
     {},
     0},
    // Another chip missing changes nothing for the one read.
    {"OtherChipMissing", &kTq3303, "vin", false, Chip::TQ3302, false, ReadingOrigin::Chip, 512, 1},
    {"StuckReadBack", &kTq3303, "temperature", false, {}, true, ReadingOrigin::NoBoard, {}, 1},
};

INSTANTIATE_TEST_SUITE_P(Boards, Origin, ::testing::ValuesIn(kOrigins),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReadingTest, TheReferenceSwitchedOffReadsFullScaleAndIsMeasured)
{
    start();
    program.setBoardOptions(0xA040); // the &kTq3301's external reference off
    board().clearRecord();
    const Reading reading = program.read(channel(kTq3301, "reference"));
    EXPECT_EQ(reading.code(), 1023);
    EXPECT_EQ(program.chipNotice(), "");
    ASSERT_EQ(board().channelReads().size(), 2u);
    EXPECT_EQ(board().channelReads()[1].value, 0) << "the temperature told that the chip drives";
    EXPECT_TRUE(board().switchWords().empty()) << "the board was not checked";
}

TEST_F(ReadingTest, ASilentChipIsNamedWithinASecondWhileOnlyAnInputIsRead)
{
    start();
    program.chooseDevice(kTq3303);
    const Channel &vin = channel(kTq3303, "vin");
    ASSERT_TRUE(readUntil(vin, 1.0, [this] { return last.measured(); }));

    setMissing(Chip::TQ3303, true);
    const auto named = readUntil(vin, 3.0, [this] { return !program.chipNotice().empty(); });
    ASSERT_TRUE(named);
    EXPECT_LE(*named, 1.0);
    EXPECT_EQ(program.chipNotice(), "TQ3303 does not drive its data line: temperature code 1023 "
                                    "(152.75 °C is above what the chip measures)");
    EXPECT_EQ(last.origin, ReadingOrigin::SilentChip);

    // While it stays silent, the board is checked and the temperature read again at most once a
    // second; the readings in between cost no extra transfer.
    board().clearRecord();
    readUntil(vin, 3.0, [] { return false; });
    EXPECT_LE(board().switchWords().size(), 2u * 3);
    EXPECT_EQ(last.origin, ReadingOrigin::SilentChip);

    setMissing(Chip::TQ3303, false);
    board().clearRecord();
    const auto back = readUntil(vin, 3.0, [this] { return program.chipNotice().empty(); });
    ASSERT_TRUE(back);
    EXPECT_LE(*back, 1.0);
    EXPECT_TRUE(last.measured());
    EXPECT_EQ(last.code(), 512);
    EXPECT_EQ(board().limitWrites(), (std::vector<BoardEvent>{limitWrite(Chip::TQ3303, 153)}));
    EXPECT_EQ(board().limitCode(Chip::TQ3303), 153) << "the chip holds the limit shown again";
}

TEST_F(ReadingTest, AChipBackGetsOnlyALimitTheProgramWroteToIt)
{
    start({.writeLimits = false});
    program.chooseDevice(kTq3302);
    setMissing(Chip::TQ3302, true);
    readUntil(channel(kTq3302, "temperature"), 0.5, [] { return false; });
    setMissing(Chip::TQ3302, false);
    board().clearRecord();
    readUntil(channel(kTq3302, "temperature"), 0.5, [] { return false; });
    EXPECT_TRUE(board().limitWrites().empty()) << "the chip keeps whatever it holds";
}

TEST_F(ReadingTest, AReturningBoardIsSetUpBeforeItsFirstReadingAndNoChipIsBlamed)
{
    start();
    program.chooseDevice(kTq3303);
    int silentNotices = 0;
    program.onBoardAnswer([&] { silentNotices += !program.chipNotice().empty(); });
    port.setConnector(SimulatedPort::Connector::Empty);
    const Channel &temperature = channel(kTq3303, "temperature");
    ASSERT_TRUE(readUntil(temperature, 3.0, [this] { return !program.boardAnswer().answers; }));
    EXPECT_EQ(last.origin, ReadingOrigin::NoBoard);

    port.setConnector(SimulatedPort::Connector::Board);
    std::vector<Reading> after;
    readUntil(temperature, 2.0, [&] {
        after.push_back(last);
        return false;
    });
    // Readings before the next check still count as the board's absence, then every one is
    // measured; none is blamed on the chip.
    std::size_t first = 0;
    while (first < after.size() && after[first].origin == ReadingOrigin::NoBoard)
        ++first;
    ASSERT_LT(first, after.size());
    EXPECT_LE(static_cast<double>(first) * kTick, 1.0);
    for (std::size_t i = first; i < after.size(); ++i)
        EXPECT_EQ(after[i].code(), 539) << i;
    EXPECT_EQ(silentNotices, 0);
}

TEST_F(ReadingTest, LatestKeepsTheOriginAndTheValueOnDisplayOnlyMeasurements)
{
    start();
    program.chooseDevice(kTq3303);
    program.read(channel(kTq3303, "temperature"));
    EXPECT_EQ(program.lastTemperature(), 31.75f);
    setMissing(Chip::TQ3303, true);
    program.read(channel(kTq3303, "temperature"));
    ASSERT_TRUE(program.latest(channel(kTq3303, "temperature")));
    EXPECT_EQ(program.latest(channel(kTq3303, "temperature"))->origin, ReadingOrigin::SilentChip);
    EXPECT_EQ(program.lastTemperature(), 31.75f) << "152.75 °C was never measured";
}

TEST(ReadingText, SaysWhyNothingWasMeasured)
{
    Reading reading{(&kTq3302), kTq3302.registerList.front(), 1023, 0.0, ReadingOrigin::SilentChip};
    EXPECT_EQ(unansweredText(reading), "TQ3302 does not drive its data line");
    reading.origin = ReadingOrigin::NoBoard;
    EXPECT_EQ(unansweredText(reading), "no board answers");
    reading.origin = ReadingOrigin::Chip;
    EXPECT_EQ(unansweredText(reading), "");
}

} // namespace
