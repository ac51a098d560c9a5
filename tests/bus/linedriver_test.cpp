/*
 * Checks LineDriver on the simulated board with every port access recorded. A table of setLines
 * cases pins the register written, the byte, the shadow afterwards and one settle wait per call.
 * Addresses outside the port's three registers write nothing yet still wait. A second table shows
 * setSettleCount keeping the whole part of its argument within 0 to 2^24. setLines works from the
 * shadow, not the register: AndWithBareMask starts the shadow at 0xF2 while the register holds the
 * fixture's 0xF0, and the result 0x02 can only come from 0xF2.
 */
#include "busfixture.h"
#include "support/printing.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace {

using tq::bus::kMaxSettleCount;
using tq::bus::LineDriver;
using tq::testsupport::PortAccess;
using tq::testsupport::shortest;

class LineDriverTest : public tq::bus::testing::BusOnBoard {};

// One setLines call with its starting shadow, its register as an offset from the data register,
// and the byte expected afterwards. true ORs the mask in and false ANDs it, so lowering a line
// takes the complement, as in 0xF2 & 0xFD = 0xF0.
struct LineCase {
    const char *name;
    tq::bus::PortShadow before;
    int registerOffset; // 0 data, 1 status, 2 control
    std::int16_t mask;
    bool state;
    std::int16_t written;
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

class SetPortLine : public LineDriverTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SetPortLine, ChangesTheShadowWritesTheRegisterAndWaitsOnce)
{
    const LineCase &c = GetParam();
    lines.shadow() = c.before;
    // Offsets 0 to 2 pick the data, status and control registers, which lie at consecutive
    // addresses from the data register.
    const auto address = static_cast<std::int16_t>(port.dataRegister() + c.registerOffset);
    const auto delays = lines.delaysWaited();

    lines.setLines(address, c.mask, c.state);

    const std::vector<PortAccess> expected{{PortAccess::Kind::Out, address, c.written}};
    EXPECT_EQ(recorder.writes(), expected);
    // Only the written register's field changes; StatusField leaves control at 0x03.
    tq::bus::PortShadow after = c.before;
    (c.registerOffset == 0   ? after.data
     : c.registerOffset == 1 ? after.status
                             : after.control) = c.written;
    EXPECT_EQ(lines.shadow(), after);
    // The wait is counted even though the fixture set the settle count to 0.
    EXPECT_EQ(lines.delaysWaited(), delays + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetPortLine,
    ::testing::Values(LineCase{"RaiseDataBit1", {0xF0, 0, 0}, 0, 0x02, true, 0xF2},
                      LineCase{"LowerDataBit1", {0xF2, 0, 0}, 0, 0xFD, false, 0xF0},
                      // A mask given with false without its complement keeps only its own bits.
                      LineCase{"AndWithBareMask", {0xF2, 0, 0}, 0, 0x02, false, 0x02},
                      LineCase{"AndWithBareMaskCleared", {0xF0, 0, 0}, 0, 0x02, false, 0x00},
                      // The register is written even when nothing changes.
                      LineCase{"RaiseRaisedLine", {0xF8, 0, 0}, 0, 0x08, true, 0xF8},
                      LineCase{"LowerLoweredLine", {0xF0, 0, 0}, 0, 0xF7, false, 0xF0},
                      LineCase{"StatusField", {0xF0, 0x10, 0x03}, 1, 0x20, true, 0x30},
                      LineCase{"ControlRaise", {0xF0, 0, 0}, 2, 0x01, true, 0x01},
                      LineCase{"ControlLower", {0xF0, 0, 0x03}, 2, 0xFD, false, 0x01}),
    [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

TEST_F(LineDriverTest, UnknownAddressWritesNothingButStillWaits)
{
    lines.shadow() = {0xF0, 0x05, 0x03};
    const auto delays = lines.delaysWaited();
    // Offset 3 is one past the control register; neither it nor 0x278 is a register of the port,
    // so the shadow keeps its bytes, yet each call adds a wait.
    lines.setLines(static_cast<std::int16_t>(port.dataRegister() + 3), 0x01, true);
    lines.setLines(0x278, 0xFE, false);
    EXPECT_TRUE(recorder.accesses().empty());
    EXPECT_EQ(lines.shadow(), (tq::bus::PortShadow{0xF0, 0x05, 0x03}));
    EXPECT_EQ(lines.delaysWaited(), delays + 2);
}

struct CountCase {
    double given;
    float kept;
};

void PrintTo(const CountCase &c, std::ostream *os)
{
    *os << shortest(c.given) << " -> " << shortest(c.kept);
}

class SettleCount : public LineDriverTest, public ::testing::WithParamInterface<CountCase> {};

// 2.9 keeps 2 and -0.5 keeps 0, so the fraction is dropped toward zero; NaN and negative infinity
// give 0, and 16777215.7 keeps 16777215, the last count under the cap.
TEST_P(SettleCount, KeepsTheWholePartWithinZeroTo2To24)
{
    lines.setSettleCount(GetParam().given);
    EXPECT_EQ(lines.settleCount(), GetParam().kept) << "given " << GetParam().given;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettleCount,
    ::testing::Values(CountCase{1000, 1000}, CountCase{0, 0}, CountCase{1, 1}, CountCase{2.9, 2},
                      CountCase{0.99, 0}, CountCase{-0.5, 0}, CountCase{-1000, 0},
                      CountCase{16777215.7, 16777215}, CountCase{16777216, kMaxSettleCount},
                      CountCase{16777217, kMaxSettleCount}, CountCase{1e30, kMaxSettleCount},
                      CountCase{std::numeric_limits<double>::infinity(), kMaxSettleCount},
                      CountCase{-std::numeric_limits<double>::infinity(), 0},
                      CountCase{std::numeric_limits<double>::quiet_NaN(), 0}));

TEST_F(LineDriverTest, DefaultCountIs1000)
{
    LineDriver fresh(port);
    EXPECT_EQ(fresh.settleCount(), 1000.0f);
}

TEST_F(LineDriverTest, TheLargestCountIsTwoToTheTwentyFourthAndItsDelayEnds)
{
    // A countdown from 2^24 in single precision reaches 0; from far above it, subtracting 1 no
    // longer changes the number and the loop would never end, which is why counts are clamped.
    lines.setSettleCount(1e12);
    EXPECT_EQ(lines.settleCount(), 16777216.0f);
    const std::uint64_t before = lines.delaysWaited();
    lines.settle(); // a fault here hangs the test until ctest's time-out
    lines.setSettleCount(1);
    lines.settle();
    // Each settle call counts one delay whatever its count.
    EXPECT_EQ(lines.delaysWaited(), before + 2);
    // Floats near 1e12 are 65536 apart, so subtracting 1 rounds back to the same value; volatile
    // keeps the compiler from folding the expression.
    volatile float stuck = 1e12f;
    EXPECT_EQ(stuck - 1.0f, 1e12f) << "the reason for the clamp";
}

} // namespace
