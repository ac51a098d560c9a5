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
    if (!m_answer.answers) {
        sendTwiceAndJudge(m_state.Switch_Word);
        return;
    }
    const auto readBack = static_cast<std::uint16_t>(m_comms.Switch_Exchange(m_state.Switch_Word));
    // The switch shifts out the word it held: the one sent before, once there is one.
    if (m_lastSent) {
        m_answer = BoardAnswer{true, readBack == *m_lastSent, *m_lastSent, readBack};
    }
    m_lastSent = m_state.Switch_Word;
}

void Switch_SPI_Functions::Check_Board()
{
    if (m_lastSent) {
        sendTwiceAndJudge(*m_lastSent);
    }
}

void Switch_SPI_Functions::sendTwiceAndJudge(std::uint16_t word)
{
    m_comms.Switch_Exchange(word);
    const auto readBack = static_cast<std::uint16_t>(m_comms.Switch_Exchange(word));
    m_answer = BoardAnswer{true, readBack == word, word, readBack};
    m_lastSent = word;
}

} // namespace tq::device
