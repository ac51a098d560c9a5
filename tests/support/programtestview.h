#pragma once

#include "device/program.h"
#include "device/programparts.h"

namespace tq::device {

// The parts inside a program, for the few tests and benchmarks that must set up a state or time
// a layer that the program's operations do not reach; every other check reads the board.
class ProgramTestView {
public:
    // The port underneath.
    static port::PortAccess &port(Program &program) { return program.m_parts->port; }
    // The line driver.
    static bus::LineDriver &lines(Program &program) { return program.m_parts->lines; }
    // The sensor and switch transfers.
    static bus::SerialTransfers &comms(Program &program) { return program.m_parts->comms; }
    // The device model's state, writable.
    static DeviceState &state(Program &program) { return program.m_state; }
    // The last temperature measured, writable.
    static double &lastTemperature(Program &program) { return program.m_lastTemperature; }
    // The sensor-side functions.
    static SensorTransfer &data(Program &program) { return program.m_parts->data; }
};

} // namespace tq::device
