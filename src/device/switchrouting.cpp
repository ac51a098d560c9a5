#include "switchrouting.h"

#include "devices.h"
#include "devicestate.h"

#include "bus/serialtransfers.h"

namespace tq::device {

void SwitchRouting::sendSwitchWord()
{
    m_state.switchWord = static_cast<std::uint16_t>(
        m_state.switchBase[tableIndex(*m_state.selectedDevice)] | m_state.switchOptions);
    if (!m_answer.answers) {
        sendTwiceAndJudge(m_state.switchWord);
        return;
    }
    const std::uint16_t readBack = m_comms.exchangeSwitchWord(m_state.switchWord);
    // The switch shifts out the word it held: the one sent before, once there is one.
    if (m_lastSent) {
        m_answer = BoardAnswer{true, readBack == *m_lastSent, *m_lastSent, readBack};
    }
    m_lastSent = m_state.switchWord;
}

void SwitchRouting::checkBoard()
{
    if (m_lastSent) {
        sendTwiceAndJudge(*m_lastSent);
    }
}

void SwitchRouting::sendTwiceAndJudge(std::uint16_t word)
{
    m_comms.exchangeSwitchWord(word);
    const std::uint16_t readBack = m_comms.exchangeSwitchWord(word);
    m_answer = BoardAnswer{true, readBack == word, word, readBack};
    m_lastSent = word;
}

} // namespace tq::device
