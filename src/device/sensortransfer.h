#pragma once

#include "conversions.h"

namespace tq::bus {
class SerialTransfers;
}

namespace tq::device {

struct DeviceState;

// Channel reads and limit writes of the selected device, each through the transfer it needs.
class SensorTransfer {
public:
    SensorTransfer(DeviceState &state, bus::SerialTransfers &comms) : m_state(state), m_comms(comms)
    {}

    // Reads the channel at address of the selected device: its 10-bit code.
    Code readChannel(ChannelAddress address);
    // Writes a limit code to the selected device.
    void writeLimit(LimitCode code);

private:
    DeviceState &m_state;
    bus::SerialTransfers &m_comms;
};

} // namespace tq::device
