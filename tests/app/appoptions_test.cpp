// The window program's command line.

#include "appoptions.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tq::app {
namespace {

// One command line and the values the parse must give for it. The cases show that commandLine is
// the words joined by single spaces, kept whether or not they are options.
struct OptionsCase {
    std::vector<std::string> args;
    std::string board;
    std::string capture;
    bool engineering;
    std::string commandLine;
};

// googletest finds this overload by argument-dependent lookup and uses it to name each case in its
// output by its quoted words.
void PrintTo(const OptionsCase &c, std::ostream *os)
{
    *os << testsupport::quoted(c.args);
}

class AppOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(AppOptionsTest, ReadsTheOptionsAndIgnoresOtherText)
{
    const OptionsCase &c = GetParam();
    std::string error;
    const auto options = parseAppOptions(c.args, &error);
    // Stops the case when parsing fails, so the dereferences below never read an empty result; the
    // reason goes with the failure.
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->board, c.board);
    EXPECT_EQ(options->capturePath, c.capture);
    EXPECT_EQ(options->engineering, c.engineering);
    EXPECT_EQ(options->commandLine, c.commandLine);
}

// An empty line gives board "auto", no capture and engineering off. Both "--board sim" and
// "--board=value" are read. Words that are not double-dash options, such as "/SS", "hello", "-v"
// and "-style=x", are not refused and show up only in commandLine.
INSTANTIATE_TEST_SUITE_P(
    Lines, AppOptionsTest,
    ::testing::Values(
        OptionsCase{{}, "auto", "", false, ""}, OptionsCase{{"/SS"}, "auto", "", false, "/SS"},
        OptionsCase{{"--board", "sim"}, "sim", "", false, "--board sim"},
        OptionsCase{{"--board=sim:temp=30"}, "sim:temp=30", "", false, "--board=sim:temp=30"},
        OptionsCase{{"--capture", "x.vcd", "--engineering"},
                    "auto",
                    "x.vcd",
                    true,
                    "--capture x.vcd --engineering"},
        OptionsCase{{"hello", "-v", "-style=x"}, "auto", "", false, "hello -v -style=x"}));

struct InfoCase {
    std::vector<std::string> args;
    bool help;
    bool version;
};

void PrintTo(const InfoCase &c, std::ostream *os)
{
    *os << testsupport::quoted(c.args);
}

// Parameterised by a line holding --help or --version, with the flags the parse must set.
class AppOptionsInfoTest : public ::testing::TestWithParam<InfoCase> {};

// --help and --version answer without a window, whatever else the line holds.
TEST_P(AppOptionsInfoTest, HelpAndVersionNeedNoValidBoard)
{
    const InfoCase &c = GetParam();
    std::string error;
    const auto options = parseAppOptions(c.args, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->help, c.help);
    EXPECT_EQ(options->version, c.version);
}

// "floppy" is refused when it stands alone (see the error cases below), yet it passes next to
// --help. --version counts whether it comes before or after a well-formed board.
INSTANTIATE_TEST_SUITE_P(
    Lines, AppOptionsInfoTest,
    ::testing::Values(InfoCase{{"--help"}, true, false}, InfoCase{{"--version"}, false, true},
                      InfoCase{{"--board", "floppy", "--help"}, true, false},
                      InfoCase{{"--version", "--board=sim:x=1"}, false, true}));

// Each parameter is a command line that parseAppOptions must refuse.
class AppOptionsErrorTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(AppOptionsErrorTest, MalformedOptionGivesAReason)
{
    std::string error;
    EXPECT_FALSE(parseAppOptions(GetParam(), &error));
    // A refusal must always fill in a reason, because the caller prints it.
    EXPECT_FALSE(error.empty());
}

// The cases cover --board with no next word, an empty or unknown board, a sim setting that is not
// a number, and --capture with nothing after it.
INSTANTIATE_TEST_SUITE_P(Lines, AppOptionsErrorTest,
                         ::testing::Values(std::vector<std::string>{"--board"},
                                           std::vector<std::string>{"--board="},
                                           std::vector<std::string>{"--board", "floppy"},
                                           std::vector<std::string>{"--board=sim:temp=hot"},
                                           std::vector<std::string>{"--capture"}));

// A refused line paired with the full text that the error path writes out.
struct UsageErrorCase {
    std::vector<std::string> args;
    const char *printed; // what stderr shows
};

void PrintTo(const UsageErrorCase &c, std::ostream *os)
{
    *os << testsupport::quoted(c.args);
}

class AppUsageErrorTest : public ::testing::TestWithParam<UsageErrorCase> {};

// A bad option prints its reason and where to read more, as the command-line tool does.
TEST_P(AppUsageErrorTest, PrintsTheReasonAndWhereToReadMore)
{
    std::string error;
    ASSERT_FALSE(parseAppOptions(GetParam().args, &error));
    // The text is the program name with the reason, then a line pointing to --help, each ending in
    // a newline. The status the program exits with is fixed at 2.
    EXPECT_EQ(usageErrorText(error), GetParam().printed);
    EXPECT_EQ(kUsageErrorStatus, 2);
}

// An unknown option is named without its "=value". A word such as "/SS" before it does not stop
// the scan from reaching it.
INSTANTIATE_TEST_SUITE_P(
    Lines, AppUsageErrorTest,
    ::testing::Values(
        UsageErrorCase{{"--bogus"},
                       "tq330x-eval: unknown option '--bogus'\nTry 'tq330x-eval --help'.\n"},
        UsageErrorCase{{"/SS", "--other=1"},
                       "tq330x-eval: unknown option '--other'\nTry 'tq330x-eval --help'.\n"},
        UsageErrorCase{{"--engineering=yes"},
                       "tq330x-eval: --engineering takes no value\nTry 'tq330x-eval --help'.\n"},
        UsageErrorCase{{"--capture"},
                       "tq330x-eval: --capture needs a value\nTry 'tq330x-eval --help'.\n"}));

} // namespace
} // namespace tq::app

namespace tq::app {
namespace {

// --serve takes an address when the next word is one: not an option, not "/SS".
TEST(AppServeOption, AddressOptional)
{
    struct Case {
        std::vector<std::string> args;
        const char *served; // nullptr: not serving
        bool engineering;
    };
    for (const Case &c : {Case{{}, nullptr, false}, Case{{"--serve"}, "127.0.0.1:5025", false},
                          Case{{"--serve", "127.0.0.1:6000"}, "127.0.0.1:6000", false},
                          Case{{"--serve=[::1]:7000"}, "[::1]:7000", false},
                          Case{{"--serve", "/SS"}, "127.0.0.1:5025", false},
                          Case{{"--serve", "--engineering"}, "127.0.0.1:5025", true},
                          Case{{"--serve", "0.0.0.0"}, "0.0.0.0:5025", false}}) {
        std::string error;
        const auto options = parseAppOptions(c.args, &error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->serve.has_value(), c.served != nullptr);
        // The text is compared only when both sides hold an address, so a presence mismatch
        // reported above never dereferences an empty optional.
        if (options->serve && c.served) {
            EXPECT_EQ(options->serve->text(), c.served);
        }
        EXPECT_EQ(options->engineering, c.engineering);
    }
    // A plain word after --serve is taken as the address. A port that is not a number refuses the
    // line, with a reason that starts by quoting the option and its value.
    std::string error;
    EXPECT_FALSE(parseAppOptions({"--serve", "somehost:x"}, &error));
    EXPECT_NE(error.find("--serve somehost:x:"), std::string::npos) << error;
}

} // namespace
} // namespace tq::app
