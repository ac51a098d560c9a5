/*
 * Tests the statistics behind the measuring windows. A Summary gathers samples one at a time with
 * add, or joins another run with merge, and keeps a count, a running mean, a sum of squared
 * deviations (m2), and the minimum and maximum. A CodeScale turns converter codes into values in
 * the unit. The figures function reads a Summary against a CodeScale, and figureRows formats each
 * figure both in the unit and in codes. The histogram helpers build a Summary from per-code counts
 * and give the count a normal curve expects at each code.
 */
#include "text/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tq::text::CodeScale;
using tq::text::Summary;

// Judging by the expected rows, a value is code times step plus offset, and the 1024 codes are the
// full scale the bit figures divide. For kVolts, one code is 2.5/1024 V, so code 512 is 1.25 V.
constexpr CodeScale kVolts{2.5 / 1024, 0.0, 1024};
// 0.25 degrees per code from -103 degrees: code 400 gives -103 + 100 = -3.00 and code 402 gives
// -2.50.
constexpr CodeScale kDegrees{0.25, -103.0, 1024};

// What figureRows shows for one figure: in the unit, in codes.
struct Shown {
    std::string inUnit;
    std::string inCodes;
    bool operator==(const Shown &) const = default;
};

void PrintTo(const Shown &s, std::ostream *os)
{
    *os << '"' << s.inUnit << "\" / \"" << s.inCodes << '"';
}

// One table row: the codes are fed in as unit values, and rows holds the eight expected figures in
// the order the comment lists.
struct FigureCase {
    const char *name;
    CodeScale scale;
    std::vector<int> codes;
    // Samples, mean, std. deviation, peak-to-peak, min, max, noise-free bits, effective bits:
    // worked out by hand from the codes.
    std::vector<Shown> rows;
};

void PrintTo(const FigureCase &c, std::ostream *os)
{
    *os << c.name;
}

class FigureTable : public ::testing::TestWithParam<FigureCase> {};

TEST_P(FigureTable, ShowsEachFigureInUnitAndCodes)
{
    const FigureCase &c = GetParam();
    Summary summary;
    // Each code goes in as its unit value, so converting the figures back to codes exercises the
    // scale in both directions.
    for (int code : c.codes)
        summary.add(c.scale.valueOf(code));
    const auto figures = tq::text::figures(summary, c.scale);
    // figures gives no value for an empty run, so the row check below runs only once there is
    // something to show.
    ASSERT_TRUE(figures.has_value());
    std::vector<Shown> shown;
    for (const auto &row : tq::text::figureRows(*figures, c.scale))
        shown.push_back({row.inUnit, row.inCodes});
    EXPECT_EQ(shown, c.rows);
}

// The expected text follows a pattern. In the unit, the standard deviation gets one decimal more
// than the mean: for volts, "0.00399" against "1.2500"; for degrees, "0.204" against "-2.75". In
// codes, the mean and deviation get two decimals, and peak-to-peak, minimum and maximum are whole
// numbers. The sample count and the two bit rows leave the unit cell empty.
INSTANTIATE_TEST_SUITE_P(
    Table, FigureTable,
    ::testing::Values(
        // Codes 510, 512, 514: sigma = sqrt(8/3) = 1.63299 codes = 3.98680 mV; p-p 4 codes gives
        // log2(1024/4) = 8 bits; log2(1024/1.63299) = 9.29248.
        FigureCase{"volts_spread",
                   kVolts,
                   {510, 512, 514},
                   {{"", "3"},
                    {"1.2500", "512.00"},
                    {"0.00399", "1.63"},
                    {"0.0098", "4"},
                    {"1.2451", "510"},
                    {"1.2549", "514"},
                    {"", "8.00"},
                    {"", "9.29"}}},
        // -3, -2.75, -2.5 degrees: sigma = sqrt(2/3) = 0.816497 codes = 0.204124 degrees; 2 codes
        // p-p gives 9 bits; log2(1024/0.8165) = 10.29, held at the converter's 10.
        FigureCase{"degrees_below_one_code_rms",
                   kDegrees,
                   {400, 401, 402},
                   {{"", "3"},
                    {"-2.75", "401.00"},
                    {"0.204", "0.82"},
                    {"0.50", "2"},
                    {"-3.00", "400"},
                    {"-2.50", "402"},
                    {"", "9.00"},
                    {"", "10.00"}}},
        // No spread: both bit counts are the converter's width.
        FigureCase{"no_spread",
                   kVolts,
                   {512, 512, 512, 512},
                   {{"", "4"},
                    {"1.2500", "512.00"},
                    {"0.00000", "0.00"},
                    {"0.0000", "0"},
                    {"1.2500", "512"},
                    {"1.2500", "512"},
                    {"", "10.00"},
                    {"", "10.00"}}},
        // The widest spread: mean 511.5 codes = 1.248779 V, sigma 511.5 codes = 1.248779 V,
        // p-p 1023 codes = 2.497559 V; log2(1024/1023) = 0.0014, log2(1024/511.5) = 1.0014.
        FigureCase{"full_scale",
                   kVolts,
                   {0, 1023},
                   {{"", "2"},
                    {"1.2488", "511.50"},
                    {"1.24878", "511.50"},
                    {"2.4976", "1023"},
                    {"0.0000", "0"},
                    {"2.4976", "1023"},
                    {"", "0.00"},
                    {"", "1.00"}}}));

// A NaN sample is not counted. After the NaN alone, there is still nothing to report, and a later
// NaN leaves count, minimum and maximum at the single 1.0.
TEST(Figures, NoneForAnEmptyRunAndNaNIsLeftOut)
{
    Summary summary;
    EXPECT_FALSE(tq::text::figures(summary, kVolts).has_value());
    summary.add(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(tq::text::figures(summary, kVolts).has_value());
    summary.add(1.0);
    summary.add(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(summary.moments.count, 1);
    EXPECT_EQ(summary.min, 1.0);
    EXPECT_EQ(summary.max, 1.0);
}

TEST(Moments, MergedRunsEqualOneRunOfAllSamples)
{
    // 1..5: mean 3, squared deviations 4 + 1 + 0 + 1 + 4 = 10.
    Summary a, b, empty;
    for (double v : {1.0, 2.0})
        a.add(v);
    for (double v : {5.0, 3.0, 4.0})
        b.add(v);
    // Merging an empty run changes nothing. Merging into an empty run copies the other run's
    // figures.
    a.merge(empty);
    a.merge(b);
    EXPECT_EQ(a.moments.count, 5);
    EXPECT_DOUBLE_EQ(a.moments.mean, 3.0);
    EXPECT_DOUBLE_EQ(a.moments.m2, 10.0);
    EXPECT_DOUBLE_EQ(a.moments.variance(), 2.0);
    EXPECT_EQ(a.min, 1.0);
    EXPECT_EQ(a.max, 5.0);
    empty.merge(a);
    EXPECT_DOUBLE_EQ(empty.moments.m2, 10.0);
    EXPECT_EQ(empty.min, 1.0);
}

// Each sample is one code (about 0.00244 V) from 1.25, so the mean is 1.25 and the deviation must
// come back as exactly one code, within 1e-12.
TEST(Moments, StayExactFarFromZero)
{
    // 1.25 V +- 1 code, a million times: the naive sum of squares loses this spread.
    Summary s;
    for (int i = 0; i < 1'000'000; ++i)
        s.add(i % 2 ? 1.25 + 2.5 / 1024 : 1.25 - 2.5 / 1024);
    EXPECT_NEAR(std::sqrt(s.moments.variance()), 2.5 / 1024, 1e-12);
}

// The decimals grow as the code step shrinks: a step of 0.25 gives 2, a step of 1 gives 1, and
// both 2.5/1024 and 0.001 give 4. fixedDecimals drops the sign of a value that rounds to zero, so
// -0.001 at two places shows "0.00".
TEST(Format, DecimalsFollowTheCodeStep)
{
    EXPECT_EQ(tq::text::unitDecimals(kDegrees), 2);
    EXPECT_EQ(tq::text::unitDecimals(kVolts), 4);
    EXPECT_EQ(tq::text::unitDecimals(CodeScale{1.0, 0.0, 1024}), 1);
    EXPECT_EQ(tq::text::unitDecimals(CodeScale{0.001, 0.0, 1024}), 4);
    EXPECT_EQ(tq::text::fixedDecimals(-0.001, 2), "0.00");
    EXPECT_EQ(tq::text::fixedDecimals(-2.75, 2), "-2.75");
    EXPECT_EQ(tq::text::fixedDecimals(1023.0, 0), "1023");
}

TEST(Histogram, CountsStandForTheirSamples)
{
    // Each index is one converter code, and its count is how many samples read that code. The mean
    // of 510, 512, 512, 514 is code 512, which is 1.25 V.
    std::vector<std::uint64_t> counts(1024, 0);
    counts[510] = 1;
    counts[512] = 2;
    counts[514] = 1;
    const Summary s = tq::text::summaryOfCounts(counts, kVolts);
    EXPECT_EQ(s.moments.count, 4);
    EXPECT_DOUBLE_EQ(s.moments.mean, 1.25);
    // Squared deviations 4 + 0 + 0 + 4 codes^2 over 4 samples: variance 2 codes^2.
    EXPECT_NEAR(s.moments.variance() / (kVolts.step * kVolts.step), 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(s.min, 510 * 2.5 / 1024);
    EXPECT_DOUBLE_EQ(s.max, 514 * 2.5 / 1024);
}

// Going by the table values, normalCount(total, mean, sigma, code) spreads total samples over the
// span from code - 0.5 to code + 0.5. With a sigma of 0, every sample goes to the code nearest the
// mean: 512.2 puts all 100 on 512 and none on 513.
TEST(Histogram, NormalCountIsTheAreaOverEachCode)
{
    using tq::text::normalCount;
    // Phi(0.5) - Phi(-0.5) = 0.382925, Phi(1.5) - Phi(0.5) = 0.241730 (tables).
    EXPECT_NEAR(normalCount(100, 0.0, 1.0, 0), 38.2925, 1e-3);
    EXPECT_NEAR(normalCount(100, 0.0, 1.0, 1), 24.1730, 1e-3);
    EXPECT_NEAR(normalCount(100, 0.0, 1.0, -1), 24.1730, 1e-3);
    EXPECT_EQ(normalCount(100, 512.2, 0.0, 512), 100.0);
    EXPECT_EQ(normalCount(100, 512.2, 0.0, 513), 0.0);
}

} // namespace
