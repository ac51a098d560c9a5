/*
 * Checks the text that the log formatter produces for voltages, times of day, file headers and
 * data lines, using tables of inputs and the exact strings expected for them. Each table row is
 * run as its own parameterised case, and a PrintTo overload for each row type gives the case a
 * readable name. Two more tests switch the process to a locale whose decimal separator is a comma.
 * LocaleGuard puts the locale and LOCPATH back afterwards, and its own test checks that it does.
 */
#include "log/logformat.h"

#include "logtestsupport.h"
#include "support/printing.h"

#include "device/devices.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tq::testsupport::kTq3301;
using tq::testsupport::kTq3302;
using tq::testsupport::kTq3303;

using tq::log::TimeOfDay;
using tq::logtest::deviceName;
using tq::testsupport::quoted;
using tq::testsupport::shortest;

struct VoltsCase {
    float volts;
    const char *expected;
};

// gtest finds this overload by argument-dependent lookup and uses it to describe a failing row, so
// the float is shown in its shortest form next to the text expected.
void PrintTo(const VoltsCase &c, std::ostream *os)
{
    *os << shortest(c.volts) << " -> " << quoted(c.expected);
}

class VoltsText : public ::testing::TestWithParam<VoltsCase> {};

// Exact halves round up, not to even: 1.5625 gives "1.563" where rounding to even would give
// "1.562". A tiny negative such as -0.0001 rounds to "0.000" and keeps no minus sign.
TEST_P(VoltsText, ThreeDecimalsWithAPoint)
{
    EXPECT_EQ(tq::log::voltsText(GetParam().volts), GetParam().expected);
}

// Inputs are codes x 2.5 / 1024; codes 128 + 256k fall exactly on a half thousandth.
INSTANTIATE_TEST_SUITE_P(
    Table, VoltsText,
    ::testing::Values(VoltsCase{0.0f, "0.000"}, VoltsCase{1.25f, "1.250"},
                      VoltsCase{2.5f * 1023 / 1024, "2.498"}, VoltsCase{2.5f / 1024, "0.002"},
                      VoltsCase{0.3125f, "0.313"}, VoltsCase{1.5625f, "1.563"},
                      VoltsCase{2.1875f, "2.188"}, VoltsCase{0.0004f, "0.000"},
                      VoltsCase{0.0005f, "0.001"}, VoltsCase{0.9995f, "1.000"},
                      VoltsCase{9.9996f, "10.000"}, VoltsCase{1234.5f, "1234.500"},
                      VoltsCase{12345678.0f, "12345680.000"}, VoltsCase{-1.25f, "-1.250"},
                      VoltsCase{-0.0001f, "0.000"}, VoltsCase{0.1f, "0.100"}));

TEST(TimeText, TwoDigitsJoinedByColons)
{
    // Each field is padded with a zero to two digits, so 3 minutes becomes "03".
    EXPECT_EQ(tq::log::timeText({0, 0, 0}), "00:00:00");
    EXPECT_EQ(tq::log::timeText({14, 3, 27}), "14:03:27");
    EXPECT_EQ(tq::log::timeText({23, 59, 59}), "23:59:59");
}

struct HeaderCase {
    const tq::device::DeviceInfo *device;
    std::string expected;
};

void PrintTo(const HeaderCase &c, std::ostream *os)
{
    *os << deviceName(c.device);
}

class HeaderText : public ::testing::TestWithParam<HeaderCase> {};

// Each header starts with an empty line, then the device name, then another empty line, then the
// column titles; every line ends in CRLF. The list of voltage columns grows with the device's
// inputs.
TEST_P(HeaderText, BytesOfEachDevice)
{
    EXPECT_EQ(tq::log::headerText(*GetParam().device), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeaderText,
    ::testing::Values(HeaderCase{&kTq3301, "\r\nTQ3301 Log File\r\n\r\nTime,,Temp(\xB0"
                                           "C)\r\n"},
                      HeaderCase{&kTq3303, "\r\nTQ3303 Log File\r\n\r\nTime,,Temp(\xB0"
                                           "C),Vin(V)\r\n"},
                      HeaderCase{&kTq3302, "\r\nTQ3302 Log File\r\n\r\nTime,,Temp(\xB0"
                                           "C),Vin1(V),Vin2(V),Vin3(V),Vin4(V)\r\n"}));

struct LineCase {
    const tq::device::DeviceInfo *device;
    TimeOfDay time;
    std::vector<std::optional<double>> values; // per log column; empty: no chip's reading
    std::string expected;
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    // "hh:mm:ss" plus its terminator takes 9 bytes, so 16 holds it, and snprintf truncates rather
    // than overflows on larger fields.
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", c.time.hour, c.time.minute, c.time.second);
    *os << deviceName(c.device) << " " << time << " {";
    // A missing value is printed as "none", so a failing row shows where the empty fields were.
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        *os << (i ? ", " : "") << (c.values[i] ? shortest(*c.values[i]) : std::string("none"));
    }
    *os << "}";
}

class LineText : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineText, BytesOfEachDevice)
{
    const LineCase &c = GetParam();
    // In the expected lines, the temperature has a space in place of a plus sign, drops a leading
    // zero and trailing zeros (0.5 gives " .5", -0.75 gives "-.75", 25.0 gives " 25"), while
    // voltages keep three decimals.
    EXPECT_EQ(tq::log::lineText(*c.device, c.time, c.values), c.expected);
}

// A named empty value lets table rows mix floats and empty entries in one brace list.
constexpr std::nullopt_t kNone = std::nullopt;

// Values come in the order of the device's log columns: the temperature, then the inputs by
// name. A value that is missing, or not given at all, leaves an empty field; values beyond the
// device's columns are not written.
INSTANTIATE_TEST_SUITE_P(
    Table, LineText,
    ::testing::Values(
        LineCase{&kTq3301, {14, 3, 27}, {25.25f}, "14:03:27,, 25.25\r\n"},
        LineCase{&kTq3301, {0, 0, 5}, {25.0f}, "00:00:05,, 25\r\n"},
        LineCase{&kTq3301, {9, 30, 0}, {-0.75f}, "09:30:00,,-.75\r\n"},
        LineCase{&kTq3301, {23, 59, 59}, {-103.0f, 1, 2, 3}, "23:59:59,,-103\r\n"},
        LineCase{&kTq3303, {14, 3, 27}, {0.5f, 1.25f}, "14:03:27,, .5,1.250\r\n"},
        LineCase{&kTq3302,
                 {14, 3, 27},
                 {152.75f, 1.0f, 2.0f, 0.25f, 0.5f},
                 "14:03:27,, 152.75,1.000,2.000,0.250,0.500\r\n"},
        LineCase{&kTq3301, {14, 3, 27}, {kNone}, "14:03:27,,\r\n"},
        LineCase{&kTq3301, {14, 3, 27}, {}, "14:03:27,,\r\n"},
        LineCase{&kTq3303, {14, 3, 27}, {kNone, 1.25f}, "14:03:27,,,1.250\r\n"},
        LineCase{&kTq3303, {14, 3, 27}, {0.5f, kNone}, "14:03:27,, .5,\r\n"},
        LineCase{&kTq3302,
                 {14, 3, 27},
                 {25.25f, kNone, 2.0f, kNone, 0.5f},
                 "14:03:27,, 25.25,,2.000,,0.500\r\n"},
        LineCase{&kTq3302, {14, 3, 27}, {kNone, kNone, kNone, kNone, kNone}, "14:03:27,,,,,,\r\n"},
        LineCase{&kTq3302, {14, 3, 27}, {25.25f, 1.0f}, "14:03:27,, 25.25,1.000,,,\r\n"}));

// Puts the process's locale and LOCPATH back as they were when it was made, however the test
// ends (a failed assertion returns early).
class LocaleGuard {
public:
    // The strings returned by setlocale and getenv are copied at once, because a later setlocale
    // or setenv call may overwrite or free them.
    LocaleGuard()
        : m_locale(std::setlocale(LC_ALL, nullptr)),
          m_hadLocpath(std::getenv("LOCPATH") != nullptr),
          m_locpath(m_hadLocpath ? std::getenv("LOCPATH") : "")
    {}
    // LOCPATH is restored first so that the locale name saved earlier is looked up again under the
    // original path.
    ~LocaleGuard()
    {
        if (m_hadLocpath) {
            setenv("LOCPATH", m_locpath.c_str(), 1);
        } else {
            unsetenv("LOCPATH");
        }
        std::setlocale(LC_ALL, m_locale.c_str());
    }
    // Copying is deleted so the restoring runs exactly once.
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

private:
    std::string m_locale;
    bool m_hadLocpath;
    std::string m_locpath;
};

// A comma as the locale's decimal separator must not reach the file.
TEST(LineTextLocale, PointAndColonWhateverTheLocale)
{
    const std::string folder = tq::logtest::commaLocaleFolder();
    // An empty folder means localedef could not build the locale, so the test is skipped rather
    // than failed.
    if (folder.empty()) {
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    }
    // The guard must exist before LOCPATH and the locale change, so that the destructor restores
    // what was there before.
    const LocaleGuard guard;
    setenv("LOCPATH", folder.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char probe[16];
    // Formatting 0.5 with printf under the new locale shows that a comma is really in force, so
    // the point in the line below proves something.
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    const std::optional<double> values[] = {25.5f, 2.25f, 0.125f, 0.5f, 1.5f};
    const std::string line = tq::log::lineText(kTq3302, {8, 5, 9}, values);
    EXPECT_STREQ(probe, "0,5") << "the locale in force writes a decimal comma";
    EXPECT_EQ(line, "08:05:09,, 25.5,2.250,0.125,0.500,1.500\r\n");
}

TEST(LineTextLocale, TheGuardPutsBackLocaleAndLocpath)
{
    // The name is copied into a string because the next setlocale call may overwrite the returned
    // buffer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char *locpath = std::getenv("LOCPATH");
    const std::string locpathBefore = locpath != nullptr ? locpath : "(unset)";
    {
        const LocaleGuard guard;
        // Any path differing from the original will do; the guard's scope ends at the closing
        // brace.
        setenv("LOCPATH", "/nowhere", 1);
        std::setlocale(LC_ALL, "C");
    }
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    locpath = std::getenv("LOCPATH");
    EXPECT_EQ(locpath != nullptr ? locpath : "(unset)", locpathBefore);
}

} // namespace
