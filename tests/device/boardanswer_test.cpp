// Whether a board answers: judged from the switch's read-back of each switch word, on the
// simulated board with the board plugged in, unplugged, and on ports that are not there.

#include "port/fakeportlibrary.h"
#include "support/devicenames.h"

#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "sim/simulatedport.h"
#include "support/boardevents.h"
#include "support/programtestview.h"
#include "support/recordingsink.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace tq::device {
void PrintTo(const BoardAnswer &answer, std::ostream *os)
{
    *os << (answer.checked ? "" : "unchecked, ") << (answer.answers ? "answers" : "silent")
        << ", expected " << switchWordText(answer.expected) << ", read back "
        << switchWordText(answer.readBack);
}
} // namespace tq::device

namespace {

using tq::testsupport::kTq3301;
using tq::testsupport::kTq3302;
using tq::testsupport::kTq3303;

using namespace tq::device;
using tq::sim::SimulatedPort;

struct StartCase {
    const char *name;
    std::function<std::unique_ptr<tq::port::PortLibrary>()> makePort;
    BoardAnswer answer;
    const char *notice;
    const char *boardLabel; // what boardLocation gives
};

void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << c.name;
}

std::unique_ptr<tq::port::PortLibrary> simulated(SimulatedPort::Connector connector)
{
    return std::make_unique<SimulatedPort>(tq::sim::Environment(), connector);
}

// A port that reads every input line high, like ppdev when it could not be claimed.
std::unique_ptr<tq::port::PortLibrary> unclaimed()
{
    auto port = std::make_unique<tq::port::testing::FakePortLibrary>();
    port->claimResult = 0;
    port->inByteResult = 0xFF;
    return port;
}

// A library that reports no port: the program then reads nothing and gets 0.
std::unique_ptr<tq::port::PortLibrary> noPort()
{
    auto port = std::make_unique<tq::port::testing::FakePortLibrary>();
    port->infoResult = 0;
    return port;
}

// The simulated board with its switch's read-back line (status bit 5) read inverted once: on
// status read number flipAt (0: never). Counts the status reads.
class FlippedReadBack : public SimulatedPort {
public:
    explicit FlippedReadBack(long flipAt) : m_flipAt(flipAt) {}
    std::int32_t InByte(std::int32_t address) override
    {
        std::int32_t value = SimulatedPort::InByte(address);
        if (address == kBaseAddress + 1 && ++reads == m_flipAt) {
            value ^= 0x20;
        }
        return value;
    }
    long reads = 0;

private:
    long m_flipAt;
};

// The board with the last bit that start-up reads back inverted: the lowest bit of the last
// word's read-back, which should be E060 and comes back E061.
std::unique_ptr<tq::port::PortLibrary> lastBitOff()
{
    // A start-up on a second board finds which status read is the last.
    FlippedReadBack counting(0);
    tq::port::FixedVersionSource os("Linux test");
    tq::testsupport::RecordingMessageSink messages;
    Program(counting, os, messages).startUp({});
    return std::make_unique<FlippedReadBack>(counting.reads);
}

class StateAfterStartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(StateAfterStartUp, NamesTheWordExpectedAndTheWordRead)
{
    const std::unique_ptr<tq::port::PortLibrary> port = GetParam().makePort();
    tq::port::FixedVersionSource os("Linux test");
    tq::testsupport::RecordingMessageSink messages;
    Program program(*port, os, messages);
    program.startUp({});

    // The last of the three start-up words, A07F, must read back the one before it, E060; once
    // no board answers, each word goes twice and the second must read back the word itself.
    EXPECT_EQ(program.boardAnswer(), GetParam().answer);
    EXPECT_EQ(program.boardNotice(), GetParam().notice);
    EXPECT_EQ(program.boardLocation(), GetParam().boardLabel);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, StateAfterStartUp,
    ::testing::Values(
        StartCase{"Board", [] { return simulated(SimulatedPort::Connector::Board); },
                  BoardAnswer{true, true, 0xE060, 0xE060}, "", "Simulated board"},
        StartCase{"EmptyConnector", [] { return simulated(SimulatedPort::Connector::Empty); },
                  BoardAnswer{true, false, 0xA07F, 0xFFFF},
                  "No board answers at Simulated board: switch read back FFFF, expected A07F",
                  "Simulated board"},
        StartCase{"ReadBackOffByOneBit", lastBitOff, BoardAnswer{true, false, 0xE060, 0xE061},
                  "No board answers at Simulated board: switch read back E061, expected E060",
                  "Simulated board"},
        StartCase{"Unclaimed", unclaimed, BoardAnswer{true, false, 0xA07F, 0xFFFF},
                  "No board answers at fake (not claimed): switch read back FFFF, expected A07F",
                  "fake (not claimed)"},
        StartCase{"NoPort", noPort, BoardAnswer{true, false, 0xA07F, 0x0000},
                  "No board answers at fake: switch read back 0000, expected A07F", "fake"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BoardAnswer, TheFirstWordOfARunIsNotJudged)
{
    // A fresh switch shifts out whatever it held (0 on the simulated board), which says nothing.
    SimulatedPort port;
    tq::port::FixedVersionSource os("Linux test");
    tq::testsupport::RecordingMessageSink messages;
    Program program(port, os, messages);
    ProgramTestView::port(program).openPort("");
    program.chooseDevice(kTq3302);
    EXPECT_FALSE(program.boardAnswer().checked);
    EXPECT_TRUE(program.boardAnswer().answers);
    EXPECT_EQ(program.boardNotice(), "");
}

// One step of a run: the board plugged in or not, then a device chosen.
struct Step {
    SimulatedPort::Connector connector;
    const DeviceInfo *device;
    BoardAnswer answer;                      // the state after the choice
    std::vector<tq::sim::BoardEvent> record; // what the board took meanwhile
};

TEST(BoardAnswer, EverySwitchWordIsJudgedAndABoardBackIsSetUpAgain)
{
    using namespace tq::testsupport;
    using tq::sim::Chip;
    SimulatedPort port;
    tq::port::FixedVersionSource os("Linux test");
    tq::testsupport::RecordingMessageSink messages;
    Program program(port, os, messages);
    int told = 0;
    program.onBoardAnswer([&told] { ++told; });
    program.startUp({});
    program.setSettleCount(0);
    EXPECT_EQ(told, 3);

    using C = SimulatedPort::Connector;
    const Step steps[] = {
        // Plugged in: each word reads back the one sent before it.
        {C::Board, &kTq3302, {true, true, 0xA07F, 0xA07F}, {switchWord(0xE060)}},
        // Unplugged: nothing reaches the board and every line reads high.
        {C::Empty, &kTq3303, {true, false, 0xE060, 0xFFFF}, {}},
        // Plugged back in, the switch still holds a word of ours (E060), not the one sent last:
        // the word goes twice and the second read-back is its own. Then the board gets the
        // start-up's words and limits again, which leave the &kTq3301 routed.
        {C::Board,
         &kTq3301,
         {true, true, 0xE060, 0xE060},
         {switchWord(0xA07F), switchWord(0xA07F), switchWord(0xBF60), limitWrite(Chip::TQ3303, 153),
          switchWord(0xE060), limitWrite(Chip::TQ3302, 153), switchWord(0xA07F),
          limitWrite(Chip::TQ3301, 153)}},
        {C::Board, &kTq3303, {true, true, 0xA07F, 0xA07F}, {switchWord(0xBF60)}},
    };
    for (const Step &step : steps) {
        port.board().clearRecord();
        port.setConnector(step.connector);
        program.chooseDevice(*step.device);
        EXPECT_EQ(program.boardAnswer(), step.answer) << (step.device)->name;
        EXPECT_EQ(port.board().record(), step.record) << (step.device)->name;
        EXPECT_EQ(program.state().selectedDevice, step.device);
    }
    EXPECT_TRUE(port.board().protocolErrors().empty());
}

} // namespace
