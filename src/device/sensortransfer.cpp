#include "sensortransfer.h"

#include "devices.h"
#include "devicestate.h"

#include "bus/serialtransfers.h"

namespace tq::device {

Code SensorTransfer::readChannel(ChannelAddress address)
{
    if (m_state.selectedDevice->transfer == Transfer::Selected) {
        return m_comms.readSensorSelected(address);
    }
    return m_comms.readSensor(address);
}

void SensorTransfer::writeLimit(LimitCode code)
{
    if (m_state.selectedDevice->transfer == Transfer::Selected) {
        m_comms.writeSensorSelected(code);
    } else {
        m_comms.writeSensor(code);
    }
}

} // namespace tq::device
