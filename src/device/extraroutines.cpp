#include "extraroutines.h"

#include "devices.h"
#include "devicestate.h"

namespace tq::device {

void Extra_routines::Set_Limit_Code(std::int16_t code)
{
    if (const DeviceInfo *device = findDevice(m_state.Selected_Device)) {
        m_state.Limit_Codes[static_cast<std::size_t>(device->limitIndex)] = code;
    }
}

std::int16_t Extra_routines::Get_Limit_Code() const
{
    if (const DeviceInfo *device = findDevice(m_state.Selected_Device)) {
        return m_state.Limit_Codes[static_cast<std::size_t>(device->limitIndex)];
    }
    return 0;
}

} // namespace tq::device
