#include "fakeportlibrary.h"

#include "port/messagesink.h"
#include "port/osversion.h"
#include "port/portaccess.h"
#include "support/recordingsink.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tq::port::kApplicationTitle;
using tq::port::Message;
using tq::port::MessageIcon;
using tq::port::testing::FakePortLibrary;

const Message kClaimFailed{"claim parallel port failed", kApplicationTitle, MessageIcon::None};
const Message kNoPort{"This PC does not appear to have a Printer Port", "GetPortAddress Error",
                      MessageIcon::Warning};

Message status(const std::string &text)
{
    return Message{text, "Show Status", MessageIcon::Information};
}

struct PathCase {
    const char *name;
    const char *version;
    std::int32_t claimResult;
    std::int32_t infoResult;
    std::uint32_t libraryBase;
    const char *commandLine;
    std::uint16_t expectedBase;
    bool libraryPath; // count, claim and info were asked
    std::vector<Message> messages;
    std::optional<FakePortLibrary::Write> firstWrite; // nullopt: nothing written at all
};

void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << c.name;
}

class InitialisePort : public ::testing::TestWithParam<PathCase> {};

TEST_P(InitialisePort, TakesThePathTheVersionAndLibraryGive)
{
    const PathCase &c = GetParam();
    FakePortLibrary library;
    library.claimResult = c.claimResult;
    library.infoResult = c.infoResult;
    library.baseAddress = c.libraryBase;
    tq::port::FixedVersionSource os(c.version);
    tq::testsupport::RecordingMessageSink messages;
    tq::port::PortAccess port(library, os, messages);

    port.openPort(c.commandLine);

    EXPECT_EQ(port.systemVersion(), c.version);
    EXPECT_EQ(port.baseAddress(), c.expectedBase);
    EXPECT_EQ(port.dataRegister(), c.expectedBase);
    EXPECT_EQ(port.statusRegister(), static_cast<std::uint16_t>(c.expectedBase + 1));
    EXPECT_EQ(port.controlRegister(), static_cast<std::uint16_t>(c.expectedBase + 2));
    const int expectedCalls = c.libraryPath ? 1 : 0;
    EXPECT_EQ(library.countCalls, expectedCalls);
    EXPECT_EQ(library.claimCalls, expectedCalls);
    EXPECT_EQ(library.infoCalls, expectedCalls);
    EXPECT_EQ(messages.messages(), c.messages);
    if (c.firstWrite) {
        ASSERT_EQ(library.writes.size(), 1u);
        EXPECT_EQ(library.writes.front(), *c.firstWrite);
    } else {
        EXPECT_TRUE(library.writes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, InitialisePort,
    ::testing::Values(
        PathCase{"Windows95Fixed", "Windows 95", 1, 1, 0x278, "", 888, false, {}, {{0x37A, 0}}},
        PathCase{"Windows98Fixed", "Windows 98", 1, 1, 0x278, "", 888, false, {}, {{0x37A, 0}}},
        PathCase{"WindowsMeFixed", "Windows ME", 0, 0, 0x278, "", 888, false, {}, {{0x37A, 0}}},
        // A kernel release that contains "98" or "95" still takes the library path.
        PathCase{"LinuxKernel98",
                 "Linux 5.10.0-98-amd64",
                 1,
                 1,
                 0x378,
                 "",
                 0x378,
                 true,
                 {},
                 {{0x37A, 0}}},
        PathCase{
            "LinuxKernel95ME", "Linux 6.1.0-95-ME", 1, 1, 0x378, "", 0x378, true, {}, {{0x37A, 0}}},
        PathCase{"EmptyVersion", "", 1, 1, 0x378, "", 0x378, true, {}, {{0x37A, 0}}},
        PathCase{"FailedVersion", "Failed", 1, 1, 0x378, "", 0x378, true, {}, {{0x37A, 0}}},
        PathCase{"Windows2000", "Windows 2000", 1, 1, 0x378, "", 0x378, true, {}, {{0x37A, 0}}},
        // The first write of the run clears the control register of the base reported.
        PathCase{"Base278", "Windows 2000", 1, 1, 0x278, "", 0x278, true, {}, {{0x27A, 0}}},
        // A failed claim is told, and the reported base is used all the same.
        PathCase{"ClaimFails",
                 "Linux 6.1.0",
                 0,
                 1,
                 0x378,
                 "",
                 0x378,
                 true,
                 {kClaimFailed},
                 {{0x37A, 0}}},
        // Only the low 16 bits of a result count.
        PathCase{"ClaimLowWordZero",
                 "Linux 6.1.0",
                 0x10000,
                 1,
                 0x378,
                 "",
                 0x378,
                 true,
                 {kClaimFailed},
                 {{0x37A, 0}}},
        PathCase{"ClaimNegative", "Linux 6.1.0", -1, 1, 0x378, "", 0x378, true, {}, {{0x37A, 0}}},
        // No port: the message, base 0, and no I/O address is touched.
        PathCase{"NoPort", "Linux 6.1.0", 1, 0, 0x378, "", 0, true, {kNoPort}, std::nullopt},
        PathCase{"InfoLowWordZero",
                 "Linux 6.1.0",
                 1,
                 0x30000,
                 0x378,
                 "",
                 0,
                 true,
                 {kNoPort},
                 std::nullopt},
        PathCase{"ClaimFailsAndNoPort",
                 "Linux 6.1.0",
                 0,
                 0,
                 0x378,
                 "",
                 0,
                 true,
                 {kClaimFailed, kNoPort},
                 std::nullopt},
        // The status switch, in any case and anywhere, after the other messages.
        PathCase{"StatusWindows98",
                 "Windows 98",
                 1,
                 1,
                 0,
                 "/SS",
                 888,
                 false,
                 {status("Windows Version:Windows 98\rPort Address:0x378")},
                 {{0x37A, 0}}},
        PathCase{"StatusLowerCase",
                 "Linux 6.1.0",
                 1,
                 1,
                 0x278,
                 "/ss",
                 0x278,
                 true,
                 {status("Windows Version:Linux 6.1.0\rPort Address:0x278")},
                 {{0x27A, 0}}},
        PathCase{"StatusInsideWord",
                 "Windows 95",
                 1,
                 1,
                 0,
                 "--board sim x/sSy",
                 888,
                 false,
                 {status("Windows Version:Windows 95\rPort Address:0x378")},
                 {{0x37A, 0}}},
        PathCase{"StatusNoPort",
                 "Linux 6.1.0",
                 1,
                 0,
                 0,
                 "/Ss",
                 0,
                 true,
                 {kNoPort, status("Windows Version:Linux 6.1.0\rPort Address:0x0")},
                 std::nullopt},
        PathCase{"NoStatusSwitch", "Windows 98", 1, 1, 0, "/S S /S", 888, false, {}, {{0x37A, 0}}},
        // A base above 0x7FFD wraps in the 16-bit addresses; its low 16 bits still reach the
        // library and the status message shows it whole.
        PathCase{"HighBase",
                 "Linux 6.1.0",
                 1,
                 1,
                 0xD010,
                 "/SS",
                 0xD010,
                 true,
                 {status("Windows Version:Linux 6.1.0\rPort Address:0xD010")},
                 {{static_cast<std::int16_t>(0xD012), 0}}}),
    [](const ::testing::TestParamInfo<PathCase> &info) { return std::string(info.param.name); });

TEST(InitialisePort, AsksTheLibraryForPortOneWithTheStandardRecords)
{
    FakePortLibrary library;
    tq::port::FixedVersionSource os("Linux 6.1.0");
    tq::testsupport::RecordingMessageSink messages;
    tq::port::PortAccess port(library, os, messages);
    port.openPort("");
    EXPECT_EQ(library.claimPort, 1);
    EXPECT_EQ(library.claimFlags, -1);
    EXPECT_EQ(library.infoAsGiven.size, 12u);
    EXPECT_EQ(library.infoAsGiven.baseAddress, 0u);
    EXPECT_EQ(library.infoAsGiven.reserved, 0u);
}

TEST(InitialisePort, WindowsVersionQueryDecidesThePath)
{
    struct Case {
        std::uint32_t platform, major, minor;
        std::int16_t base;
    };
    for (const Case &c : {Case{1, 4, 90, 888}, Case{1, 4, 3, 0x278}, Case{2, 5, 1, 0x278},
                          Case{2, 6, 0, 0x278}, Case{0, 0, 0, 0x278}}) {
        FakePortLibrary library;
        library.baseAddress = 0x278;
        tq::port::WindowsVersionSource os(c.platform, c.major, c.minor);
        tq::testsupport::RecordingMessageSink messages;
        tq::port::PortAccess port(library, os, messages);
        port.openPort("");
        EXPECT_EQ(port.baseAddress(), c.base) << c.platform << '.' << c.major << '.' << c.minor;
    }
}

class ByteAccess : public ::testing::Test {
protected:
    FakePortLibrary library;
    tq::port::FixedVersionSource os{"Linux 6.1.0"};
    tq::testsupport::RecordingMessageSink messages;
    tq::port::PortAccess port{library, os, messages};
};

TEST_F(ByteAccess, PortInKeepsOnlyTheLowEightBits)
{
    port.openPort("");
    library.inByteResult = 0x7654321A;
    EXPECT_EQ(port.readByte(port.statusRegister()), 0x1A);
    library.inByteResult = -1;
    EXPECT_EQ(port.readByte(port.statusRegister()), 0xFF);
}

TEST_F(ByteAccess, PortOutWidensTheAddressWithTheSign)
{
    port.openPort("");
    library.writes.clear();
    port.writeByte(port.dataRegister(), 0xFF);
    port.writeByte(0x8000, 0xF0);
    ASSERT_EQ(library.writes.size(), 2u);
    EXPECT_EQ(library.writes[0], (FakePortLibrary::Write{0x378, 0xFF}));
    EXPECT_EQ(library.writes[1], (FakePortLibrary::Write{-32768, 0xF0}));
}

TEST_F(ByteAccess, WithoutAPortNothingIsTouchedAndReadsGiveZero)
{
    library.infoResult = 0;
    port.openPort("");
    library.inByteResult = 0xFF;
    port.writeByte(0, 0xF0);
    port.writeByte(2, 0);
    EXPECT_EQ(port.readByte(1), 0);
    EXPECT_TRUE(library.writes.empty());
    EXPECT_EQ(library.inCalls, 0);
}

} // namespace
