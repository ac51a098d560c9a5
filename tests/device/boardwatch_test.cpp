// The board's answer kept current while the program reads: a board taken off the port is seen
// within about a second, its return too, and the board then gets the program's set-up again.
// The simulated board's record is the witness of every word and limit that went out.

#include "support/boardevents.h"
#include "support/devicenames.h"

#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "sim/evalboard.h"
#include "sim/simulatedport.h"
#include "support/recordingsink.h"

#include <gtest/gtest.h>

#include <functional>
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
using tq::testsupport::switchWord;

// The visual display's cadence: one reading every 50 ms.
constexpr double kTick = 0.05;

const char *const kNotDriven = " does not drive its data line: temperature code 1023 (152.75 °C "
                               "is above what the chip measures)";

tq::sim::EnvironmentSettings fixedSurroundings()
{
    tq::sim::EnvironmentSettings settings;
    settings.temperature = 31.75; // code 539
    settings.tq3302In = {0.5, 1.0, 1.5, 2.0};
    settings.tq3303In = 1.25;
    return settings;
}

// A started program on a simulated board, with a clock the test moves.
class BoardWatchTest : public ::testing::Test {
protected:
    void start(const StartupSettings &settings = {})
    {
        program.startUp(settings);
        program.setSettleCount(0);
    }

    // Reads the selected device's temperature and inputs in turn, one every tick, for seconds,
    // keeping each reading in readings. Stops early when until() holds after a reading; the
    // seconds spent.
    double readFor(double seconds, const std::function<bool()> &until = {})
    {
        const double begin = now;
        while (now - begin < seconds - 1e-9) {
            now += kTick;
            const DeviceInfo *device = &program.selectedDevice();
            const int cycle = 1 + static_cast<int>(device->inputs.size());
            const int step = m_step++ % cycle;
            readings.push_back(
                program.read(step == 0 ? device->registerList.front()
                                       : device->inputs[static_cast<std::size_t>(step - 1)]));
            if (until && until())
                break;
        }
        return now - begin;
    }

    tq::sim::EvalBoard &board() { return port.board(); }
    bool answers() const { return program.boardAnswer().answers; }

    double now = 100.0;
    std::vector<Reading> readings;
    SimulatedPort port{tq::sim::Environment(fixedSurroundings())};
    tq::port::FixedVersionSource os{"Linux test"};
    tq::testsupport::RecordingMessageSink messages;
    Program program{port, os, messages, [this] { return now; }};

private:
    int m_step = 0;
};

struct DeviceWord {
    const DeviceInfo *device;
    std::uint16_t word; // its switch word with the default options
};

void PrintTo(const DeviceWord &c, std::ostream *os)
{
    *os << (c.device)->name;
}

class GoneAndBack : public BoardWatchTest, public ::testing::WithParamInterface<DeviceWord> {};

TEST_P(GoneAndBack, SeenWithinASecondAndTheBoardIsSetUpAgain)
{
    start();
    program.chooseDevice(*GetParam().device);
    int told = 0;
    program.onBoardAnswer([&told] { ++told; });

    // A board that answers and reads real codes is never checked: nothing but reads goes out.
    board().clearRecord();
    readFor(3.0);
    EXPECT_TRUE(board().switchWords().empty());
    EXPECT_EQ(told, 0);

    port.setConnector(SimulatedPort::Connector::Empty);
    EXPECT_LE(readFor(3.0, [this] { return !answers(); }), 1.0);
    EXPECT_FALSE(answers());
    EXPECT_GE(told, 1) << "the listener hears of it";

    board().clearRecord();
    port.setConnector(SimulatedPort::Connector::Board);
    EXPECT_LE(readFor(3.0, [this] { return answers(); }), 1.0 + kTick);
    EXPECT_TRUE(answers());

    // The check: the word in force twice. Then the start-up's words and limits, and the route
    // back to the device in use.
    const std::uint16_t word = GetParam().word;
    std::vector<BoardEvent> expected = {switchWord(word),   switchWord(word),
                                        switchWord(0xBF60), limitWrite(Chip::TQ3303, 153),
                                        switchWord(0xE060), limitWrite(Chip::TQ3302, 153),
                                        switchWord(0xA07F), limitWrite(Chip::TQ3301, 153)};
    if (word != 0xA07F)
        expected.push_back(switchWord(word));
    std::vector<BoardEvent> sent;
    for (const BoardEvent &event : board().record()) {
        if (event.kind != BoardEvent::Kind::ChannelRead)
            sent.push_back(event);
    }
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(board().protocolErrors().empty());
    EXPECT_EQ(program.state().selectedDevice, GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Devices, GoneAndBack,
                         ::testing::Values(DeviceWord{&kTq3301, 0xA07F},
                                           DeviceWord{&kTq3302, 0xE060},
                                           DeviceWord{&kTq3303, 0xBF60}),
                         [](const auto &info) { return std::string((info.param.device)->name); });

TEST_F(BoardWatchTest, WhileNoBoardAnswersTheBoardIsCheckedAtMostOnceASecond)
{
    port.setConnector(SimulatedPort::Connector::Empty);
    start();
    program.chooseDevice(kTq3302);
    // Every check tells the listener (its words reach no board on an empty connector).
    int told = 0;
    program.onBoardAnswer([&told] { ++told; });
    readFor(5.0);
    EXPECT_GE(told, 4);
    EXPECT_LE(told, 6);
    EXPECT_FALSE(answers());
}

TEST_F(BoardWatchTest, AMissingChipIsNamedWhileTheBoardAnswers)
{
    start();
    program.chooseDevice(kTq3302);
    tq::sim::BoardFaults faults;
    faults.missing[static_cast<std::size_t>(Chip::TQ3302)] = true;
    board().setFaults(faults);
    board().clearRecord();

    readFor(3.0);
    EXPECT_TRUE(answers()) << "the switch still answers";
    EXPECT_EQ(program.boardNotice(), "");
    EXPECT_EQ(program.chipNotice(), std::string("TQ3302") + kNotDriven);
    EXPECT_EQ(program.notice(), program.chipNotice());
    // Full-scale readings bring a check at most once a second; each is the word in force twice.
    const std::vector<std::uint16_t> words = board().switchWords();
    EXPECT_GE(words.size(), 4u);
    EXPECT_LE(words.size(), 6u);
    for (std::uint16_t word : words)
        EXPECT_EQ(word, 0xE060);

    for (const Reading &reading : readings)
        EXPECT_EQ(reading.origin, ReadingOrigin::SilentChip) << reading.channel.key;

    board().setFaults({});
    board().clearRecord();
    readings.clear();
    readFor(kTick);
    EXPECT_EQ(program.notice(), "") << "the chip back on the board reads again";
    EXPECT_TRUE(readings.back().measured());
    EXPECT_EQ(board().limitWrites(), (std::vector<BoardEvent>{limitWrite(Chip::TQ3302, 153)}))
        << "back after power-up, the chip gets its limit again";
}

TEST_F(BoardWatchTest, ADeviceChoiceClearsTheChipNotice)
{
    start();
    tq::sim::BoardFaults faults;
    faults.missing[static_cast<std::size_t>(Chip::TQ3301)] = true;
    board().setFaults(faults);
    program.read(startDevice().registerList.front());
    EXPECT_EQ(program.chipNotice(), std::string("TQ3301") + kNotDriven);
    program.chooseDevice(kTq3303);
    EXPECT_EQ(program.chipNotice(), "");
}

TEST_F(BoardWatchTest, AStuckReadBackIsCaughtAtTheNextSwitchWordAndNoReadingCounts)
{
    start();
    tq::sim::BoardFaults faults;
    faults.readbackStuck = true;
    board().setFaults(faults);
    program.chooseDevice(kTq3302);
    EXPECT_EQ(program.boardAnswer(), (BoardAnswer{true, false, 0xA07F, 0x0000}));
    board().clearRecord();
    // The chip still shifts its code out, but with the routing unconfirmed the program cannot
    // tell whose code it is.
    const Reading reading = program.read(kTq3302.registerList.front());
    EXPECT_EQ(reading.origin, ReadingOrigin::NoBoard);
    EXPECT_EQ(reading.code(), std::nullopt);
    ASSERT_EQ(board().channelReads().size(), 1u);
    EXPECT_EQ(board().channelReads()[0].chip, Chip::TQ3302);
    EXPECT_EQ(board().latchedSwitchWord(), 0xE060) << "the switch still latches and routes";

    board().setFaults({});
    readFor(1.5, [this] { return answers(); });
    EXPECT_TRUE(answers());
}

TEST_F(BoardWatchTest, ReadingsOfAnotherDeviceDoNotCountAsTaken)
{
    start();
    program.chooseDevice(kTq3302);
    program.completeReadings();
    for (const Channel &channel : kTq3302.registerList)
        EXPECT_EQ(program.latest(channel).has_value(), channel.key != "reference") << channel.key;

    program.chooseDevice(kTq3303);
    for (const Channel &channel : kTq3303.registerList)
        EXPECT_FALSE(program.latest(channel).has_value()) << channel.key;
    board().clearRecord();
    program.read(kTq3303.inputs.front());
    program.completeReadings();
    program.completeReadings();
    std::vector<int> addresses;
    for (const BoardEvent &read : board().channelReads()) {
        EXPECT_EQ(read.chip, Chip::TQ3303);
        addresses.push_back(read.value);
    }
    EXPECT_EQ(addresses, (std::vector<int>{1, 0})) << "only what was missing, once";
    ASSERT_TRUE(program.latest(kTq3303.inputs.front()));
    EXPECT_EQ(program.latest(kTq3303.inputs.front())->value(), 1.25);
}

TEST_F(BoardWatchTest, WithoutStartUpLimitsOnlyTheLimitsWrittenGoBackAfterAReturn)
{
    start({.writeLimits = false});
    EXPECT_EQ(board().record(), (std::vector<BoardEvent>{switchWord(0xBF60), switchWord(0xE060),
                                                         switchWord(0xA07F)}));
    program.chooseDevice(kTq3302);
    program.setLimit(160);

    port.setConnector(SimulatedPort::Connector::Empty);
    readFor(3.0, [this] { return !answers(); });
    board().clearRecord();
    port.setConnector(SimulatedPort::Connector::Board);
    readFor(3.0, [this] { return answers(); });
    EXPECT_EQ(board().limitWrites(), (std::vector<BoardEvent>{limitWrite(Chip::TQ3302, 160)}));
    EXPECT_TRUE(board().isRouted(Chip::TQ3302));
}

} // namespace
