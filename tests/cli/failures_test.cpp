// The tool's failures as the user reads them: each is one line on standard error, "tq330x: ",
// what failed and the system's reason, with a second line only where a hint helps, and the exit
// status the tool documents. The window's message box texts never reach the tool's output.

#include "clitestsupport.h"
#include "tool.h"

#include "port/osversion.h"
#include "port/ppdevport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <linux/ppdev.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::cli::testing {
namespace {

// What stands behind --board in a case: the backend the option names, or a ppdev port whose
// kernel calls fail as the case needs.
enum class Backend {
    Option,     // the backend --board names, ppdev below the test's own /dev
    DeniedOpen, // ppdev, the device refused to a user outside its group (EACCES)
    BusyClaim,  // ppdev, the device opens but another driver holds the port (EBUSY)
};

// A ppdev port whose open or claim fails with an errno of the test's choice.
class FailingPpdevPort : public port::PpdevPort {
public:
    FailingPpdevPort(const port::PpdevRoots &roots, int openErrno, int claimErrno)
        : PpdevPort("/dev/parport0", roots), m_openErrno(openErrno), m_claimErrno(claimErrno)
    {}

protected:
    int openDevice(const std::string &file) override
    {
        if (m_openErrno != 0) {
            errno = m_openErrno;
            return -1;
        }
        return PpdevPort::openDevice(file);
    }
    int deviceControl(unsigned long request, void *argument) override
    {
        if (request == PPCLAIM && m_claimErrno != 0) {
            errno = m_claimErrno;
            return -1;
        }
        return PpdevPort::deviceControl(request, argument);
    }

private:
    int m_openErrno;
    int m_claimErrno;
};

struct FailureCase {
    const char *name;
    Backend backend;
    // Prepares the test's folder (its "dev" folder is the ppdev backend's /dev); may be null.
    void (*prepare)(const TempDir &dir);
    std::vector<std::string> args; // "{dir}" stands for the test's folder
    int status;
    std::vector<std::string> err; // every line on standard error, "{dir}" as above
    bool permissionCheck = false; // root passes the check, so the case cannot fail as root
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// The text with each "{dir}" replaced by dir.
std::string withFolder(std::string text, const std::string &dir)
{
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
        text.replace(at, 5, dir);
        at += dir.size();
    }
    return text;
}

class ToolFailures : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override
    {
        roots.dev = dir.mkdir("dev");
        roots.proc = dir.mkdir("proc");
        roots.sys = dir.mkdir("sys");
    }

    TempDir dir;
    port::PpdevRoots roots;
    port::FixedVersionSource os{"Linux 6.1.0-test"};
};

TEST_P(ToolFailures, OneLineWithTheReasonAndTheDocumentedStatus)
{
    const FailureCase &c = GetParam();
    if (c.permissionCheck && ::geteuid() == 0) {
        GTEST_SKIP() << "runs as root, which the file's permissions do not stop";
    }
    if (c.prepare != nullptr) {
        c.prepare(dir);
    }
    std::unique_ptr<port::PpdevPort> failing;
    if (c.backend == Backend::DeniedOpen) {
        failing = std::make_unique<FailingPpdevPort>(roots, EACCES, 0);
    } else if (c.backend == Backend::BusyClaim) {
        failing = std::make_unique<FailingPpdevPort>(roots, 0, EBUSY);
    }
    Hooks hooks;
    hooks.os = &os;
    hooks.ppdevRoots = &roots;
    hooks.port = failing.get();
    std::vector<std::string> args;
    for (const std::string &arg : c.args) {
        args.push_back(withFolder(arg, dir.path()));
    }
    std::ostringstream out;
    std::ostringstream err;

    EXPECT_EQ(run(args, out, err, hooks), c.status) << err.str();

    std::vector<std::string> expected;
    for (const std::string &line : c.err) {
        expected.push_back(withFolder(line, dir.path()));
    }
    EXPECT_EQ(lines(err.str()), expected);
    EXPECT_EQ(out.str(), "");
}

// A plain file where the device should be: it opens, and the claim's ioctl is refused.
void plainFileAsDevice(const TempDir &dir)
{
    dir.write("dev/parport0", "");
}

// A log file that nobody may write.
void readOnlyLog(const TempDir &dir)
{
    ::chmod(dir.write("ro.csv", "").c_str(), 0444);
}

// A log file's name leading to a device that is always full.
void fullDisk(const TempDir &dir)
{
    std::filesystem::create_symlink("/dev/full", dir.file("full.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ToolFailures,
    ::testing::Values(
        FailureCase{"NoPort",
                    Backend::Option,
                    nullptr,
                    {"--board", "ppdev", "read", "TQ3301", "temperature"},
                    1,
                    {"tq330x: cannot open the parallel port /dev/parport0: No such file or "
                     "directory",
                     "tq330x: hint: load the port's driver: sudo modprobe parport_pc ppdev"}},
        // The capture records the port's lines and passes its failure on.
        FailureCase{"NoPortUnderACapture",
                    Backend::Option,
                    nullptr,
                    {"--board", "ppdev", "--capture", "{dir}/lines.vcd", "status"},
                    1,
                    {"tq330x: cannot open the parallel port /dev/parport0: No such file or "
                     "directory",
                     "tq330x: hint: load the port's driver: sudo modprobe parport_pc ppdev"}},
        FailureCase{"NoSecondPort",
                    Backend::Option,
                    plainFileAsDevice,
                    {"--board", "ppdev:/dev/parport1", "status"},
                    1,
                    {"tq330x: cannot open the parallel port /dev/parport1: No such file or "
                     "directory",
                     "tq330x: hint: load the port's driver: sudo modprobe parport_pc ppdev"}},
        FailureCase{"NotAPort",
                    Backend::Option,
                    plainFileAsDevice,
                    {"--board", "ppdev", "read", "TQ3301", "temperature"},
                    1,
                    {"tq330x: cannot claim the parallel port /dev/parport0: Inappropriate ioctl "
                     "for device"}},
        FailureCase{"PortOfAnotherGroup",
                    Backend::DeniedOpen,
                    nullptr,
                    {"status"},
                    1,
                    {"tq330x: cannot open the parallel port /dev/parport0: Permission denied",
                     "tq330x: hint: join the group lp that owns /dev/parport0: sudo adduser "
                     "\"$USER\" lp, then log in again"}},
        FailureCase{"PortHeldByAnotherDriver",
                    Backend::BusyClaim,
                    plainFileAsDevice,
                    {"watch", "TQ3302", "--count", "1"},
                    1,
                    {"tq330x: cannot claim the parallel port /dev/parport0: Device or resource "
                     "busy"}},
        FailureCase{"LogFolderMissing",
                    Backend::Option,
                    nullptr,
                    {"--board", "sim", "log", "TQ3302", "{dir}/none/x.csv", "--count", "1"},
                    1,
                    {"tq330x: cannot write to the log file '{dir}/none/x.csv': No such file or "
                     "directory"}},
        FailureCase{"LogFileReadOnly",
                    Backend::Option,
                    readOnlyLog,
                    {"--board", "sim", "log", "TQ3301", "{dir}/ro.csv", "--count", "1"},
                    1,
                    {"tq330x: cannot write to the log file '{dir}/ro.csv': Permission denied"},
                    true},
        FailureCase{"LogDiskFull",
                    Backend::Option,
                    fullDisk,
                    {"--board", "sim", "log", "TQ3303", "{dir}/full.csv", "--format", "readings"},
                    1,
                    {"tq330x: cannot write to the log file '{dir}/full.csv': No space left on "
                     "device"}},
        FailureCase{"CaptureFolderMissing",
                    Backend::Option,
                    nullptr,
                    {"--board", "sim", "--capture", "{dir}/none/x.vcd", "status"},
                    1,
                    {"tq330x: cannot create the capture file '{dir}/none/x.vcd': No such file or "
                     "directory"}},
        FailureCase{"CountNotANumber",
                    Backend::Option,
                    nullptr,
                    {"--board", "sim", "log", "TQ3302", "{dir}/x.csv", "--count", "x"},
                    2,
                    {"tq330x: --count needs a whole number of lines, 1 or more, not 'x' (see "
                     "tq330x log --help)"}},
        FailureCase{"UnknownCommand",
                    Backend::Option,
                    nullptr,
                    {"--board", "sim", "frobnicate"},
                    2,
                    {"tq330x: unknown command 'frobnicate' (see tq330x --help)"}},
        FailureCase{"UnknownCommandOption",
                    Backend::Option,
                    nullptr,
                    {"--board", "sim", "read", "TQ3301", "temperature", "--bogus"},
                    2,
                    {"tq330x: unknown option '--bogus' (see tq330x read --help)"}},
        FailureCase{"GlobalOptionWithoutValue",
                    Backend::Option,
                    nullptr,
                    {"--board", "sim", "--settle"},
                    2,
                    {"tq330x: --settle needs a value (see tq330x --help)"}},
        FailureCase{"NotAPortPath",
                    Backend::Option,
                    nullptr,
                    {"--board", "ppdev:/dev/lp0", "status"},
                    2,
                    {"tq330x: --board ppdev:/dev/lp0: the ppdev device must be /dev/parport "
                     "followed by its number (such as /dev/parport0), not \"/dev/lp0\" (see "
                     "tq330x --help)"}},
        FailureCase{"MissingDevice",
                    Backend::Option,
                    nullptr,
                    {"--board", "sim", "watch"},
                    2,
                    {"tq330x: watch needs one device (see tq330x watch --help)"}},
        FailureCase{"LogNameWithoutCsv",
                    Backend::Option,
                    nullptr,
                    {"--board", "sim", "log", "TQ3301", "{dir}/x.txt"},
                    2,
                    {"tq330x: the log file's name must end in \".csv\", not '{dir}/x.txt' (see "
                     "tq330x log --help)"}},
        FailureCase{"LimitNotANumber",
                    Backend::Option,
                    nullptr,
                    {"--board", "sim", "set-limit", "TQ3303", "hot"},
                    2,
                    {"tq330x: the limit code must be a whole number from 0 to 255, not 'hot' "
                     "(see tq330x set-limit --help)"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq::cli::testing
