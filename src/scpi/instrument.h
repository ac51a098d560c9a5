#pragma once

#include "device/program.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tq::device {
struct DeviceInfo;
}

namespace tq::scpi {

// *IDN?'s maker field: one name for the tool's server and the window's, which are one
// instrument to a script.
inline constexpr std::string_view kMaker = "tq330x";

// What *IDN? tells after the maker: three fields, none with a comma.
struct Identity {
    std::string model = "TQ330X-EVAL"; // the model
    std::string board;                 // "sim" or the port's device name
    std::string version;               // the program's version
};

// The instrument the commands act on: a Program, and the changes that whoever shows the program
// must follow. The tool uses it as it is; the window routes device choices, limits and options
// through its own screens, so that every tab follows a remote change as if it had been made there.
class Instrument {
public:
    // An instrument on program; settings is what *RST starts the board up with again.
    Instrument(device::Program &program, const device::StartupSettings &settings);
    virtual ~Instrument() = default;
    Instrument(const Instrument &) = delete;
    Instrument &operator=(const Instrument &) = delete;

    // The program the readings and the state come from.
    device::Program &program() { return m_program; }

    // Makes device the selected one and routes the board to it, as a choice in the window.
    virtual void chooseDevice(const device::DeviceInfo &device);
    // Stores code as the selected device's limit and writes it to the device.
    virtual void setLimit(device::LimitCode code);
    // Makes options the board's option bits and sends the switch word.
    virtual void setBoardOptions(std::uint16_t options);
    // Sets the settle count (the one settle rule clamps it).
    virtual void setSettleCount(double count);
    // The start-up state again: the board's start-up with every limit at its default, the
    // first device selected.
    virtual void reset();

private:
    device::Program &m_program;
    device::StartupSettings m_settings;
};

} // namespace tq::scpi
