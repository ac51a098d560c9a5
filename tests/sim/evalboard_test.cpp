#include "boardfixture.h"
#include "pcdriver.h"
#include "sim/evalboard.h"
#include "support/boardevents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tq::sim {

namespace {

using test::BoardTest;
using test::PcDriver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::channelRead;
using testsupport::limitWrite;
using testsupport::switchWord;

MATCHER_P(IsProtocolError, text, "a protocol error mentioning \"" + std::string(text) + "\"")
{
    return arg.kind == BoardEvent::Kind::ProtocolError &&
           arg.detail.find(text) != std::string::npos;
}

// --- The analog switch ---------------------------------------------------------------------

class SwitchLatchTest : public BoardTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(SwitchLatchTest, SixteenBitsLatchTheWord)
{
    pc.switchExchange(GetParam());
    EXPECT_EQ(board.latchedSwitchWord(), GetParam());
    EXPECT_THAT(board.switchWords(), ElementsAre(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Words, SwitchLatchTest,
                         ::testing::Values(0xBF60, 0xE060, 0xA07F, 0x0000, 0xFFFF, 0x8000, 0x0001,
                                           0x1234, 0x5AA5));

TEST_F(BoardTest, SwitchReadsBackThePreviouslyLatchedWord)
{
    const std::vector<unsigned> words = {0xBF60, 0xE060, 0xA07F, 0x8001, 0x0000, 0xFFFF, 0x1234};
    unsigned previous = 0; // nothing latched at power-on
    for (unsigned word : words) {
        EXPECT_EQ(pc.switchExchange(word), previous) << std::hex << word;
        previous = word;
    }
}

TEST_F(BoardTest, NegativeWordSendsItsLowSixteenBits)
{
    pc.switchExchange(static_cast<unsigned>(-24480)); // 0xA060 held as a signed 16-bit value
    EXPECT_EQ(board.latchedSwitchWord(), 0xA060);
}

struct RoutingCase {
    std::uint16_t word;
    bool tq3301;
    bool tq3302;
    bool tq3303;
};

void PrintTo(const RoutingCase &c, std::ostream *os)
{
    *os << "0x" << std::hex << c.word;
}

class SwitchRoutingTest : public BoardTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(SwitchRoutingTest, ChipsWithAllTheirRoutingBitsAreRouted)
{
    const RoutingCase &c = GetParam();
    pc.switchExchange(c.word);
    EXPECT_EQ(board.isRouted(Chip::TQ3301), c.tq3301);
    EXPECT_EQ(board.isRouted(Chip::TQ3302), c.tq3302);
    EXPECT_EQ(board.isRouted(Chip::TQ3303), c.tq3303);
    const int routed = c.tq3301 + c.tq3302 + c.tq3303;
    if (routed > 1)
        EXPECT_THAT(board.protocolErrors(), ElementsAre(IsProtocolError("at once")));
    else
        EXPECT_THAT(board.protocolErrors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Words, SwitchRoutingTest,
                         ::testing::Values(RoutingCase{0xA07F, true, false, false},
                                           RoutingCase{0xE060, false, true, false},
                                           RoutingCase{0xBF60, false, false, true},
                                           RoutingCase{0x001F, true, false, false},
                                           RoutingCase{0x000F, false, false, false},
                                           RoutingCase{0xBE60, false, false, false},
                                           RoutingCase{0xA060, false, false, false},
                                           RoutingCase{0x0000, false, false, false},
                                           RoutingCase{0x401F, true, true, false},
                                           RoutingCase{0x1F1F, true, false, true},
                                           RoutingCase{0xFFFF, true, true, true}));

class SwitchBitCountTest : public BoardTest, public ::testing::WithParamInterface<int> {};

TEST_P(SwitchBitCountTest, OtherCountsAreDiscardedAsErrors)
{
    pc.switchExchange(0xA07F);
    board.clearRecord();
    pc.switchExchange(0x1F00, GetParam());
    EXPECT_EQ(board.latchedSwitchWord(), 0xA07F);
    EXPECT_TRUE(board.isRouted(Chip::TQ3301));
    EXPECT_THAT(board.record(), ElementsAre(IsProtocolError(std::to_string(GetParam()) + " bits")));
}

INSTANTIATE_TEST_SUITE_P(Counts, SwitchBitCountTest, ::testing::Values(1, 8, 15, 17, 32));

TEST_F(BoardTest, FrameWithoutClocksIsIgnored)
{
    pc.out(0, 0xD0); // frame down, clock up
    pc.out(0, 0xF0);
    EXPECT_THAT(board.record(), IsEmpty());
}

// --- Start-up and limit writes -------------------------------------------------------------

TEST_F(BoardTest, InitialiseBoardRecordsEachWordAndLimitInOrder)
{
    pc.initialiseBoard();
    EXPECT_THAT(board.record(), ElementsAre(switchWord(0xBF60), limitWrite(Chip::TQ3303, 153),
                                            switchWord(0xE060), limitWrite(Chip::TQ3302, 153),
                                            switchWord(0xA07F), limitWrite(Chip::TQ3301, 153)));
    for (Chip chip : {Chip::TQ3301, Chip::TQ3302, Chip::TQ3303})
        EXPECT_EQ(board.limitCode(chip), 153) << chipName(chip);
    EXPECT_TRUE(board.isRouted(Chip::TQ3301));
    EXPECT_EQ(board.read(1), 0xFF); // both data-in lines released
}

TEST_F(BoardTest, InitialiseBoardFromPowerOnLevelsGivesNoErrors)
{
    // A real port may start with every register 0: frame and clocks low.
    EvalBoard fresh;
    PcDriver driver(fresh);
    driver.initialiseBoard();
    EXPECT_THAT(fresh.protocolErrors(), IsEmpty());
    EXPECT_EQ(fresh.limitWrites().size(), 3u);
}

TEST_F(BoardTest, ShutDownThenStartUpAgainRecordsTheSameStartUp)
{
    pc.initialiseBoard();
    pc.out(0, 0); // the window's close
    pc.out(2, 0);
    EXPECT_THAT(board.protocolErrors(), IsEmpty());
    board.clearRecord();
    pc.initialiseBoard();
    EXPECT_THAT(board.record(), ElementsAre(switchWord(0xBF60), limitWrite(Chip::TQ3303, 153),
                                            switchWord(0xE060), limitWrite(Chip::TQ3302, 153),
                                            switchWord(0xA07F), limitWrite(Chip::TQ3301, 153)));
}

TEST_F(BoardTest, PortLinesResetBetweenTwoWritesMakeNoReadClock)
{
    // Resetting the port lowers the clock, write and pulse lines; the next write's opening
    // clock rise must not count as a read clock of the word before.
    pc.route(Chip::TQ3301);
    board.clearRecord();
    pc.sensorWrite(5);
    pc.initialisePort();
    pc.sensorWrite(6);
    EXPECT_THAT(board.record(),
                ElementsAre(limitWrite(Chip::TQ3301, 5), limitWrite(Chip::TQ3301, 6)));
}

class ChipTest : public BoardTest, public ::testing::WithParamInterface<Chip> {};

TEST_P(ChipTest, LimitWriteReachesTheRoutedChipOnly)
{
    const Chip chip = GetParam();
    pc.route(chip);
    board.clearRecord();
    pc.writeLimit(chip, 0x5A);
    EXPECT_THAT(board.record(), ElementsAre(limitWrite(chip, 0x5A)));
    for (Chip other : {Chip::TQ3301, Chip::TQ3302, Chip::TQ3303})
        EXPECT_EQ(board.limitCode(other), other == chip ? 0x5A : -1) << chipName(other);
}

TEST_P(ChipTest, ReadsBetweenWritesLeaveTheLimitAlone)
{
    const Chip chip = GetParam();
    pc.route(chip);
    board.clearRecord();
    pc.writeLimit(chip, 99);
    pc.readChannel(chip, 0);
    pc.readChannel(chip, 7);
    pc.writeLimit(chip, 100);
    pc.readChannel(chip, 0);
    EXPECT_THAT(board.record(), ElementsAre(limitWrite(chip, 99), channelRead(chip, 0, 513),
                                            channelRead(chip, 7, EvalBoard::kReferenceCode),
                                            limitWrite(chip, 100), channelRead(chip, 0, 513)));
    EXPECT_EQ(board.limitCode(chip), 100);
}

TEST_P(ChipTest, UnroutedChipReads1023AndHearsNothing)
{
    const Chip chip = GetParam();
    // Nothing routed at power-on, then a word with the options only.
    EXPECT_EQ(pc.readChannel(chip, 0), 1023);
    pc.switchExchange(0xA060);
    EXPECT_EQ(pc.readChannel(chip, 0), 1023);
    pc.writeLimit(chip, 12);
    EXPECT_THAT(board.record(), ElementsAre(switchWord(0xA060)));
    EXPECT_EQ(board.limitCode(chip), -1);
}

TEST_P(ChipTest, ReadRightAfterStartUpReturnsTheEnvironmentsCode)
{
    const Chip chip = GetParam();
    pc.initialiseBoard();
    pc.route(chip);
    board.clearRecord();
    EXPECT_EQ(pc.readChannel(chip, 0), 513);
    EXPECT_THAT(board.record(), ElementsAre(channelRead(chip, 0, 513)));
    EXPECT_EQ(board.limitCode(chip), 153);
}

INSTANTIATE_TEST_SUITE_P(Chips, ChipTest,
                         ::testing::Values(Chip::TQ3301, Chip::TQ3302, Chip::TQ3303),
                         [](const ::testing::TestParamInfo<Chip> &info) {
                             return std::string(chipName(info.param));
                         });

TEST_F(BoardTest, Tq3302IgnoresTrafficWithoutSelect)
{
    pc.route(Chip::TQ3302);
    board.clearRecord();
    pc.sensorWrite(0x33);
    EXPECT_EQ(pc.sensorRead(0), 1023);
    EXPECT_THAT(board.record(), IsEmpty());
    EXPECT_EQ(board.limitCode(Chip::TQ3302), -1);
}

TEST_F(BoardTest, TwoRoutedChipsBothHearTheLinesAndShareDataIn)
{
    pc.switchExchange(0x1F1F | EvalBoard::kOptionAin12); // TQ3301 and TQ3303
    board.clearRecord();
    pc.sensorWrite(77);
    EXPECT_EQ(board.limitCode(Chip::TQ3301), 77);
    EXPECT_EQ(board.limitCode(Chip::TQ3303), 77);
    EXPECT_EQ(pc.sensorRead(0), 513);
    // Address 1: the TQ3303's "Vin" (901) while the TQ3301, which has no input, drives zeros.
    EXPECT_EQ(pc.sensorRead(1), 0);
    EXPECT_THAT(board.record(),
                ElementsAre(limitWrite(Chip::TQ3301, 77), limitWrite(Chip::TQ3303, 77),
                            channelRead(Chip::TQ3301, 0, 513), channelRead(Chip::TQ3303, 0, 513),
                            channelRead(Chip::TQ3301, 1, 0),
                            IsProtocolError("TQ3301: no channel at address 1"),
                            channelRead(Chip::TQ3303, 1, 901)));
}

// --- Channel reads ---------------------------------------------------------------------------

struct ChannelCase {
    Chip chip;
    int address;
    int code;
};

void PrintTo(const ChannelCase &c, std::ostream *os)
{
    *os << chipName(c.chip) << " address " << c.address << " -> " << c.code;
}

class ChannelReadTest : public BoardTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelReadTest, ReturnsTheEnvironmentsCode)
{
    const ChannelCase &c = GetParam();
    pc.route(c.chip);
    board.clearRecord();
    EXPECT_EQ(pc.readChannel(c.chip, c.address), c.code);
    EXPECT_THAT(board.record(), ElementsAre(channelRead(c.chip, c.address, c.code)));
    EXPECT_EQ(board.channelCode(c.chip, c.address), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, ChannelReadTest,
    ::testing::Values(ChannelCase{Chip::TQ3301, 0, 513}, ChannelCase{Chip::TQ3301, 7, 512},
                      ChannelCase{Chip::TQ3302, 0, 513}, ChannelCase{Chip::TQ3302, 7, 512},
                      ChannelCase{Chip::TQ3302, 3, 205}, // "Vin1"
                      ChannelCase{Chip::TQ3302, 4, 410}, // "Vin2"
                      ChannelCase{Chip::TQ3302, 1, 614}, // "Vin3"
                      ChannelCase{Chip::TQ3302, 2, 819}, // "Vin4"
                      ChannelCase{Chip::TQ3303, 0, 513}, ChannelCase{Chip::TQ3303, 7, 512},
                      ChannelCase{Chip::TQ3303, 1, 901})); // "Vin"

class MissingChannelTest : public BoardTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(MissingChannelTest, ReadsZeroAndIsAnError)
{
    const ChannelCase &c = GetParam();
    pc.route(c.chip);
    board.clearRecord();
    EXPECT_EQ(pc.readChannel(c.chip, c.address), 0);
    EXPECT_THAT(board.record(),
                ElementsAre(channelRead(c.chip, c.address, 0),
                            IsProtocolError("no channel at address " + std::to_string(c.address))));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MissingChannelTest,
    ::testing::Values(ChannelCase{Chip::TQ3301, 1, 0}, ChannelCase{Chip::TQ3301, 4, 0},
                      ChannelCase{Chip::TQ3301, 5, 0}, ChannelCase{Chip::TQ3303, 2, 0},
                      ChannelCase{Chip::TQ3303, 4, 0}, ChannelCase{Chip::TQ3302, 5, 0},
                      ChannelCase{Chip::TQ3302, 6, 0}, ChannelCase{Chip::TQ3302, 8, 0},
                      ChannelCase{Chip::TQ3301, 255, 0}));

struct OptionCase {
    std::uint16_t options;
    Chip chip;
    int address;
    int code;
};

void PrintTo(const OptionCase &c, std::ostream *os)
{
    *os << "options 0x" << std::hex << c.options << std::dec << " " << chipName(c.chip)
        << " address " << c.address << " -> " << c.code;
}

class OptionTest : public BoardTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, OptionsPowerInputsAndPickTheReference)
{
    const OptionCase &c = GetParam();
    pc.route(c.chip, c.options);
    EXPECT_EQ(pc.readChannel(c.chip, c.address), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OptionTest,
    ::testing::Values(
        OptionCase{0x0000, Chip::TQ3302, 3, 0}, OptionCase{0x0000, Chip::TQ3302, 4, 0},
        OptionCase{0x0000, Chip::TQ3302, 1, 0}, OptionCase{0x0000, Chip::TQ3302, 2, 0},
        OptionCase{0x0000, Chip::TQ3303, 1, 0},
        OptionCase{0x0000, Chip::TQ3302, 0, 513}, // temperature needs no option
        OptionCase{0x2000, Chip::TQ3302, 3, 205}, OptionCase{0x2000, Chip::TQ3302, 4, 410},
        OptionCase{0x2000, Chip::TQ3302, 1, 0}, OptionCase{0x2000, Chip::TQ3302, 2, 0},
        OptionCase{0x2000, Chip::TQ3303, 1, 901}, OptionCase{0x8000, Chip::TQ3302, 1, 614},
        OptionCase{0x8000, Chip::TQ3302, 2, 819}, OptionCase{0x8000, Chip::TQ3302, 3, 0},
        OptionCase{0x8000, Chip::TQ3303, 1, 0}));

INSTANTIATE_TEST_SUITE_P(Reference, OptionTest,
                         ::testing::Values(OptionCase{0xA060, Chip::TQ3301, 7, 512},
                                           OptionCase{0xA020, Chip::TQ3301, 7, 512},
                                           OptionCase{0xA040, Chip::TQ3301, 7, 1023},
                                           OptionCase{0xA060, Chip::TQ3302, 7, 512},
                                           OptionCase{0xA040, Chip::TQ3302, 7, 512},
                                           OptionCase{0xA020, Chip::TQ3302, 7, 1023},
                                           OptionCase{0x0000, Chip::TQ3303, 7, 512},
                                           OptionCase{0x0000, Chip::TQ3301, 0,
                                                      513})); // other channels unchanged

// --- Faulty transfers ------------------------------------------------------------------------

struct FaultCase {
    const char *name;
    Chip chip;
    bool read;
    int wordBits;
    int readClocks;
    const char *error;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class FaultTest : public BoardTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, WrongCountIsAnErrorAndNothingElse)
{
    const FaultCase &c = GetParam();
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
    EXPECT_THAT(board.record(), ElementsAre(IsProtocolError(c.error)));
    EXPECT_EQ(board.limitCode(c.chip), -1);
}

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
    EXPECT_EQ(pc.sensorRead(0, 10, 8, false), 513);
    EXPECT_EQ(pc.sensorRead(7), 512);
    EXPECT_THAT(board.record(), ElementsAre(IsProtocolError("not closed by a pulse"),
                                            channelRead(Chip::TQ3301, 7, 512)));
}

TEST_F(BoardTest, SwitchWordCuttingATransferIsAnError)
{
    pc.route(Chip::TQ3301);
    pc.sensorRead(0, 5, 8, false);
    board.clearRecord();
    pc.route(Chip::TQ3303);
    EXPECT_THAT(board.record(), ElementsAre(switchWord(0xBF60), IsProtocolError("cut off")));
    EXPECT_EQ(pc.sensorRead(0), 513);
}

// --- Lines out of order ----------------------------------------------------------------------

using namespace test::lines;

// The value every slipped transfer carries, so that the test can tell it never took effect.
constexpr int kSlipped = 0x2A;

// One switch bit in the order given by the three flags; the right order is clock up, data, clock
// down.
void switchBit(PcDriver &pc, bool bit, bool dataAfterFall)
{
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
    const Chip routed = c.routed.value_or(Chip::TQ3301);
    pc.route(routed);
    board.clearRecord();
    c.slip(pc);
    EXPECT_THAT(board.protocolErrors(), ElementsAre(IsProtocolError(c.error)));
    EXPECT_EQ(board.latchedSwitchWord(), EvalBoard::routingBits(routed) | 0xA060);
    for (const BoardEvent &event : board.record()) {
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
         pc.line(kData, kSwitchClock, true);
     },
     "switch clock fell outside a frame"},
    {"FrameFallsWithTheClockLow", std::nullopt,
     [](PcDriver &pc) {
         pc.out(kData, 0x00); // clock and frame parked low together, as at shut-down
         pc.out(kData, 0x20); // the frame rises alone
         pc.line(kData, kSwitchFrame, false);
         for (int n = 15; n >= 0; --n)
             switchBit(pc, (kSlipped >> n) & 1, false);
         pc.line(kData, kSwitchFrame, true);
         pc.line(kData, kSwitchClock, true);
     },
     "switch word of 16 bits discarded: the frame fell while the clock was low"},
    {"DataSetAfterTheFallingClock", std::nullopt,
     [](PcDriver &pc) {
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
         pc.pulse();
         pc.line(kData, kWriteLine, true);
     },
     "TQ3301: word of 8 bits discarded: pulse while the write line was low"},
    {"PulseBeforeTheWriteLineRisesTQ3303", Chip::TQ3303,
     [](PcDriver &pc) {
         pc.sensorWrite(5); // the pulse line is high from here on
         pc.openPlainWord();
         pc.writeLoop(kSlipped, 8);
         pc.line(kData, kPulse, false);
         pc.line(kData, kWriteLine, true);
         pc.line(kData, kPulse, true);
     },
     "TQ3303: word of 8 bits discarded: pulse while the write line was low"},
    {"WordClosedWhileSelected", Chip::TQ3302,
     [](PcDriver &pc) {
         pc.openSelectedWord();
         pc.writeLoop(kSlipped, 8);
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
         pc.pulse();
         pc.line(kControl, kSelect, false);
     },
     "TQ3302: read of address 0 discarded: pulse while selected"},
    {"WordStartsWithTheClockLow", Chip::TQ3301,
     [](PcDriver &pc) {
         pc.line(kData, kWriteLine, true); // the clock is still low from the port's set-up
         pc.line(kData, kWriteLine, false);
         pc.writeLoop(kSlipped, 8);
         pc.line(kData, kWriteLine, true);
         pc.pulse();
     },
     "TQ3301: word of 8 bits discarded: the frame opened while the clock was low"},
    {"SelectedWordStartsWithTheClockLow", Chip::TQ3302,
     [](PcDriver &pc) {
         pc.line(kData, kWriteLine, true);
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
         pc.sensorWriteSelected(5);
     },
     "TQ3302: word of 8 bits not closed by a pulse before the next word"},
    {"ClockDuringTheClosingPulse", Chip::TQ3303,
     [](PcDriver &pc) {
         pc.sensorWrite(kSlipped);
         pc.readLoop(10);
         pc.line(kData, kPulse, false);
         pc.line(kData, kClock, false);
         pc.line(kData, kClock, true);
         pc.line(kData, kPulse, true);
     },
     "TQ3303: read of address 42 discarded: the clock rose during the closing pulse"},
    {"ReadClocksWithNoWord", Chip::TQ3301,
     [](PcDriver &pc) {
         pc.sensorRead(0);
         pc.readLoop(10);
         pc.pulse();
     },
     "TQ3301: read clock with no word before it"},
};

auto slipName = [](const ::testing::TestParamInfo<SlipCase> &info) {
    return std::string(info.param.name);
};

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
        pc.out(kData, 0x00);
        pc.out(kControl, 0x00);
        pc.initialiseBoard();
    }
    EXPECT_THAT(board.protocolErrors(), IsEmpty());
}

// --- Registers -------------------------------------------------------------------------------

TEST_F(BoardTest, StatusWriteChangesNothing)
{
    pc.initialiseBoard();
    const auto before = board.record();
    for (int value : {0x00, 0xFF, 0x10, 0x20})
        pc.out(1, static_cast<std::uint8_t>(value));
    EXPECT_EQ(board.record(), before);
    EXPECT_EQ(board.read(1), 0xFF); // both data-in lines released
    EXPECT_EQ(pc.readChannel(Chip::TQ3301, 0), 513);
}

TEST_F(BoardTest, OnlyTheDataInBitsEverMove)
{
    pc.initialiseBoard();
    for (Chip chip : {Chip::TQ3301, Chip::TQ3302, Chip::TQ3303}) {
        pc.route(chip);
        pc.readChannel(chip, 0);
        pc.readChannel(chip, 7);
    }
    bool sensorLow = false;
    bool switchLow = false;
    for (std::uint8_t status : pc.statusReads()) {
        ASSERT_EQ(status & EvalBoard::kStatusFixedBits, EvalBoard::kStatusFixedBits);
        sensorLow = sensorLow || !(status & EvalBoard::kStatusSensorDataIn);
        switchLow = switchLow || !(status & EvalBoard::kStatusSwitchDataIn);
    }
    EXPECT_TRUE(sensorLow);
    EXPECT_TRUE(switchLow);
}

TEST_F(BoardTest, DataAndControlReadBack)
{
    pc.out(0, 0x5A);
    pc.out(2, 0x03);
    EXPECT_EQ(board.read(0), 0x5A);
    EXPECT_EQ(board.read(2), 0x03);
}

TEST_F(BoardTest, RecordLimitDropsTheOldestEvents)
{
    board.setRecordLimit(8);
    for (unsigned word = 1; word <= 20; ++word)
        pc.switchExchange(word);
    EXPECT_LE(board.record().size(), 8u);
    EXPECT_EQ(board.droppedEvents() + board.record().size(), 20u);
    EXPECT_EQ(board.record().back(), switchWord(20));
}

// --- Drifting surroundings through the board -------------------------------------------------

TEST(DriftingBoardTest, ReadsFollowTheInjectedClock)
{
    auto seconds = std::make_shared<double>(0.0);
    EvalBoard board(Environment({}, [seconds] { return *seconds; }));
    PcDriver pc(board);
    pc.initialisePort();
    pc.route(Chip::TQ3302);
    std::vector<int> temperatures;
    for (double t : {0.0, 75.0, 150.0}) {
        *seconds = t;
        const int code = pc.readChannel(Chip::TQ3302, 0);
        EXPECT_EQ(code, Environment::temperatureCode(Environment::driftTemperature(t)));
        EXPECT_EQ(pc.readChannel(Chip::TQ3302, 3),
                  Environment::voltageCode(Environment::driftTq3302Input(1, t)));
        temperatures.push_back(code);
    }
    EXPECT_NE(temperatures[0], temperatures[1]);
    EXPECT_NE(temperatures[1], temperatures[2]);
}

TEST(DriftingBoardTest, SettingsChangedMidRunReachTheNextRead)
{
    EvalBoard board;
    PcDriver pc(board);
    pc.initialisePort();
    pc.route(Chip::TQ3303);
    EnvironmentSettings settings;
    settings.tq3303In = 1.25;
    board.environment().setSettings(settings);
    EXPECT_EQ(pc.readChannel(Chip::TQ3303, 1), 512);
    settings.tq3303In = 3.0;
    board.environment().setSettings(settings);
    EXPECT_EQ(pc.readChannel(Chip::TQ3303, 1), 1023);
}

} // namespace
} // namespace tq::sim
