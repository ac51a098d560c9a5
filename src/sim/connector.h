#pragma once

#include <climits>
#include <cstdint>

namespace tq::sim {

// The levels of the lines the PC drives, as the data and control registers hold them.
//
// Connector levels follow the standard PC port: data bits as they are in the register, control
// bits 0 and 1 inverted. The lines, as register bits:
//   data bit 0 sensor data out, 1 sensor write line, 2 sensor pulse line, 3 sensor clock,
//   4 switch clock, 5 switch frame;
//   control bit 0 the TQ3302's select (register 1 = connector low = selected), control bit 1 the
//   switch data line (connector level = inverse of the register bit).
// The lines the board drives back (status bit 4 sensor data in, status bit 5 switch data in) read
// in the status register as they are at the connector; the board's façade puts them together.
struct Lines {
    std::uint8_t data = 0;
    std::uint8_t control = 0;
};

// Data register lines.
inline constexpr std::uint8_t kLineSensorDataOut = 0x01;
inline constexpr std::uint8_t kLineSensorWrite = 0x02;
inline constexpr std::uint8_t kLineSensorPulse = 0x04;
inline constexpr std::uint8_t kLineSensorClock = 0x08;
inline constexpr std::uint8_t kLineSwitchClock = 0x10;
inline constexpr std::uint8_t kLineSwitchFrame = 0x20;
// Control register lines.
inline constexpr std::uint8_t kLineSensorSelect = 0x01;
inline constexpr std::uint8_t kLineSwitchDataOut = 0x02;

// One register write as the board sees it: every line before and after. Edges are judged against
// the other lines as they were before the write.
struct LineChange {
    Lines before;
    Lines after;

    // Whether a data line went from 0 to 1.
    bool dataRose(std::uint8_t mask) const { return !(before.data & mask) && (after.data & mask); }
    // Whether a data line went from 1 to 0.
    bool dataFell(std::uint8_t mask) const { return (before.data & mask) && !(after.data & mask); }
    // Whether a data line moved either way.
    bool dataMoved(std::uint8_t mask) const { return ((before.data ^ after.data) & mask) != 0; }
    // Whether a control line moved either way.
    bool controlMoved(std::uint8_t mask) const
    {
        return ((before.control ^ after.control) & mask) != 0;
    }
};

// A count of bits or clocks one higher, held at INT_MAX so that an endless burst cannot wrap.
inline int countUp(int n)
{
    return n < INT_MAX ? n + 1 : n;
}

} // namespace tq::sim
