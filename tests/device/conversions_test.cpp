/*
 * Checks the converter-code arithmetic against values worked by hand: codes to degrees and volts
 * must match exactly, every neighbouring pair of codes must differ by one step, limit codes map to
 * degrees by subtracting 103, and degrees map back to limit codes with halves rounded to even.
 * Inputs outside the 0 to 255 limit codes, including NaN, give no code.
 */
#include "device/conversions.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace tq::device;

// A code and what it reads as, worked by hand: degrees code / 4 - 103, volts code * 2.5 / 1024.
struct CodeCase {
    // Codes run 0 to 1023, the converter's 1,024 steps.
    int code;
    float celsius;
    float volts;
};

void PrintTo(const CodeCase &c, std::ostream *os)
{
    *os << "code " << c.code;
}

class CodeConversion : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeConversion, DegreesAndVoltsExactly)
{
    // Exact float equality holds because 0.25 and 2.5 / 1024 are binary fractions, so each
    // hand-worked value is exact.
    EXPECT_EQ(temperatureFromCode(GetParam().code), GetParam().celsius);
    EXPECT_EQ(voltsFromCode(GetParam().code), GetParam().volts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodeConversion,
    ::testing::Values(CodeCase{0, -103.0f, 0.0f}, CodeCase{1, -102.75f, 0.00244140625f},
                      CodeCase{2, -102.5f, 0.0048828125f}, CodeCase{3, -102.25f, 0.00732421875f},
                      CodeCase{100, -78.0f, 0.244140625f}, CodeCase{205, -51.75f, 0.50048828125f},
                      CodeCase{409, -0.75f, 0.99853515625f}, CodeCase{410, -0.5f, 1.0009765625f},
                      CodeCase{411, -0.25f, 1.00341796875f}, CodeCase{412, 0.0f, 1.005859375f},
                      CodeCase{413, 0.25f, 1.00830078125f}, CodeCase{512, 25.0f, 1.25f},
                      CodeCase{513, 25.25f, 1.25244140625f}, CodeCase{614, 50.5f, 1.4990234375f},
                      CodeCase{768, 89.0f, 1.875f}, CodeCase{819, 101.75f, 1.99951171875f},
                      CodeCase{1000, 147.0f, 2.44140625f}, CodeCase{1022, 152.5f, 2.4951171875f},
                      CodeCase{1023, 152.75f, 2.49755859375f}));

// Between the rows above: each code reads exactly one step (0.25 degrees, 2.5 / 1024 volts)
// above the one before it, so no code in the range drifts off by rounding.
TEST(Conversions, NeighbouringCodesDifferByOneStep)
{
    for (int code = 1; code <= 1023; ++code) {
        // Code 0 reads -103 degrees and code 1 reads -102.75, one 0.25 step apart.
        EXPECT_EQ(temperatureFromCode(code) - temperatureFromCode(code - 1), 0.25f) << code;
        EXPECT_EQ(voltsFromCode(code) - voltsFromCode(code - 1), 0.00244140625f) << code;
    }
}

TEST(Conversions, LimitTemperatureIsTheCodeLess103)
{
    // 153 - 103 gives 50, and 255 - 103 gives 152.
    EXPECT_EQ(limitTemperature(153), 50);
    EXPECT_EQ(limitTemperature(0), -103);
    EXPECT_EQ(limitTemperature(255), 152);
}

struct CelsiusCase {
    double celsius;
    std::optional<int> code; // none: outside the codes a chip takes
};

void PrintTo(const CelsiusCase &c, std::ostream *os)
{
    *os << tq::testsupport::shortest(c.celsius) << " C -> "
        << (c.code ? std::to_string(*c.code) : std::string("none"));
}

class CelsiusToLimit : public ::testing::TestWithParam<CelsiusCase> {};

TEST_P(CelsiusToLimit, RoundsHalvesToEven)
{
    const std::optional<LimitCode> code = limitCodeFromCelsius(GetParam().celsius);
    // An absent code is compared as nullopt, so an in-range result and no result are checked by
    // one assertion.
    EXPECT_EQ(code ? std::optional<int>(*code) : std::nullopt, GetParam().code)
        << GetParam().celsius;
}

// 49.5 °C is code 152.5 and rounds to the even 152. At -103.5 °C the code is -0.5 and rounds to 0.
// At 152.5 °C the code is 255.5, which would round to 256, past 255, so there is none.
INSTANTIATE_TEST_SUITE_P(
    Table, CelsiusToLimit,
    ::testing::Values(CelsiusCase{50.0, 153}, CelsiusCase{49.5, 152}, CelsiusCase{50.4, 153},
                      CelsiusCase{50.5, 154}, CelsiusCase{50.6, 154}, CelsiusCase{-103.0, 0},
                      CelsiusCase{-102.5, 0}, CelsiusCase{-103.5, 0}, CelsiusCase{152.0, 255},
                      CelsiusCase{151.5, 254}, CelsiusCase{152.5, std::nullopt},
                      CelsiusCase{-103.6, std::nullopt},
                      // Far outside the codes, and no number at all.
                      CelsiusCase{1e9, std::nullopt}, CelsiusCase{-1e9, std::nullopt},
                      CelsiusCase{std::numeric_limits<double>::quiet_NaN(), std::nullopt}));

} // namespace
