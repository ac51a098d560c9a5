#include "ppdevport.h"

#include "boardlines.h"

#include "text/text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <linux/ppdev.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tq::port {

namespace {

// Stand-in base for a port that the kernel knows no I/O address of (a USB adapter, say): ppdev
// reaches the registers through the device, so only the offsets from this base matter.
constexpr std::uint32_t kStandInBase = kFirstPortBase;

// True for "parport" followed by one or more digits.
bool isPortName(const std::string &name)
{
    constexpr std::string_view prefix = "parport";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return true;
}

// The name of the group with this id, or the id itself when the system knows no name.
std::string groupName(gid_t gid)
{
    group entry{};
    group *found = nullptr;
    std::vector<char> buffer(4096);
    while (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (found != nullptr && found->gr_name != nullptr) {
        return found->gr_name;
    }
    return "with id " + std::to_string(gid);
}

} // namespace

PpdevPort::PpdevPort(std::string devicePath) : PpdevPort(std::move(devicePath), PpdevRoots()) {}

PpdevPort::PpdevPort(std::string devicePath, PpdevRoots roots)
    : m_path(std::move(devicePath)), m_roots(std::move(roots))
{}

PpdevPort::~PpdevPort()
{
    closeDevice();
}

void PpdevPort::closeDevice()
{
    if (m_fd >= 0) {
        if (m_claimed) {
            deviceControl(PPRELEASE, nullptr);
        }
        ::close(m_fd);
        m_fd = -1;
    }
    m_claimed = false;
}

std::string PpdevPort::portName() const
{
    return std::filesystem::path(m_path).filename().string();
}

std::string PpdevPort::deviceFile() const
{
    constexpr std::string_view devPrefix = "/dev/";
    if (m_path.compare(0, devPrefix.size(), devPrefix) == 0) {
        return m_roots.dev + m_path.substr(devPrefix.size() - 1);
    }
    return m_path;
}

void PpdevPort::fail(const std::string &why)
{
    m_lastError = why;
    note(why);
}

void PpdevPort::fail(PortFailure::Step step, int error, const std::string &why)
{
    m_failure.step = step;
    m_failure.error = error;
    fail(why);
}

void PpdevPort::note(const std::string &text) const
{
    if (m_notes) {
        m_notes("Parallel port " + m_path + ": " + text);
    }
}

int PpdevPort::deviceControl(unsigned long request, void *argument)
{
    return ::ioctl(m_fd, request, argument);
}

int PpdevPort::openDevice(const std::string &file)
{
    return ::open(file.c_str(), O_RDWR | O_CLOEXEC);
}

std::int32_t PpdevPort::GetParallelPortCount()
{
    std::error_code error;
    std::int32_t count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(m_roots.dev, error)) {
        if (isPortName(entry.path().filename().string())) {
            ++count;
        }
    }
    return count;
}

std::int32_t PpdevPort::ClaimParallelPort(std::int32_t port, std::int32_t /*flags*/)
{
    if (port != 1) {
        fail("only port 1 exists here; it is " + m_path);
        return 0;
    }
    if (m_claimed) {
        return 1;
    }
    const std::string file = deviceFile();
    if (m_fd < 0) {
        m_fd = openDevice(file);
    }
    if (m_fd < 0) {
        const int error = errno;
        m_failure.ownerGroup.clear();
        if (error == EACCES || error == EPERM) {
            struct stat info {};
            if (::stat(file.c_str(), &info) == 0) {
                m_failure.ownerGroup = groupName(info.st_gid);
                fail(PortFailure::Step::Open, error,
                     "permission denied. The user needs to be a member of the group \"" +
                         m_failure.ownerGroup + "\" that owns " + m_path +
                         " (add the user to that group, then log in again).");
            } else {
                fail(PortFailure::Step::Open, error,
                     "permission denied. The user needs to be a member of the group that owns " +
                         m_path + ".");
            }
        } else if (error == ENOENT) {
            fail(PortFailure::Step::Open, error,
                 "no such device. Is the port's driver loaded (modules parport_pc and ppdev)?");
        } else {
            fail(PortFailure::Step::Open, error,
                 std::string("cannot open the device: ") + std::strerror(error) + ".");
        }
        return 0;
    }
    if (deviceControl(PPCLAIM, nullptr) != 0) {
        const int error = errno;
        if (error == EBUSY) {
            fail(PortFailure::Step::Claim, error,
                 "cannot claim the port: another driver or program is using it.");
        } else {
            fail(PortFailure::Step::Claim, error,
                 std::string("cannot claim the port: ") + std::strerror(error) + ".");
        }
        ::close(m_fd);
        m_fd = -1;
        return 0;
    }
    m_claimed = true;
    m_lastError.clear();
    m_failure = {};
    return 1;
}

std::uint32_t PpdevPort::kernelBaseAddress() const
{
    const std::string name = portName();
    // procfs: "888\t1912" -- the base address and the extended-mode base, in decimal.
    {
        std::ifstream in(m_roots.proc + "/sys/dev/parport/" + name + "/base-addr");
        unsigned long base = 0;
        if (in >> base && base != 0 && base <= 0xFFFFFFFFul) {
            return static_cast<std::uint32_t>(base);
        }
    }
    // sysfs: the resources of the device the port sits on, such as "io 0x378-0x37f".
    {
        std::ifstream in(m_roots.sys + "/class/ppdev/" + name + "/device/resources");
        std::string line;
        while (std::getline(in, line)) {
            if (line.compare(0, 3, "io ") != 0) {
                continue;
            }
            std::istringstream fields(line.substr(3));
            unsigned long base = 0;
            if (fields >> std::hex >> base && base != 0 && base <= 0xFFFFFFFFul) {
                return static_cast<std::uint32_t>(base);
            }
        }
    }
    return 0;
}

std::int32_t PpdevPort::GetParallelPortInfo(std::int32_t port, ParallelPortInfo *info)
{
    if (port != 1 || info == nullptr) {
        return 0;
    }
    std::uint32_t base = kernelBaseAddress();
    if (base == 0) {
        if (m_fd < 0) {
            fail("the kernel reports no such port (" + portName() + ").");
            return 0;
        }
        note("the kernel reports no I/O address; the port is reached through the device, shown "
             "at 0x" +
             text::hex(kStandInBase) + ".");
        base = kStandInBase;
    }
    m_base = base;
    info->baseAddress = base;
    return 1;
}

int PpdevPort::registerOffset(std::int32_t address) const
{
    const std::uint32_t offset = (static_cast<std::uint32_t>(address) - m_base) & 0xFFFFu;
    return offset <= 2 ? static_cast<int>(offset) : -1;
}

std::int32_t PpdevPort::OutByte(std::int32_t address, std::int32_t value)
{
    const int offset = registerOffset(address);
    if (m_fd < 0 || offset < 0 || offset == 1) {
        return 0; // the status register takes no writes
    }
    unsigned char byte = static_cast<unsigned char>(value & 0xFF);
    if (deviceControl(offset == 0 ? PPWDATA : PPWCONTROL, &byte) != 0 && !m_reportedIoFailure) {
        m_reportedIoFailure = true;
        const int error = errno;
        fail(PortFailure::Step::Register, error,
             std::string("writing a register failed: ") + std::strerror(error) + ".");
    }
    return 0;
}

std::int32_t PpdevPort::InByte(std::int32_t address)
{
    const int offset = registerOffset(address);
    if (m_fd < 0 || offset < 0) {
        return 0xFF;
    }
    static constexpr unsigned long kRead[] = {PPRDATA, PPRSTATUS, PPRCONTROL};
    unsigned char byte = 0xFF;
    if (deviceControl(kRead[offset], &byte) != 0) {
        if (!m_reportedIoFailure) {
            m_reportedIoFailure = true;
            const int error = errno;
            fail(PortFailure::Step::Register, error,
                 std::string("reading a register failed: ") + std::strerror(error) + ".");
        }
        return 0xFF;
    }
    return byte;
}

} // namespace tq::port
