#include "osversion.h"

#include <sys/utsname.h>

namespace tq::port {

std::string nameWindowsVersion(std::uint32_t platformId, std::uint32_t majorVersion,
                               std::uint32_t minorVersion)
{
    switch (platformId) {
    case 1: // the Windows 95/98/ME family: only the minor version tells them apart
        switch (minorVersion) {
        case 0:
            return "Windows 95";
        case 10:
            return "Windows 98";
        case 90:
            return "Windows ME";
        default:
            return "";
        }
    case 2: // the NT family: only the major version is looked at
        switch (majorVersion) {
        case 3:
            return "Windows NT 3.51";
        case 4:
            return "Windows NT 4.0";
        case 5:
            return "Windows 2000";
        default:
            return "";
        }
    default:
        return "Failed";
    }
}

bool isFixedAddressVersion(const std::string &versionText)
{
    return versionText == "Windows 95" || versionText == "Windows 98" ||
           versionText == "Windows ME";
}

std::string LinuxVersionSource::versionText()
{
    utsname names{};
    if (uname(&names) != 0) {
        return "Failed";
    }
    return std::string("Linux ") + names.release;
}

WindowsVersionSource::WindowsVersionSource(std::uint32_t platformId, std::uint32_t majorVersion,
                                           std::uint32_t minorVersion)
    : m_platformId(platformId), m_major(majorVersion), m_minor(minorVersion)
{}

std::string WindowsVersionSource::versionText()
{
    return nameWindowsVersion(m_platformId, m_major, m_minor);
}

} // namespace tq::port
