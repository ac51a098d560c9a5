/*
 * Drives the simulated evaluation board line by line through a PcDriver and checks what the board
 * records and returns. The areas covered are switch words latching and routing chips, limit writes
 * and channel reads reaching routed chips, option bits powering inputs and picking the reference,
 * register read-back, the record's size limit, and reads that follow the drift clock. Most tests
 * route a chip, clear the record and then act, so the record holds only the events of the action
 * under test. Events are matched with the helpers switchWord, limitWrite, channelRead and
 * IsProtocolError, and expected codes come from testsupport::kFixedCodes.
 */
#include "boardfixture.h"
#include "pcdriver.h"
#include "sim/evalboard.h"
#include "support/boardevents.h"
#include "support/simrig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tq::testsupport {

// gtest finds PrintTo through the parameter type's namespace, so it has to sit in tq::testsupport
// for ChannelCode cases to print readably.
void PrintTo(const ChannelCode &c, std::ostream *os)
{
    *os << sim::chipName(c.chip) << " address " << c.address << " -> " << c.code;
}

} // namespace tq::testsupport

namespace tq::sim {

namespace {

using test::BoardTest;
using test::IsProtocolError;
using test::PcDriver;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::channelRead;
using testsupport::limitWrite;
using testsupport::switchWord;

// The codes the rig's fixed surroundings read.
constexpr const testsupport::FixedCodes &kCodes = testsupport::kFixedCodes;

// --- The analog switch ---------------------------------------------------------------------

class SwitchLatchTest : public BoardTest, public ::testing::WithParamInterface<std::uint16_t> {};

// A sixteen-bit exchange latches the word and records exactly one switch-word event.
TEST_P(SwitchLatchTest, SixteenBitsLatchTheWord)
{
    pc.switchExchange(GetParam());
    EXPECT_EQ(board.latchedSwitchWord(), GetParam());
    EXPECT_THAT(board.switchWords(), ElementsAre(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Words, SwitchLatchTest,
                         ::testing::Values(0xBF60, 0xE060, 0xA07F, 0x0000, 0xFFFF, 0x8000, 0x0001,
                                           0x1234, 0x5AA5));

// Each exchange shifts out the new word while shifting in the word latched before it.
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
    // Converted to unsigned, −24480 becomes 0xFFFFA060; only its low sixteen bits, 0xA060, reach
    // the latch.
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

// A chip is routed only if every bit of its mask is set. 0x000F lacks 0x0010 of the TQ3301's
// 0x001F, and 0xBE60 lacks 0x0100 of the TQ3303's 0x1F00.
TEST_P(SwitchRoutingTest, ChipsWithAllTheirRoutingBitsAreRouted)
{
    const RoutingCase &c = GetParam();
    pc.switchExchange(c.word);
    EXPECT_EQ(board.isRouted(Chip::TQ3301), c.tq3301);
    EXPECT_EQ(board.isRouted(Chip::TQ3302), c.tq3302);
    EXPECT_EQ(board.isRouted(Chip::TQ3303), c.tq3303);
    // The bools add as 0 or 1. Two or more routed chips must give exactly one "at once" protocol
    // error; fewer must give none.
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

// A frame of any count other than 16 is discarded: the latch and routing stay on 0xA07F, and the
// record holds only an error naming the count.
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

// A frame raised and lowered with no clock edge records nothing, not even an error for a word of
// zero bits.
TEST_F(BoardTest, FrameWithoutClocksIsIgnored)
{
    pc.out(0, 0xD0); // frame down, clock up
    pc.out(0, 0xF0);
    EXPECT_THAT(board.record(), IsEmpty());
}

// --- Start-up and limit writes -------------------------------------------------------------

TEST_F(BoardTest, InitialiseBoardRecordsEachWordAndLimitInOrder)
{
    // The start-up order is TQ3303 first and TQ3301 last: each chip is routed by its word and then
    // given limit 153. This leaves the TQ3301 routed.
    pc.initialiseBoard();
    EXPECT_THAT(board.record(), ElementsAre(switchWord(0xBF60), limitWrite(Chip::TQ3303, 153),
                                            switchWord(0xE060), limitWrite(Chip::TQ3302, 153),
                                            switchWord(0xA07F), limitWrite(Chip::TQ3301, 153)));
    for (Chip chip : {Chip::TQ3301, Chip::TQ3302, Chip::TQ3303})
        EXPECT_EQ(board.limitCode(chip), 153) << chipName(chip);
    EXPECT_TRUE(board.isRouted(Chip::TQ3301));
    // Register 1 is the status register.
    EXPECT_EQ(board.read(1), 0xFF); // both data-in lines released
}

// A separate rig whose driver never calls initialisePort, unlike the fixture's, so start-up begins
// from all-zero lines.
TEST_F(BoardTest, InitialiseBoardFromPowerOnLevelsGivesNoErrors)
{
    // A real port may start with every register 0: frame and clocks low.
    testsupport::SimRig fresh;
    PcDriver driver(fresh.board());
    driver.initialiseBoard();
    EXPECT_THAT(fresh.board().protocolErrors(), IsEmpty());
    EXPECT_EQ(fresh.board().limitWrites().size(), 3u);
}

TEST_F(BoardTest, ShutDownThenStartUpAgainRecordsTheSameStartUp)
{
    pc.initialiseBoard();
    // Dropping data and control to zero must neither raise a protocol error nor stop a second
    // start-up from recording exactly the same sequence.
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
    // This lowers the lines between the two writes; the record must show two limit writes and no
    // channel read.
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
    // 0x5A is 90; the two chips that are not routed stay at −1.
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
    // The reads record as channel reads and leave the limit alone; only the second write replaces
    // 99 with 100.
    EXPECT_THAT(board.record(),
                ElementsAre(limitWrite(chip, 99), channelRead(chip, 0, kCodes.temperature),
                            channelRead(chip, 7, EvalBoard::kReferenceCode), limitWrite(chip, 100),
                            channelRead(chip, 0, kCodes.temperature)));
    EXPECT_EQ(board.limitCode(chip), 100);
}

TEST_P(ChipTest, UnroutedChipReads1023AndHearsNothing)
{
    const Chip chip = GetParam();
    // Nothing routed at power-on, then a word with the options only.
    EXPECT_EQ(pc.readChannel(chip, 0), 1023);
    pc.switchExchange(0xA060);
    EXPECT_EQ(pc.readChannel(chip, 0), 1023);
    // With no chip routed, the limit write is neither recorded nor stored.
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
    EXPECT_EQ(pc.readChannel(chip, 0), kCodes.temperature);
    EXPECT_THAT(board.record(), ElementsAre(channelRead(chip, 0, kCodes.temperature)));
    // The limit of 153 set at start-up survives the later route.
    EXPECT_EQ(board.limitCode(chip), 153);
}

INSTANTIATE_TEST_SUITE_P(Chips, ChipTest,
                         ::testing::Values(Chip::TQ3301, Chip::TQ3302, Chip::TQ3303),
                         [](const ::testing::TestParamInfo<Chip> &info) {
                             return std::string(chipName(info.param));
                         });

// The TQ3302 is the chip with a select line (hasSelect in the chip table). This test expects the
// raw sensorWrite and sensorRead not to select it, so it reads 1023 and records nothing.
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
    // 0x1F1F sets both chips' routing masks, and 0x2000 powers the TQ3303's "Vin". clearRecord
    // then drops the "at once" error that routing two chips records.
    pc.switchExchange(0x1F1F | EvalBoard::kOptionAin12); // TQ3301 and TQ3303
    board.clearRecord();
    pc.sensorWrite(77);
    EXPECT_EQ(board.limitCode(Chip::TQ3301), 77);
    EXPECT_EQ(board.limitCode(Chip::TQ3303), 77);
    EXPECT_EQ(pc.sensorRead(0), kCodes.temperature);
    // Address 1: the TQ3303's "Vin" while the TQ3301, which has no input, drives zeros.
    EXPECT_EQ(pc.sensorRead(1), 0);
    // Each write or read records the TQ3301's event before the TQ3303's. The TQ3301's read at
    // address 1 is followed by its own missing-channel error.
    EXPECT_THAT(board.record(),
                ElementsAre(limitWrite(Chip::TQ3301, 77), limitWrite(Chip::TQ3303, 77),
                            channelRead(Chip::TQ3301, 0, kCodes.temperature),
                            channelRead(Chip::TQ3303, 0, kCodes.temperature),
                            channelRead(Chip::TQ3301, 1, 0),
                            IsProtocolError("TQ3301: no channel at address 1"),
                            channelRead(Chip::TQ3303, 1, kCodes.tq3303In)));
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

class ChannelReadTest : public BoardTest,
                        public ::testing::WithParamInterface<testsupport::ChannelCode> {};

// channelCode must report the same code as the read, without making a read of its own.
TEST_P(ChannelReadTest, ReturnsTheEnvironmentsCode)
{
    const testsupport::ChannelCode &c = GetParam();
    pc.route(c.chip);
    board.clearRecord();
    EXPECT_EQ(pc.readChannel(c.chip, c.address), c.code);
    EXPECT_THAT(board.record(), ElementsAre(channelRead(c.chip, c.address, c.code)));
    EXPECT_EQ(board.channelCode(c.chip, c.address), c.code);
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelReadTest,
                         ::testing::ValuesIn(testsupport::kFixedChannelCodes));

class MissingChannelTest : public BoardTest, public ::testing::WithParamInterface<ChannelCase> {};

// The read is recorded with code 0 and then followed by an error naming the address. Every address
// here is one the chip table leaves out: the TQ3301 has {0, 7}, the TQ3302 {0..4, 7} and the
// TQ3303 {0, 1, 7}.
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

// route's second argument carries the option bits that go out in the switch word.
TEST_P(OptionTest, OptionsPowerInputsAndPickTheReference)
{
    const OptionCase &c = GetParam();
    pc.route(c.chip, c.options);
    EXPECT_EQ(pc.readChannel(c.chip, c.address), c.code);
}

// 0x2000 powers the TQ3302's addresses 3 and 4 and the TQ3303's "Vin"; 0x8000 powers the TQ3302's
// addresses 1 and 2. Every unpowered input reads 0.
INSTANTIATE_TEST_SUITE_P(
    Inputs, OptionTest,
    ::testing::Values(
        OptionCase{0x0000, Chip::TQ3302, 3, 0}, OptionCase{0x0000, Chip::TQ3302, 4, 0},
        OptionCase{0x0000, Chip::TQ3302, 1, 0}, OptionCase{0x0000, Chip::TQ3302, 2, 0},
        OptionCase{0x0000, Chip::TQ3303, 1, 0},
        OptionCase{0x0000, Chip::TQ3302, 0, kCodes.temperature}, // temperature needs no option
        OptionCase{0x2000, Chip::TQ3302, 3, kCodes.tq3302In[0]},
        OptionCase{0x2000, Chip::TQ3302, 4, kCodes.tq3302In[1]},
        OptionCase{0x2000, Chip::TQ3302, 1, 0}, OptionCase{0x2000, Chip::TQ3302, 2, 0},
        OptionCase{0x2000, Chip::TQ3303, 1, kCodes.tq3303In},
        OptionCase{0x8000, Chip::TQ3302, 1, kCodes.tq3302In[2]},
        OptionCase{0x8000, Chip::TQ3302, 2, kCodes.tq3302In[3]},
        OptionCase{0x8000, Chip::TQ3302, 3, 0}, OptionCase{0x8000, Chip::TQ3303, 1, 0}));

// The TQ3301's reference bit is 0x0020 and the TQ3302's is 0x0040. So 0xA040 gives the TQ3301 1023
// at address 7, while 0xA020 gives the TQ3302 1023.
INSTANTIATE_TEST_SUITE_P(
    Reference, OptionTest,
    ::testing::Values(
        OptionCase{0xA060, Chip::TQ3301, 7, 512}, OptionCase{0xA020, Chip::TQ3301, 7, 512},
        OptionCase{0xA040, Chip::TQ3301, 7, 1023}, OptionCase{0xA060, Chip::TQ3302, 7, 512},
        OptionCase{0xA040, Chip::TQ3302, 7, 512}, OptionCase{0xA020, Chip::TQ3302, 7, 1023},
        OptionCase{0x0000, Chip::TQ3303, 7, 512},
        OptionCase{0x0000, Chip::TQ3301, 0, kCodes.temperature})); // other channels unchanged

// --- Registers -------------------------------------------------------------------------------

TEST_F(BoardTest, StatusWriteChangesNothing)
{
    pc.initialiseBoard();
    const auto before = board.record();
    // Register 1 is the status register; 0x10 and 0x20 are its data-in bits, and writing them must
    // not change them.
    for (int value : {0x00, 0xFF, 0x10, 0x20})
        pc.out(1, static_cast<std::uint8_t>(value));
    EXPECT_EQ(board.record(), before);
    EXPECT_EQ(board.read(1), 0xFF); // both data-in lines released
    EXPECT_EQ(pc.readChannel(Chip::TQ3301, 0), kCodes.temperature);
}

// Every status read keeps all of the fixed bits set, and each data-in bit must be seen low at
// least once. The fixed bits plus the two data-in bits make up the whole byte.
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

// The data and control registers read back exactly what was last written to them.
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
    // droppedEvents counts what was discarded, so dropped plus kept accounts for every one of the
    // 20 exchanges.
    EXPECT_EQ(board.droppedEvents() + board.record().size(), 20u);
    EXPECT_EQ(board.record().back(), switchWord(20));
}

struct TakeBackCase {
    const char *name;
    int errorsBefore; // protocol errors recorded before the address word
    int errorsAfter;  // and between the word and its read clocks
    int errorsKept;   // the newest errors still held at the end
};

void PrintTo(const TakeBackCase &c, std::ostream *os)
{
    *os << c.name;
}

class TakeBackTest : public BoardTest, public ::testing::WithParamInterface<TakeBackCase> {};

TEST_P(TakeBackTest, ReadClocksTakeBackTheWordsLimitWriteWhateverTheRecordDropped)
{
    // A word counts as a limit write until read clocks follow it. Switch frames of 3 bits fill
    // the record meanwhile, so that it drops its oldest half (the limit write itself, or events
    // before it) before the read clocks come.
    const TakeBackCase &c = GetParam();
    pc.route(Chip::TQ3301);
    board.clearRecord();
    board.setRecordLimit(4);
    for (int i = 0; i < c.errorsBefore; ++i)
        pc.switchExchange(0xA07F, 3);
    pc.sensorWrite(0);
    for (int i = 0; i < c.errorsAfter; ++i)
        pc.switchExchange(0xA07F, 3);
    // The read clocks turn the pending word into a read of address 0, so its limit write is taken
    // back rather than kept.
    EXPECT_EQ(pc.readLoop(10), kCodes.temperature);
    pc.pulse();

    // Trace of TheLimitWriteItselfDropped. The record is [write, e1, e2, e3]; e4 drops two to give
    // [e2, e3, e4]; e5 gives [e2, e3, e4, e5]. The take-back finds nothing to remove, and
    // appending the read drops two more, leaving [e4, e5, read].
    std::vector<::testing::Matcher<const BoardEvent &>> expected(
        static_cast<std::size_t>(c.errorsKept), IsProtocolError("switch word of 3 bits"));
    expected.push_back(channelRead(Chip::TQ3301, 0, kCodes.temperature));
    EXPECT_THAT(board.record(), ::testing::ElementsAreArray(expected));
    // The limit stays −1 because the word never counted as a write.
    EXPECT_EQ(board.limitCode(Chip::TQ3301), -1);
}

// With room for 4 events a full record drops its oldest 2 before it appends.
INSTANTIATE_TEST_SUITE_P(Drops, TakeBackTest,
                         ::testing::Values(TakeBackCase{"NothingDropped", 0, 2, 2},
                                           TakeBackCase{"EventsBeforeTheWordDropped", 3, 1, 2},
                                           TakeBackCase{"TheLimitWriteItselfDropped", 0, 5, 2}),
                         [](const ::testing::TestParamInfo<TakeBackCase> &info) {
                             return std::string(info.param.name);
                         });

// --- Drifting surroundings through the board -------------------------------------------------

// A board in surroundings that all drift, with the rig's drift clock.
class DriftingBoardTest : public BoardTest {
protected:
    // Empty settings, so every value follows the rig's drift clock.
    DriftingBoardTest() : BoardTest(EnvironmentSettings{}) {}
};

TEST_F(DriftingBoardTest, ReadsFollowTheDriftClock)
{
    // The drift worked out by hand at each time, with the exact code in brackets:
    //   T(t) = 25 + 2.5 sin(2 pi t / 300) + 0.75 sin(2 pi t / 47 + 0.7) °C;
    //   "Vin1"(t) = 1.25 + 0.9 sin(2 pi t / 40) V; "Vin2"(t) = 1.25 + 0.7 sin(2 pi t / 55 + 1.3) V;
    //   "Vin"(t) = 1.25 + 0.85 sin(2 pi t / 65 + 0.8) V.
    struct Case {
        double seconds;
        int temperature;
        int vin1;
        int vin2;
        int vin;
    };
    // Codes are (T + 103) × 4 for temperature and V × 1024 / 2.5 for voltages, rounded. For
    // example, 1.92449 V gives 788.27, which rounds to 788.
    const Case cases[] = {
        {0.0, 514, 512, 788, 762},   // 25.4832 °C (513.93), 1.25 V, 1.92449 V, 1.85975 V
        {12.5, 517, 853, 627, 827},  // 26.1694 °C (516.68), 2.08149 V, 1.53133 V, 2.01994 V
        {150.0, 515, 143, 397, 650}, // 25.7090 °C (514.84), 0.35 V, 0.96867 V, 1.58750 V
    };
    for (const Case &c : cases) {
        // Setting the rig's clock moves the time the board's surroundings read. routeAndRead
        // routes each chip before its first read, and the next readChannel stays on that chip.
        rig.driftClock().set(c.seconds);
        EXPECT_EQ(pc.routeAndRead(Chip::TQ3302, 0), c.temperature) << c.seconds << " s";
        EXPECT_EQ(pc.readChannel(Chip::TQ3302, 3), c.vin1) << c.seconds << " s";
        EXPECT_EQ(pc.readChannel(Chip::TQ3302, 4), c.vin2) << c.seconds << " s";
        EXPECT_EQ(pc.routeAndRead(Chip::TQ3303, 1), c.vin) << c.seconds << " s";
    }
}

TEST_F(DriftingBoardTest, SettingsChangedMidRunReachTheNextRead)
{
    pc.route(Chip::TQ3303);
    EnvironmentSettings settings;
    settings.tq3303In = 1.25;
    // setSurroundings replaces the settings of the live board. The next read sees them: 1.25 V
    // gives 512, and 3.0 V, above the 2.5 V range, clamps to 1023.
    rig.setSurroundings(settings);
    EXPECT_EQ(pc.readChannel(Chip::TQ3303, 1), 512);
    settings.tq3303In = 3.0;
    rig.setSurroundings(settings);
    EXPECT_EQ(pc.readChannel(Chip::TQ3303, 1), 1023);
}

} // namespace
} // namespace tq::sim
