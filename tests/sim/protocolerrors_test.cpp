// Transfers that break the protocol: wrong bit and clock counts, and lines that move out of
// order. Each is a protocol error on the board's record and takes no effect.

#include "boardfixture.h"
#include "pcdriver.h"
#include "sim/evalboard.h"
#include "support/boardevents.h"
#include "support/simrig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace tq::sim {

namespace {

using test::BoardTest;
using test::IsProtocolError;
using test::PcDriver;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::channelRead;
using testsupport::switchWord;

// The codes the rig's fixed surroundings read.
constexpr const testsupport::FixedCodes &kCodes = testsupport::kFixedCodes;

// --- Faulty transfers ------------------------------------------------------------------------

struct FaultCase {
    const char *name;
    Chip chip;
    // True runs a read of address 0, false a write of 0x2A.
    bool read;
    // Bits sent in the write or address word; 8 is the right count.
    int wordBits;
    // Clocks of a read; 10 is the right count, and writes ignore it.
    int readClocks;
    // Text for the single protocol error the case must produce.
    const char *error;
};

// Lets gtest print a case by its name alone in failure messages.
void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class FaultTest : public BoardTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, WrongCountIsAnErrorAndNothingElse)
{
    const FaultCase &c = GetParam();
    // Routing happens before the record is cleared, so only the faulty transfer's events remain.
    pc.route(c.chip);
    board.clearRecord();
    const bool selected = c.chip == Chip::TQ3302;
    if (!c.read && selected)
        pc.sensorWriteSelected(0x2A, c.wordBits);
    else if (!c.read)
        pc.sensorWrite(0x2A, c.wordBits);
    else if (selected)
        pc.sensorReadSelected(0, c.readClocks, c.wordBits);
    else
        pc.sensorRead(0, c.readClocks, c.wordBits);
    // Exactly one event is expected: the error, with no limit write or channel read beside it.
    EXPECT_THAT(board.record(), ElementsAre(IsProtocolError(c.error)));
    // The chip's limit code stays -1, so the faulty write set nothing.
    EXPECT_EQ(board.limitCode(c.chip), -1);
}

// The lambda names each instance after its case, e.g.
// Counts/FaultTest.WrongCountIsAnErrorAndNothingElse/Write7.
INSTANTIATE_TEST_SUITE_P(
    Counts, FaultTest,
    ::testing::Values(
        FaultCase{"Write7", Chip::TQ3301, false, 7, 0, "TQ3301: word of 7 bits"},
        FaultCase{"Write9", Chip::TQ3303, false, 9, 0, "TQ3303: word of 9 bits"},
        FaultCase{"WriteSelected7", Chip::TQ3302, false, 7, 0, "TQ3302: word of 7 bits"},
        FaultCase{"WriteSelected16", Chip::TQ3302, false, 16, 0, "TQ3302: word of 16 bits"},
        FaultCase{"ReadWord7", Chip::TQ3301, true, 7, 10, "word of 7 bits"},
        FaultCase{"Read9Clocks", Chip::TQ3301, true, 8, 9, "address 0 with 9 clocks"},
        FaultCase{"Read11Clocks", Chip::TQ3303, true, 8, 11, "address 0 with 11 clocks"},
        FaultCase{"Read1Clock", Chip::TQ3303, true, 8, 1, "with 1 clocks"},
        FaultCase{"ReadSelectedWord9", Chip::TQ3302, true, 9, 10, "word of 9 bits"},
        FaultCase{"ReadSelected9Clocks", Chip::TQ3302, true, 8, 9, "with 9 clocks"},
        FaultCase{"ReadSelected11Clocks", Chip::TQ3302, true, 8, 11, "with 11 clocks"}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

TEST_F(BoardTest, ReadWithoutClosingPulseIsAnError)
{
    pc.route(Chip::TQ3301);
    board.clearRecord();
    // The unclosed read still clocks back the temperature code, but it is recorded as an error,
    // and the next well-formed read is recorded normally.
    EXPECT_EQ(pc.sensorRead(0, 10, 8, false), kCodes.temperature);
    EXPECT_EQ(pc.sensorRead(7), 512);
    EXPECT_THAT(board.record(), ElementsAre(IsProtocolError("not closed by a pulse"),
                                            channelRead(Chip::TQ3301, 7, 512)));
}

TEST_F(BoardTest, SwitchWordCuttingATransferIsAnError)
{
    pc.route(Chip::TQ3301);
    // Five of ten read clocks and no pulse leave a transfer open.
    pc.sensorRead(0, 5, 8, false);
    board.clearRecord();
    pc.route(Chip::TQ3303);
    // The switch word for TQ3303 is still recorded, and the open transfer is reported as cut off.
    EXPECT_THAT(board.record(), ElementsAre(switchWord(0xBF60), IsProtocolError("cut off")));
    // The board answers normally once the cut-off transfer is gone.
    EXPECT_EQ(pc.sensorRead(0), kCodes.temperature);
}

// --- Lines out of order ----------------------------------------------------------------------

using namespace test::lines;

// The value every slipped transfer carries, so that the test can tell it never took effect.
constexpr int kSlipped = 0x2A;

// One switch bit in the order given by the three flags; the right order is clock up, data, clock
// down.
void switchBit(PcDriver &pc, bool bit, bool dataAfterFall)
{
    // With dataAfterFall false this is the right order; true moves the data change after the clock
    // falls.
    pc.line(kData, kSwitchClock, true);
    if (!dataAfterFall)
        pc.line(kControl, kSwitchData, !bit);
    pc.line(kData, kSwitchClock, false);
    if (dataAfterFall)
        pc.line(kControl, kSwitchData, !bit);
}

struct SlipCase {
    const char *name;
    std::optional<Chip> routed; // the chip routed before the slip; none for a switch slip
    // The line moves the case makes after routing and clearing the record.
    std::function<void(PcDriver &)> slip;
    const char *error;
};

void PrintTo(const SlipCase &c, std::ostream *os)
{
    *os << c.name;
}

class SlipTest : public BoardTest, public ::testing::WithParamInterface<SlipCase> {};

TEST_P(SlipTest, IsAProtocolErrorAndTakesNoEffect)
{
    const SlipCase &c = GetParam();
    // Switch slips route TQ3301, so a known switch word is latched before the slip.
    const Chip routed = c.routed.value_or(Chip::TQ3301);
    pc.route(routed);
    board.clearRecord();
    c.slip(pc);
    // Only protocol errors are matched, since some slips also make well-formed transfers such as
    // sensorWrite(5).
    EXPECT_THAT(board.protocolErrors(), ElementsAre(IsProtocolError(c.error)));
    // The latched word is still the routing word sent at the start with route's default options,
    // so no slipped switch word took hold.
    EXPECT_EQ(board.latchedSwitchWord(), EvalBoard::routingBits(routed) | 0xA060);
    for (const BoardEvent &event : board.record()) {
        // No limit write or channel read may carry kSlipped (0x2A).
        EXPECT_FALSE(event.kind == BoardEvent::Kind::LimitWrite && event.value == kSlipped);
        EXPECT_FALSE(event.kind == BoardEvent::Kind::ChannelRead && event.value == kSlipped);
    }
    EXPECT_NE(board.limitCode(routed), kSlipped);
}

const SlipCase kSwitchSlips[] = {
    {"ClockOutsideAFrame", std::nullopt,
     [](PcDriver &pc) {
         // A whole word with the frame left high: reported once, not once per clock.
         for (int n = 15; n >= 0; --n)
             switchBit(pc, (0x1F60 >> n) & 1, false);
         // The frame stays high from routing, so all 16 clock falls lie outside a frame; the last
         // rise returns the clock to idle.
         pc.line(kData, kSwitchClock, true);
     },
     "switch clock fell outside a frame"},
    {"FrameFallsWithTheClockLow", std::nullopt,
     [](PcDriver &pc) {
         pc.out(kData, 0x00); // clock and frame parked low together, as at shut-down
         pc.out(kData, 0x20); // the frame rises alone
         // The frame falls while the clock is still low from the parking write.
         pc.line(kData, kSwitchFrame, false);
         for (int n = 15; n >= 0; --n)
             switchBit(pc, (kSlipped >> n) & 1, false);
         pc.line(kData, kSwitchFrame, true);
         pc.line(kData, kSwitchClock, true);
     },
     "switch word of 16 bits discarded: the frame fell while the clock was low"},
    {"DataSetAfterTheFallingClock", std::nullopt,
     [](PcDriver &pc) {
         // Each bit changes the data line after the clock has fallen.
         pc.line(kData, kSwitchFrame, false);
         for (int n = 15; n >= 0; --n)
             switchBit(pc, (kSlipped >> n) & 1, true);
         pc.line(kData, kSwitchFrame, true);
         pc.line(kData, kSwitchClock, true);
     },
     "switch word of 16 bits discarded: the data line changed while the clock was low"},
    {"FrameRisesAfterTheClock", std::nullopt,
     [](PcDriver &pc) {
         pc.line(kData, kSwitchFrame, false);
         for (int n = 15; n >= 0; --n)
             switchBit(pc, (kSlipped >> n) & 1, false);
         // The clock rises before the frame, the reverse of switchExchange's closing order.
         pc.line(kData, kSwitchClock, true);
         pc.line(kData, kSwitchFrame, true);
     },
     "switch word of 16 bits discarded: the frame rose while the clock was high"},
};

const SlipCase kChipSlips[] = {
    {"PulseBeforeTheWriteLineRisesTQ3301", Chip::TQ3301,
     [](PcDriver &pc) {
         pc.openPlainWord();
         pc.writeLoop(kSlipped, 8);
         // The pulse comes before the write line rises, unlike sensorWrite.
         pc.pulse();
         pc.line(kData, kWriteLine, true);
     },
     "TQ3301: word of 8 bits discarded: pulse while the write line was low"},
    {"PulseBeforeTheWriteLineRisesTQ3303", Chip::TQ3303,
     [](PcDriver &pc) {
         pc.sensorWrite(5); // the pulse line is high from here on
         pc.openPlainWord();
         pc.writeLoop(kSlipped, 8);
         // The pulse goes low before the write line rises and returns high after it.
         pc.line(kData, kPulse, false);
         pc.line(kData, kWriteLine, true);
         pc.line(kData, kPulse, true);
     },
     "TQ3303: word of 8 bits discarded: pulse while the write line was low"},
    {"WordClosedWhileSelected", Chip::TQ3302,
     [](PcDriver &pc) {
         pc.openSelectedWord();
         pc.writeLoop(kSlipped, 8);
         // The pulse comes while select is still high; the right order lowers select first.
         pc.pulse();
         pc.line(kControl, kSelect, false);
     },
     "TQ3302: word of 8 bits discarded: pulse while selected"},
    {"ReadClosedWhileSelected", Chip::TQ3302,
     [](PcDriver &pc) {
         pc.sensorWriteSelected(0);
         pc.line(kControl, kSelect, true);
         pc.line(kData, kWriteLine, true);
         pc.readLoop(10);
         // The read's closing pulse also comes before select falls.
         pc.pulse();
         pc.line(kControl, kSelect, false);
     },
     "TQ3302: read of address 0 discarded: pulse while selected"},
    {"WordStartsWithTheClockLow", Chip::TQ3301,
     [](PcDriver &pc) {
         pc.line(kData, kWriteLine, true); // the clock is still low from the port's set-up
         // Without openPlainWord's clock rise, the word opens with the clock low.
         pc.line(kData, kWriteLine, false);
         pc.writeLoop(kSlipped, 8);
         pc.line(kData, kWriteLine, true);
         pc.pulse();
     },
     "TQ3301: word of 8 bits discarded: the frame opened while the clock was low"},
    {"SelectedWordStartsWithTheClockLow", Chip::TQ3302,
     [](PcDriver &pc) {
         pc.line(kData, kWriteLine, true);
         // Select only rises, with no fall before it, and the clock is never raised.
         pc.line(kControl, kSelect, true);
         pc.line(kData, kWriteLine, false);
         pc.writeLoop(kSlipped, 8);
         pc.line(kControl, kSelect, false);
         pc.pulse();
     },
     "TQ3302: word of 8 bits discarded: the frame opened while the clock was low"},
    {"DataSetAfterTheRisingClock", Chip::TQ3303,
     [](PcDriver &pc) {
         pc.openPlainWord();
         // The data line changes after each clock rise instead of before it, as writeLoop does.
         for (int n = 7; n >= 0; --n) {
             pc.line(kData, kClock, false);
             pc.line(kData, kClock, true);
             pc.line(kData, kDataOut, (kSlipped >> n) & 1);
         }
         pc.line(kData, kWriteLine, true);
         pc.pulse();
     },
     "TQ3303: word of 8 bits discarded: the data line changed while the clock was high"},
    {"ReadClocksBeforeThePulse", Chip::TQ3301,
     [](PcDriver &pc) {
         pc.sensorWrite(5);
         pc.openPlainWord();
         pc.writeLoop(kSlipped, 8);
         // The read clocks follow the raised write line before any pulse closes the address word.
         pc.line(kData, kWriteLine, true);
         pc.readLoop(10);
         pc.pulse();
     },
     "TQ3301: read clock before the pulse closed the word of 8 bits"},
    {"WordLeftWithoutItsPulse", Chip::TQ3302,
     [](PcDriver &pc) {
         pc.openSelectedWord();
         pc.writeLoop(kSlipped, 8);
         pc.line(kControl, kSelect, false);
         // The next selected word begins while the earlier word is still unclosed.
         pc.sensorWriteSelected(5);
     },
     "TQ3302: word of 8 bits not closed by a pulse before the next word"},
    {"ClockDuringTheClosingPulse", Chip::TQ3303,
     [](PcDriver &pc) {
         // The written value 0x2A is the address the error reports as 42.
         pc.sensorWrite(kSlipped);
         pc.readLoop(10);
         pc.line(kData, kPulse, false);
         // The clock goes low and high again while the closing pulse is low.
         pc.line(kData, kClock, false);
         pc.line(kData, kClock, true);
         pc.line(kData, kPulse, true);
     },
     "TQ3303: read of address 42 discarded: the clock rose during the closing pulse"},
    {"ReadClocksWithNoWord", Chip::TQ3301,
     [](PcDriver &pc) {
         // The complete read closes with its pulse, so the extra clocks have no word before them.
         pc.sensorRead(0);
         pc.readLoop(10);
         pc.pulse();
     },
     "TQ3301: read clock with no word before it"},
};

// Names each instance after its case.
auto slipName = [](const ::testing::TestParamInfo<SlipCase> &info) {
    return std::string(info.param.name);
};

// Both tables run the same test, told apart by the Switch and Chips prefixes.
INSTANTIATE_TEST_SUITE_P(Switch, SlipTest, ::testing::ValuesIn(kSwitchSlips), slipName);
INSTANTIATE_TEST_SUITE_P(Chips, SlipTest, ::testing::ValuesIn(kChipSlips), slipName);

TEST_F(BoardTest, ParkingEveryLineLowIsNoSlip)
{
    // The shut-down's writes lower clocks, frames and the write line at once, then the control
    // lines; start-up raises them again.
    for (Chip chip : {Chip::TQ3301, Chip::TQ3302, Chip::TQ3303}) {
        pc.route(chip);
        pc.readChannel(chip, 0);
        pc.writeLimit(chip, 99);
        // One write lowers clocks, frames and the write line together, then another clears the
        // control lines, before start-up raises them again; none of this may count as a slip.
        pc.out(kData, 0x00);
        pc.out(kControl, 0x00);
        pc.initialiseBoard();
    }
    EXPECT_THAT(board.protocolErrors(), IsEmpty());
}

} // namespace
} // namespace tq::sim
