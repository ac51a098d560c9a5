#include "support/files.h"

#include "port/messagesink.h"
#include "support/recordingsink.h"
#include "port/osversion.h"
#include "port/ppdevport.h"
#include "port/windowsversion.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <grp.h>
#include <linux/ppdev.h>
#include <map>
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
// a table.
class FakeDriverPort : public PpdevPort {
public:
    using PpdevPort::PpdevPort;

    struct Call {
        unsigned long request;
        int value;
        bool operator==(const Call &) const = default;
    };
    std::vector<Call> calls;
    std::map<unsigned long, unsigned char> readValues;
    int claimErrno = 0;

protected:
    int deviceControl(unsigned long request, void *argument) override
    {
        if (request == PPCLAIM) {
            errno = claimErrno;
            return claimErrno == 0 ? 0 : -1;
        }
        if (request == PPRELEASE) {
            return 0;
        }
        auto *byte = static_cast<unsigned char *>(argument);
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
    const group *owner = getgrgid(info.st_gid);
    ASSERT_NE(owner, nullptr);

    DeniedPort port("/dev/parport0", roots);
    std::string printed;
    port.setNoteSink(collectNotes(printed));
    EXPECT_EQ(port.ClaimParallelPort(1, -1), 0);
    const std::string &why = port.lastError();
    EXPECT_NE(why.find("permission denied"), std::string::npos) << why;
    EXPECT_NE(why.find("group \"" + std::string(owner->gr_name) + "\""), std::string::npos) << why;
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

    // The addresses arrive sign-widened from 16 bits, as Port_Out passes them.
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
    tq::port::WindowsVersion port(library, os, messages);
    std::string printed;
    library.setNoteSink(collectNotes(printed));
    port.Initialise_Port("");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "claim parallel port failed");
    EXPECT_EQ(port.Port_Base(), 0x378);
    EXPECT_NE(printed.find("no such device"), std::string::npos) << printed;
    // Unclaimed, the port reads as if nothing drove its lines.
    EXPECT_EQ(port.Port_In(port.Status_Port()), 0xFF);
}

} // namespace
