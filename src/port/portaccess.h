#pragma once

#include <cstdint>
#include <string>

namespace tq::port {

class MessageSink;
class OsVersionSource;
class PortLibrary;

// Port discovery and byte access: finds the port at start, holds the three register addresses
// and is the only way to the port's registers. Register addresses are 16-bit and register values
// bytes; a base above 0xFFFD wraps, and the backends map addresses by their low 16 bits.
class PortAccess {
public:
    PortAccess(PortLibrary &library, OsVersionSource &os, MessageSink &messages);

    // Names the version, finds the port, clears the control register, fixes the register
    // addresses and shows the status message when commandLine contains "/SS" in any case.
    void openPort(const std::string &commandLine);

    // Writes one byte; does nothing while no port was found (baseAddress 0).
    void writeByte(std::uint16_t address, std::uint8_t value);
    // Reads one byte; 0 without touching any address while no port was found.
    std::uint8_t readByte(std::uint16_t address);

    // The operating-system version text.
    std::string findSystemVersion();
    // Counts the ports and claims port 1; tells the user when the claim fails.
    void claimPort();
    // Asks the library for port 1's base address; tells the user when there is no port.
    void findPortAddress();
    // Shows the "Show Status" message when the command line holds "/SS".
    void showStatus();

    // The version text found at start.
    const std::string &systemVersion() const { return m_systemVersion; }
    // Base I/O address of the port; 0 when none was found.
    std::uint16_t baseAddress() const { return m_portBase; }
    // Address of the data register.
    std::uint16_t dataRegister() const { return m_dataPort; }
    // Address of the status register.
    std::uint16_t statusRegister() const { return m_statusPort; }
    // Address of the control register.
    std::uint16_t controlRegister() const { return m_controlPort; }
    // The text of the status message, as showStatus shows it.
    std::string statusText() const;
    // True when openPort tried to claim the port and the claim failed.
    bool claimFailed() const { return m_claimFailed; }
    // The library behind the port.
    PortLibrary &library() { return m_library; }

private:
    PortLibrary &m_library;
    OsVersionSource &m_os;
    MessageSink &m_messages;
    std::string m_commandLine;
    std::string m_systemVersion;
    std::uint16_t m_portBase = 0;
    std::uint16_t m_dataPort = 0;
    std::uint16_t m_statusPort = 0;
    std::uint16_t m_controlPort = 0;
    bool m_claimFailed = false;
};

} // namespace tq::port
