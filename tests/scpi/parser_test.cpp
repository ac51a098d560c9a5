/*
 * Checks the SCPI text helpers and the listen-address parser against tables of cases. Each loop
 * passes the input text into the failure message, so a failing row is named by its text. The
 * expectations cover several helpers: keyword and name matching, splitting a line into commands,
 * reading a command's header and parameters, numbers and booleans, and the accepted address forms.
 * Expected values are literal strings and numbers, so each row documents one accepted or refused
 * input.
 */
#include "scpi/listenaddress.h"
#include "scpi/parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tq::scpi;

TEST(ScpiParser, KeywordsInShortOrLongFormOnly)
{
    struct Case {
        const char *text;
        bool matches;
    };
    for (const Case c :
         {Case{"MEAS", true}, Case{"meas", true}, Case{"MEASURE", true}, Case{"Measure", true},
          Case{"MEASU", false}, Case{"MEA", false}, Case{"MEASURES", false}, Case{"", false}}) {
        // The case table shows the rule. The upper-case part "MEAS" is the short form and the
        // whole word is the long form, matched without regard to case. Anything between the two,
        // longer than the long form, or empty is refused.
        EXPECT_EQ(keywordMatches("MEASure", c.text), c.matches) << c.text;
    }
}

TEST(ScpiParser, SplitsAtSemicolonsOutsideQuotes)
{
    const std::vector<std::string_view> expected = {"A 'x;y'", " B \"p;\"\"q\"", " C"};
    // The quotes keep ";" inside them, and a doubled quote does not end the string. Leading spaces
    // stay in each piece, and the empty pieces from the trailing ";;" are dropped.
    EXPECT_EQ(splitCommands("A 'x;y'; B \"p;\"\"q\"; C;;"), expected);
}

TEST(ScpiParser, ReadsHeaderAndParameters)
{
    ParseError error{};
    // The leading colon marks the header absolute. Spaces around the comma are trimmed, and the
    // comma inside the quotes does not split a parameter.
    const std::optional<CommandUnit> unit = parseCommand("  :CONF:OPT  ain12 , 'a,b' ", &error);
    ASSERT_TRUE(unit);
    EXPECT_TRUE(unit->absolute);
    EXPECT_FALSE(unit->query);
    EXPECT_EQ(unit->keywords, (std::vector<std::string>{"CONF", "OPT"}));
    EXPECT_EQ(unit->params, (std::vector<std::string>{"ain12", "'a,b'"}));
    EXPECT_EQ(unquoted(unit->params[1]), "a,b");
    EXPECT_EQ(unquoted("'it''s'"), "it's");
    // Inside single quotes a quote must be doubled. A lone one makes the text unreadable, so the
    // result is nullopt.
    EXPECT_EQ(unquoted("'it's'"), std::nullopt);
}

TEST(ScpiParser, RefusesBrokenHeaders)
{
    for (const char *text : {"*", "*A:B", ":", "A:", "1A", "A-B", "A?B", "??"}) {
        ParseError error{};
        EXPECT_FALSE(parseCommand(text, &error)) << text;
        // Every broken header, whatever its fault, gives the same code -102.
        EXPECT_EQ(error.code, -102) << text;
    }
}

TEST(ScpiParser, Numbers)
{
    struct Case {
        const char *text;
        std::optional<double> value;
    };
    for (const Case c :
         {Case{"60", 60.0}, Case{"-1.5e1", -15.0}, Case{"+.5", 0.5}, Case{"#HFF", 255.0},
          Case{"#hA3", 163.0}, Case{"#B101", 5.0}, Case{"#Q17", 15.0}, Case{"#HG", std::nullopt},
          Case{"inf", std::nullopt}, Case{"nan", std::nullopt}, Case{"0x10", std::nullopt},
          Case{"1e999", std::nullopt}, Case{"", std::nullopt}, Case{"5 C", std::nullopt}}) {
        // "#H", "#B" and "#Q" prefixes read as hex, binary and octal, so "#Q17" is 1*8+7 = 15.
        // Non-finite words, C-style hex, a value beyond double's range and trailing text are
        // refused.
        EXPECT_EQ(parseNumber(c.text), c.value) << c.text;
    }
    EXPECT_EQ(parseBoolean("on"), true);
    EXPECT_EQ(parseBoolean("OFF"), false);
    EXPECT_EQ(parseBoolean("0.4"), false);
    // Besides ON and OFF, numeric text is read: here 0.4 gives false and 1 gives true.
    EXPECT_EQ(parseBoolean("1"), true);
    EXPECT_EQ(parseBoolean("maybe"), std::nullopt);
}

TEST(ScpiParser, ShortFormsOfNames)
{
    struct Case {
        const char *word;
        const char *shortForm;
    };
    for (const Case c :
         {Case{"temperature", "temp"}, Case{"reference", "ref"}, Case{"VOLTage", "VOLT"},
          Case{"vin1", "vin1"}, Case{"ain12", "ain12"}, Case{"ref3301", "ref3301"},
          Case{"TQ3301", "TQ3301"}, Case{"abc", "abc"}, Case{"queue", "que"}, Case{"", ""}}) {
        // Mixed-case words keep their upper-case part. The cases show all-lower words cut to four
        // letters, or three when the fourth is a vowel ("queue" gives "que"), with words holding
        // digits or shorter than four kept whole.
        EXPECT_EQ(shortForm(c.word), c.shortForm) << c.word;
    }
}

TEST(ScpiParser, NamesWholeOrByAnUnsharedShortForm)
{
    // "reference" and "refill" share the short form "ref"; "temperature" has "temp" alone.
    const std::vector<std::string_view> names = {"temperature", "reference", "refill", "vin1"};
    struct Case {
        const char *text;
        std::optional<std::size_t> index;
    };
    for (const Case c :
         {Case{"TEMP", 0}, Case{"Temperature", 0}, Case{"reference", 1}, Case{"REFILL", 2},
          Case{"ref", std::nullopt}, Case{"VIN1", 3}, Case{"vin", std::nullopt},
          Case{"tempe", std::nullopt}, Case{"tem", std::nullopt}, Case{"", std::nullopt}}) {
        // "ref" is refused because two names share it, and "tempe" is neither a short form nor a
        // whole name.
        EXPECT_EQ(matchName(names, c.text), c.index) << c.text;
    }
}

TEST(ScpiListenAddress, Forms)
{
    struct Case {
        const char *text;
        const char *shown; // nullptr: refused
        bool loopback;
    };
    for (const Case c :
         {Case{"", "127.0.0.1:5025", true}, Case{"127.0.0.1:6000", "127.0.0.1:6000", true},
          Case{"localhost", "127.0.0.1:5025", true}, Case{"6000", "127.0.0.1:6000", true},
          Case{":0", "127.0.0.1:0", true}, Case{"[::1]:5025", "[::1]:5025", true},
          Case{"[::1]", "[::1]:5025", true}, Case{"0.0.0.0:5025", "0.0.0.0:5025", false},
          Case{"192.168.1.5", "192.168.1.5:5025", false}, Case{"[::]:7", "[::]:7", false},
          Case{"::1:5025", nullptr, false}, Case{"[::1:5025", nullptr, false},
          Case{"host.example:5025", nullptr, false}, Case{"1.2.3.4:70000", nullptr, false},
          Case{"1.2.3.4:-1", nullptr, false}}) {
        std::string error;
        const std::optional<ListenAddress> address = parseListenAddress(c.text, &error);
        if (c.shown == nullptr) {
            EXPECT_FALSE(address) << c.text;
            // A refused text must also explain itself in error.
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        ASSERT_TRUE(address) << c.text << ": " << error;
        EXPECT_EQ(address->text(), c.shown);
        EXPECT_EQ(address->loopback(), c.loopback) << c.text;
    }
}

} // namespace
