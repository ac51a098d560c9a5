#pragma once

#include "boardanswer.h"
#include "dataspifunctions.h"
#include "devicestate.h"
#include "extraroutines.h"
#include "switchspifunctions.h"

#include "bus/linedriver.h"
#include "bus/newspicomms.h"
#include "port/windowsversion.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tq::port {
class MessageSink;
class OsVersionSource;
class PortLibrary;
} // namespace tq::port

namespace tq::device {

// One run of the program below its window: the port, the line driver, the transfers and the
// device model, wired once. The window, the command-line tool and every test build one.
class Program {
public:
    Program(port::PortLibrary &library, port::OsVersionSource &os, port::MessageSink &messages);
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // The start-up: defaults, Initialise_Port(commandLine), Initialise_Board.
    void startUp(const std::string &commandLine);
    // Each limit code 153, settle count 1000.
    void setStartupDefaults();
    // Sets the port lines, then routes to and writes the limit of the TQ3303, TQ3302 and TQ3301
    // in that order; leaves the TQ3301 selected.
    void Initialise_Board();
    // What closing the window does to the port: 0 to the data register, then to the control
    // register, straight through Port_Out.
    void shutDown();

    // Makes code the selected device (no transfer).
    void selectDevice(std::int16_t code) { m_state.Selected_Device = code; }
    // Sets the settle count (whole, clamped to 0..2^24).
    void setSettleCount(double count) { m_lines.setSettleCount(count); }

    port::WindowsVersion &port() { return m_port; }
    bus::LineDriver &lines() { return m_lines; }
    bus::New_SPI_Comms &comms() { return m_comms; }
    DeviceState &state() { return m_state; }
    const DeviceState &state() const { return m_state; }
    Data_SPI_Functions &data() { return m_data; }
    Switch_SPI_Functions &switches() { return m_switches; }
    Extra_routines &limits() { return m_limits; }
    // Which board is in use, for the user ("Simulated board" or the device path).
    std::string boardDescription() const;
    // The board's description, with " (not claimed)" when the port could not be claimed.
    std::string boardLocation() const;
    // Whether a board answered the switch words sent so far.
    const BoardAnswer &boardAnswer() const { return m_switches.boardAnswer(); }
    // Why no board answers ("No board answers at /dev/parport0: switch read back FFFF, expected
    // E060"); empty while the board answers.
    std::string boardNotice() const;
    // Calls listener after every switch word, once boardAnswer() holds its verdict; an empty
    // function stops the calls.
    void onBoardAnswer(std::function<void()> listener);

private:
    port::PortLibrary &m_library;
    port::WindowsVersion m_port;
    bus::LineDriver m_lines;
    bus::New_SPI_Comms m_comms;
    DeviceState m_state;
    Data_SPI_Functions m_data;
    Switch_SPI_Functions m_switches;
    Extra_routines m_limits;
};

} // namespace tq::device
