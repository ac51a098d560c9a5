#pragma once

#include <cstdint>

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

    // Reads the channel at address of the selected device: its 10-bit code; 0 and no transfer
    // for an unknown device.
    double readChannel(std::int16_t address);
    // Writes a limit code (its low 8 bits) to the selected device; nothing for an unknown one.
    void writeLimit(std::int16_t code);

private:
    DeviceState &m_state;
    bus::SerialTransfers &m_comms;
};

} // namespace tq::device
