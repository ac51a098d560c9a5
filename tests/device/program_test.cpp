/*
 * Tests the device program against a simulated evaluation board, reached through a port that
 * records every access, and against a fake port library that offers no usable port. The fixture
 * builds the simulated port from fixed surroundings and wraps it in the recording port. It hands
 * that port, a fixed OS version and a recording message sink to the program, and start() runs
 * startUp and then zeroes the settle count. Tests compare the board's record of switch words,
 * limit writes and channel reads, the program's state, the messages shown and the raw port writes.
 * Parameterised suites cover every channel of every device in the table, a limit change on each
 * device, and port failures that do or do not stop start-up.
 */
#include "port/fakeportlibrary.h"
#include "support/boardevents.h"
#include "support/devicenames.h"

#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "sim/evalboard.h"
#include "sim/simulatedport.h"
#include "support/programtestview.h"
#include "support/recordingport.h"
#include "support/recordingsink.h"

#include <gtest/gtest.h>

#include <ostream>
#include <type_traits>
#include <vector>

namespace {

using tq::testsupport::kTq3301;
using tq::testsupport::kTq3302;
using tq::testsupport::kTq3303;

using namespace tq::device;
using tq::sim::BoardEvent;
using tq::sim::Chip;
using tq::sim::EvalBoard;
using tq::testsupport::limitWrite;
using tq::testsupport::PortAccess;
using tq::testsupport::switchWord;

// The simulated port and ReadsTheCodeTheSurroundingsSet both build from this function, so changing
// a value here moves the board's answers and the expected codes together.
tq::sim::EnvironmentSettings fixedSurroundings()
{
    tq::sim::EnvironmentSettings settings;
    settings.temperature = 31.75;
    settings.tq3302In = {0.5, 1.0, 1.5, 2.0};
    settings.tq3303In = 1.25;
    return settings;
}

// The reading of the selected device's channel at address.
Reading readAt(Program &program, ChannelAddress address)
{
    // The found channel is dereferenced without a check, so address must be one that the selected
    // device lists.
    return program.read(*findChannel(program.selectedDevice(), address));
}

Chip chipOf(const DeviceInfo &device)
{
    // Devices are told apart by address, not by name: any device other than kTq3301 and kTq3302
    // maps to TQ3303.
    return &device == &kTq3301 ? Chip::TQ3301 : &device == &kTq3302 ? Chip::TQ3302 : Chip::TQ3303;
}

// A program on a fresh simulated board with fixed surroundings, its settle count 0 once
// started so that the tests run fast.
class ProgramOnBoard : public ::testing::Test {
protected:
    void start(const std::string &commandLine = "")
    {
        program.startUp({.commandLine = commandLine});
        // The count is zeroed only after startUp, so start-up itself still runs with the default
        // settle count of 1000.
        program.setSettleCount(0);
    }
    EvalBoard &board() { return simulated.board(); }
    // Selects the device and routes the board to it, as choosing it in the window does.
    void choose(const DeviceInfo &device) { program.chooseDevice(device); }

    // Members are initialised in declaration order: the simulated port exists before the recorder
    // wraps it, and the recorder, os and messages exist before the program takes them.
    tq::sim::SimulatedPort simulated{tq::sim::Environment(fixedSurroundings())};
    tq::testsupport::RecordingPort recorder{simulated};
    tq::port::FixedVersionSource os{"Linux test"};
    tq::testsupport::RecordingMessageSink messages;
    Program program{recorder, os, messages};
};

TEST_F(ProgramOnBoard, StartUpConfiguresTq3303ThenTq3302ThenTq3301)
{
    start();
    // Each switch word is the shared options OR'd with the device's base; for example, 0xA060 |
    // 0x001F = 0xA07F for the TQ3301. Start-up sets up the TQ3303, TQ3302 and TQ3301 in that order
    // and ends on the TQ3301, which stays selected.
    const std::vector<BoardEvent> expected{switchWord(0xBF60), limitWrite(Chip::TQ3303, 153),
                                           switchWord(0xE060), limitWrite(Chip::TQ3302, 153),
                                           switchWord(0xA07F), limitWrite(Chip::TQ3301, 153)};
    EXPECT_EQ(board().record(), expected);
    EXPECT_EQ(program.state().selectedDevice, &kTq3301);
    EXPECT_EQ(program.limitCode(), 153);
    EXPECT_EQ(program.state().switchOptions, 0xA060);
    EXPECT_EQ(program.state().switchWord, 0xA07F);
    EXPECT_EQ(program.state().switchBase,
              (std::array<std::uint16_t, kDeviceCount>{0x001F, 0x4000, 0x1F00}));
    EXPECT_EQ(program.state().limitCodes, (std::array<LimitCode, kDeviceCount>{153, 153, 153}));
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(program.boardDescription(), "Simulated board");
}

TEST_F(ProgramOnBoard, StartUpSetsTheDefaultsAndTheRegistersFirst)
{
    // This calls startUp directly instead of start(), so the default settle count of 1000 stays
    // visible.
    program.startUp({});
    EXPECT_EQ(program.settleCount(), 1000.0f);
    const auto writes = recorder.writes();
    ASSERT_GE(writes.size(), 4u);
    const std::vector<PortAccess> first(writes.begin(), writes.begin() + 4);
    // These four writes go to the port base 0x378 and the control address two above it, before any
    // switch word reaches the board.
    const std::vector<PortAccess> expected{{PortAccess::Kind::Out, 0x37A, 0},
                                           {PortAccess::Kind::Out, 0x378, 0xF0},
                                           {PortAccess::Kind::Out, 0x379, 0},
                                           {PortAccess::Kind::Out, 0x37A, 0}};
    EXPECT_EQ(first, expected);
}

TEST_F(ProgramOnBoard, StatusSwitchShowsTheVersionAndBase)
{
    // The "/ss" switch makes start-up show one status message holding the text from os and the
    // port base.
    start("--board sim /ss");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "Windows Version:Linux test\rPort Address:0x378");
    EXPECT_EQ(messages.messages()[0].title, "Show Status");
}

struct ChannelCase {
    const DeviceInfo *device;
    int address;
};

// Lets gtest name a failing case by its device name and address instead of printing raw bytes.
void PrintTo(const ChannelCase &c, std::ostream *os)
{
    *os << (c.device)->name << " address " << c.address;
}

class EveryChannel : public ProgramOnBoard, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(EveryChannel, ReadsTheCodeTheSurroundingsSet)
{
    start();
    choose(*GetParam().device);
    board().clearRecord();
    const auto settings = fixedSurroundings();
    // The reference code is the default expectation. Address 0 is the temperature on every device,
    // address 1 is the TQ3303's input, and every TQ3302 address except 7 is one of its inputs.
    int expected = EvalBoard::kReferenceCode;
    const int address = GetParam().address;
    if (address == 0) {
        expected = tq::sim::Environment::temperatureCode(*settings.temperature);
    } else if (GetParam().device == &kTq3303 && address == 1) {
        expected = tq::sim::Environment::voltageCode(*settings.tq3303In);
    } else if (GetParam().device == &kTq3302 && address != 7) {
        // Maps address 3 to Vin1, 4 to Vin2 and 1 to Vin3, and any other address to Vin4. For
        // example, address 3 reads tq3302In[0], which is 0.5 V.
        const int number = address == 3 ? 1 : address == 4 ? 2 : address == 1 ? 3 : 4; // Vin<n>
        expected = tq::sim::Environment::voltageCode(*settings.tq3302In[number - 1]);
    }

    const Reading reading = readAt(program, static_cast<ChannelAddress>(address));
    EXPECT_EQ(reading.code(), expected);
    EXPECT_EQ(reading.device, GetParam().device);
    const auto reads = board().channelReads();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].chip, chipOf(*GetParam().device));
    EXPECT_EQ(reads[0].value, address);
    EXPECT_TRUE(board().protocolErrors().empty());
}

std::vector<ChannelCase> allChannels()
{
    std::vector<ChannelCase> cases;
    // Cases come from the device table when the suite is instantiated, so a channel added to any
    // registerList is tested without further changes.
    for (const DeviceInfo &device : deviceTable()) {
        for (const Channel &channel : device.registerList) {
            cases.push_back({&device, channel.address});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllDevices, EveryChannel, ::testing::ValuesIn(allChannels()),
                         [](const ::testing::TestParamInfo<ChannelCase> &info) {
                             // gtest accepts parameter names made only of letters, digits and
                             // underscores, so the device name must keep to those characters.
                             return std::string((info.param.device)->name) + "_" +
                                    std::to_string(info.param.address);
                         });

TEST_F(ProgramOnBoard, FixedSurroundingsGiveKnownCodes)
{
    // 31.75 °C is code 539; 0.5 V is 205; 1.25 V is 512.
    start();
    EXPECT_EQ(readAt(program, 0).code(), 539);
    EXPECT_EQ(readAt(program, 0).value(), 31.75);
    choose(kTq3302);
    EXPECT_EQ(readAt(program, 3).code(), 205);
    EXPECT_EQ(readAt(program, 3).value(), 0.500488281250); // 205 * 2.5 / 1024
    choose(kTq3303);
    EXPECT_EQ(readAt(program, 1).code(), 512);
    // In EveryChannel, address 7 falls through to EvalBoard::kReferenceCode; here that code is
    // pinned as 512.
    EXPECT_EQ(readAt(program, 7).code(), 512);
    EXPECT_EQ(readAt(program, 7).value(), std::nullopt) << "the reference has no unit";
}

class LimitChange : public ProgramOnBoard,
                    public ::testing::WithParamInterface<const DeviceInfo *> {};

TEST_P(LimitChange, ReachesTheSelectedChipOnly)
{
    start();
    const DeviceInfo &device = *GetParam();
    choose(device);
    board().clearRecord();
    // The limit reaches the selected chip only: every other chip keeps the 153 it got at start-up,
    // on the board and in the program's state.
    program.setLimit(200);

    const auto writes = board().limitWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].chip, chipOf(device));
    EXPECT_EQ(writes[0].value, 200);
    for (const DeviceInfo &other : deviceTable()) {
        EXPECT_EQ(board().limitCode(chipOf(other)), &other == &device ? 200 : 153);
        EXPECT_EQ(program.state().limitCodes[tableIndex(other)], &other == &device ? 200 : 153);
    }
    EXPECT_TRUE(board().protocolErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(AllDevices, LimitChange, ::testing::Values(&kTq3301, &kTq3302, &kTq3303));

// A limit code is the byte the chip takes: the highest one is kept and sent whole.
static_assert(std::is_same_v<LimitCode, std::uint8_t>);

TEST_F(ProgramOnBoard, HighestLimitIsKeptAndSentWhole)
{
    start();
    choose(kTq3302);
    // 0xFF is the highest value a LimitCode byte holds, and the static_assert above keeps it from
    // being narrowed.
    program.setLimit(0xFF);
    EXPECT_EQ(program.limitCode(), 0xFF);
    EXPECT_EQ(board().limitCode(Chip::TQ3302), 0xFF);
}

TEST_F(ProgramOnBoard, ChoosingADeviceSendsItsWordAndNoLimit)
{
    start();
    board().clearRecord();
    choose(kTq3303);
    // The limit codes went out at start-up, so choosing a device sends only its word.
    EXPECT_EQ(board().record(), std::vector<BoardEvent>{switchWord(0xBF60)});
    EXPECT_EQ(program.state().switchWord, 0xBF60);
}

// The tool's settings: its settle count holds from the first line change, its options replace
// the default only after the board's start-up and reach the board with the next switch word.
TEST_F(ProgramOnBoard, StartUpSettingsTakeEffectAfterTheBoardStartUp)
{
    ASSERT_TRUE(program.startUp({.settleCount = 25, .switchOptions = 0x2020}));
    EXPECT_EQ(program.settleCount(), 25.0f);
    // Start-up still sends words built from the default options 0xA060. The given 0x2020 is used
    // only afterwards, so the TQ3302 then gets 0x2020 | 0x4000 = 0x6020.
    EXPECT_EQ(board().switchWords(), (std::vector<std::uint16_t>{0xBF60, 0xE060, 0xA07F}));
    EXPECT_EQ(program.state().switchOptions, 0x2020);
    program.setSettleCount(0);
    program.chooseDevice(kTq3302);
    EXPECT_EQ(board().switchWords().back(), 0x6020);
}

TEST_F(ProgramOnBoard, OptionsTravelInTheWord)
{
    start();
    board().clearRecord();
    // Writing the state through the view sends nothing; the options first reach the board in the
    // word that choose sends. setBoardOptions(0) then sends 0x0000 | 0x4000 = 0x4000.
    ProgramTestView::state(program).switchOptions = 0x2020;
    choose(kTq3302);
    program.setBoardOptions(0);
    EXPECT_EQ(board().switchWords(), (std::vector<std::uint16_t>{0x6020, 0x4000}));
}

TEST_F(ProgramOnBoard, ShutDownClearsDataThenControlStraightThrough)
{
    start();
    // The line shadow and the delay count are taken before shutDown, to show that shutdown writes
    // data 0 and then control 0 without updating either of them.
    const auto shadow = ProgramTestView::lines(program).shadow();
    const auto waits = ProgramTestView::lines(program).delaysWaited();
    recorder.clear();
    program.shutDown();
    const std::vector<PortAccess> expected{{PortAccess::Kind::Out, 0x378, 0},
                                           {PortAccess::Kind::Out, 0x37A, 0}};
    EXPECT_EQ(recorder.accesses(), expected);
    EXPECT_EQ(ProgramTestView::lines(program).shadow(), shadow);
    EXPECT_EQ(ProgramTestView::lines(program).delaysWaited(), waits);
}

TEST_F(ProgramOnBoard, FreshProgramsShareNothing)
{
    start();
    choose(kTq3302);
    program.setLimit(7);

    // A second program on its own default port still gets the start-up defaults, so the limit of 7
    // set above lives only in the first program.
    tq::sim::SimulatedPort otherBoard;
    Program other(otherBoard, os, messages);
    other.startUp({});
    EXPECT_EQ(other.state().selectedDevice, &kTq3301);
    EXPECT_EQ(other.state().limitCodes, (std::array<LimitCode, kDeviceCount>{153, 153, 153}));
    EXPECT_EQ(otherBoard.board().switchWords().size(), 3u);
}

TEST(ProgramWithoutPort, StartsUpTouchingNoAddressAndReadsZero)
{
    tq::port::testing::FakePortLibrary library;
    // An info result of 0 means no port address. Start-up shows "GetPortAddress Error" and keeps
    // base 0. Although inByteResult is 0xFF, the reading below is NoBoard with line code 0, and no
    // input call is made.
    library.infoResult = 0;
    tq::port::FixedVersionSource os("Linux test");
    tq::testsupport::RecordingMessageSink messages;
    Program program(library, os, messages);
    program.startUp({});
    program.setSettleCount(0);

    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].title, "GetPortAddress Error");
    EXPECT_EQ(program.portStatus().baseAddress, 0);
    EXPECT_EQ(program.state().selectedDevice, &kTq3301);
    library.inByteResult = 0xFF;
    const Reading reading = readAt(program, 0);
    EXPECT_EQ(reading.lineCode, 0);
    EXPECT_EQ(reading.origin, ReadingOrigin::NoBoard) << "without a port nothing is measured";
    program.shutDown();
    EXPECT_TRUE(library.writes.empty());
    EXPECT_EQ(library.inCalls, 0);
}

// A start-up that needs a usable port stops before the board when the port is missing or
// cannot be claimed, and writes nothing; without that need the board's start-up goes on.
struct UnusablePortCase {
    const char *name;
    std::int32_t infoResult;
    std::int32_t claimResult;
};

class ProgramWithUnusablePort : public ::testing::TestWithParam<UnusablePortCase> {};

TEST_P(ProgramWithUnusablePort, StopsBeforeTheBoardOnlyWhenAPortIsRequired)
{
    // Each pass builds a fresh library and program, so the required and not-required runs share no
    // state. startUp returns false only when a usable port is required.
    for (const bool required : {true, false}) {
        tq::port::testing::FakePortLibrary library;
        library.infoResult = GetParam().infoResult;
        library.claimResult = GetParam().claimResult;
        tq::port::FixedVersionSource os("Linux test");
        tq::testsupport::RecordingMessageSink messages;
        Program program(library, os, messages);
        EXPECT_EQ(program.startUp({.settleCount = 0, .requireUsablePort = required}), !required);
        EXPECT_FALSE(program.portUsable());
        EXPECT_EQ(program.state().selectedDevice, &kTq3301) << required;
    }
}

// The two ways a port is unusable: no address reported (info 0), or an address that cannot be
// claimed (claim 0).
INSTANTIATE_TEST_SUITE_P(Ports, ProgramWithUnusablePort,
                         ::testing::Values(UnusablePortCase{"NoAddress", 0, 1},
                                           UnusablePortCase{"NotClaimed", 1, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
