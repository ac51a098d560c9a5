/*
 * Tests the text helpers the window uses to show and read numbers. plainNumber writes float,
 * double and whole values with a leading blank standing in for a plus sign and no zero before the
 * point. It uses fixed form within a digit budget (seven significant digits for float, fifteen for
 * double) and exponent form outside it. readNumber reads the longest number at the start of a
 * text, skipping blanks anywhere and giving 0 where nothing reads. The remaining tests cover
 * rounding to a 16-bit value, hexadecimal and decimal text without prefixes, and ASCII-only letter
 * case.
 */
#include "text/text.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

using tq::testsupport::quoted;
using tq::testsupport::shortest;
using tq::text::plainNumber;

struct FloatCase {
    float value;
    const char *expected;
};

// The value is printed in its shortest exact form, so a failing case shows which float was
// formatted.
void PrintTo(const FloatCase &c, std::ostream *os)
{
    *os << shortest(c.value) << " -> " << quoted(c.expected);
}

class PlainSingle : public ::testing::TestWithParam<FloatCase> {};

TEST_P(PlainSingle, Formats)
{
    EXPECT_EQ(plainNumber(GetParam().value), GetParam().expected);
}

// Examples from the table: 1/3 becomes " .3333333", seven digits. 2.49755859375 rounds to "
// 2.497559". Negative zero loses its sign. The exponent always has a sign and at least two digits,
// as in "1E+07" and "3E+38".
INSTANTIATE_TEST_SUITE_P(
    Table, PlainSingle,
    ::testing::Values(FloatCase{0.0f, " 0"}, FloatCase{-0.0f, " 0"}, FloatCase{25.5f, " 25.5"},
                      FloatCase{25.25f, " 25.25"}, FloatCase{25.0f, " 25"},
                      FloatCase{-0.25f, "-.25"}, FloatCase{-0.75f, "-.75"}, FloatCase{0.5f, " .5"},
                      FloatCase{-103.0f, "-103"}, FloatCase{152.75f, " 152.75"},
                      FloatCase{0.1f, " .1"}, FloatCase{1.0f / 3.0f, " .3333333"},
                      FloatCase{2.0f / 3.0f, " .6666667"}, FloatCase{2.49755859375f, " 2.497559"},
                      FloatCase{1234567.0f, " 1234567"}, FloatCase{9999999.0f, " 9999999"},
                      FloatCase{1000000.0f, " 1000000"},
                      // Seven digits are not enough from 10^7 on: exponent form.
                      FloatCase{12345678.0f, " 1.234568E+07"}, FloatCase{1e7f, " 1E+07"},
                      FloatCase{-16777216.0f, "-1.677722E+07"}, FloatCase{3e38f, " 3E+38"},
                      // Fixed form down to 10^-4, exponent form below.
                      FloatCase{0.0001f, " .0001"}, FloatCase{0.00012345f, " .00012345"},
                      FloatCase{0.00001f, " 1E-05"}, FloatCase{-1.5e-10f, "-1.5E-10"},
                      // A shortest form of eight digits is rounded to seven.
                      FloatCase{0.99999994f, " .9999999"}, FloatCase{-9999999.5f, "-1E+07"}));

struct DoubleCase {
    double value;
    const char *expected;
};

void PrintTo(const DoubleCase &c, std::ostream *os)
{
    *os << shortest(c.value) << " -> " << quoted(c.expected);
}

class PlainDouble : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(PlainDouble, Formats)
{
    EXPECT_EQ(plainNumber(GetParam().value), GetParam().expected);
}

// Doubles get fifteen significant digits. 123456789012345 has fifteen and stays fixed, while 1e15
// needs sixteen and switches to "1E+15". A three-digit exponent is written in full, as in
// "1.5E-300".
INSTANTIATE_TEST_SUITE_P(Table, PlainDouble,
                         ::testing::Values(DoubleCase{0.0, " 0"}, DoubleCase{0.1, " .1"},
                                           DoubleCase{1.0 / 3.0, " .333333333333333"},
                                           DoubleCase{-2.5, "-2.5"},
                                           DoubleCase{123456789012345.0, " 123456789012345"},
                                           DoubleCase{1e15, " 1E+15"}, DoubleCase{1e-5, " 1E-05"},
                                           DoubleCase{1.5e-300, " 1.5E-300"},
                                           DoubleCase{1000001.0, " 1000001"}));

// The whole-number overload keeps the same blank-or-minus first character as the floating forms.
TEST(PlainNumber, WholeNumbersKeepTheSignPosition)
{
    EXPECT_EQ(plainNumber(12LL), " 12");
    EXPECT_EQ(plainNumber(0LL), " 0");
    EXPECT_EQ(plainNumber(-3LL), "-3");
    EXPECT_EQ(plainNumber(1000001LL), " 1000001");
}

TEST(PlainNumber, NotANumberAndInfinityAreSpelledOut)
{
    EXPECT_EQ(plainNumber(std::numeric_limits<float>::quiet_NaN()), " NaN");
    EXPECT_EQ(plainNumber(std::numeric_limits<double>::infinity()), " Inf");
    EXPECT_EQ(plainNumber(-std::numeric_limits<float>::infinity()), "-Inf");
}

struct ReadCase {
    const char *text;
    double expected;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << quoted(c.text) << " -> " << shortest(c.expected);
}

class ReadNumber : public ::testing::TestWithParam<ReadCase> {};

// EXPECT_DOUBLE_EQ allows a few units in the last place, so "1e-2" may read as a nearby double of
// 0.01.
TEST_P(ReadNumber, ReadsTheLongestNumberAtTheStart)
{
    EXPECT_DOUBLE_EQ(tq::text::readNumber(GetParam().text), GetParam().expected)
        << "text: \"" << GetParam().text << '"';
}

// Reading stops at the first character that cannot continue the number. "1.2.3" reads 1.2, "3,5"
// reads 3, "&O78" reads 7 because 8 is not octal, and "--5" reads nothing, so 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadNumber,
    ::testing::Values(
        ReadCase{"1", 1}, ReadCase{"", 0}, ReadCase{"abc", 0}, ReadCase{" 25.25", 25.25},
        ReadCase{"-.75", -0.75}, ReadCase{"+7", 7}, ReadCase{".5", 0.5}, ReadCase{"5.", 5},
        ReadCase{".", 0}, ReadCase{"-", 0}, ReadCase{"--5", 0}, ReadCase{"12abc", 12},
        ReadCase{"1.2.3", 1.2}, ReadCase{"3,5", 3},
        // Blanks are skipped anywhere, also inside the number.
        ReadCase{"1 2 3", 123}, ReadCase{" - 5", -5}, ReadCase{"\t1\n0", 10},
        ReadCase{"1 000 001", 1000001},
        // Exponents, with E or D, either case; an exponent without digits is not part of it.
        ReadCase{"1E3", 1000}, ReadCase{"1e-2", 0.01}, ReadCase{"2.5D2", 250}, ReadCase{"1E", 1},
        ReadCase{"1E+", 1}, ReadCase{"1 E 2", 100}, ReadCase{"1Ex", 1},
        // Hexadecimal and octal prefixes.
        ReadCase{"&HFF", 255}, ReadCase{"&hff", 255}, ReadCase{"&H3FF", 1023},
        ReadCase{"&HFFFF", 65535}, ReadCase{"&O17", 15}, ReadCase{"&o777", 511},
        ReadCase{"&O78", 7}, ReadCase{"&HG", 0}, ReadCase{"&H", 0}, ReadCase{"&", 0},
        ReadCase{"&X1", 0}, ReadCase{" & H 1 0", 16},
        // Out of the double range.
        ReadCase{"1e-400", 0}, ReadCase{"0.000000000000000000000000001e-300", 0}));

// Too large reads as an infinity of the right sign, while too small (see "1e-400" above) reads as
// 0.
TEST(ReadNumberRange, HugeNumbersReadAsInfinity)
{
    EXPECT_EQ(tq::text::readNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(tq::text::readNumber("-1e99999999999999999999"),
              -std::numeric_limits<double>::infinity());
}

struct RoundCase {
    double value;
    std::optional<std::int16_t> expected;
};

void PrintTo(const RoundCase &c, std::ostream *os)
{
    *os << shortest(c.value) << " -> ";
    if (c.expected) {
        *os << *c.expected;
    } else {
        *os << "none";
    }
}

class RoundHalfEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEven, RoundsToNearestHalvesToEven)
{
    EXPECT_EQ(tq::text::roundHalfEven16(GetParam().value), GetParam().expected)
        << "value " << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoundHalfEven,
    ::testing::Values(RoundCase{0.0, 0}, RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2},
                      RoundCase{152.5, 152}, RoundCase{153.4, 153}, RoundCase{153.5, 154},
                      RoundCase{153.6, 154}, RoundCase{-0.5, 0}, RoundCase{-1.5, -2},
                      RoundCase{-2.5, -2}, RoundCase{-2.6, -3}, RoundCase{32767.0, 32767},
                      RoundCase{32767.4, 32767}, RoundCase{32767.5, std::nullopt},
                      RoundCase{-32768.0, -32768}, RoundCase{-32768.5, -32768},
                      RoundCase{-32768.6, std::nullopt}, RoundCase{1e10, std::nullopt},
                      RoundCase{std::numeric_limits<double>::quiet_NaN(), std::nullopt},
                      RoundCase{std::numeric_limits<double>::infinity(), std::nullopt}));

// Hexadecimal uses upper-case digits. The value is taken as unsigned, so 0xFFFFFFFF prints all
// eight digits.
TEST(HexAndDecimal, HaveNoPrefixSignPositionOrLeadingZeros)
{
    EXPECT_EQ(tq::text::hex(0), "0");
    EXPECT_EQ(tq::text::hex(0x3FF), "3FF");
    EXPECT_EQ(tq::text::hex(0x99), "99");
    EXPECT_EQ(tq::text::hex(0xABCDEF), "ABCDEF");
    EXPECT_EQ(tq::text::hex(0xFFFFFFFFu), "FFFFFFFF");
    EXPECT_EQ(tq::text::decimal(0), "0");
    EXPECT_EQ(tq::text::decimal(1023), "1023");
    EXPECT_EQ(tq::text::decimal(-5), "-5");
}

// The second argument is a minimum width filled with leading zeros. A longer value is not cut
// (0x12345 keeps five digits), and a width of 0 or less means no padding.
TEST(HexAndDecimal, PaddedHexHasAtLeastTheDigitsAsked)
{
    EXPECT_EQ(tq::text::hex(0, 4), "0000");
    EXPECT_EQ(tq::text::hex(0x5F, 4), "005F");
    EXPECT_EQ(tq::text::hex(0xE060, 4), "E060");
    EXPECT_EQ(tq::text::hex(0x12345, 4), "12345");
    EXPECT_EQ(tq::text::hex(0x3FF, 0), "3FF");
    EXPECT_EQ(tq::text::hex(0x3FF, -1), "3FF");
}

} // namespace

// Names typed by users and clients match in any letter case; bytes that are not ASCII letters
// (a UTF-8 degree sign, digits, blanks) must match exactly.
TEST(LetterCase, ComparesAsciiLettersInAnyCase)
{
    EXPECT_TRUE(tq::text::equalIgnoringCase("tq3302", "TQ3302"));
    EXPECT_TRUE(tq::text::equalIgnoringCase("Ref3301", "rEF3301"));
    EXPECT_TRUE(tq::text::equalIgnoringCase("", ""));
    EXPECT_FALSE(tq::text::equalIgnoringCase("TQ3302", "TQ3302 "));
    EXPECT_FALSE(tq::text::equalIgnoringCase("TQ3302", "TQ3303"));
    EXPECT_FALSE(tq::text::equalIgnoringCase("a", "\xc1")); // Latin-1 A-acute is not 'a'
    EXPECT_FALSE(tq::text::equalIgnoringCase("[", "{"));    // 0x5B and 0x7B differ by 0x20 too
}

TEST(LetterCase, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ(tq::text::lowerCase("/SS Temp°C 12"), "/ss temp°c 12");
    // '@', '[', '`' and '{' sit just outside the letter ranges 'A'..'Z' and 'a'..'z', so leaving
    // them unchanged checks both ends of each range exactly.
    EXPECT_EQ(tq::text::upperCase("/ss temp°c @[`{"), "/SS TEMP°C @[`{");
}
