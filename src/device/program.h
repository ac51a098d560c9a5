#pragma once

#include "boardanswer.h"
#include "boardwatch.h"
#include "chippresence.h"
#include "devicestate.h"
#include "reading.h"
#include "settle.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tq::port {
class MessageSink;
class OsVersionSource;
class PortLibrary;
} // namespace tq::port

namespace tq::device {

// What a run of the program starts up with.
struct StartupSettings {
    // Handed to the port's set-up (it may name the port).
    std::string commandLine = {};
    // Iterations waited after every line change, from the first line change on.
    double settleCount = kDefaultSettleCount;
    // Option bits of the switch word that replace the default once the board is started; they
    // go to the board with the next switch word.
    std::optional<std::uint16_t> switchOptions = {};
    // Stop before the board's start-up when no port can be used.
    bool requireUsablePort = false;
    // Whether the start-up writes each device's stored limit after routing to it. Without it
    // the chips keep whatever limits they hold.
    bool writeLimits = true;
};

class ProgramTestView;
struct ProgramParts;

// The parallel port as start-up found it, for the user.
struct PortStatus {
    std::string systemVersion; // the system's name ("Linux 6.1.0", "Windows 98", "Failed")
    std::uint16_t baseAddress; // the port's base I/O address; 0 when no port was found
    bool claimFailed;          // the port could not be claimed
    std::string statusText;    // the "/SS" message: "Windows Version:...\rPort Address:0x378"

    bool operator==(const PortStatus &) const = default;
};

// One run of the program below its window: the port, the line driver, the transfers and the
// device model, wired once. The window, the command-line tool and every test build one and work
// through its operations; the screens read its state.
class Program {
public:
    // A program on library; clock times the board checks (the steady clock when empty).
    Program(port::PortLibrary &library, port::OsVersionSource &os, port::MessageSink &messages,
            SecondsClock clock = {});
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // The start-up: each limit code at its default and the settle count of settings, openPort,
    // then the board's start-up, then the option bits of settings. False, with the board untouched,
    // when settings require a usable port and there is none.
    bool startUp(const StartupSettings &settings);
    // The start-up again on a running program, without the port's discovery: each limit code at
    // its default, the settle count and option bits of settings, the board's start-up; leaves
    // the start device selected.
    void restart(const StartupSettings &settings);
    // What closing the window does to the port: 0 to the data register, then to the control
    // register, straight through writeByte.
    void shutDown();
    // Whether a port was found and claimed.
    bool portUsable() const;

    // Makes device the selected one (no transfer); readings of another device no longer count
    // as taken.
    void selectDevice(const DeviceInfo &device);
    // Sends the switch word of the selected device and the board options.
    void sendSwitchWord();
    // Selects the device and routes the board to it, as choosing it in the window does.
    void chooseDevice(const DeviceInfo &device);
    // The device selected now (the start device until another is selected).
    const DeviceInfo &selectedDevice() const { return *m_state.selectedDevice; }
    // Makes options the board's option bits and sends the switch word.
    void setBoardOptions(std::uint16_t options);

    // Iterations waited after every line change.
    float settleCount() const;
    // Sets the settle count (whole, clamped to 0..2^24).
    void setSettleCount(double count);

    // Reads channel of the selected device and judges who produced the code (see judge());
    // keeps the reading as the latest of its channel. While no board answers, the board is
    // checked first (at most once a second), so a board that is back gets its set-up before
    // the read.
    Reading read(const Channel &channel);
    // The latest reading of the selected device's channel since the device was selected;
    // nullopt before one, and for a channel the device does not have.
    const std::optional<Reading> &latest(const Channel &channel) const;
    // °C, the last temperature a chip measured (of whichever device was selected then); 0
    // before any.
    double lastTemperature() const { return m_lastTemperature; }
    // Reads the temperature and each input of the selected device that has not been read from
    // it since it was selected, so that every reading kept is the device's own.
    void completeReadings();

    // The selected device's stored limit code.
    LimitCode limitCode() const;
    // Stores code as the selected device's limit and writes it to the device.
    void setLimit(LimitCode code);

    // The device model's state, for display.
    const DeviceState &state() const { return m_state; }
    // The parallel port in use: its address, the system's version and its status text.
    PortStatus portStatus() const;
    // Which board is in use, for the user ("Simulated board" or the device path).
    std::string boardDescription() const;
    // The board's description, with " (not claimed)" when the port could not be claimed.
    std::string boardLocation() const;
    // Whether a board answered the switch words sent so far.
    const BoardAnswer &boardAnswer() const;
    // Why no board answers ("No board answers at /dev/parport0: switch read back FFFF, expected
    // E060"); empty while the board answers.
    std::string boardNotice() const;
    // While the board answers but the selected device's chip is known to leave its data line
    // undriven: that it does not drive its data line; empty otherwise.
    std::string chipNotice() const;
    // What the user should know about the board: boardNotice(), else chipNotice().
    std::string notice() const;
    // Sends the switch word in force twice and judges the second read-back against it; when
    // the board answers again after a time without an answer, sends what the start-up sends
    // (each device's routing and the limits written so far), then routes back.
    void checkBoard();
    // Calls listener after every switch word and whenever notice() may have changed; an empty
    // function stops the calls.
    void onBoardAnswer(std::function<void()> listener);

private:
    friend class ProgramTestView;

    // Sets the port lines, then routes to and (when writeLimits) writes the limit of each device
    // in the start-up's order; leaves the start device selected.
    void startBoard(bool writeLimits);
    // Routes to each device in the start-up's order and writes the limits written before;
    // leaves the start device selected.
    void configureDevices(bool writeAllLimits);
    // Writes the selected device's stored limit to it.
    void writeLimit();
    // After a switch word was judged: sends the board's set-up again when the board answers
    // after a time without an answer, then tells the listener.
    void afterVerdict(bool answeredBefore);
    // Who produced reading's code; may read the temperature and check the board to tell.
    ReadingOrigin judge(const Reading &reading);
    // The line gave full scale where the chip cannot (a temperature of 152.75 °C): the board or
    // the chip is silent; checks the board when that is news or the last verdict is old.
    ReadingOrigin judgeUndriven(const DeviceInfo &device);
    // Notes that device drove its line: a chip that was silent gets its limit again.
    void chipDrives(const DeviceInfo &device);
    // Keeps reading as the latest of its channel, and a measured temperature as the last one.
    void keep(const Reading &reading);
    void notify();

    port::PortLibrary &m_library;
    DeviceState m_state;
    std::unique_ptr<ProgramParts> m_parts;
    BoardWatch m_watch;
    std::array<bool, kDeviceCount> m_limitWritten{}; // per device, table order: a limit went to it
    ChipPresence m_chips;
    // The selected device's latest readings, in the order of its register list.
    std::array<std::optional<Reading>, kMostChannels> m_latest;
    double m_lastTemperature = 0.0; // °C
    bool m_resending = false;
    std::function<void()> m_listener;
};

} // namespace tq::device
