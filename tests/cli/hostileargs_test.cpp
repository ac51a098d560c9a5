// Hostile text in each argument of the command-line tool, run in this process on the simulated
// board: each gets its documented refusal (exit 2, a message, nothing on the port, no file) or its
// documented value.

#include "clitestsupport.h"
#include "tool.h"

#include "port/osversion.h"
#include "support/recordingport.h"
#include "sim/simulatedport.h"
#include "support/printing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>

namespace tq::cli::testing {
namespace {

struct HostileText {
    const char *name;
    std::string text;
};

const HostileText kHostileTexts[] = {
    {"empty", ""},
    {"blanks", "   "},
    {"ten_thousand_characters", std::string(10000, 'x')},
    {"control_characters", "\x01\x02\x1b\x7f\t\r\n"},
    {"invalid_utf8", "\xff\xfe\xc3("},
    {"four_hundred_digits", std::string(400, '9')},
    {"nan", "NaN"},
    {"inf", "Inf"},
    {"hex_prefix_alone", "&H"},
    {"hex_prefix_ten_digits", "&HFFFFFFFFFF"},
};

// An argument of the tool: its command line with the hostile text in place of the word "@".
struct ArgumentPlace {
    const char *name;
    std::vector<std::string> args;
};

const ArgumentPlace kPlaces[] = {
    {"board", {"--board", "@", "status"}},
    {"board_missing", {"--board", "sim:missing=@", "status"}},
    {"board_noise", {"--board", "sim:noise=@", "status"}},
    {"board_readback", {"--board", "sim:readback=@", "status"}},
    {"settle", {"--settle", "@", "--help"}}, // a count too long to wait for is not run
    {"options", {"--options", "@", "status"}},
    {"command", {"@"}},
    {"read_device", {"read", "@", "all"}},
    {"read_quantity", {"read", "TQ3302", "@"}},
    {"limit_code", {"set-limit", "TQ3301", "@"}},
    {"limit_celsius", {"set-limit", "TQ3301", "--celsius", "@"}},
    {"watch_interval", {"watch", "TQ3301", "--interval", "@", "--count", "1"}},
    {"watch_count", {"watch", "TQ3301", "--interval", "0", "--count", "@"}},
    {"log_file", {"log", "TQ3301", "DIR/@", "--count", "1"}},
    {"log_interval", {"log", "TQ3301", "DIR/a.csv", "--interval", "@", "--count", "1"}},
    {"log_count", {"log", "TQ3301", "DIR/a.csv", "--count", "@"}},
    {"log_duration", {"log", "TQ3301", "DIR/a.csv", "--duration", "@"}},
};

using HostileCase = std::tuple<ArgumentPlace, HostileText>;

class HostileArgumentTest : public ::testing::TestWithParam<HostileCase>, protected InProcessTool {
protected:
    // The place's arguments with the text in, and DIR naming the test's folder.
    std::vector<std::string> arguments(const ArgumentPlace &place, const std::string &text) const
    {
        std::vector<std::string> args = place.args;
        for (std::string &arg : args) {
            if (arg.compare(0, 4, "DIR/") == 0) {
                arg = dir.path() + arg.substr(3);
            }
            const auto at = arg.find('@');
            if (at != std::string::npos) {
                arg.replace(at, 1, text);
            }
        }
        return args;
    }

    TempDir dir;
};

// A settle count of 400 digits is a number above the largest: clamped, not refused (the run
// then only prints the help, so the test does not wait through the longest settle time).
bool isAccepted(const ArgumentPlace &place, const HostileText &text)
{
    return std::string(place.name) == "settle" && std::string(text.name) == "four_hundred_digits";
}

TEST_P(HostileArgumentTest, RefusedWithAMessageAndNothingWrittenOrTheDocumentedValue)
{
    const auto &[place, text] = GetParam();
    const int status = runTool(arguments(place, text.text));
    if (isAccepted(place, text)) {
        EXPECT_EQ(status, kExitSuccess) << err.str();
        EXPECT_TRUE(recording.writes().empty());
        return;
    }
    EXPECT_EQ(status, kExitUsage);
    EXPECT_EQ(err.str().rfind("tq330x: ", 0), 0u) << err.str();
    EXPECT_TRUE(recording.writes().empty()) << recording.writes().size() << " port writes";
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a file was made";
    EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, HostileArgumentTest,
                         ::testing::Combine(::testing::ValuesIn(kPlaces),
                                            ::testing::ValuesIn(kHostileTexts)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(HostileSettleCount, ANumberBeyondTheLargestIsClampedWhateverItsLength)
{
    for (const std::string &text : {std::string("16777217"), std::string("1e30"),
                                    std::string(400, '9'), std::string("1e400")}) {
        EXPECT_EQ(parseCommandLine({"--settle", text, "status"}).options.settleCount, 16777216.0)
            << text;
    }
    EXPECT_EQ(parseCommandLine({"--settle", "1e-400", "status"}).options.settleCount, 0.0);
}

} // namespace
} // namespace tq::cli::testing
