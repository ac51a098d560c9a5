/*
 * Checks the command-line parsers one at a time by calling them directly, with no process and no
 * board. Parameterised suites feed table rows to parseSettleCount and parseSwitchOptions, where
 * each row is either the expected result or nullopt for input that must raise UsageError. Plain
 * tests cover integers, devices, quantities, global-option splitting, per-command arguments and
 * the JSON helpers. The message checks pin the exact wording a user sees.
 */
#include "json.h"
#include "options.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace tq::cli {
namespace {

// One row of the settle-count table: the text given to --settle and the count it must become.
struct SettleCase {
    const char *text;
    std::optional<double> count; // nullopt: refused
};

// gtest calls this to name a failing row, as its text and the expected result.
void PrintTo(const SettleCase &c, std::ostream *os)
{
    *os << testsupport::quoted(c.text) << " -> ";
    if (c.count) {
        *os << testsupport::shortest(*c.count);
    } else {
        *os << "refused";
    }
}

class SettleCount : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettleCount, IsAWholeCountFromZeroClampedAtTwoToThe24th)
{
    const SettleCase &c = GetParam();
    if (c.count) {
        // Fractions are cut toward zero ("2.7" gives 2). Anything past 2^24 = 16777216 is clamped
        // to that value ("16777217" and "1e12" both give 16777216).
        EXPECT_EQ(parseSettleCount(c.text), *c.count);
    } else {
        // "-0.5" is refused even though cutting it would give 0, so the sign is checked before the
        // fraction is dropped.
        EXPECT_THROW(parseSettleCount(c.text), UsageError);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SettleCount,
    ::testing::Values(SettleCase{"0", 0.0}, SettleCase{"1000", 1000.0}, SettleCase{"2.7", 2.0},
                      SettleCase{"+5", 5.0}, SettleCase{"16777216", 16777216.0},
                      SettleCase{"16777217", 16777216.0}, SettleCase{"1e12", 16777216.0},
                      SettleCase{"-1", std::nullopt}, SettleCase{"-0.5", std::nullopt},
                      SettleCase{"ten", std::nullopt}, SettleCase{"10x", std::nullopt},
                      SettleCase{"", std::nullopt}, SettleCase{"nan", std::nullopt},
                      SettleCase{"inf", std::nullopt}));

// One row of the switch-options table: the hex text and the 16-bit word it must give, or nullopt
// when refused.
struct OptionsCase {
    const char *text;
    std::optional<std::uint16_t> options;
};

void PrintTo(const OptionsCase &c, std::ostream *os)
{
    *os << testsupport::quoted(c.text) << " -> "
        << (c.options ? testsupport::hex(*c.options) : "refused");
}

class SwitchOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(SwitchOptions, AreHexadecimalOptionBitsOnly)
{
    const OptionsCase &c = GetParam();
    if (c.options) {
        // A "0x" or "0X" prefix is optional, and hex digits may be either case.
        EXPECT_EQ(parseSwitchOptions(c.text), *c.options);
    } else {
        // Refused rows cover set bits that are not option bits ("FFFF", "A07F", "4000"), more than
        // 16 bits ("10000"), a sign, a bare prefix, an empty string and a non-hex digit.
        EXPECT_THROW(parseSwitchOptions(c.text), UsageError);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SwitchOptions,
    ::testing::Values(OptionsCase{"A060", 0xA060}, OptionsCase{"0xa060", 0xA060},
                      OptionsCase{"0", 0}, OptionsCase{"2000", 0x2000},
                      OptionsCase{"0X8040", 0x8040},
                      // Routing bits would connect a second chip to the lines.
                      OptionsCase{"FFFF", std::nullopt}, OptionsCase{"A07F", std::nullopt},
                      OptionsCase{"4000", std::nullopt}, OptionsCase{"10000", std::nullopt},
                      OptionsCase{"-1", std::nullopt}, OptionsCase{"0x", std::nullopt},
                      OptionsCase{"", std::nullopt}, OptionsCase{"A06G", std::nullopt}));

TEST(ParseInteger, ReadsDecimalAndHexadecimalWholeNumbersOnly)
{
    EXPECT_EQ(parseInteger("153"), 153);
    EXPECT_EQ(parseInteger("0x99"), 0x99);
    EXPECT_EQ(parseInteger("-5"), -5);
    EXPECT_EQ(parseInteger("1.5"), std::nullopt);
    EXPECT_EQ(parseInteger("--5"), std::nullopt);
    EXPECT_EQ(parseInteger("0x"), std::nullopt);
    EXPECT_EQ(parseInteger(""), std::nullopt);
    // Twenty digits do not fit the result type, and the value is refused rather than wrapped.
    EXPECT_EQ(parseInteger("99999999999999999999"), std::nullopt);
}

TEST(Quantities, AreTheDevicesChannelsInAnyCaseWithAllInRegisterListOrder)
{
    const device::DeviceInfo &tq3302 = parseDevice("TQ3302");
    std::vector<std::string> keys;
    // "ALL" expands to every channel of the device, in its register-list order, which is not
    // address order.
    for (const device::Channel &channel : parseQuantities(tq3302, {"ALL"})) {
        keys.push_back(quantityKey(channel));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"temperature", "vin1", "reference", "vin2", "vin3",
                                              "vin4"}));
    const std::vector<device::Channel> vin1 = parseQuantities(tq3302, {"Vin1"});
    ASSERT_EQ(vin1.size(), 1u);
    // Names match in any case, and "Vin1" finds the channel at register address 3.
    EXPECT_EQ(vin1[0].address, 3);

    const device::DeviceInfo &tq3303 = parseDevice("TQ3303");
    // The TQ3303 names its single input "vin" (address 1), so "vin1" is refused there. The TQ3301
    // has no input of that name at all.
    EXPECT_EQ(parseQuantities(tq3303, {"vin"}).at(0).address, 1);
    EXPECT_THROW(parseQuantities(tq3303, {"vin1"}), UsageError);
    EXPECT_THROW(parseQuantities(parseDevice("TQ3301"), {"vin"}), UsageError);
}

TEST(Devices, AreNamedInAnyLetterCaseButOtherwiseExactly)
{
    EXPECT_EQ(parseDevice("TQ3301").name, "TQ3301");
    EXPECT_EQ(parseDevice("tq3302").name, "TQ3302");
    EXPECT_EQ(parseDevice("tQ3303").name, "TQ3303");
    // Only letter case is loosened: surrounding spaces, a letter O in place of a zero, a bare
    // number and an empty name are all refused.
    for (const char *wrong : {"TQ3304", " TQ3301", "tq3301 ", "TQ33O1", "16", ""}) {
        try {
            parseDevice(wrong);
            ADD_FAILURE() << wrong;
        } catch (const UsageError &error) {
            // Every refusal lists the three known device names, so the user can see what would
            // have been accepted.
            EXPECT_NE(std::string(error.what()).find("TQ3301, TQ3302, TQ3303"), std::string::npos);
        }
    }
}

TEST(CommandLine, SplitsGlobalOptionsFromTheCommand)
{
    // Global options must come before the command word. Everything after "read" is passed on
    // untouched, including the second "--json".
    const ParsedCommandLine parsed = parseCommandLine(
        {"--board=sim:temp=20", "/ss", "--settle", "0", "--json", "read", "TQ3301", "--json"});
    EXPECT_EQ(parsed.options.board.kind, board::BoardOption::Kind::Simulated);
    EXPECT_EQ(parsed.options.settleCount, 0.0);
    EXPECT_TRUE(parsed.options.json);
    EXPECT_EQ(parsed.command, "read");
    EXPECT_EQ(parsed.args, (std::vector<std::string>{"TQ3301", "--json"}));
    // --require-board is off unless named.
    EXPECT_FALSE(parsed.options.requireBoard);
    EXPECT_TRUE(parseCommandLine({"--require-board", "status"}).options.requireBoard);

    // A value option with no value, a flag given "=value", an unknown option, an unknown board
    // kind and an empty --capture value are all refused.
    EXPECT_THROW(parseCommandLine({"--settle"}), UsageError);
    EXPECT_THROW(parseCommandLine({"--require-board=yes", "status"}), UsageError);
    EXPECT_THROW(parseCommandLine({"--verbose", "status"}), UsageError);
    EXPECT_THROW(parseCommandLine({"--board", "usb", "status"}), UsageError);
    EXPECT_THROW(parseCommandLine({"--capture=", "status"}), UsageError);
    EXPECT_THROW(parseCommandLine({"--json=yes", "status"}), UsageError);
}

TEST(CommandArguments, TakeNegativeNumbersAsWordsAndRefuseUnknownOptions)
{
    // "-5" is taken as a word because it is a negative number, and "--celsius=-10" keeps its sign
    // in the value. "/SS" does not end up among the positional words.
    const CommandArgs split =
        splitCommandArgs({"TQ3301", "-5", "--celsius=-10", "/SS"}, {"celsius"});
    EXPECT_EQ(split.positional, (std::vector<std::string>{"TQ3301", "-5"}));
    EXPECT_EQ(split.value("celsius"), "-10");
    EXPECT_EQ(splitCommandArgs({"--celsius", "-7"}, {"celsius"}).value("celsius"), "-7");
    // "--" ends option parsing, so "--x" after it stays a word.
    EXPECT_EQ(splitCommandArgs({"--", "--x"}, {}).positional, (std::vector<std::string>{"--x"}));
    // A declared option with no value and an undeclared option are both usage errors, and so is a
    // single-dash word that is not a number.
    EXPECT_THROW(splitCommandArgs({"--celsius"}, {"celsius"}), UsageError);
    EXPECT_THROW(splitCommandArgs({"--count", "3"}, {"celsius"}), UsageError);
    EXPECT_THROW(splitCommandArgs({"-x"}, {}), UsageError);
    try {
        splitCommandArgs({"--json"}, {});
        ADD_FAILURE();
    } catch (const UsageError &error) {
        // A global option given after the command gets a message that says it belongs before the
        // command.
        EXPECT_NE(std::string(error.what()).find("before the command"), std::string::npos);
    }
}

// The message of the UsageError that parse throws, or "" when it throws none.
template <typename Parse> std::string usageMessage(Parse parse)
{
    try {
        parse();
    } catch (const UsageError &error) {
        // Only UsageError is caught here, so any other exception escapes and fails the test.
        return error.what();
    }
    return "";
}

TEST(CommandOptions, CountIsAWholeNumberOfLinesFromOne)
{
    auto count = [](std::vector<std::string> args) {
        return parseLineCount(splitCommandArgs(args, {"count"}));
    };
    // An absent --count gives nullopt, so the caller can tell "not given" from any number.
    EXPECT_EQ(count({}), std::nullopt);
    EXPECT_EQ(count({"--count", "1"}), 1);
    // Hexadecimal is accepted here too, because the count goes through the same integer reading
    // ("0x10" gives 16).
    EXPECT_EQ(count({"--count=0x10"}), 16);
    EXPECT_EQ(usageMessage([&] {
                  count({"--count", "0"});
              }),
              "--count needs a whole number of lines, 1 or more, not '0'");
    EXPECT_THROW(count({"--count", "-2"}), UsageError);
    EXPECT_THROW(count({"--count", "2.5"}), UsageError);
}

TEST(CommandOptions, SecondsLieWithinTheirRange)
{
    auto seconds = [](std::vector<std::string> args, bool zeroAllowed) {
        // The last argument, 100, is the upper bound in seconds. zeroAllowed decides whether 0
        // itself passes.
        return parseSeconds(splitCommandArgs(args, {"wait"}), "wait", zeroAllowed, 100);
    };
    EXPECT_EQ(seconds({}, true), std::nullopt);
    EXPECT_EQ(seconds({"--wait", "0"}, true), 0.0);
    EXPECT_EQ(seconds({"--wait", "0.25"}, false), 0.25);
    EXPECT_EQ(seconds({"--wait", "100"}, false), 100.0);
    // Without zero allowed, the message says "above 0". With zero allowed, it says "from 0" (next
    // check). Both messages quote the rejected text.
    EXPECT_EQ(usageMessage([&] {
                  seconds({"--wait", "0"}, false);
              }),
              "--wait needs a number of seconds above 0 to 100, not '0'");
    EXPECT_EQ(usageMessage([&] {
                  seconds({"--wait", "100.5"}, true);
              }),
              "--wait needs a number of seconds from 0 to 100, not '100.5'");
    EXPECT_THROW(seconds({"--wait", "-1"}, true), UsageError);
    EXPECT_THROW(seconds({"--wait", "soon"}, true), UsageError);
}

TEST(Json, StringsAreEscapedAndKeptValidUtf8)
{
    EXPECT_EQ(jsonString("TQ3301"), "\"TQ3301\"");
    EXPECT_EQ(jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(jsonString("line\r\nnext\t\x01"), "\"line\\r\\nnext\\t\\u0001\"");
    // Valid multi-byte UTF-8 passes through unchanged.
    EXPECT_EQ(jsonString("25 °C"), "\"25 °C\"");
    // Each byte that is not part of a valid sequence becomes U+FFFD on its own: a stray 0xFF, and
    // a lead byte 0xC3 with nothing after it.
    EXPECT_EQ(jsonString("bad\xff\xc3"), "\"bad\\ufffd\\ufffd\"");
    // A UTF-8-encoded surrogate is refused byte by byte, giving three replacement characters.
    EXPECT_EQ(jsonString("\xed\xa0\x80"), "\"\\ufffd\\ufffd\\ufffd\""); // a surrogate
}

TEST(Json, NumbersReadBackExactly)
{
    EXPECT_EQ(jsonNumber(25.25), "25.25");
    // 2.5/1024 is 0.00244140625, which a float holds exactly, and it is printed in full without
    // rounding noise.
    EXPECT_EQ(jsonNumber(static_cast<float>(1 * 2.5 / 1024)), "0.00244140625");
    EXPECT_EQ(jsonNumber(-103), "-103");
    // Negative zero is written as plain "0".
    EXPECT_EQ(jsonNumber(-0.0), "0");
    // The builder keeps keys in the order they were added and writes no spaces.
    EXPECT_EQ(JsonObject().addString("a", "b").addInteger("n", 3).addNumber("v", 0.5).str(),
              "{\"a\":\"b\",\"n\":3,\"v\":0.5}");
}

} // namespace
} // namespace tq::cli
