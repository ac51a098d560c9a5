#pragma once

#include "boardanswer.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tq::bus {
class New_SPI_Comms;
}

namespace tq::device {

struct DeviceState;

// Routes the board to the selected device and carries the board options. Each word's read-back
// tells whether a board answers (BoardAnswer).
class Switch_SPI_Functions {
public:
    Switch_SPI_Functions(DeviceState &state, bus::New_SPI_Comms &comms)
        : m_state(state), m_comms(comms)
    {}

    // Sends the selected device's routing bits OR the options and judges the bits read back;
    // nothing for an unknown device.
    void Apply_Switch_Word();

    // Whether the board answered the switch words sent so far.
    const BoardAnswer &boardAnswer() const { return m_answer; }
    // Called after every switch word, once its read-back is judged.
    void setAnswerListener(std::function<void()> listener) { m_listener = std::move(listener); }

private:
    DeviceState &m_state;
    bus::New_SPI_Comms &m_comms;
    std::optional<std::uint16_t> m_lastSent; // the word the switch should hold now
    BoardAnswer m_answer;
    std::function<void()> m_listener;
};

} // namespace tq::device
