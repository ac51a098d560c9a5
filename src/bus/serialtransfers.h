#pragma once

#include <cstdint>

namespace tq::bus {

class LineDriver;

// The serial transfers on the board's lines: 8-bit writes and 8-bit writes followed by 10-bit
// reads to the sensors (plain for the TQ3301 and TQ3303, with the select line for the TQ3302),
// and the 16-bit exchange with the analog switch.
class SerialTransfers {
public:
    explicit SerialTransfers(LineDriver &lines) : m_lines(lines) {}

    // Sends bits 7..0 of value to the routed TQ3301 or TQ3303.
    void writeSensor(std::int16_t value);
    // Sends bits 7..0 of value to the TQ3302, framed by its select line.
    void writeSensorSelected(std::int16_t value);
    // Sends bits 7..0 of address to the routed TQ3301 or TQ3303 and reads its 10-bit code.
    double readSensor(std::int16_t address);
    // Sends bits 7..0 of address to the TQ3302 and reads its 10-bit code.
    double readSensorSelected(std::int16_t address);
    // Shifts bits 15..0 of word to the switch, most significant first; returns the 16 bits read
    // back (0..65535), the first one read as bit 15.
    double exchangeSwitchWord(std::int32_t word);

private:
    void writeWordBits(std::int16_t value);
    double readCodeBits();

    LineDriver &m_lines;
};

} // namespace tq::bus
