#include "device/conversions.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

using namespace tq::device;

TEST(Conversions, TemperatureOfCodes)
{
    EXPECT_EQ(temperatureFromCode(0), -103.0f);
    EXPECT_EQ(temperatureFromCode(412), 0.0f);
    EXPECT_EQ(temperatureFromCode(512), 25.0f);
    EXPECT_EQ(temperatureFromCode(513), 25.25f);
    EXPECT_EQ(temperatureFromCode(409), -0.75f);
    EXPECT_EQ(temperatureFromCode(1023), 152.75f);
}

TEST(Conversions, VoltsOfCodes)
{
    EXPECT_EQ(voltsFromCode(0), 0.0f);
    EXPECT_EQ(voltsFromCode(512), 1.25f);
    EXPECT_EQ(voltsFromCode(1), 0.00244140625f);
    EXPECT_EQ(voltsFromCode(1023), 2.49755859375f);
}

TEST(Conversions, EveryCodeConvertsExactly)
{
    for (int code = 0; code <= 1023; ++code) {
        EXPECT_EQ(temperatureFromCode(code), static_cast<float>(code) * 0.25f - 103.0f) << code;
        EXPECT_EQ(voltsFromCode(code), static_cast<float>(code) * 0.00244140625f) << code;
    }
}

TEST(Conversions, LimitTemperatureIsTheCodeLess103)
{
    EXPECT_EQ(limitTemperature(153), 50);
    EXPECT_EQ(limitTemperature(0), -103);
    EXPECT_EQ(limitTemperature(255), 152);
    EXPECT_EQ(limitTemperature(511), 408);
    EXPECT_EQ(limitTemperature(-32768), 32665); // 16-bit arithmetic wraps
}

struct GaugeCase {
    double celsius;
    std::int16_t code;
};

void PrintTo(const GaugeCase &c, std::ostream *os)
{
    *os << tq::testsupport::shortest(c.celsius) << " C -> " << c.code;
}

class GaugeToLimit : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeToLimit, RoundsHalvesToEven)
{
    EXPECT_EQ(limitCodeFromGauge(GetParam().celsius), GetParam().code) << GetParam().celsius;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GaugeToLimit,
    ::testing::Values(GaugeCase{50.0, 153}, GaugeCase{49.5, 152}, GaugeCase{50.4, 153},
                      GaugeCase{50.5, 154}, GaugeCase{50.6, 154}, GaugeCase{-103.0, 0},
                      GaugeCase{-102.5, 0}, GaugeCase{-103.5, 0}, GaugeCase{152.0, 255},
                      GaugeCase{-103.6, -1},
                      // Beyond the 16-bit range: the nearest end; no number: 0.
                      GaugeCase{1e9, 32767}, GaugeCase{-1e9, -32768},
                      GaugeCase{std::numeric_limits<double>::quiet_NaN(), 0}));

} // namespace
