#pragma once

#include "dataspifunctions.h"
#include "extraroutines.h"
#include "switchspifunctions.h"

#include "bus/linedriver.h"
#include "bus/newspicomms.h"
#include "port/windowsversion.h"

namespace tq::device {

struct DeviceState;

// The layers under a program, wired once: the port, the line driver, the transfers and the
// device model's operations on the program's state. Only the program (and the few tests that set
// up a state through ProgramTestView) see it.
struct ProgramParts {
    ProgramParts(port::PortLibrary &library, port::OsVersionSource &os, port::MessageSink &messages,
                 DeviceState &state)
        : port(library, os, messages), lines(port), comms(lines), data(state, comms),
          switches(state, comms), limits(state)
    {}

    port::WindowsVersion port;
    bus::LineDriver lines;
    bus::New_SPI_Comms comms;
    Data_SPI_Functions data;
    Switch_SPI_Functions switches;
    Extra_routines limits;
};

} // namespace tq::device
