// tq330x stats: the figures of repeated reads, on the simulated board with and without noise.

#include "clitestsupport.h"

#include "support/boardevents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tq::cli::testing {
namespace {

using sim::BoardEvent;
using sim::Chip;
using testsupport::channelRead;
using testsupport::switchWord;
using testsupport::toolStartUpRecord;

// The number after "key": in a JSON line; NaN when the key is missing.
double number(const std::string &line, const std::string &key)
{
    // Searching for the quoted key with its colon keeps a key from matching the tail of a longer
    // one, since "count": cannot match inside "min_count":; only the first occurrence in the line
    // is used.
    const auto at = line.find("\"" + key + "\":");
    if (at == std::string::npos) {
        ADD_FAILURE() << key << " missing in " << line;
        return std::nan("");
    }
    // The offset skips the two quotes and the colon; std::stod then reads the leading number and
    // stops at the comma, so "count":2000,"mean" gives 2000. A value that is not a number, such as
    // null, makes std::stod throw.
    return std::stod(line.substr(at + key.size() + 3));
}

// The code counts of a --histogram line, code -> count.
std::map<int, long long> histogram(const std::string &line)
{
    std::map<int, long long> counts;
    // Each pass looks again from one character past the last match, so every {"code": entry in the
    // line is visited once, in order.
    for (auto at = line.find("{\"code\":"); at != std::string::npos;
         at = line.find("{\"code\":", at + 1)) {
        // The 8 skips the eight characters of {"code": to reach the code's digits.
        const int code = std::stoi(line.substr(at + 8));
        // The first "count": after this entry's start is the entry's own count; a code listed
        // twice keeps the later count.
        counts[code] = std::stoll(line.substr(line.find("\"count\":", at) + 8));
    }
    return counts;
}

// 2,000 reads of Vin1 at 1.25 V (code 512) with 20 mV rms of noise: the rms seen is the noise
// and the converter's rounding, sqrt(20^2 + q^2/12) mV with q = 2.5 V / 1024 = 2.4414 mV, that
// is 20.0124 mV = 8.197 codes.
TEST(StatsOnTheSimulatedBoard, NoiseOf20MillivoltsIsItsSpreadInCodes)
{
    // --interval 0 takes the 2,000 reads back to back, and --histogram adds the code counts to the
    // same JSON line.
    const ProcessResult result =
        runTool({"--board", "sim:vin1=1.25,noise=20", "--settle", "0", "--json", "stats", "TQ3302",
                 "vin1", "--count", "2000", "--interval", "0", "--histogram"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The tool's standard error is a pipe here, so an empty string shows that no progress line was
    // written.
    EXPECT_EQ(result.err, "") << "no progress line when standard error is not a terminal";
    const std::vector<std::string> printed = lines(result.out);
    ASSERT_EQ(printed.size(), 1u);
    const std::string &line = printed[0];
    EXPECT_EQ(number(line, "count"), 2000);
    // The tolerance is 10% of the expected spread, here 0.8197 codes.
    EXPECT_NEAR(number(line, "std_dev_codes"), 8.197, 0.8197);
    EXPECT_NEAR(number(line, "mean_codes"), 512.0, 1.0);
    // This is the same spread in volts, 20.0124 mV, again within 10%.
    EXPECT_NEAR(number(line, "std_dev"), 0.0200124, 0.00200124);
    EXPECT_NE(line.find("\"unit\":\"V\""), std::string::npos);

    // The histogram holds every read, and its own mean and rms agree with the figures.
    const std::map<int, long long> counts = histogram(line);
    // The histogram's mean is taken first, then the squared deviations around that mean are
    // summed, so the rms divides by n as a population figure would.
    long long n = 0;
    double sum = 0, squares = 0;
    for (const auto &[code, count] : counts) {
        n += count;
        sum += static_cast<double>(code) * count;
    }
    const double mean = sum / n;
    for (const auto &[code, count] : counts) {
        squares += (code - mean) * (code - mean) * count;
    }
    EXPECT_EQ(n, 2000);
    EXPECT_NEAR(mean, number(line, "mean_codes"), 0.005);
    EXPECT_NEAR(std::sqrt(squares / n), number(line, "std_dev_codes"), 0.005);
    EXPECT_EQ(counts.begin()->first, number(line, "min_codes"));
    EXPECT_EQ(counts.rbegin()->first, number(line, "max_codes"));
    // A list with no gaps holds max - min + 1 codes: for a lowest code of 490 and a highest of
    // 535, 46 entries.
    EXPECT_EQ(static_cast<int>(counts.size()), counts.rbegin()->first - counts.begin()->first + 1)
        << "every code from the lowest to the highest is listed, empty ones too";
}

TEST(StatsOnTheSimulatedBoard, NoNoiseIsNoSpreadAndTenNoiseFreeBits)
{
    const ProcessResult result =
        runTool({"--board", "sim:vin1=1.25,noise=0", "--settle", "0", "--json", "stats", "TQ3302",
                 "vin1", "--count", "2000", "--interval", "0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string line = lines(result.out).at(0);
    // With noise=0 every read is code 512, so the spread is zero and both bit figures equal the
    // converter's full 10 bits.
    EXPECT_EQ(number(line, "std_dev_codes"), 0);
    EXPECT_EQ(number(line, "peak_to_peak_codes"), 0);
    EXPECT_EQ(number(line, "noise_free_bits"), 10);
    EXPECT_EQ(number(line, "effective_bits"), 10);
    EXPECT_EQ(number(line, "mean_codes"), 512);
    // Without --histogram the JSON line carries no histogram key at all.
    EXPECT_EQ(line.find("histogram"), std::string::npos);
}

// Text output: the figures in the unit and in codes, with the widths the table gives them.
TEST(StatsOnTheSimulatedBoard, PrintsATableOfFigures)
{
    const ProcessResult result =
        runTool({"--board", "sim:vin1=1.25,temp=25.25", "--settle", "0", "stats", "TQ3302", "vin1",
                 "temperature", "--count", "5", "--histogram"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The expected text fixes the column widths and the decimals of each unit: volts get four or
    // five places and °C two or three, while the code columns keep the same layout for both
    // quantities.
    EXPECT_EQ(result.out, "TQ3302  vin1  address 3\n"
                          "                                    V      codes\n"
                          "  Samples                                      5\n"
                          "  Mean                         1.2500     512.00\n"
                          "  Std. deviation (rms)        0.00000       0.00\n"
                          "  Peak-to-peak                 0.0000          0\n"
                          "  Minimum                      1.2500        512\n"
                          "  Maximum                      1.2500        512\n"
                          "  Noise-free bits                          10.00\n"
                          "  Effective bits                           10.00\n"
                          "  code        value      count\n"
                          "   512       1.2500          5\n"
                          "TQ3302  temperature  address 0\n"
                          "                                    C      codes\n"
                          "  Samples                                      5\n"
                          "  Mean                          25.25     513.00\n"
                          "  Std. deviation (rms)          0.000       0.00\n"
                          "  Peak-to-peak                   0.00          0\n"
                          "  Minimum                       25.25        513\n"
                          "  Maximum                       25.25        513\n"
                          "  Noise-free bits                          10.00\n"
                          "  Effective bits                           10.00\n"
                          "  code        value      count\n"
                          "   513        25.25          5\n");
}

// The fixture runs the tool in the test's own process, and its board, out, err and runTool are
// what the test below uses.
class StatsRecord : public ::testing::Test, protected InProcessTool {};

// Each sample is one read of every quantity, in the order given, after the device's routing.
TEST_F(StatsRecord, ReadsEveryQuantityOncePerSample)
{
    sim::EnvironmentSettings settings;
    settings.temperature = 25.25;              // code 513
    settings.tq3302In = {1.25, 0.5, 2.0, 0.0}; // Vin1..Vin4: codes 512, 205, 819, 0
    board.board().environment().setSettings(settings);
    ASSERT_EQ(runTool({"--json", "stats", "TQ3302", "vin2", "temperature", "--count", "3"}), 0)
        << err.str();
    // After the tool's start-up record comes a single switch word; each of the 3 samples then
    // reads vin2 (channel 4, code 205) before temperature (channel 0, code 513), which gives six
    // reads in the order asked.
    std::vector<BoardEvent> expected = toolStartUpRecord();
    expected.push_back(switchWord(0xE060));
    for (int i = 0; i < 3; ++i) {
        expected.push_back(channelRead(Chip::TQ3302, 4, 205));
        expected.push_back(channelRead(Chip::TQ3302, 0, 513));
    }
    EXPECT_EQ(board.board().record(), expected);
    // The JSON output holds one object per quantity, and each object sums up all three samples.
    const std::vector<std::string> objects = documentObjects(out.str());
    ASSERT_EQ(objects.size(), 2u) << "one array of the two quantities";
    EXPECT_EQ(number(objects[0], "count"), 3);
    // With no noise set, every vin2 read is code 205, so the mean is exact and can be compared
    // with EXPECT_EQ.
    EXPECT_EQ(number(objects[0], "mean_codes"), 205);
    EXPECT_EQ(number(objects[1], "mean"), 25.25);
}

// Each row holds one faulty argument list and a piece of the message the tool must print for it.
struct BadStats {
    std::vector<std::string> args; // after "stats"
    const char *message;           // part of what the tool says
};

// The message doubles as the case's name in gtest's output.
void PrintTo(const BadStats &c, std::ostream *os)
{
    *os << c.message;
}

class StatsUsage : public ::testing::TestWithParam<BadStats> {};

TEST_P(StatsUsage, RefusedBeforeAnythingReachesThePort)
{
    std::vector<std::string> args = {"--board", "sim", "stats"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProcessResult result = runTool(args);
    // Exit status 2 marks a usage error, and the empty standard output shows that the tool stopped
    // before reading anything.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

// There is one fault per row: no quantity, an unknown quantity, a zero count, a negative interval,
// a value given to a flag, and an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Table, StatsUsage,
    ::testing::Values(BadStats{{"TQ3302"}, "needs a device and at least one quantity"},
                      BadStats{{"TQ3302", "vin"}, "has no quantity 'vin'"},
                      BadStats{{"TQ3302", "vin1", "--count", "0"}, "--count needs"},
                      BadStats{{"TQ3302", "vin1", "--interval", "-1"}, "--interval needs"},
                      BadStats{{"TQ3302", "vin1", "--histogram=yes"}, "takes no value"},
                      BadStats{{"TQ3302", "vin1", "--bins", "4"}, "unknown option"}));

} // namespace
} // namespace tq::cli::testing
