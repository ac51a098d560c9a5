#include "serialtransfers.h"

#include "linedriver.h"

#include "port/boardlines.h"
#include "port/portaccess.h"

namespace tq::bus {

namespace {

// The board's lines as register bits: the mask that raises each one.
using namespace port::boardlines;

// Raises (level 1) or lowers (level 0) the line of mask in the register at address.
void setLine(LineDriver &lines, std::uint16_t address, std::uint8_t mask, int level)
{
    if (level != 0) {
        lines.setLines(address, mask, true);
    } else {
        lines.setLines(address, static_cast<std::uint8_t>(0xFF - mask), false);
    }
}

} // namespace

void SerialTransfers::writeWordBits(std::uint8_t value)
{
    const std::uint16_t data = m_lines.port().dataRegister();
    for (int n = 7; n >= 0; --n) {
        const int bit = 1 << n;
        setLine(m_lines, data, kSensorClock, 0);
        setLine(m_lines, data, kSensorDataOut, (value & bit) == bit ? 1 : 0);
        setLine(m_lines, data, kSensorClock, 1);
    }
}

std::uint16_t SerialTransfers::readCodeBits()
{
    const std::uint16_t data = m_lines.port().dataRegister();
    const std::uint16_t status = m_lines.port().statusRegister();
    std::uint16_t result = 0;
    for (int n = 9; n >= 0; --n) {
        setLine(m_lines, data, kSensorClock, 0);
        setLine(m_lines, data, kSensorClock, 1);
        if ((m_lines.port().readByte(status) & kSensorDataIn) == kSensorDataIn) {
            result = static_cast<std::uint16_t>(result | 1u << n);
        }
    }
    return result;
}

void SerialTransfers::writeSensor(std::uint8_t value)
{
    const std::uint16_t data = m_lines.port().dataRegister();
    setLine(m_lines, data, kSensorWrite, 1);
    setLine(m_lines, data, kSensorClock, 1);
    setLine(m_lines, data, kSensorWrite, 0);
    writeWordBits(value);
    setLine(m_lines, data, kSensorWrite, 1);
    setLine(m_lines, data, kSensorPulse, 0);
    setLine(m_lines, data, kSensorPulse, 1);
}

void SerialTransfers::writeSensorSelected(std::uint8_t value)
{
    const std::uint16_t data = m_lines.port().dataRegister();
    const std::uint16_t control = m_lines.port().controlRegister();
    setLine(m_lines, data, kSensorWrite, 1);
    setLine(m_lines, control, kSensorSelect, 0);
    setLine(m_lines, control, kSensorSelect, 1);
    setLine(m_lines, data, kSensorClock, 1);
    setLine(m_lines, data, kSensorWrite, 0);
    writeWordBits(value);
    setLine(m_lines, control, kSensorSelect, 0);
    setLine(m_lines, data, kSensorPulse, 0);
    setLine(m_lines, data, kSensorPulse, 1);
}

std::uint16_t SerialTransfers::readSensor(std::uint8_t address)
{
    const std::uint16_t data = m_lines.port().dataRegister();
    writeSensor(address);
    const std::uint16_t result = readCodeBits();
    setLine(m_lines, data, kSensorPulse, 0);
    setLine(m_lines, data, kSensorPulse, 1);
    return result;
}

std::uint16_t SerialTransfers::readSensorSelected(std::uint8_t address)
{
    const std::uint16_t data = m_lines.port().dataRegister();
    const std::uint16_t control = m_lines.port().controlRegister();
    writeSensorSelected(address);
    setLine(m_lines, control, kSensorSelect, 1);
    setLine(m_lines, data, kSensorWrite, 1);
    const std::uint16_t result = readCodeBits();
    setLine(m_lines, control, kSensorSelect, 0);
    setLine(m_lines, data, kSensorPulse, 0);
    setLine(m_lines, data, kSensorPulse, 1);
    return result;
}

std::uint16_t SerialTransfers::exchangeSwitchWord(std::uint16_t word)
{
    const std::uint16_t data = m_lines.port().dataRegister();
    const std::uint16_t control = m_lines.port().controlRegister();
    const std::uint16_t status = m_lines.port().statusRegister();
    setLine(m_lines, data, kSwitchClock, 1);
    setLine(m_lines, data, kSwitchFrame, 0);
    std::uint16_t result = 0;
    for (int n = 15; n >= 0; --n) {
        const auto bit = static_cast<std::uint16_t>(1u << n);
        setLine(m_lines, data, kSwitchClock, 1);
        if ((m_lines.port().readByte(status) & kSwitchDataIn) == kSwitchDataIn) {
            result = static_cast<std::uint16_t>(result | bit);
        }
        // The switch's data line is inverted in the register.
        setLine(m_lines, control, kSwitchDataOut, (word & bit) == bit ? 0 : 1);
        setLine(m_lines, data, kSwitchClock, 0);
    }
    setLine(m_lines, data, kSwitchFrame, 1);
    setLine(m_lines, data, kSwitchClock, 1);
    return result;
}

} // namespace tq::bus
