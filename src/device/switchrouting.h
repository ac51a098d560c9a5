#pragma once

#include "boardanswer.h"

#include <cstdint>
#include <optional>

namespace tq::bus {
class SerialTransfers;
}

namespace tq::device {

struct DeviceState;

// Routes the board to the selected device and carries the board options. The read-back of the
// switch words tells whether a board answers (BoardAnswer).
class SwitchRouting {
public:
    SwitchRouting(DeviceState &state, bus::SerialTransfers &comms) : m_state(state), m_comms(comms)
    {}

    // Sends the selected device's routing bits OR the options and judges the bits read back.
    // While no board answers the switch's content is unknown
    // (a board plugged in again holds what it powered up with), so the word then goes twice and
    // the second read-back is judged against the word itself.
    void sendSwitchWord();
    // Sends the word in force twice and judges the second read-back against it; the routing
    // and options stay as they were. Nothing before the first switch word.
    void checkBoard();

    // Whether the board answered the switch words sent so far.
    const BoardAnswer &boardAnswer() const { return m_answer; }

private:
    // Sends word twice; the second read-back must be word itself.
    void sendTwiceAndJudge(std::uint16_t word);

    DeviceState &m_state;
    bus::SerialTransfers &m_comms;
    std::optional<std::uint16_t> m_lastSent; // the word the switch should hold now
    BoardAnswer m_answer;
};

} // namespace tq::device
