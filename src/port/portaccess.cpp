#include "portaccess.h"

#include "boardlines.h"

#include "messagesink.h"
#include "osversion.h"
#include "portlibrary.h"

#include "text/text.h"

#include <algorithm>

namespace tq::port {

namespace {

// The base address of the Windows 95/98/ME family's port.
constexpr std::uint16_t kFixedBaseAddress = kFirstPortBase;

// Low 16 bits of a library result: the only part the program looks at.
bool lowWordSet(std::int32_t result)
{
    return (static_cast<std::uint32_t>(result) & 0xFFFFu) != 0;
}

// An address as the library takes it: the 16 bits read as a signed number and widened, so an
// address from 0x8000 up reaches it negative (the backends look at its low 16 bits only).
std::int32_t libraryAddress(std::uint16_t address)
{
    return static_cast<std::int16_t>(address);
}

} // namespace

PortAccess::PortAccess(PortLibrary &library, OsVersionSource &os, MessageSink &messages)
    : m_library(library), m_os(os), m_messages(messages)
{}

void PortAccess::openPort(const std::string &commandLine)
{
    m_commandLine = commandLine;
    m_systemVersion = findSystemVersion();
    if (isFixedAddressVersion(m_systemVersion)) {
        m_portBase = kFixedBaseAddress;
    } else {
        claimPort();
        findPortAddress();
    }
    // The control register is cleared at the sum computed here, before the addresses are kept.
    writeByte(static_cast<std::uint16_t>(m_portBase + 2), 0);
    m_dataPort = m_portBase;
    m_statusPort = static_cast<std::uint16_t>(m_portBase + 1);
    m_controlPort = static_cast<std::uint16_t>(m_portBase + 2);
    showStatus();
}

void PortAccess::writeByte(std::uint16_t address, std::uint8_t value)
{
    if (m_portBase == 0) {
        return; // no port found: no I/O address is touched
    }
    m_library.OutByte(libraryAddress(address), value);
}

std::uint8_t PortAccess::readByte(std::uint16_t address)
{
    if (m_portBase == 0) {
        return 0;
    }
    return static_cast<std::uint8_t>(m_library.InByte(libraryAddress(address)) & 0xFF);
}

std::string PortAccess::findSystemVersion()
{
    return m_os.versionText();
}

void PortAccess::claimPort()
{
    m_library.GetParallelPortCount();
    m_claimFailed = !lowWordSet(m_library.ClaimParallelPort(1, -1));
    if (m_claimFailed) {
        m_messages.show({"claim parallel port failed", kApplicationTitle, MessageIcon::None,
                         MessageButtons::Ok});
    }
}

void PortAccess::findPortAddress()
{
    ParallelPortInfo info;
    info.size = sizeof(ParallelPortInfo);
    if (lowWordSet(m_library.GetParallelPortInfo(1, &info))) {
        m_portBase = static_cast<std::uint16_t>(info.baseAddress & 0xFFFFu);
    } else {
        m_messages.show({"This PC does not appear to have a Printer Port", "GetPortAddress Error",
                         MessageIcon::Warning, MessageButtons::Ok});
    }
}

void PortAccess::showStatus()
{
    if (text::upperCase(m_commandLine).find("/SS") != std::string::npos) {
        m_messages.show(
            {statusText(), "Show Status", MessageIcon::Information, MessageButtons::Ok});
    }
}

std::string PortAccess::statusText() const
{
    return "Windows Version:" + m_systemVersion + "\r" + "Port Address:0x" + text::hex(m_portBase);
}

} // namespace tq::port
