// The simulated board's own constants, pinned to values written out here by hand: the board is
// the witness of every other test, so a wrong routing bit, option, address or code in it must
// fail here rather than agree with a wrong program.

#include "pcdriver.h"
#include "sim/chipdescription.h"
#include "sim/evalboard.h"
#include "sim/simulatedport.h"
#include "support/simrig.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tq::sim {
namespace {

// One input as the table expects it: its address on the chip and the switch-word option bit that
// powers it.
struct InputRow {
    Input input;
    const char *name;
    int address;
    std::uint16_t powerOption;
};

// One expected row of the chip table, compared field by field with chipDescription and with
// EvalBoard's routing and channel queries. routing is the mask of switch-word bits that routes the
// chip, and addresses lists in ascending order every address from 0 to 255 for which hasChannel is
// true.
struct ChipRow {
    Chip chip;
    const char *name;
    std::uint16_t routing;
    bool hasSelect;
    std::uint16_t referenceOption; // 0: always on the board's reference
    std::vector<InputRow> inputs;
    std::vector<int> addresses; // every address with a channel
};

// Held in a function-local static built on first call, so ValuesIn reads a table that lives for
// the whole test run.
const std::vector<ChipRow> &chipRows()
{
    static const std::vector<ChipRow> rows = {
        {Chip::TQ3301, "TQ3301", 0x001F, false, 0x0020, {}, {0, 7}},
        {Chip::TQ3302,
         "TQ3302",
         0x4000,
         true,
         0x0040,
         {{Input::Tq3302Vin1, "Vin1", 3, 0x2000},
          {Input::Tq3302Vin2, "Vin2", 4, 0x2000},
          {Input::Tq3302Vin3, "Vin3", 1, 0x8000},
          {Input::Tq3302Vin4, "Vin4", 2, 0x8000}},
         {0, 1, 2, 3, 4, 7}},
        {Chip::TQ3303,
         "TQ3303",
         0x1F00,
         false,
         0,
         {{Input::Tq3303Vin, "Vin", 1, 0x2000}},
         {0, 1, 7}},
    };
    return rows;
}

// Lets gtest name a failing row by its chip instead of dumping the struct's bytes.
void PrintTo(const ChipRow &row, std::ostream *os)
{
    *os << row.name;
}

class ChipTableTest : public ::testing::TestWithParam<ChipRow> {};

TEST_P(ChipTableTest, MatchesTheBoardsWiring)
{
    const ChipRow &row = GetParam();
    const ChipDescription &description = chipDescription(row.chip);
    EXPECT_EQ(description.chip, row.chip);
    EXPECT_STREQ(description.name, row.name);
    EXPECT_STREQ(chipName(row.chip), row.name);
    EXPECT_EQ(description.routing, row.routing);
    EXPECT_EQ(EvalBoard::routingBits(row.chip), row.routing);
    EXPECT_EQ(description.hasSelect, row.hasSelect);
    EXPECT_EQ(description.referenceOption, row.referenceOption);

    // ASSERT rather than EXPECT because the loop below indexes description.inputs with the row's
    // indices, so a shorter description would be read out of range.
    ASSERT_EQ(description.inputs.size(), row.inputs.size());
    for (std::size_t i = 0; i < row.inputs.size(); ++i) {
        const InputRow &input = row.inputs[i];
        EXPECT_EQ(description.inputs[i].input, input.input) << input.name;
        EXPECT_STREQ(description.inputs[i].name, input.name);
        EXPECT_STREQ(inputName(input.input), input.name);
        EXPECT_EQ(inputChip(input.input), row.chip) << input.name;
        EXPECT_EQ(description.inputs[i].address, input.address) << input.name;
        EXPECT_EQ(description.inputs[i].powerOption, input.powerOption) << input.name;
    }

    // Scans the whole 0..255 range, so a channel the table leaves out fails as surely as a listed
    // one that is missing; the scan runs upwards, which gives the same order as row.addresses.
    std::vector<int> addresses;
    for (int address = 0; address <= 255; ++address) {
        if (EvalBoard::hasChannel(row.chip, address))
            addresses.push_back(address);
    }
    EXPECT_EQ(addresses, row.addresses);
}

// Names each instance after its chip, e.g. MatchesTheBoardsWiring/TQ3302.
INSTANTIATE_TEST_SUITE_P(Chips, ChipTableTest, ::testing::ValuesIn(chipRows()),
                         [](const ::testing::TestParamInfo<ChipRow> &info) {
                             return std::string(info.param.name);
                         });

TEST(BoardConstants, SwitchWordBitsAndCodes)
{
    EXPECT_EQ(EvalBoard::kRouteTQ3301, 0x001F);
    EXPECT_EQ(EvalBoard::kRouteTQ3302, 0x4000);
    EXPECT_EQ(EvalBoard::kRouteTQ3303, 0x1F00);
    EXPECT_EQ(EvalBoard::kOptionRefTQ3301, 0x0020);
    EXPECT_EQ(EvalBoard::kOptionRefTQ3302, 0x0040);
    EXPECT_EQ(EvalBoard::kOptionAin12, 0x2000);
    EXPECT_EQ(EvalBoard::kOptionAin34, 0x8000);
    // From the table below: the reference channel reads 512 when the chip's reference option is
    // set and 1023 when it is not.
    EXPECT_EQ(EvalBoard::kReferenceCode, 512);
    EXPECT_EQ(EvalBoard::kReferenceCodeWithoutExternal, 1023);
    EXPECT_EQ(kTemperatureAddress, 0);
    EXPECT_EQ(kReferenceAddress, 7);
}

TEST(BoardConstants, RegistersAndRecord)
{
    // Status bits that every status read keeps set; 0xCF together with the two data-in bits 0x10
    // and 0x20 makes 0xFF.
    EXPECT_EQ(EvalBoard::kStatusFixedBits, 0xCF);
    EXPECT_EQ(EvalBoard::kStatusSensorDataIn, 0x10);
    EXPECT_EQ(EvalBoard::kStatusSwitchDataIn, 0x20);
    EXPECT_EQ(EvalBoard::kDefaultRecordLimit, 100000u);
    EXPECT_EQ(SimulatedPort::kBaseAddress, 0x378);
    EXPECT_EQ(SimulatedPort::kStatusNothingConnected, 0x7F);
}

TEST(BoardConstants, ReferenceCodeFollowsEachChipsOption)
{
    // The reference channel as the board reads it for every combination of the two reference
    // options; the TQ3303 is always on the board's reference.
    struct Case {
        std::uint16_t options;
        int tq3301;
        int tq3302;
        int tq3303;
    };
    // The options are the TQ3301's bit 0x0020 and the TQ3302's bit 0x0040, alone or together. For
    // example, 0x0020 gives the TQ3301 512 at address 7 but gives the TQ3302 1023, because its own
    // bit 0x0040 is clear.
    const Case cases[] = {{0x0000, 1023, 1023, 512},
                          {0x0020, 512, 1023, 512},
                          {0x0040, 1023, 512, 512},
                          {0x0060, 512, 512, 512}};
    for (const Case &c : cases) {
        // A fresh rig and driver for each case, so no word latched for one options value carries
        // into the next.
        testsupport::SimRig rig;
        test::PcDriver pc(rig.board());
        pc.initialisePort();
        // Each chip is routed with the case's options just before its read, since the reference
        // options travel in the same switch word as the routing bits.
        pc.route(Chip::TQ3301, c.options);
        EXPECT_EQ(pc.readChannel(Chip::TQ3301, 7), c.tq3301) << std::hex << c.options;
        pc.route(Chip::TQ3302, c.options);
        EXPECT_EQ(pc.readChannel(Chip::TQ3302, 7), c.tq3302) << std::hex << c.options;
        pc.route(Chip::TQ3303, c.options);
        EXPECT_EQ(pc.readChannel(Chip::TQ3303, 7), c.tq3303) << std::hex << c.options;
    }
}

} // namespace
} // namespace tq::sim
