#include "dataspifunctions.h"

#include "devices.h"
#include "devicestate.h"

#include "bus/newspicomms.h"

namespace tq::device {

double Data_SPI_Functions::Read_Device_Channel(std::int16_t address)
{
    switch (m_state.Selected_Device) {
    case TQ3301:
    case TQ3303:
        return m_comms.Sensor_Read(address);
    case TQ3302:
        return m_comms.Sensor_Read_Selected(address);
    default:
        return 0;
    }
}

void Data_SPI_Functions::Write_Device_Limit(std::int16_t code)
{
    switch (m_state.Selected_Device) {
    case TQ3301:
    case TQ3303:
        m_comms.Sensor_Write(code);
        break;
    case TQ3302:
        m_comms.Sensor_Write_Selected(code);
        break;
    default:
        break;
    }
}

} // namespace tq::device
