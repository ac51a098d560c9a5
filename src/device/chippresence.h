#pragma once

#include "devices.h"

#include <array>

namespace tq::device {

// What the program knows of each chip on the board from its own readings: nothing yet, that it
// drives its data line, or that it left the line undriven (its temperature read full scale while
// the board answered). A chip that goes from silent to driving has come back: it holds no limit
// of ours any more.
class ChipPresence {
public:
    enum class State { Unknown, Driving, Silent };

    // The state of device.
    State state(const DeviceInfo &device) const { return m_states[index(device)]; }
    // True while device is known to leave its line undriven.
    bool silent(const DeviceInfo &device) const { return state(device) == State::Silent; }
    // Notes that device drove its line; true when it was silent until now (it came back).
    bool noteDriving(const DeviceInfo &device);
    // Notes that device left its line undriven; true when that is news.
    bool noteSilent(const DeviceInfo &device);
    // Forgets what is known of every chip (the board was set up anew).
    void forget() { m_states.fill(State::Unknown); }

private:
    static std::size_t index(const DeviceInfo &device) { return tableIndex(device); }

    std::array<State, kDeviceCount> m_states{};
};

} // namespace tq::device
