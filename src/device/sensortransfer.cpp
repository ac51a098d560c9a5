#include "sensortransfer.h"

#include "devices.h"
#include "devicestate.h"

#include "bus/serialtransfers.h"

namespace tq::device {

double SensorTransfer::readChannel(std::int16_t address)
{
    switch (m_state.selectedDevice) {
    case TQ3301:
    case TQ3303:
        return m_comms.readSensor(address);
    case TQ3302:
        return m_comms.readSensorSelected(address);
    default:
        return 0;
    }
}

void SensorTransfer::writeLimit(std::int16_t code)
{
    switch (m_state.selectedDevice) {
    case TQ3301:
    case TQ3303:
        m_comms.writeSensor(code);
        break;
    case TQ3302:
        m_comms.writeSensorSelected(code);
        break;
    default:
        break;
    }
}

} // namespace tq::device
