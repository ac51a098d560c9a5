#include "limitstore.h"

#include "devices.h"
#include "devicestate.h"

namespace tq::device {

void LimitStore::storeLimit(LimitCode code)
{
    m_state.limitCodes[tableIndex(*m_state.selectedDevice)] = code;
}

LimitCode LimitStore::storedLimit() const
{
    return m_state.limitCodes[tableIndex(*m_state.selectedDevice)];
}

} // namespace tq::device
