#pragma once

#include "limitstore.h"
#include "sensortransfer.h"
#include "switchrouting.h"

#include "bus/linedriver.h"
#include "bus/serialtransfers.h"
#include "port/portaccess.h"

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

    port::PortAccess port;
    bus::LineDriver lines;
    bus::SerialTransfers comms;
    SensorTransfer data;
    SwitchRouting switches;
    LimitStore limits;
};

} // namespace tq::device
