// The rules of the window's text boxes, as the widgets call them: the limit entries and the
// settle-count box, with ordinary and hostile texts.

#include "text/entries.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace {

using tq::testsupport::quoted;
using tq::text::LimitEntry;
using Outcome = tq::text::LimitEntry::Outcome;

// One text and what each limit box makes of it: hex is the verdict of readHexEntry, decimal that
// of readDecimalEntry.
struct LimitCase {
    std::string text;
    LimitEntry hex;
    LimitEntry decimal;
};

// Names a failing case by at most its first 40 characters, so the 400- and 10000-character texts
// do not flood the output.
void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << quoted(c.text.substr(0, 40));
}

// Each refusal carries its reason, which the box shows beside it.
constexpr LimitEntry kEmpty{Outcome::Empty, 0};
constexpr LimitEntry kNotHex{Outcome::NotHexadecimal, 0};
constexpr LimitEntry kNotNumber{Outcome::NotNumeric, 0};
constexpr LimitEntry kNotWhole{Outcome::NotWholeNumber, 0};
constexpr LimitEntry kTooLarge{Outcome::OutOfRange, 0};
constexpr LimitEntry kLoneZero{Outcome::LoneZero, 0};
// The only outcome with a value. Every refusal carries 0, so equality checks the outcome and, for
// accepted text, the value.
constexpr LimitEntry accepted(int value)
{
    return {Outcome::Accepted, value};
}

class LimitEntryText : public ::testing::TestWithParam<LimitCase> {};

// Both readers accept 0..255. "255" reads as 255 in decimal but as 0x255 = 597 in hex, which is
// too large. In hex, "1e2" is 0x1E2 = 482, too large, while "1e" is 0x1E = 30 and accepted. A lone
// "0" is refused although "00" is accepted. Leading zeros do not count against the value, as the
// 400 zeros before "12" show.
TEST_P(LimitEntryText, AcceptsOnlyTheValueTypedAndSaysWhyNot)
{
    EXPECT_EQ(tq::text::readHexEntry(GetParam().text), GetParam().hex);
    EXPECT_EQ(tq::text::readDecimalEntry(GetParam().text), GetParam().decimal);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LimitEntryText,
    ::testing::Values(
        LimitCase{"FF", accepted(255), kNotNumber}, LimitCase{"ff", accepted(255), kNotNumber},
        LimitCase{"00", accepted(0), accepted(0)}, LimitCase{"0", kLoneZero, kLoneZero},
        LimitCase{"", kEmpty, kEmpty}, LimitCase{"255", kTooLarge, accepted(255)},
        LimitCase{"0FF", accepted(255), kNotNumber}, LimitCase{"007", accepted(7), accepted(7)},
        LimitCase{"256", kTooLarge, kTooLarge}, LimitCase{"G1", kNotHex, kNotNumber},
        LimitCase{"1.5", kNotHex, kNotWhole}, LimitCase{"-1", kNotHex, kNotWhole},
        LimitCase{"+5", kNotHex, kNotWhole}, LimitCase{"1e2", kTooLarge, kNotWhole},
        LimitCase{" 12", kNotHex, kNotWhole}, LimitCase{"1,5", kNotHex, kNotNumber},
        LimitCase{".5", kNotHex, kNotWhole}, LimitCase{"5.", kNotHex, kNotWhole},
        LimitCase{"1e", accepted(0x1E), kNotNumber}, LimitCase{"   ", kNotHex, kNotNumber},
        LimitCase{std::string(400, '9'), kTooLarge, kTooLarge},
        LimitCase{std::string(400, '0') + "12", accepted(0x12), accepted(12)},
        LimitCase{"\x01\x7f", kNotHex, kNotNumber}, LimitCase{"\xff\xfe", kNotHex, kNotNumber},
        LimitCase{"NaN", kNotHex, kNotNumber}, LimitCase{"Inf", kNotHex, kNotNumber},
        LimitCase{"&H", kNotHex, kNotNumber}, LimitCase{"&HFFFFFFFFFF", kNotHex, kNotNumber},
        LimitCase{std::string(10000, 'A'), kTooLarge, kNotNumber}));

// replacement is the text the box is rewritten with, or nullopt if it is left as typed. count is
// the number read.
struct DelayCase {
    std::string text;
    std::optional<std::string> replacement;
    double count;
};

void PrintTo(const DelayCase &c, std::ostream *os)
{
    *os << quoted(c.text.substr(0, 40));
}

class DelayText : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayText, GivesAWholeCountWithinTheRange)
{
    // 16777216 is passed as the largest count. "-25" is rewritten as "25" with count 25. "12.9" is
    // cut to 12 and left as typed. Anything past the maximum, including "-1e400" and
    // "&HFFFFFFFFFF", is rewritten as "16777216". Text that reads as nothing gives 0 without a
    // rewrite.
    const tq::text::DelayEntry entry = tq::text::readDelayEntry(GetParam().text, 16777216.0);
    EXPECT_EQ(entry.replacement, GetParam().replacement);
    EXPECT_EQ(entry.count, GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DelayText,
    ::testing::Values(
        DelayCase{"1000", std::nullopt, 1000}, DelayCase{"12.9", std::nullopt, 12},
        DelayCase{"-25", "25", 25}, DelayCase{"-.5", ".5", 0}, DelayCase{"abc", std::nullopt, 0},
        DelayCase{"", std::nullopt, 0}, DelayCase{"16777216", std::nullopt, 16777216},
        DelayCase{"16777217", "16777216", 16777216}, DelayCase{"1e30", "16777216", 16777216},
        DelayCase{std::string(400, '9'), "16777216", 16777216},
        DelayCase{"-1e400", "16777216", 16777216}, DelayCase{"1e-400", std::nullopt, 0},
        DelayCase{"&H10", std::nullopt, 16}, DelayCase{"&HFFFFFFFFFF", "16777216", 16777216},
        DelayCase{"NaN", std::nullopt, 0}, DelayCase{"Inf", std::nullopt, 0},
        DelayCase{" 1 2 ", std::nullopt, 12}));

// The box shows every whole count in full, without a blank, up to the largest (never "1.6E+07").
TEST(DelayTextForm, WritesWholeCountsInFull)
{
    // The range ends and one value between them, all expected without a leading blank or exponent
    // form.
    const std::pair<double, std::string> cases[] = {
        {0, "0"}, {1000, "1000"}, {16777216, "16777216"}};
    for (const auto &[count, shown] : cases) {
        EXPECT_EQ(tq::text::delayText(count), shown) << count;
    }
}

} // namespace
