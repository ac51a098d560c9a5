// The tool as a user runs it on the simulated board's faults (--board sim:missing=, noise=,
// readback=): what it prints and how it ends.
#include "clitestsupport.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <cmath>
#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tq::cli::testing {
namespace {

constexpr const char *kDevices[] = {"TQ3301", "TQ3302", "TQ3303"};

// The "code" of each reading of the JSON document printed, in order; -1 for a code of null (no
// chip answered).
std::vector<int> codes(const std::string &out)
{
    std::vector<int> found;
    for (const std::string &line : documentObjects(out)) {
        const QJsonObject reading = jsonObject(line);
        EXPECT_TRUE(reading.contains("code")) << line;
        found.push_back(reading["code"].isNull() ? -1 : reading["code"].toInt(-2));
    }
    return found;
}

// The "reason" of each reading of the JSON document printed, in order; empty where there is
// none.
std::vector<std::string> reasons(const std::string &out)
{
    std::vector<std::string> found;
    for (const std::string &line : documentObjects(out)) {
        found.push_back(jsonObject(line)["reason"].toString().toStdString());
    }
    return found;
}

class MissingChip : public ::testing::TestWithParam<const char *> {};

TEST_P(MissingChip, OnlyThatChipsReadingsHaveNoAnswer)
{
    const std::string missing = GetParam();
    for (const std::string device : kDevices) {
        SCOPED_TRACE(device + " with " + missing + " missing");
        const ProcessResult result =
            runTool({"--board", "sim:temp=25.25,missing=" + missing, "--settle", "0", "--json",
                     "read", device, "temperature", "reference"});
        if (device != missing) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(codes(result.out), (std::vector<int>{513, 512}));
            continue;
        }
        // The switch still answers: no board warning, but the missing chip is named, its
        // readings carry no code, and the run ends with 3 after counting them.
        const std::string silent = device + " does not drive its data line";
        EXPECT_EQ(result.exitCode, 3) << result.err;
        EXPECT_EQ(result.err, "tq330x: warning: " + silent +
                                  ": temperature code 1023 (152.75 °C is above what the chip "
                                  "measures)\n"
                                  "tq330x: 2 of 2 readings had no answer (" +
                                  silent + ")\n");
        EXPECT_EQ(codes(result.out), (std::vector<int>{-1, -1}));
        EXPECT_EQ(reasons(result.out), (std::vector<std::string>{silent, silent}));
    }
}

INSTANTIATE_TEST_SUITE_P(Chips, MissingChip, ::testing::ValuesIn(kDevices));

TEST(MissingChips, EachChipGivenIsMissing)
{
    for (const std::string device : kDevices) {
        const ProcessResult result =
            runTool({"--board", "sim:temp=25.25,missing=TQ3301,missing=TQ3303", "--settle", "0",
                     "--json", "read", device, "temperature"});
        const bool present = device == "TQ3302";
        EXPECT_EQ(result.exitCode, present ? 0 : 3) << result.err;
        EXPECT_EQ(codes(result.out), std::vector<int>{present ? 513 : -1}) << device;
    }
}

struct NoiseCase {
    const char *noise;       // the value of noise=
    double rmsCodes;         // the spread expected, in codes (1 code = 2.5 V / 1024)
    std::size_t fewestCodes; // distinct codes at least
};

void PrintTo(const NoiseCase &c, std::ostream *os)
{
    *os << "noise=" << c.noise;
}

class InputNoise : public ::testing::TestWithParam<NoiseCase> {};

// Repeated reads of a fixed input at 1.25 V (code 512): their spread is the noise given.
TEST_P(InputNoise, SpreadsRepeatedReadsOfAFixedInput)
{
    const NoiseCase &c = GetParam();
    constexpr int kReads = 60;
    std::vector<std::string> args = {
        "--board", "sim:vin1=1.25,noise=" + std::string(c.noise), "--settle", "0", "--json", "read",
        "TQ3302"};
    args.insert(args.end(), kReads, "vin1");
    const ProcessResult result = runTool(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<int> read = codes(result.out);
    ASSERT_EQ(read.size(), std::size_t{kReads});

    const double mean = std::accumulate(read.begin(), read.end(), 0.0) / kReads;
    double squares = 0;
    for (int code : read) {
        squares += (code - 512.0) * (code - 512.0);
        EXPECT_LE(std::abs(code - 512), 6 * c.rmsCodes) << "a read far beyond the noise";
    }
    const double rms = std::sqrt(squares / kReads);
    EXPECT_GE(std::set<int>(read.begin(), read.end()).size(), c.fewestCodes);
    EXPECT_NEAR(mean, 512.0, 0.5 + 3 * c.rmsCodes / std::sqrt(kReads));
    EXPECT_GE(rms, 0.6 * c.rmsCodes);
    EXPECT_LE(rms, 0.5 + 1.4 * c.rmsCodes);
}

INSTANTIATE_TEST_SUITE_P(Table, InputNoise,
                         ::testing::Values(NoiseCase{"0", 0.0, 1},
                                           // 20 mV rms is 8.2 codes.
                                           NoiseCase{"20", 20e-3 * 1024 / 2.5, 5},
                                           NoiseCase{"100", 100e-3 * 1024 / 2.5, 20}));

TEST(InputNoise, LeavesTheTemperatureAlone)
{
    std::vector<std::string> args = {
        "--board", "sim:temp=25.25,noise=100", "--settle", "0", "--json", "read", "TQ3303"};
    args.insert(args.end(), 20, "temperature");
    const ProcessResult result = runTool(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(codes(result.out), std::vector<int>(20, 513));
}

TEST(StuckReadback, NoBoardAnswersWithReadBack0000)
{
    const ProcessResult status = runTool({"--board", "sim:readback=stuck", "status"});
    EXPECT_EQ(status.exitCode, 0) << status.err;
    const std::vector<std::string> printed = lines(status.out);
    ASSERT_EQ(printed.size(), 4u) << status.out;
    EXPECT_EQ(printed[2], "Board:Simulated board");
    EXPECT_EQ(printed[3], "Board answers:no (switch read back 0000, expected A07F)");

    const ProcessResult json = runTool({"--board", "sim:readback=stuck", "--json", "status"});
    EXPECT_NE(json.out.find("\"board_answers\":false,\"switch_expected\":\"A07F\","
                            "\"switch_read_back\":\"0000\""),
              std::string::npos)
        << json.out;

    const ProcessResult required = runTool(
        {"--board", "sim:readback=stuck", "--require-board", "read", "TQ3301", "temperature"});
    EXPECT_EQ(required.exitCode, 1);
    EXPECT_EQ(required.out, "");
    EXPECT_NE(required.err.find("switch read back 0000"), std::string::npos) << required.err;
}

// The chips still measure, but with the switch's read-back wrong nothing shows that the lines
// reach the chip meant: the reading counts as one that no chip produced.
TEST(StuckReadback, TheChipsMeasureButNoReadingCounts)
{
    const ProcessResult result = runTool({"--board", "sim:temp=25.25,readback=stuck", "--settle",
                                          "0", "--json", "read", "TQ3302", "temperature"});
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_EQ(codes(result.out), std::vector<int>{-1});
    EXPECT_EQ(reasons(result.out), std::vector<std::string>{"no board answers"});
    EXPECT_NE(result.err.find("tq330x: warning: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("tq330x: 1 of 1 reading had no answer (no board answers)\n"),
              std::string::npos)
        << result.err;

    const ProcessResult freed = runTool({"--board", "sim:readback=free", "--json", "status"});
    EXPECT_NE(freed.out.find("\"board_answers\":true"), std::string::npos) << freed.out;
}

} // namespace
} // namespace tq::cli::testing
