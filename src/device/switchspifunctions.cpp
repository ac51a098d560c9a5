#include "switchspifunctions.h"

#include "devices.h"
#include "devicestate.h"

#include "bus/newspicomms.h"

namespace tq::device {

void Switch_SPI_Functions::Apply_Switch_Word()
{
    const DeviceInfo *device = findDevice(m_state.Selected_Device);
    if (device == nullptr) {
        return;
    }
    m_state.Switch_Word = static_cast<std::uint16_t>(
        m_state.Switch_Base[static_cast<std::size_t>(device->limitIndex)] | m_state.Switch_Options);
    const auto readBack = static_cast<std::uint16_t>(m_comms.Switch_Exchange(m_state.Switch_Word));
    // The switch shifts out the word it held: the one sent before, once there is one.
    if (m_lastSent) {
        m_answer = BoardAnswer{true, readBack == *m_lastSent, *m_lastSent, readBack};
    }
    m_lastSent = m_state.Switch_Word;
    if (m_listener) {
        m_listener();
    }
}

} // namespace tq::device
