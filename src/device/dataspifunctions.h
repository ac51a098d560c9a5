#pragma once

#include <cstdint>

namespace tq::bus {
class New_SPI_Comms;
}

namespace tq::device {

struct DeviceState;

// Channel reads and limit writes of the selected device, each through the transfer it needs.
class Data_SPI_Functions {
public:
    Data_SPI_Functions(DeviceState &state, bus::New_SPI_Comms &comms)
        : m_state(state), m_comms(comms)
    {}

    // Reads the channel at address of the selected device: its 10-bit code; 0 and no transfer
    // for an unknown device.
    double Read_Device_Channel(std::int16_t address);
    // Writes a limit code (its low 8 bits) to the selected device; nothing for an unknown one.
    void Write_Device_Limit(std::int16_t code);

private:
    DeviceState &m_state;
    bus::New_SPI_Comms &m_comms;
};

} // namespace tq::device
