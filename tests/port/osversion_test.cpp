#include "port/osversion.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sys/utsname.h>

namespace {

using tq::port::isFixedAddressVersion;
using tq::port::nameWindowsVersion;
using tq::testsupport::quoted;

struct VersionCase {
    std::uint32_t platform;
    std::uint32_t major;
    std::uint32_t minor;
    const char *name;
};

void PrintTo(const VersionCase &c, std::ostream *os)
{
    *os << "platform " << c.platform << " version " << c.major << "." << c.minor << " -> "
        << quoted(c.name);
}

class WindowsVersionName : public ::testing::TestWithParam<VersionCase> {};

TEST_P(WindowsVersionName, FollowsTheNamingTable)
{
    const VersionCase &c = GetParam();
    EXPECT_EQ(nameWindowsVersion(c.platform, c.major, c.minor), c.name);
    EXPECT_EQ(tq::port::WindowsVersionSource(c.platform, c.major, c.minor).versionText(), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowsVersionName,
    ::testing::Values(
        // Platform 1 looks only at the minor version.
        VersionCase{1, 4, 0, "Windows 95"}, VersionCase{1, 4, 10, "Windows 98"},
        VersionCase{1, 4, 90, "Windows ME"}, VersionCase{1, 7, 10, "Windows 98"},
        VersionCase{1, 4, 3, ""}, VersionCase{1, 4, 91, ""},
        // Platform 2 looks only at the major version.
        VersionCase{2, 3, 51, "Windows NT 3.51"}, VersionCase{2, 4, 0, "Windows NT 4.0"},
        VersionCase{2, 5, 0, "Windows 2000"}, VersionCase{2, 5, 1, "Windows 2000"},
        VersionCase{2, 5, 2, "Windows 2000"}, VersionCase{2, 6, 0, ""}, VersionCase{2, 10, 0, ""},
        // A failed query leaves platform 0; every other platform is unknown as well.
        VersionCase{0, 0, 0, "Failed"}, VersionCase{3, 5, 0, "Failed"},
        VersionCase{0xFFFFFFFFu, 4, 10, "Failed"}));

struct FixedCase {
    const char *text;
    bool fixed;
};

void PrintTo(const FixedCase &c, std::ostream *os)
{
    *os << quoted(c.text) << (c.fixed ? " -> fixed" : " -> not fixed");
}

class FixedAddress : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedAddress, OnlyTheThreeFamilyNamesTakeTheFixedAddress)
{
    EXPECT_EQ(isFixedAddressVersion(GetParam().text), GetParam().fixed) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixedAddress,
    ::testing::Values(FixedCase{"Windows 95", true}, FixedCase{"Windows 98", true},
                      FixedCase{"Windows ME", true}, FixedCase{"Linux 5.10.0-98-amd64", false},
                      FixedCase{"Linux 6.1.0-95-ME", false}, FixedCase{"Windows 98 SE", false},
                      FixedCase{"windows 98", false}, FixedCase{"Windows 2000", false},
                      FixedCase{"", false}, FixedCase{"Failed", false}));

TEST(LinuxVersion, IsLinuxFollowedByTheKernelRelease)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(tq::port::LinuxVersionSource().versionText(), std::string("Linux ") + names.release);
}

} // namespace
