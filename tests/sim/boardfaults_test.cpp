/*
 * Checks the simulated board's injected faults: a chip marked missing, noise added to its inputs,
 * and a switch read-back line that reads zero. Each test gets a fresh board through BoardTest,
 * whose surroundings here put the TQ3302's "Vin1" at a known 1.25 V. The helpers change one field
 * of the board's BoardFaults by reading the current set, editing it and writing it back, so the
 * other faults stay as they were. Noise is judged statistically, from many reads of "Vin1" turned
 * back into volts.
 */
#include "boardfixture.h"
#include "pcdriver.h"
#include "sim/evalboard.h"
#include "support/simrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace tq::sim {

namespace {

using testsupport::kFixedCodes;

// The three chips, used both as MissingChipTest's parameter list and to loop over every chip.
constexpr Chip kAll[] = {Chip::TQ3301, Chip::TQ3302, Chip::TQ3303};

// The rig's fixed surroundings with the TQ3302's "Vin1" at 1.25 V (code 512).
EnvironmentSettings faultSettings()
{
    EnvironmentSettings settings = testsupport::fixedSurroundings();
    // Index 0 is "Vin1"; at 2.5/1024 V per code, 1.25 V is exactly code 512.
    settings.tq3302In[0] = 1.25;
    return settings;
}

class BoardFaultTest : public test::BoardTest {
protected:
    BoardFaultTest() : BoardTest(faultSettings()) {}

    void setMissing(Chip chip, bool missing)
    {
        // Read-modify-write, so marking one chip missing leaves the other chips' flags and the
        // noise level as they were.
        BoardFaults faults = board.faults();
        faults.missing[static_cast<std::size_t>(chip)] = missing;
        board.setFaults(faults);
    }

    void setNoise(double millivolts)
    {
        BoardFaults faults = board.faults();
        faults.noiseMillivolts = millivolts;
        board.setFaults(faults);
    }

    // `count` reads of the TQ3302's "Vin1" (address 3), in volts.
    std::vector<double> vin1Reads(int count)
    {
        // Each code times 2.5/1024 is turned back into volts, so code 512 gives exactly 1.25.
        pc.route(Chip::TQ3302);
        std::vector<double> volts;
        for (int i = 0; i < count; ++i)
            volts.push_back(pc.readChannel(Chip::TQ3302, 3) * 2.5 / 1024.0);
        return volts;
    }
};

// --- A missing chip --------------------------------------------------------------------------

class MissingChipTest : public BoardFaultTest, public ::testing::WithParamInterface<Chip> {};

// The missing chip reads 1023 at address 0, while the other two still read the fixed temperature
// code.
TEST_P(MissingChipTest, ReadsAllOnesWhileTheOtherChipsMeasure)
{
    setMissing(GetParam(), true);
    for (Chip chip : kAll)
        EXPECT_EQ(pc.routeAndRead(chip, 0), chip == GetParam() ? 1023 : kFixedCodes.temperature)
            << chipName(chip);
}

TEST_P(MissingChipTest, TakesNoLimitAndLeavesNoEvents)
{
    setMissing(GetParam(), true);
    // Routed first, so the chip being missing is the only reason it hears nothing.
    pc.route(GetParam());
    // Clearing after routing keeps the switch word out of the record, so the empty lists show that
    // the write and the read left nothing at all.
    board.clearRecord();
    pc.writeLimit(GetParam(), 153);
    pc.readChannel(GetParam(), 0);
    // -1 is limitCode's answer for a chip that holds no limit.
    EXPECT_EQ(board.limitCode(GetParam()), -1);
    EXPECT_TRUE(board.limitWrites().empty());
    EXPECT_TRUE(board.channelReads().empty());
    EXPECT_TRUE(board.protocolErrors().empty());
}

TEST_P(MissingChipTest, PutBackStartsWithoutALimitAndMeasures)
{
    pc.route(GetParam());
    pc.writeLimit(GetParam(), 160);
    // Removing the chip and putting it back must lose the limit of 160, so the removal resets the
    // chip's state rather than only hiding it.
    setMissing(GetParam(), true);
    setMissing(GetParam(), false);
    EXPECT_EQ(board.limitCode(GetParam()), -1);
    EXPECT_EQ(pc.routeAndRead(GetParam(), 0), kFixedCodes.temperature);
    pc.writeLimit(GetParam(), 170);
    EXPECT_EQ(board.limitCode(GetParam()), 170);
}

INSTANTIATE_TEST_SUITE_P(EachChip, MissingChipTest, ::testing::ValuesIn(kAll),
                         [](const auto &info) { return std::string(chipName(info.param)); });

TEST_F(BoardFaultTest, ChipsThatStayLoseNothingWhenAnotherGoesMissing)
{
    pc.route(Chip::TQ3301);
    pc.writeLimit(Chip::TQ3301, 140);
    setMissing(Chip::TQ3302, true);
    EXPECT_EQ(board.limitCode(Chip::TQ3301), 140);
}

// --- Noise on the inputs ---------------------------------------------------------------------

double mean(const std::vector<double> &values)
{
    // An empty vector would divide by zero; every caller passes at least 20 reads.
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double standardDeviation(const std::vector<double> &values)
{
    const double m = mean(values);
    double sum = 0.0;
    for (double v : values)
        sum += (v - m) * (v - m);
    // Sample standard deviation with n − 1, so it needs at least two values.
    return std::sqrt(sum / static_cast<double>(values.size() - 1));
}

TEST_F(BoardFaultTest, WithoutNoiseEveryReadGivesTheSameCode)
{
    const std::vector<double> reads = vin1Reads(50);
    // Exactly 0.0 is expected because every read returns the same code, so each deviation is
    // exactly zero.
    EXPECT_EQ(standardDeviation(reads), 0.0);
    EXPECT_DOUBLE_EQ(reads.front(), 1.25);
}

TEST_F(BoardFaultTest, NoiseSpreadsReadsByItsRmsAroundTheInput)
{
    struct Case {
        double millivolts;
    };
    for (const Case c : {Case{5.0}, Case{20.0}, Case{100.0}}) {
        // Reseeded for each case, so every noise level draws the same pseudo-random sequence and
        // the tolerances give the same result on every run.
        board.seedNoise(7);
        setNoise(c.millivolts);
        const std::vector<double> reads = vin1Reads(2000);
        // Rounding to 2.44 mV steps adds about step/sqrt(12) in quadrature.
        const double step = 2.5 / 1024.0;
        // For 5 mV: sqrt(0.005² + 0.00244²/12) = sqrt(25e-6 + 0.50e-6) ≈ 5.05 mV. The rounding
        // term only matters at the smallest level.
        const double expected = std::sqrt(std::pow(c.millivolts / 1000.0, 2) + step * step / 12.0);
        EXPECT_NEAR(standardDeviation(reads), expected, 0.1 * expected) << c.millivolts << " mV";
        // The mean is allowed four standard errors; at 100 mV that is 4 × 0.1 / sqrt(2000) ≈ 8.9
        // mV.
        EXPECT_NEAR(mean(reads), 1.25, 4.0 * expected / std::sqrt(2000.0)) << c.millivolts;
    }
}

TEST_F(BoardFaultTest, NoiseLeavesTemperatureReferenceAndSwitchedOffInputsAlone)
{
    setNoise(200.0);
    // 0x0060 sets neither 0x2000 nor 0x8000, the bits that power the input pairs, so address 3
    // reads 0 with no noise. It does set the TQ3302's reference bit 0x0040, which gives 512 at
    // address 7.
    pc.route(Chip::TQ3302, 0x0060); // both input pairs switched off
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(pc.readChannel(Chip::TQ3302, 0), kFixedCodes.temperature);
        EXPECT_EQ(pc.readChannel(Chip::TQ3302, 7), EvalBoard::kReferenceCode);
        EXPECT_EQ(pc.readChannel(Chip::TQ3302, 3), 0);
    }
}

TEST_F(BoardFaultTest, UnusableNoiseCountsAsNone)
{
    // A negative, NaN or infinite level must each be stored as zero noise.
    for (double bad : {-5.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        setNoise(bad);
        EXPECT_EQ(board.faults().noiseMillivolts, 0.0) << bad;
        for (double volts : vin1Reads(20))
            ASSERT_EQ(volts, 1.25) << bad; // "Vin1" reads its code 512 every time
    }
}

// --- The switch's read-back line stuck --------------------------------------------------------

TEST_F(BoardFaultTest, StuckReadBackReadsZeroWhileTheSwitchStillRoutes)
{
    // Latches a first word, so there is a non-zero previous word that a working read-back would
    // return.
    pc.switchExchange(0xA07F);
    // This replaces the board's whole fault set, rather than editing it, with a default
    // BoardFaults that has only readbackStuck turned on.
    BoardFaults faults;
    faults.readbackStuck = true;
    board.setFaults(faults);
    EXPECT_EQ(pc.switchExchange(0xE060), 0u);
    // The word still latches and routes the TQ3302, so its temperature reads normally while the
    // read-back is stuck.
    EXPECT_EQ(board.latchedSwitchWord(), 0xE060);
    EXPECT_EQ(pc.readChannel(Chip::TQ3302, 0), kFixedCodes.temperature);

    board.setFaults(BoardFaults());
    // Once the fault is cleared, the read-back returns 0xE060, the word that was latched while the
    // line was stuck.
    EXPECT_EQ(pc.switchExchange(0xA07F), 0xE060u);
}

} // namespace

} // namespace tq::sim
