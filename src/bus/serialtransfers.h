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

    // Sends the byte value to the routed TQ3301 or TQ3303, bit 7 first.
    void writeSensor(std::uint8_t value);
    // Sends the byte value to the TQ3302, framed by its select line, bit 7 first.
    void writeSensorSelected(std::uint8_t value);
    // Sends address to the routed TQ3301 or TQ3303 and reads its 10-bit code.
    std::uint16_t readSensor(std::uint8_t address);
    // Sends address to the TQ3302 and reads its 10-bit code.
    std::uint16_t readSensorSelected(std::uint8_t address);
    // Shifts bits 15..0 of word to the switch, most significant first; returns the 16 bits read
    // back, the first one read as bit 15.
    std::uint16_t exchangeSwitchWord(std::uint16_t word);

private:
    void writeWordBits(std::uint8_t value);
    std::uint16_t readCodeBits();

    LineDriver &m_lines;
};

} // namespace tq::bus
