#include "limitstore.h"

#include "devices.h"
#include "devicestate.h"

namespace tq::device {

void LimitStore::storeLimit(std::int16_t code)
{
    if (const DeviceInfo *device = findDevice(m_state.selectedDevice)) {
        m_state.limitCodes[static_cast<std::size_t>(device->limitIndex)] = code;
    }
}

std::int16_t LimitStore::storedLimit() const
{
    if (const DeviceInfo *device = findDevice(m_state.selectedDevice)) {
        return m_state.limitCodes[static_cast<std::size_t>(device->limitIndex)];
    }
    return 0;
}

} // namespace tq::device
