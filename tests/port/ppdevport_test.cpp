#include "support/files.h"

#include "port/messagesink.h"
#include "port/osversion.h"
#include "port/portaccess.h"
#include "port/ppdevport.h"
#include "support/recordingsink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <grp.h>
#include <linux/ppdev.h>
#include <map>
#include <memory>
#include <ostream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using tq::port::PpdevPort;
using tq::port::PpdevRoots;
using tq::testsupport::TempDir;

// A /dev, /proc and /sys of the test's own.
class PpdevTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tree.path().empty());
        roots.dev = tree.mkdir("dev");
        roots.proc = tree.mkdir("proc");
        roots.sys = tree.mkdir("sys");
    }

    // A device file that open() accepts (ioctls on it fail, as on any plain file).
    void addDevice(const std::string &name) { tree.write("dev/" + name, ""); }
    void setProcBase(const std::string &name, const std::string &text)
    {
        tree.write("proc/sys/dev/parport/" + name + "/base-addr", text);
    }

    TempDir tree;
    PpdevRoots roots;
};

// Stands in for the kernel driver: claims succeed, register writes are kept, reads answer from
// a table; each kind of call can be made to fail with an errno of the test's choice.
class FakeDriverPort : public PpdevPort {
public:
    using PpdevPort::PpdevPort;
    // Closes here, while this stand-in still answers the release.
    ~FakeDriverPort() override { closeDevice(); }

    struct Call {
        unsigned long request;
        int value;
        bool operator==(const Call &) const = default;
    };
    std::vector<Call> calls;
    std::vector<unsigned long> claims; // PPCLAIM and PPRELEASE, in order
    std::map<unsigned long, unsigned char> readValues;
    int claimErrno = 0;
    int ioErrno = 0;   // register reads and writes fail with it when not 0
    int openErrno = 0; // opening the device fails with it when not 0

protected:
    int openDevice(const std::string &file) override
    {
        if (openErrno != 0) {
            errno = openErrno;
            return -1;
        }
        return PpdevPort::openDevice(file);
    }
    int deviceControl(unsigned long request, void *argument) override
    {
        if (request == PPCLAIM || request == PPRELEASE) {
            claims.push_back(request);
            errno = request == PPCLAIM ? claimErrno : 0;
            return errno == 0 ? 0 : -1;
        }
        auto *byte = static_cast<unsigned char *>(argument);
        if (ioErrno != 0) {
            *byte = 0x00; // a failed read leaves nothing to trust in the byte
            errno = ioErrno;
            return -1;
        }
        if (request == PPWDATA || request == PPWCONTROL) {
            calls.push_back({request, *byte});
        } else {
            *byte = readValues[request];
            calls.push_back({request, -1});
        }
        return 0;
    }
};

// A note sink that appends each note, and a line end, to text.
PpdevPort::NoteSink collectNotes(std::string &text)
{
    return [&text](const std::string &line) { text += line + '\n'; };
}

TEST_F(PpdevTree, CountsTheParportDevices)
{
    addDevice("parport0");
    addDevice("parport1");
    addDevice("parport12");
    addDevice("parportx");
    addDevice("parport");
    addDevice("lp0");
    EXPECT_EQ(PpdevPort("/dev/parport0", roots).GetParallelPortCount(), 3);
}

TEST_F(PpdevTree, CountIsZeroWithoutDevices)
{
    EXPECT_EQ(PpdevPort("/dev/parport0", roots).GetParallelPortCount(), 0);
}

TEST_F(PpdevTree, MissingDeviceFailsTheClaimAndSaysWhy)
{
    PpdevPort port("/dev/parport0", roots);
    std::string printed;
    port.setNoteSink(collectNotes(printed));
    EXPECT_EQ(port.ClaimParallelPort(1, -1), 0);
    EXPECT_NE(port.lastError().find("no such device"), std::string::npos) << port.lastError();
    EXPECT_NE(printed.find("/dev/parport0"), std::string::npos) << printed;
    EXPECT_NE(printed.find(port.lastError()), std::string::npos) << printed;
}

// The device opens as the kernel would refuse it to a user outside the device's group.
class DeniedPort : public PpdevPort {
public:
    using PpdevPort::PpdevPort;

protected:
    int openDevice(const std::string & /*file*/) override
    {
        errno = EACCES;
        return -1;
    }
};

TEST_F(PpdevTree, DeniedAccessNamesTheDevicesGroupAndNeverAdvisesRoot)
{
    addDevice("parport0");
    // Where the test may, the device belongs to the printer group, as on a real system.
    if (const group *lp = getgrnam("lp")) {
        [[maybe_unused]] const int changed =
            chown((roots.dev + "/parport0").c_str(), -1, lp->gr_gid);
    }
    struct stat info {};
    ASSERT_EQ(stat((roots.dev + "/parport0").c_str(), &info), 0);
    // A container's group may have no name: then the message gives its number.
    const group *owner = getgrgid(info.st_gid);
    const std::string ownerName =
        owner != nullptr ? owner->gr_name : "with id " + std::to_string(info.st_gid);

    DeniedPort port("/dev/parport0", roots);
    std::string printed;
    port.setNoteSink(collectNotes(printed));
    EXPECT_EQ(port.ClaimParallelPort(1, -1), 0);
    const std::string &why = port.lastError();
    EXPECT_NE(why.find("permission denied"), std::string::npos) << why;
    EXPECT_NE(why.find("group \"" + ownerName + "\""), std::string::npos) << why;
    EXPECT_EQ(why.find("as root"), std::string::npos) << why;
    EXPECT_EQ(why.find("superuser"), std::string::npos) << why;
    EXPECT_EQ(why.find("sudo"), std::string::npos) << why;
    EXPECT_NE(printed.find(why), std::string::npos);
}

TEST_F(PpdevTree, ClaimRefusedByTheDriverFails)
{
    addDevice("parport0");
    PpdevPort port("/dev/parport0", roots); // a plain file: PPCLAIM fails
    EXPECT_EQ(port.ClaimParallelPort(1, -1), 0);
    EXPECT_NE(port.lastError().find("cannot claim"), std::string::npos) << port.lastError();
}

TEST_F(PpdevTree, BusyPortIsExplained)
{
    addDevice("parport0");
    FakeDriverPort port("/dev/parport0", roots);
    port.claimErrno = EBUSY;
    EXPECT_EQ(port.ClaimParallelPort(1, -1), 0);
    EXPECT_NE(port.lastError().find("another driver or program"), std::string::npos);
}

TEST_F(PpdevTree, OnlyPortOneExists)
{
    addDevice("parport0");
    FakeDriverPort port("/dev/parport0", roots);
    EXPECT_EQ(port.ClaimParallelPort(2, -1), 0);
    EXPECT_EQ(port.ClaimParallelPort(1, -1), 1);
    EXPECT_TRUE(port.lastError().empty());
}

struct BaseCase {
    const char *name;
    const char *procText;     // nullptr: no base-addr file
    const char *sysResources; // nullptr: no resources file
    bool deviceOpen;
    std::int32_t result;
    std::uint32_t base;
};

void PrintTo(const BaseCase &c, std::ostream *os)
{
    *os << c.name;
}

class KernelBase : public PpdevTree, public ::testing::WithParamInterface<BaseCase> {};

TEST_P(KernelBase, ComesFromProcfsThenSysfs)
{
    const BaseCase &c = GetParam();
    if (c.procText != nullptr) {
        setProcBase("parport1", c.procText);
    }
    if (c.sysResources != nullptr) {
        tree.write("sys/class/ppdev/parport1/device/resources", c.sysResources);
    }
    addDevice("parport1");
    FakeDriverPort port("/dev/parport1", roots);
    if (c.deviceOpen) {
        ASSERT_EQ(port.ClaimParallelPort(1, -1), 1);
    }
    tq::port::ParallelPortInfo info;
    info.size = 12;
    EXPECT_EQ(port.GetParallelPortInfo(1, &info), c.result);
    if (c.result != 0) {
        EXPECT_EQ(info.baseAddress, c.base);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KernelBase,
    ::testing::Values(
        BaseCase{"Procfs", "888\t1912\n", nullptr, false, 1, 0x378},
        BaseCase{"ProcfsHigh", "53264\t53272\n", nullptr, true, 1, 0xD010},
        BaseCase{"ProcfsBeforeSysfs", "632\t1656\n", "io 0x378-0x37f\n", false, 1, 0x278},
        BaseCase{"Sysfs", nullptr, "state = active\nio 0x3bc-0x3be\nirq 7\n", false, 1, 0x3BC},
        BaseCase{"ProcfsZeroFallsBackToSysfs", "0\t0\n", "io 0x278-0x27f\n", false, 1, 0x278},
        BaseCase{"NoneAndNotOpen", nullptr, nullptr, false, 0, 0},
        BaseCase{"GarbageAndNotOpen", "none", "irq 7\n", false, 0, 0},
        // An open port without an I/O address is still reached through the device.
        BaseCase{"NoneButOpen", nullptr, nullptr, true, 1, 0x378}),
    [](const ::testing::TestParamInfo<BaseCase> &info) { return std::string(info.param.name); });

TEST_F(PpdevTree, RegistersMapByTheirOffsetFromTheBase)
{
    setProcBase("parport0", "53264\t0\n"); // 0xD010: above what a 16-bit signed address holds
    addDevice("parport0");
    FakeDriverPort port("/dev/parport0", roots);
    ASSERT_EQ(port.ClaimParallelPort(1, -1), 1);
    tq::port::ParallelPortInfo info;
    ASSERT_EQ(port.GetParallelPortInfo(1, &info), 1);
    port.readValues = {{PPRDATA, 0xF0}, {PPRSTATUS, 0x78}, {PPRCONTROL, 0x0C}};

    // The addresses arrive sign-widened from 16 bits, as writeByte passes them.
    const std::int32_t base = static_cast<std::int16_t>(0xD010);
    port.OutByte(base, 0x1F2);
    port.OutByte(base + 1, 0x55); // the status register takes no writes
    port.OutByte(base + 2, 0x03);
    port.OutByte(base + 3, 0x01); // not a register of this port
    port.OutByte(0x378, 0x01);
    EXPECT_EQ(port.InByte(base), 0xF0);
    EXPECT_EQ(port.InByte(base + 1), 0x78);
    EXPECT_EQ(port.InByte(base + 2), 0x0C);
    EXPECT_EQ(port.InByte(base - 1), 0xFF);

    using Call = FakeDriverPort::Call;
    const std::vector<Call> expected{
        {PPWDATA, 0xF2}, {PPWCONTROL, 0x03}, {PPRDATA, -1}, {PPRSTATUS, -1}, {PPRCONTROL, -1}};
    EXPECT_EQ(port.calls, expected);
}

TEST_F(PpdevTree, FailedClaimTellsThePortLayerAndTheReasonGoesToTheNotes)
{
    setProcBase("parport0", "888\t1912\n");
    tq::port::PpdevPort library("/dev/parport0", roots); // no device file
    tq::port::FixedVersionSource os("Linux 6.1.0");
    tq::testsupport::RecordingMessageSink messages;
    tq::port::PortAccess port(library, os, messages);
    std::string printed;
    library.setNoteSink(collectNotes(printed));
    port.openPort("");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "claim parallel port failed");
    EXPECT_EQ(port.baseAddress(), 0x378);
    EXPECT_NE(printed.find("no such device"), std::string::npos) << printed;
    // Unclaimed, the port reads as if nothing drove its lines.
    EXPECT_EQ(port.readByte(port.statusRegister()), 0xFF);
}

// Opening the device fails for another reason than a missing file or a denied access: the
// claim fails and the reason names the system's own words for the error.
struct OpenFailureCase {
    const char *name;
    int error;
    const char *reason;
};

void PrintTo(const OpenFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class OpenFailure : public PpdevTree, public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailure, ClaimFailsWithTheReason)
{
    addDevice("parport0");
    FakeDriverPort port("/dev/parport0", roots);
    port.openErrno = GetParam().error;
    std::string printed;
    port.setNoteSink(collectNotes(printed));
    EXPECT_EQ(port.ClaimParallelPort(1, -1), 0);
    EXPECT_EQ(port.lastError(), GetParam().reason);
    EXPECT_EQ(printed, std::string("Parallel port /dev/parport0: ") + GetParam().reason + "\n");
    EXPECT_TRUE(port.claims.empty()); // nothing to claim without the device
    EXPECT_EQ(port.InByte(0x379), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, OpenFailure,
    ::testing::Values(
        OpenFailureCase{"Busy", EBUSY, "cannot open the device: Device or resource busy."},
        OpenFailureCase{"NoDevice", ENODEV, "cannot open the device: No such device."},
        OpenFailureCase{"NoAddress", ENXIO, "cannot open the device: No such device or address."},
        OpenFailureCase{"InputOutput", EIO, "cannot open the device: Input/output error."}),
    [](const auto &info) { return std::string(info.param.name); });

// Register reads and writes that the driver refuses: one note for the first failure and none
// after it, and every read gives 0xFF, as lines that nothing drives.
struct IoFailureCase {
    const char *name;
    bool readFirst;
    const char *note;
};

void PrintTo(const IoFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegisterFailure : public PpdevTree, public ::testing::WithParamInterface<IoFailureCase> {};

TEST_P(RegisterFailure, OneNoteAndReadsGiveAllOnes)
{
    setProcBase("parport0", "888\t1912\n");
    addDevice("parport0");
    FakeDriverPort port("/dev/parport0", roots);
    std::string printed;
    port.setNoteSink(collectNotes(printed));
    ASSERT_EQ(port.ClaimParallelPort(1, -1), 1);
    tq::port::ParallelPortInfo info;
    ASSERT_EQ(port.GetParallelPortInfo(1, &info), 1);
    port.readValues = {{PPRDATA, 0x12}, {PPRSTATUS, 0x34}, {PPRCONTROL, 0x05}};
    port.ioErrno = EIO;

    std::vector<int> reads;
    if (GetParam().readFirst) {
        reads.push_back(port.InByte(0x379));
    }
    for (int i = 0; i < 3; ++i) {
        port.OutByte(0x378, 0x55);
        port.OutByte(0x37A, 0x0C);
        reads.push_back(port.InByte(0x378));
        reads.push_back(port.InByte(0x379));
        reads.push_back(port.InByte(0x37A));
    }
    EXPECT_EQ(reads, std::vector<int>(reads.size(), 0xFF));
    EXPECT_EQ(printed, std::string("Parallel port /dev/parport0: ") + GetParam().note + "\n");
    EXPECT_EQ(port.lastError(), GetParam().note);
    EXPECT_TRUE(port.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Order, RegisterFailure,
    ::testing::Values(
        IoFailureCase{"WriteFirst", false, "writing a register failed: Input/output error."},
        IoFailureCase{"ReadFirst", true, "reading a register failed: Input/output error."}),
    [](const auto &info) { return std::string(info.param.name); });

// PPRELEASE goes to the driver only for a port that was claimed.
struct ReleaseCase {
    const char *name;
    bool claim;
    int claimErrno;
    std::vector<unsigned long> claims;
};

void PrintTo(const ReleaseCase &c, std::ostream *os)
{
    *os << c.name;
}

class Release : public PpdevTree, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Release, OnlyAfterAClaim)
{
    addDevice("parport0");
    std::vector<unsigned long> claims;
    {
        FakeDriverPort port("/dev/parport0", roots);
        port.claimErrno = GetParam().claimErrno;
        if (GetParam().claim) {
            port.ClaimParallelPort(1, -1);
        }
        port.closeDevice();
        port.closeDevice(); // a second close releases nothing more
        claims = port.claims;
    }
    EXPECT_EQ(claims, GetParam().claims);
}

INSTANTIATE_TEST_SUITE_P(Claims, Release,
                         ::testing::Values(ReleaseCase{"NeverClaimed", false, 0, {}},
                                           ReleaseCase{"Claimed", true, 0, {PPCLAIM, PPRELEASE}},
                                           ReleaseCase{"ClaimRefused", true, EBUSY, {PPCLAIM}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PpdevTree, ReleasedOnceWhenThePortGoesAway)
{
    addDevice("parport0");
    auto port = std::make_unique<FakeDriverPort>("/dev/parport0", roots);
    ASSERT_EQ(port->ClaimParallelPort(1, -1), 1);
    EXPECT_EQ(port->claims, (std::vector<unsigned long>{PPCLAIM}));
    port->closeDevice();
    EXPECT_EQ(port->claims, (std::vector<unsigned long>{PPCLAIM, PPRELEASE}));
    port.reset(); // closed already: its end releases nothing more (nothing else to see)
}

TEST_F(PpdevTree, ClaimAgainAfterAFailedClaimOpensTheDeviceAgainAndWorks)
{
    setProcBase("parport0", "888\t1912\n");
    addDevice("parport0");
    FakeDriverPort port("/dev/parport0", roots);
    port.claimErrno = EBUSY;
    EXPECT_EQ(port.ClaimParallelPort(1, -1), 0);
    port.OutByte(0x378, 0x11); // unclaimed: nothing reaches the driver
    EXPECT_EQ(port.InByte(0x379), 0xFF);

    port.claimErrno = 0;
    EXPECT_EQ(port.ClaimParallelPort(1, -1), 1);
    EXPECT_TRUE(port.lastError().empty());
    tq::port::ParallelPortInfo info;
    ASSERT_EQ(port.GetParallelPortInfo(1, &info), 1);
    port.readValues = {{PPRSTATUS, 0x78}};
    port.OutByte(0x378, 0x22);
    EXPECT_EQ(port.InByte(0x379), 0x78);
    EXPECT_EQ(port.claims, (std::vector<unsigned long>{PPCLAIM, PPCLAIM}));
    using Call = FakeDriverPort::Call;
    EXPECT_EQ(port.calls, (std::vector<Call>{{PPWDATA, 0x22}, {PPRSTATUS, -1}}));
}

} // namespace
