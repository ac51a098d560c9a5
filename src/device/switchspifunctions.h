#pragma once

namespace tq::bus {
class New_SPI_Comms;
}

namespace tq::device {

struct DeviceState;

// Routes the board to the selected device and carries the board options.
class Switch_SPI_Functions {
public:
    Switch_SPI_Functions(DeviceState &state, bus::New_SPI_Comms &comms)
        : m_state(state), m_comms(comms)
    {}

    // Sends the selected device's routing bits OR the options; nothing for an unknown device.
    void Apply_Switch_Word();

private:
    DeviceState &m_state;
    bus::New_SPI_Comms &m_comms;
};

} // namespace tq::device
