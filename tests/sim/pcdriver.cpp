/*
 * Drives the board's parallel-port lines for tests, either straight into an EvalBoard by register
 * offset or through a PortLibrary at base 0x378. It keeps its own copies of the data and control
 * registers so that line() can change one bit and rewrite the whole register, and it logs every
 * status byte it reads. Every transfer is built from line(): sensor writes open a word, clock its
 * bits out most significant first and close it with a pulse; reads send an address word and then
 * clock reply bits in from status bit 0x10; the switch exchange shifts a 16-bit word inside a
 * frame on its own clock line.
 */
#include "pcdriver.h"

namespace tq::sim::test {

using namespace lines;

void PcDriver::out(int offset, std::uint8_t value)
{
    // Only data and control are copied; a status write goes out but leaves no copy.
    if (offset == kData)
        m_data = value;
    else if (offset == kControl)
        m_control = value;
    if (m_port)
        m_port->OutByte(kBase + offset, value);
    else
        m_board->write(offset, value);
}

std::uint8_t PcDriver::status()
{
    // The byte is logged before it is returned, so statusReads lists every read in order.
    m_statusReads.push_back(m_port ? static_cast<std::uint8_t>(m_port->InByte(kBase + kStatus))
                                   : m_board->read(kStatus));
    return m_statusReads.back();
}

void PcDriver::line(int offset, std::uint8_t mask, bool state)
{
    // Starting from the copy keeps every other line as last written: data 0xF0 with kClock set
    // becomes 0xF8.
    std::uint8_t value = offset == kData ? m_data : m_control;
    value = state ? value | mask : value & static_cast<std::uint8_t>(~mask);
    out(offset, value);
}

void PcDriver::initialisePort()
{
    out(kData, 0xF0);
    out(kStatus, 0);
    out(kControl, 0);
}

void PcDriver::initialiseBoard()
{
    initialisePort();
    route(Chip::TQ3303);
    sensorWrite(153);
    route(Chip::TQ3302);
    sensorWriteSelected(153);
    route(Chip::TQ3301);
    sensorWrite(153);
}

void PcDriver::writeLoop(int value, int bits)
{
    // Bits go out most significant first: 153 with 8 bits sends bit 7 first, bit 0 last.
    for (int n = bits - 1; n >= 0; --n) {
        line(kData, kClock, false);
        line(kData, kDataOut, (value >> n) & 1);
        line(kData, kClock, true);
    }
}

int PcDriver::readLoop(int clocks)
{
    int result = 0;
    for (int n = clocks - 1; n >= 0; --n) {
        line(kData, kClock, false);
        line(kData, kClock, true);
        // Status bit 0x10 is sampled after each clock rise, so 10 clocks give a 10-bit result
        // whose first sample is bit 9.
        if (status() & 0x10)
            result |= 1 << n;
    }
    return result;
}

void PcDriver::pulse()
{
    line(kData, kPulse, false);
    line(kData, kPulse, true);
}

void PcDriver::openPlainWord()
{
    line(kData, kWriteLine, true);
    line(kData, kClock, true);
    line(kData, kWriteLine, false);
}

void PcDriver::openSelectedWord()
{
    line(kData, kWriteLine, true);
    line(kControl, kSelect, false);
    line(kControl, kSelect, true);
    line(kData, kClock, true);
    line(kData, kWriteLine, false);
}

void PcDriver::sensorWrite(int value, int wordBits)
{
    openPlainWord();
    writeLoop(value, wordBits);
    // The plain word closes by raising the write line before the pulse; the selected word lowers
    // select instead.
    line(kData, kWriteLine, true);
    pulse();
}

void PcDriver::sensorWriteSelected(int value, int wordBits)
{
    openSelectedWord();
    writeLoop(value, wordBits);
    line(kControl, kSelect, false);
    pulse();
}

int PcDriver::sensorRead(int address, int readClocks, int wordBits, bool closingPulse)
{
    sensorWrite(address, wordBits);
    const int result = readLoop(readClocks);
    if (closingPulse)
        pulse();
    return result;
}

int PcDriver::sensorReadSelected(int address, int readClocks, int wordBits)
{
    sensorWriteSelected(address, wordBits);
    // After the selected address word, select and the write line both rise before the reply is
    // clocked in.
    line(kControl, kSelect, true);
    line(kData, kWriteLine, true);
    const int result = readLoop(readClocks);
    line(kControl, kSelect, false);
    pulse();
    return result;
}

unsigned PcDriver::switchExchange(unsigned word, int bits)
{
    // The frame falls while the clock is high; each bit then raises the clock, samples status
    // 0x20, sets data and lowers the clock.
    line(kData, kSwitchClock, true);
    line(kData, kSwitchFrame, false);
    unsigned result = 0;
    for (int n = bits - 1; n >= 0; --n) {
        line(kData, kSwitchClock, true);
        if (status() & 0x20)
            result |= 1u << n;
        line(kControl, kSwitchData, !((word >> n) & 1u)); // inverted in the register
        line(kData, kSwitchClock, false);
    }
    // The frame rises while the clock is low, and the clock rises last, leaving both high as
    // initialisePort sets them.
    line(kData, kSwitchFrame, true);
    line(kData, kSwitchClock, true);
    return result;
}

void PcDriver::route(Chip chip, std::uint16_t options)
{
    switchExchange(EvalBoard::routingBits(chip) | options);
}

int PcDriver::readChannel(Chip chip, int address)
{
    // TQ3302 uses the selected transfers; the other chips use the plain ones.
    return chip == Chip::TQ3302 ? sensorReadSelected(address) : sensorRead(address);
}

int PcDriver::routeAndRead(Chip chip, int address)
{
    route(chip);
    return readChannel(chip, address);
}

void PcDriver::writeLimit(Chip chip, int code)
{
    if (chip == Chip::TQ3302)
        sensorWriteSelected(code);
    else
        sensorWrite(code);
}

} // namespace tq::sim::test
