#include "chippresence.h"

namespace tq::device {

bool ChipPresence::noteDriving(const DeviceInfo &device)
{
    State &state = m_states[index(device)];
    const bool back = state == State::Silent;
    state = State::Driving;
    return back;
}

bool ChipPresence::noteSilent(const DeviceInfo &device)
{
    State &state = m_states[index(device)];
    const bool news = state != State::Silent;
    state = State::Silent;
    return news;
}

} // namespace tq::device
