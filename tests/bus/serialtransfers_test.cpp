/*
 * Drives SerialTransfers against the simulated evaluation board and checks what both the board and
 * the port saw. route exchanges a switch word and then clears the board's record, so each check
 * sees only the transfers after the last route; limit codes the board holds survive the clear.
 * Tables cover which chip a write reaches, the cutting of sensor values to 8 bits and switch words
 * to 16, the line levels each transfer leaves, and its count of writes and status reads. A port
 * that plays back scripted status bytes shows that read bits are assembled most significant first.
 */
#include "busfixture.h"
#include "support/recordingsink.h"

#include "sim/evalboard.h"
#include "support/printing.h"

#include <deque>
#include <ostream>
#include <vector>

namespace {

using tq::sim::BoardEvent;
using tq::sim::Chip;
using tq::sim::EvalBoard;
using tq::testsupport::hex;
using tq::testsupport::PortAccess;

class Transfers : public tq::bus::testing::BusOnBoard {};

// Which transfer a case runs.
enum class Transfer { Write, WriteSelected, Read, ReadSelected };

// The routing word, the write used, and the only chip expected to take the limit.
struct WriteCase {
    const char *name;
    std::uint16_t routing;
    Transfer transfer;
    Chip chip;
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class LimitWrite : public Transfers, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(LimitWrite, ReachesTheRoutedChipOnly)
{
    const WriteCase &c = GetParam();
    route(c.routing);
    // Any transfer other than Write runs the selected write; this table uses only Write and
    // WriteSelected.
    if (c.transfer == Transfer::Write) {
        comms.writeSensor(153);
    } else {
        comms.writeSensorSelected(153);
    }
    const auto writes = board().limitWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].chip, c.chip);
    EXPECT_EQ(writes[0].value, 153);
    // limitCode gives -1 for a chip that has not been written, so the two unrouted chips must
    // still read -1.
    for (Chip other : {Chip::TQ3301, Chip::TQ3302, Chip::TQ3303}) {
        EXPECT_EQ(board().limitCode(other), other == c.chip ? 153 : -1);
    }
    EXPECT_TRUE(board().protocolErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Chips, LimitWrite,
    ::testing::Values(WriteCase{"TQ3301", EvalBoard::kRouteTQ3301, Transfer::Write, Chip::TQ3301},
                      WriteCase{"TQ3303", EvalBoard::kRouteTQ3303, Transfer::Write, Chip::TQ3303},
                      WriteCase{"TQ3302", EvalBoard::kRouteTQ3302, Transfer::WriteSelected,
                                Chip::TQ3302}),
    [](const ::testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.name); });

TEST_F(Transfers, PlainWriteDoesNotReachTheTq3302)
{
    // The TQ3302 needs its select on control bit 0 toggled, and writeSensor's recorded sequence
    // touches no control bit.
    route(EvalBoard::kRouteTQ3302);
    comms.writeSensor(153);
    EXPECT_TRUE(board().limitWrites().empty());
    EXPECT_EQ(board().limitCode(Chip::TQ3302), -1);
}

struct BitsCase {
    std::int16_t value;
    int sent;
};

void PrintTo(const BitsCase &c, std::ostream *os)
{
    *os << hex(static_cast<std::uint16_t>(c.value)) << " -> " << hex(static_cast<unsigned>(c.sent));
}

class EightBits : public Transfers, public ::testing::WithParamInterface<BitsCase> {};

TEST_P(EightBits, OnlyBitsSevenToZeroAreSent)
{
    route(EvalBoard::kRouteTQ3301);
    comms.writeSensor(GetParam().value);
    // Routing to the TQ3302 does not clear the TQ3301's limit code, so both can be checked at the
    // end.
    route(EvalBoard::kRouteTQ3302);
    comms.writeSensorSelected(GetParam().value);
    // Both write paths keep only the low byte: 0x199 sends 0x99, -1 (0xFFFF) sends 0xFF and -32768
    // (0x8000) sends 0.
    EXPECT_EQ(board().limitCode(Chip::TQ3301), GetParam().sent);
    EXPECT_EQ(board().limitCode(Chip::TQ3302), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Table, EightBits,
                         ::testing::Values(BitsCase{153, 153}, BitsCase{0, 0}, BitsCase{255, 255},
                                           BitsCase{0x1FF, 0xFF}, BitsCase{-1, 0xFF},
                                           BitsCase{0x100, 0}, BitsCase{0x199, 0x99},
                                           BitsCase{-32768, 0}, BitsCase{0x7F01, 0x01}));

TEST_F(Transfers, ReadsReturnTheCodeOfTheChannelAskedFor)
{
    tq::sim::EnvironmentSettings settings;
    settings.temperature = 25.25; // code 513
    settings.tq3302In = {0.5, 1.0, 1.5, 2.0};
    settings.tq3303In = 1.25;
    board().environment().setSettings(settings);

    // On the TQ3303, address 0 returns the temperature code and address 7 the board's reference
    // code.
    route(EvalBoard::kRouteTQ3303);
    EXPECT_EQ(comms.readSensor(0), 513);
    EXPECT_EQ(comms.readSensor(1), 512);
    EXPECT_EQ(comms.readSensor(7), EvalBoard::kReferenceCode);
    route(EvalBoard::kRouteTQ3302);
    EXPECT_EQ(comms.readSensorSelected(3), 205); // "Vin1" 0.5 V
    EXPECT_EQ(comms.readSensorSelected(1), 614); // "Vin3" 1.5 V
    // Bits above 7 of an address do not fit its byte and are not sent.
    EXPECT_EQ(comms.readSensorSelected(static_cast<std::uint8_t>(0x104)), 410); // "Vin2" 1.0 V
    route(EvalBoard::kRouteTQ3301);
    // 0x100 narrowed to a byte is address 0, the temperature channel.
    EXPECT_EQ(comms.readSensor(static_cast<std::uint8_t>(0x100)), 513);

    // Only the last read appears because route cleared the record; value holds the address sent.
    const auto reads = board().channelReads();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].chip, Chip::TQ3301);
    EXPECT_EQ(reads[0].value, 0);
    EXPECT_EQ(reads[0].code, 513);
    EXPECT_TRUE(board().limitWrites().empty()); // a read's address is no limit
    EXPECT_TRUE(board().protocolErrors().empty());
}

TEST_F(Transfers, ChipThatIsNotRoutedReads1023)
{
    // 1023 is all ten sampled bits high.
    EXPECT_EQ(comms.readSensor(0), 1023); // nothing routed yet
    EXPECT_EQ(comms.readSensorSelected(0), 1023);
    route(EvalBoard::kRouteTQ3302);
    EXPECT_EQ(comms.readSensor(0), 1023); // the TQ3302 needs its select
    route(EvalBoard::kRouteTQ3301);
    comms.writeSensor(99);
    route(EvalBoard::kRouteTQ3303);
    EXPECT_EQ(comms.readSensor(7), EvalBoard::kReferenceCode);
    EXPECT_EQ(board().limitCode(Chip::TQ3301), 99); // unchanged by the TQ3303's transfer
    // The last route cleared the record, so the one channel read is the TQ3303's.
    EXPECT_EQ(board().channelReads().size(), 1u);
}

TEST_F(Transfers, SwitchReadsBackThePreviousWord)
{
    // The first return is whatever the board latched before and goes unchecked. Each later call
    // returns the word sent by the call before, since the old bits are read while the new ones are
    // shifted in.
    comms.exchangeSwitchWord(0x1234);
    EXPECT_EQ(comms.exchangeSwitchWord(0xBEEF), 0x1234);
    EXPECT_EQ(comms.exchangeSwitchWord(0xA07F), 0xBEEF);
    EXPECT_EQ(board().latchedSwitchWord(), 0xA07F);
    // No route runs here, so the record keeps all three words in order.
    EXPECT_EQ(board().switchWords(), (std::vector<std::uint16_t>{0x1234, 0xBEEF, 0xA07F}));
    EXPECT_TRUE(board().protocolErrors().empty());
}

struct WordCase {
    std::int32_t word;
    std::uint16_t latched;
};

void PrintTo(const WordCase &c, std::ostream *os)
{
    *os << hex(static_cast<std::uint32_t>(c.word)) << " -> " << hex(c.latched);
}

class SixteenBits : public Transfers, public ::testing::WithParamInterface<WordCase> {};

TEST_P(SixteenBits, OnlyBitsFifteenToZeroAreSent)
{
    // The int32 word is cut to its low 16 bits: 0x12345 latches 0x2345 and -24480 latches 0xA060.
    comms.exchangeSwitchWord(GetParam().word);
    EXPECT_EQ(board().switchWords(), std::vector<std::uint16_t>{GetParam().latched});
    // The data line's register bit ends inverse to the word's bit 0.
    EXPECT_EQ(lines.shadow().control & 0x02, (GetParam().latched & 1) ? 0 : 0x02);
}

INSTANTIATE_TEST_SUITE_P(Table, SixteenBits,
                         ::testing::Values(WordCase{0x8000, 0x8000}, WordCase{0, 0},
                                           WordCase{0xFFFF, 0xFFFF}, WordCase{0x12345, 0x2345},
                                           WordCase{-1, 0xFFFF}, WordCase{-24480, 0xA060},
                                           WordCase{0x10000, 0}, WordCase{0x0001, 0x0001}));

struct StateCase {
    const char *name;
    Transfer transfer;
    std::int16_t value;
    std::int16_t data;    // data register after the transfer
    std::int16_t control; // control register after the transfer
};

void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinesAfter : public Transfers, public ::testing::WithParamInterface<StateCase> {};

TEST_P(LinesAfter, EachTransferLeavesItsLineLevels)
{
    const StateCase &c = GetParam();
    switch (c.transfer) {
    case Transfer::Write:
        comms.writeSensor(c.value);
        break;
    case Transfer::WriteSelected:
        comms.writeSensorSelected(c.value);
        break;
    case Transfer::Read:
        comms.readSensor(c.value);
        break;
    case Transfer::ReadSelected:
        comms.readSensorSelected(c.value);
        break;
    }
    // Status stays at the fixture's 0. Bit 0 of the data byte ends as bit 0 of the value sent, so
    // 153 leaves 0xFF and 152 leaves 0xFE.
    EXPECT_EQ(lines.shadow(), (tq::bus::PortShadow{static_cast<std::uint8_t>(c.data), 0,
                                                   static_cast<std::uint8_t>(c.control)}));
}

// Data bits: 0 data out, 1 write line, 2 pulse, 3 clock; 4 and 5 (switch) stay up.
INSTANTIATE_TEST_SUITE_P(
    Table, LinesAfter,
    ::testing::Values(StateCase{"WriteOdd", Transfer::Write, 153, 0xFF, 0},
                      StateCase{"WriteEven", Transfer::Write, 152, 0xFE, 0},
                      // The selected write leaves the write line low.
                      StateCase{"WriteSelectedOdd", Transfer::WriteSelected, 153, 0xFD, 0},
                      StateCase{"WriteSelectedEven", Transfer::WriteSelected, 152, 0xFC, 0},
                      StateCase{"ReadOdd", Transfer::Read, 7, 0xFF, 0},
                      StateCase{"ReadEven", Transfer::Read, 0, 0xFE, 0},
                      StateCase{"ReadSelectedOdd", Transfer::ReadSelected, 3, 0xFF, 0},
                      StateCase{"ReadSelectedEven", Transfer::ReadSelected, 4, 0xFE, 0}),
    [](const ::testing::TestParamInfo<StateCase> &info) { return std::string(info.param.name); });

// lineChanges counts register writes and settle waits, which must match; statusReads counts reads,
// each of the status register.
struct CostCase {
    const char *name;
    int transfer; // 0..3 as Transfer, 4 the switch exchange
    std::uint64_t lineChanges;
    std::size_t statusReads;
};

void PrintTo(const CostCase &c, std::ostream *os)
{
    *os << c.name;
}

class Cost : public Transfers, public ::testing::WithParamInterface<CostCase> {};

TEST_P(Cost, EveryLineChangeWaitsAndEveryBitReadIsOneStatusRead)
{
    const auto before = lines.delaysWaited();
    switch (GetParam().transfer) {
    case 0:
        comms.writeSensor(0x5A);
        break;
    case 1:
        comms.writeSensorSelected(0x5A);
        break;
    case 2:
        comms.readSensor(0);
        break;
    case 3:
        comms.readSensorSelected(0);
        break;
    default:
        comms.exchangeSwitchWord(0xA07F);
        break;
    }
    // A write waits even when it leaves the byte unchanged, as the repeated 0xFB of a sensor write
    // does, so the wait count equals the write count.
    EXPECT_EQ(lines.delaysWaited() - before, GetParam().lineChanges);
    std::size_t outs = 0, ins = 0;
    for (const PortAccess &access : recorder.accesses()) {
        if (access.kind == PortAccess::Kind::Out) {
            ++outs;
        } else if (access.kind == PortAccess::Kind::In) {
            EXPECT_EQ(access.address, port.statusRegister());
            ++ins;
        }
    }
    EXPECT_EQ(outs, GetParam().lineChanges);
    EXPECT_EQ(ins, GetParam().statusReads);
}

// A sensor read is the 30 writes of its address transfer, then two per sampled bit and two to
// finish: 30 + 20 + 2 = 52, with one status read per bit. The selected variants add writes for the
// select on the control register.
INSTANTIATE_TEST_SUITE_P(
    Table, Cost,
    ::testing::Values(CostCase{"SensorWrite", 0, 30, 0}, CostCase{"SensorWriteSelected", 1, 32, 0},
                      CostCase{"SensorRead", 2, 52, 10}, CostCase{"SensorReadSelected", 3, 57, 10},
                      CostCase{"SwitchExchange", 4, 52, 16}),
    [](const ::testing::TestParamInfo<CostCase> &info) { return std::string(info.param.name); });

// A port whose status register gives a chosen sequence of bytes, to see how the transfers
// assemble what they read.
class ScriptedStatusPort : public tq::port::PortLibrary {
public:
    // Reads of any other address return 0 without using a byte.
    std::deque<std::int32_t> statusBytes; // one per status read; 0 once used up

    std::int32_t GetParallelPortCount() override { return 1; }
    std::int32_t ClaimParallelPort(std::int32_t, std::int32_t) override { return 1; }
    // Reports one port at 0x378, which puts the status register the transfers read at 0x379.
    std::int32_t GetParallelPortInfo(std::int32_t, tq::port::ParallelPortInfo *info) override
    {
        info->baseAddress = 0x378;
        return 1;
    }
    // Writes are accepted and dropped, so only the scripted status bytes shape what the transfers
    // return.
    std::int32_t OutByte(std::int32_t, std::int32_t) override { return 0; }
    std::int32_t InByte(std::int32_t address) override
    {
        if (address != 0x379 || statusBytes.empty()) {
            return 0;
        }
        const std::int32_t value = statusBytes.front();
        statusBytes.pop_front();
        return value;
    }
    std::string description() const override { return "scripted"; }
};

struct ReadBitsCase {
    const char *name;
    std::vector<std::int32_t> status;
    double sensorCode; // readSensor's result from the first ten bytes
    double switchBits; // exchangeSwitchWord's result from the first sixteen bytes
};

void PrintTo(const ReadBitsCase &c, std::ostream *os)
{
    *os << c.name;
}

// Built without the simulated board: the port library is the script itself, so no routing is
// needed and every read sees the scripted bytes.
class AssembledBits : public ::testing::TestWithParam<ReadBitsCase> {
protected:
    void SetUp() override
    {
        port.openPort("");
        lines.setSettleCount(0);
    }
    ScriptedStatusPort library;
    tq::port::FixedVersionSource os{"Linux test"};
    tq::testsupport::RecordingMessageSink messages;
    tq::port::PortAccess port{library, os, messages};
    tq::bus::LineDriver lines{port};
    tq::bus::SerialTransfers comms{lines};
};

TEST_P(AssembledBits, FirstBitReadIsTheMostSignificant)
{
    const auto &status = GetParam().status;
    // Each transfer takes bytes from the front, so the script is refilled before each one and all
    // three start from the first byte. The sensor reads use ten bytes and the switch exchange
    // sixteen.
    library.statusBytes.assign(status.begin(), status.end());
    EXPECT_EQ(comms.readSensor(0), GetParam().sensorCode);
    library.statusBytes.assign(status.begin(), status.end());
    EXPECT_EQ(comms.readSensorSelected(0), GetParam().sensorCode);
    library.statusBytes.assign(status.begin(), status.end());
    EXPECT_EQ(comms.exchangeSwitchWord(0), GetParam().switchBits);
}

std::vector<std::int32_t> repeat(std::int32_t byte, int count)
{
    return std::vector<std::int32_t>(static_cast<std::size_t>(count), byte);
}

// Sixteen bytes, enough for the longest transfer, with byte at index and otherwise everywhere
// else.
std::vector<std::int32_t> onlyAt(int index, std::int32_t byte, std::int32_t otherwise = 0)
{
    auto bytes = repeat(otherwise, 16);
    bytes[static_cast<std::size_t>(index)] = byte;
    return bytes;
}

// Status bit 4 (0x10) feeds the sensor reads and bit 5 (0x20) the switch exchange. With only the
// first sample high, the sensor code is 2^9 = 512 and the switch word 2^15 = 32768. The tenth
// sample gives 2^0 = 1 and 2^6 = 64. The sixteenth lies beyond the sensor's ten samples, so it
// gives 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Table, AssembledBits,
    ::testing::Values(ReadBitsCase{"AllHigh", repeat(0x30, 16), 1023, 65535},
                      ReadBitsCase{"AllLow", repeat(0x00, 16), 0, 0},
                      // The other status bits have no effect.
                      ReadBitsCase{"OtherBitsHigh", repeat(0xCF, 16), 0, 0},
                      ReadBitsCase{"SensorLineOnly", repeat(0x10, 16), 1023, 0},
                      ReadBitsCase{"SwitchLineOnly", repeat(0x20, 16), 0, 65535},
                      ReadBitsCase{"FirstSampleOnly", onlyAt(0, 0x30), 512, 32768},
                      ReadBitsCase{"TenthSampleOnly", onlyAt(9, 0x30), 1, 64},
                      ReadBitsCase{"LastSwitchSampleOnly", onlyAt(15, 0x30), 0, 1},
                      // Bits 8 to 31 of what the library returns are dropped.
                      ReadBitsCase{"HighBitsIgnored", repeat(0x7FFFFF00, 16), 0, 0}),
    [](const ::testing::TestParamInfo<ReadBitsCase> &info) {
        return std::string(info.param.name);
    });

} // namespace
