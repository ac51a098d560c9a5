#pragma once

#include <cstdint>
#include <string>

namespace tq::port {

// Names a Windows version from the three numbers that the version query fills in: "Windows 95",
// "Windows 98", "Windows ME", "Windows NT 3.51", "Windows NT 4.0", "Windows 2000", the empty
// text for other versions of a known platform, "Failed" for an unknown platform.
std::string nameWindowsVersion(std::uint32_t platformId, std::uint32_t majorVersion,
                               std::uint32_t minorVersion);

// True for the three names of the family that reaches the port at the fixed address 0x378.
bool isFixedAddressVersion(const std::string &versionText);

// Where the operating-system version text comes from.
class OsVersionSource {
public:
    virtual ~OsVersionSource() = default;
    // The version text that the status message shows.
    virtual std::string versionText() = 0;
};

// The running system: "Linux " followed by the kernel release.
class LinuxVersionSource : public OsVersionSource {
public:
    // "Linux " + uname's release, or "Failed" when uname fails.
    std::string versionText() override;
};

// A Windows version query answering with fixed numbers; names them with nameWindowsVersion.
class WindowsVersionSource : public OsVersionSource {
public:
    // Platform id 0 stands for a query that failed.
    WindowsVersionSource(std::uint32_t platformId, std::uint32_t majorVersion,
                         std::uint32_t minorVersion);
    // The name of the configured version.
    std::string versionText() override;

private:
    std::uint32_t m_platformId;
    std::uint32_t m_major;
    std::uint32_t m_minor;
};

// A fixed text, for tests.
class FixedVersionSource : public OsVersionSource {
public:
    explicit FixedVersionSource(std::string text) : m_text(std::move(text)) {}
    // The text given at construction.
    std::string versionText() override { return m_text; }

private:
    std::string m_text;
};

} // namespace tq::port
