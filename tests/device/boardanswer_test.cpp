// Whether a board answers: judged from the switch's read-back of each switch word, on the
// simulated board with the board plugged in, unplugged, and on ports that are not there.

#include "port/fakeportlibrary.h"

#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "sim/simulatedport.h"
#include "support/programtestview.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace tq::device {
void PrintTo(const BoardAnswer &answer, std::ostream *os)
{
    *os << (answer.checked ? "" : "unchecked, ") << (answer.answers ? "answers" : "silent")
        << ", expected " << switchWordText(answer.expected) << ", read back "
        << switchWordText(answer.readBack);
}
} // namespace tq::device

namespace {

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

class StateAfterStartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(StateAfterStartUp, NamesTheWordExpectedAndTheWordRead)
{
    const std::unique_ptr<tq::port::PortLibrary> port = GetParam().makePort();
    tq::port::FixedVersionSource os("Linux test");
    tq::port::RecordingMessageSink messages;
    Program program(*port, os, messages);
    program.startUp({});

    // The last of the three start-up words, A07F, must read back the one before it, E060.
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
                  BoardAnswer{true, false, 0xE060, 0xFFFF},
                  "No board answers at Simulated port: switch read back FFFF, expected E060",
                  "Simulated port"},
        StartCase{"Unclaimed", unclaimed, BoardAnswer{true, false, 0xE060, 0xFFFF},
                  "No board answers at fake (not claimed): switch read back FFFF, expected E060",
                  "fake (not claimed)"},
        StartCase{"NoPort", noPort, BoardAnswer{true, false, 0xE060, 0x0000},
                  "No board answers at fake: switch read back 0000, expected E060", "fake"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BoardAnswer, TheFirstWordOfARunIsNotJudged)
{
    // A fresh switch shifts out whatever it held (0 on the simulated board), which says nothing.
    SimulatedPort port;
    tq::port::FixedVersionSource os("Linux test");
    tq::port::RecordingMessageSink messages;
    Program program(port, os, messages);
    ProgramTestView::port(program).Initialise_Port("");
    program.chooseDevice(TQ3302);
    EXPECT_FALSE(program.boardAnswer().checked);
    EXPECT_TRUE(program.boardAnswer().answers);
    EXPECT_EQ(program.boardNotice(), "");
}

// One step of a run: the board plugged in or not, then a device chosen.
struct Step {
    SimulatedPort::Connector connector;
    std::int16_t device;
    BoardAnswer answer; // the state after its switch word
};

TEST(BoardAnswer, EverySwitchWordIsJudgedAgainstTheOneSentBefore)
{
    SimulatedPort port;
    tq::port::FixedVersionSource os("Linux test");
    tq::port::RecordingMessageSink messages;
    Program program(port, os, messages);
    int judged = 0;
    program.onBoardAnswer([&judged] { ++judged; });
    program.startUp({});
    program.setSettleCount(0);
    EXPECT_EQ(judged, 3);

    using C = SimulatedPort::Connector;
    const Step steps[] = {
        {C::Board, TQ3302, {true, true, 0xA07F, 0xA07F}},
        {C::Empty, TQ3303, {true, false, 0xE060, 0xFFFF}},
        // Plugged back in, the switch still holds the word it took before: one more miss.
        {C::Board, TQ3301, {true, false, 0xBF60, 0xE060}},
        {C::Board, TQ3303, {true, true, 0xA07F, 0xA07F}},
    };
    for (const Step &step : steps) {
        port.setConnector(step.connector);
        program.chooseDevice(step.device);
        EXPECT_EQ(program.boardAnswer(), step.answer) << findDevice(step.device)->name;
    }
    EXPECT_EQ(judged, 3 + static_cast<int>(std::size(steps)));
    EXPECT_TRUE(port.board().protocolErrors().empty());
}

} // namespace
