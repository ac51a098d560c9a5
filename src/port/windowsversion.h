#pragma once

#include <cstdint>
#include <string>

namespace tq::port {

class MessageSink;
class OsVersionSource;
class PortLibrary;

// Port discovery and byte access: finds the port at start, holds the three register addresses
// and is the only way to the port's registers. Addresses are 16-bit; a base above 0x7FFD wraps
// and the backends map addresses by their low 16 bits, so such ports still work.
class WindowsVersion {
public:
    WindowsVersion(PortLibrary &library, OsVersionSource &os, MessageSink &messages);

    // Names the version, finds the port, clears the control register, fixes the register
    // addresses and shows the status message when commandLine contains "/SS" in any case.
    void Initialise_Port(const std::string &commandLine);

    // Writes one byte; does nothing while no port was found (Port_Base 0).
    void Port_Out(std::int16_t address, std::int16_t value);
    // Reads one byte (0..255); 0 without touching any address while no port was found.
    std::int16_t Port_In(std::int16_t address);

    // The operating-system version text.
    std::string Get_Windows_Version();
    // Counts the ports and claims port 1; tells the user when the claim fails.
    void Claim_Port();
    // Asks the library for port 1's base address; tells the user when there is no port.
    void GetPortAddress();
    // Shows the "Show Status" message when the command line holds "/SS".
    void Show_Status();

    // The version text found at start.
    const std::string &Windows_Version() const { return m_windowsVersion; }
    // Base I/O address of the port; 0 when none was found.
    std::int16_t Port_Base() const { return m_portBase; }
    // Address of the data register.
    std::int16_t Data_Port() const { return m_dataPort; }
    // Address of the status register.
    std::int16_t Status_Port() const { return m_statusPort; }
    // Address of the control register.
    std::int16_t Control_Port() const { return m_controlPort; }
    // The text of the status message, as Show_Status shows it.
    std::string statusText() const;
    // True when Initialise_Port tried to claim the port and the claim failed.
    bool claimFailed() const { return m_claimFailed; }
    // The library behind the port.
    PortLibrary &library() { return m_library; }

private:
    PortLibrary &m_library;
    OsVersionSource &m_os;
    MessageSink &m_messages;
    std::string m_commandLine;
    std::string m_windowsVersion;
    std::int16_t m_portBase = 0;
    std::int16_t m_dataPort = 0;
    std::int16_t m_statusPort = 0;
    std::int16_t m_controlPort = 0;
    bool m_claimFailed = false;
};

} // namespace tq::port
