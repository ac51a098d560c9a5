/*
 * Tests the model of the surroundings that feeds the simulated board: how temperatures and
 * voltages become 10-bit codes, fixed settings against drift driven by a clock, and the shape of
 * that drift over time. Temperature maps to 4 codes per degree starting at −103 °C, and voltage to
 * 1024 codes per 2.5 V. Both round halves away from zero and clamp to 0..1023. Any value left
 * unset in EnvironmentSettings follows sums of sines of the time read from an injected DriftClock,
 * so the tests pin the time and compare against values worked out by hand.
 */
#include "sim/environment.h"
#include "support/printing.h"
#include "support/simrig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace tq::sim {
namespace {

// A physical value and the code its conversion must give.
struct CodeCase {
    double value;
    int code;
};

// Shows a case in failure messages as "value -> code", e.g. "25.125 -> 513".
void PrintTo(const CodeCase &c, std::ostream *os)
{
    *os << testsupport::shortest(c.value) << " -> " << c.code;
}

class TemperatureCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(TemperatureCodeTest, RoundsAndClamps)
{
    EXPECT_EQ(Environment::temperatureCode(GetParam().value), GetParam().code);
}

// 25.25 °C gives (25.25 + 103) × 4 = 513 exactly, and 152.75 gives 1023, the top code. So 153 and
// above clamp to 1023, and anything below −103 clamps to 0. NaN gives 0, and each infinity clamps
// to its own end.
INSTANTIATE_TEST_SUITE_P(Cases, TemperatureCodeTest,
                         ::testing::Values(CodeCase{25.25, 513}, CodeCase{25.0, 512},
                                           CodeCase{0.0, 412}, CodeCase{-103.0, 0},
                                           CodeCase{152.75, 1023}, CodeCase{-120.0, 0},
                                           CodeCase{153.0, 1023}, CodeCase{400.0, 1023},
                                           CodeCase{25.125, 513}, // 512.5: halves away from zero
                                           CodeCase{25.1, 512},   // 512.4
                                           CodeCase{25.2, 513},   // 512.8
                                           CodeCase{-102.875, 1}, // 0.5
                                           CodeCase{-103.1, 0},   // just below the range
                                           CodeCase{152.8, 1023}, // 1023.2
                                           CodeCase{std::numeric_limits<double>::quiet_NaN(), 0},
                                           CodeCase{std::numeric_limits<double>::infinity(), 1023},
                                           CodeCase{-std::numeric_limits<double>::infinity(), 0}));

class VoltageCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(VoltageCodeTest, RoundsAndClamps)
{
    EXPECT_EQ(Environment::voltageCode(GetParam().value), GetParam().code);
}

// 0.5 V gives 0.5 × 1024 / 2.5 = 204.8, which rounds to 205. 2.49755859375 is exactly 1023 ×
// 2.5/1024, the last code below 2.5 V, and 2.5 V itself also clamps to 1023.
INSTANTIATE_TEST_SUITE_P(Cases, VoltageCodeTest,
                         ::testing::Values(CodeCase{1.25, 512}, CodeCase{0.0, 0}, CodeCase{-0.5, 0},
                                           CodeCase{2.49755859375, 1023}, CodeCase{2.5, 1023},
                                           CodeCase{5.0, 1023}, CodeCase{0.5, 205}, // 204.8
                                           CodeCase{1.5, 614},                      // 614.4
                                           CodeCase{0.001220703125,
                                                    1}, // 0.5: halves away from zero
                                           CodeCase{0.0036621093750, 2}, // 1.5
                                           CodeCase{std::numeric_limits<double>::quiet_NaN(), 0}));

// Every code from 0 to 1023 goes through the inverse formulas, code × 2.5/1024 and code/4 − 103,
// and back again. Floating-point error in the inverse must never land a value on a neighbouring
// code.
TEST(VoltageCodeTest, EveryCodeSurvivesTheProgramsConversion)
{
    for (int code = 0; code <= 1023; ++code)
        ASSERT_EQ(Environment::voltageCode(code * 2.5 / 1024), code) << code;
    for (int code = 0; code <= 1023; ++code)
        ASSERT_EQ(Environment::temperatureCode(code / 4.0 - 103), code) << code;
}

using testsupport::DriftClock;

// With every value set, the clock's time has no effect, from 0 s up to a whole day.
TEST(EnvironmentTest, SettingsStayFixedWhateverTheTime)
{
    DriftClock time;
    EnvironmentSettings settings;
    settings.temperature = 31.5;
    settings.tq3302In = {0.1, 0.2, 0.3, 0.4};
    settings.tq3303In = 2.2;
    const Environment environment(settings, time.clock());
    for (double t : {0.0, 17.0, 600.0, 86400.0}) {
        time.set(t);
        EXPECT_EQ(environment.temperature(), 31.5);
        // tq3302Input counts inputs from 1 while the settings array counts from 0, so input 1 is
        // tq3302In[0].
        EXPECT_EQ(environment.tq3302Input(1), 0.1);
        EXPECT_EQ(environment.tq3302Input(2), 0.2);
        EXPECT_EQ(environment.tq3302Input(3), 0.3);
        EXPECT_EQ(environment.tq3302Input(4), 0.4);
        EXPECT_EQ(environment.tq3303Input(), 2.2);
    }
}

// The drift worked out by hand from its sines at a few times:
//   temperature 25 + 2.5 sin(2 pi t / 300) + 0.75 sin(2 pi t / 47 + 0.7) °C;
//   "Vin1" 1.25 + 0.9 sin(2 pi t / 40), "Vin3" 1.25 + 0.8 sin(2 pi t / 70 + 2.6),
//   "Vin4" 1.25 + 0.6 sin(2 pi t / 85 + 3.9), TQ3303 "Vin" 1.25 + 0.85 sin(2 pi t / 65 + 0.8) V.
struct DriftPoint {
    double seconds;
    double temperature;
    double vin1;
    double vin3;
    double vin4;
    double vin;
};
// Spot checks: "Vin1" at 0 s is 1.25 + 0.9 sin 0 = 1.25, and at 90 s it is 1.25 + 0.9 sin(4.5π) =
// 2.15. 3600 s is 90 whole periods of 40 s, so "Vin1" is back to 1.25. The TQ3303 value is equal
// at 90 s and 3600 s because they differ by 3510 s, which is 54 periods of 65 s.
constexpr DriftPoint kDriftPoints[] = {
    {0.0, 25.4831632654, 1.2500000000, 1.6624010975, 0.8373403045, 1.8597526773},
    {12.5, 26.1694358078, 2.0814915793, 0.8113100581, 0.6537330837, 2.0199385554},
    {90.0, 27.5010234967, 2.1500000000, 0.4899083120, 0.7078640967, 1.1862952717},
    {3600.0, 24.2770149634, 1.2500000000, 0.5810073730, 1.1510991348, 1.1862952717},
};
// Matches the ten decimal places the values above are written to.
constexpr double kDriftTolerance = 1e-9;

TEST(EnvironmentTest, UnsetValuesFollowTheDriftOfTheInjectedClock)
{
    DriftClock time;
    EnvironmentSettings settings;
    // "Vin2" is the only input with no column in kDriftPoints; here it checks that a fixed value
    // is returned exactly while every other value drifts.
    settings.tq3302In[1] = 1.0; // only "Vin2" fixed
    const Environment environment(settings, time.clock());
    for (const DriftPoint &p : kDriftPoints) {
        time.set(p.seconds);
        EXPECT_NEAR(environment.temperature(), p.temperature, kDriftTolerance) << p.seconds;
        EXPECT_NEAR(environment.tq3302Input(1), p.vin1, kDriftTolerance) << p.seconds;
        EXPECT_EQ(environment.tq3302Input(2), 1.0) << p.seconds;
        EXPECT_NEAR(environment.tq3302Input(3), p.vin3, kDriftTolerance) << p.seconds;
        EXPECT_NEAR(environment.tq3302Input(4), p.vin4, kDriftTolerance) << p.seconds;
        EXPECT_NEAR(environment.tq3303Input(), p.vin, kDriftTolerance) << p.seconds;
    }
}

TEST(EnvironmentTest, DriftFunctionsGiveTheDriftOfAnyTime)
{
    for (const DriftPoint &p : kDriftPoints) {
        EXPECT_NEAR(Environment::driftTemperature(p.seconds), p.temperature, kDriftTolerance);
        EXPECT_NEAR(Environment::driftTq3302Input(1, p.seconds), p.vin1, kDriftTolerance);
        EXPECT_NEAR(Environment::driftTq3302Input(3, p.seconds), p.vin3, kDriftTolerance);
        EXPECT_NEAR(Environment::driftTq3302Input(4, p.seconds), p.vin4, kDriftTolerance);
        EXPECT_NEAR(Environment::driftTq3303Input(p.seconds), p.vin, kDriftTolerance);
    }
    // Input numbers outside 1..4 give 0.0 from the drift function as well.
    EXPECT_EQ(Environment::driftTq3302Input(0, 12.5), 0.0);
    EXPECT_EQ(Environment::driftTq3302Input(5, 12.5), 0.0);
}

TEST(EnvironmentTest, SetSettingsTakesEffectAtOnce)
{
    DriftClock time;
    Environment environment({}, time.clock());
    EnvironmentSettings settings;
    settings.temperature = -40.0;
    environment.setSettings(settings);
    EXPECT_EQ(environment.temperature(), -40.0);
    environment.setSettings({});
    // Empty settings put every value back on the drift; 25.4831632654 is kDriftPoints[0]'s
    // temperature at the clock's 0 s.
    EXPECT_NEAR(environment.temperature(), 25.4831632654, kDriftTolerance); // the drift at 0 s
}

TEST(EnvironmentTest, InputNumbersOutsideOneToFourReadZero)
{
    // Default-constructed, with neither settings nor a clock passed.
    const Environment environment;
    EXPECT_EQ(environment.tq3302Input(0), 0.0);
    EXPECT_EQ(environment.tq3302Input(5), 0.0);
}

// Over twenty minutes sampled every half second: values stay in a plausible range, move
// smoothly, and move enough for a chart to show it.
struct DriftCase {
    // value is the drift function under test. low and high bound every sample, maxStep bounds the
    // change between samples 0.5 s apart, and minSwing is the least spread the run must show
    // between its highest and lowest sample.
    const char *name;
    double (*value)(double seconds);
    double low;
    double high;
    double maxStep;
    double minSwing;
};

void PrintTo(const DriftCase &c, std::ostream *os)
{
    *os << c.name;
}

class DriftTest : public ::testing::TestWithParam<DriftCase> {};

// The value at 0 s seeds lowest, highest and previous; the loop's 2400 steps of 0.5 s then cover
// 1200 s.
TEST_P(DriftTest, SlowSmoothAndInRange)
{
    const DriftCase &c = GetParam();
    double lowest = c.value(0.0);
    double highest = lowest;
    double previous = lowest;
    for (int step = 1; step <= 2400; ++step) {
        const double v = c.value(step * 0.5);
        ASSERT_GE(v, c.low) << c.name << " at " << step * 0.5 << " s";
        ASSERT_LE(v, c.high) << c.name << " at " << step * 0.5 << " s";
        // ASSERT ends the case at the first breach, so one bad curve cannot flood the output with
        // up to 2400 failures.
        ASSERT_LE(std::abs(v - previous), c.maxStep) << c.name << " at " << step * 0.5 << " s";
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        previous = v;
    }
    EXPECT_GE(highest - lowest, c.minSwing) << c.name;
}

// The temperature must stay within 20..30 °C and swing at least 3 °C. Each voltage must stay
// within 0.3..2.2 V and move at least 1 V. For example, "Vin1" at 1.25 ± 0.9 spans 0.35..2.15 V.
INSTANTIATE_TEST_SUITE_P(
    Values, DriftTest,
    ::testing::Values(
        DriftCase{"temperature", [](double t) { return Environment::driftTemperature(t); }, 20.0,
                  30.0, 0.1, 3.0},
        DriftCase{"Vin1", [](double t) { return Environment::driftTq3302Input(1, t); }, 0.3, 2.2,
                  0.1, 1.0},
        DriftCase{"Vin2", [](double t) { return Environment::driftTq3302Input(2, t); }, 0.3, 2.2,
                  0.1, 1.0},
        DriftCase{"Vin3", [](double t) { return Environment::driftTq3302Input(3, t); }, 0.3, 2.2,
                  0.1, 1.0},
        DriftCase{"Vin4", [](double t) { return Environment::driftTq3302Input(4, t); }, 0.3, 2.2,
                  0.1, 1.0},
        DriftCase{"Vin", [](double t) { return Environment::driftTq3303Input(t); }, 0.3, 2.2, 0.1,
                  1.0}),
    [](const ::testing::TestParamInfo<DriftCase> &info) { return std::string(info.param.name); });

// Compared at 10 s; an equal value there would suggest two inputs share one curve.
TEST(DriftTest, InputsDoNotMoveInStep)
{
    for (int n = 2; n <= 4; ++n)
        EXPECT_NE(Environment::driftTq3302Input(1, 10.0), Environment::driftTq3302Input(n, 10.0));
}

} // namespace
} // namespace tq::sim
