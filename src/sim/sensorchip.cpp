/*
 * Follows one sensor chip through the serial protocol, one register write at a time. linesChanged
 * checks frame faults, then passes rising clocks to clockRise and pulse edges to pulseEdge, which
 * move the phase from Shifting through WordDone to Reading. closeWord, closeRead and discard end
 * each transfer with an event or a protocol error. A closed word is appended at once as a limit
 * write and its id is kept, so readClock can take it back.
 */
#include "sensorchip.h"

#include <utility>

namespace tq::sim {

namespace {

constexpr int kWordBits = 8;
constexpr int kReadClocks = 10;

} // namespace

bool SensorChip::selected(std::uint8_t control) const
{
    // The select line is low at the connector while its register bit is 1.
    return !m_chip->hasSelect || (control & kLineSensorSelect);
}

bool SensorChip::framed(const Lines &lines) const
{
    return !(lines.data & kLineSensorWrite) && selected(lines.control);
}

void SensorChip::linesChanged(const LineChange &change, ChipBus &bus)
{
    // Faults are judged on the lines as they were before the write, and only the first fault of a
    // frame is kept.
    const bool wasFramed = framed(change.before);
    const bool clockHigh = (change.before.data & kLineSensorClock) != 0;
    if (wasFramed && clockHigh && change.dataMoved(kLineSensorDataOut) && m_frameFault.empty())
        m_frameFault = "the data line changed while the clock was high (the rising clock takes "
                       "each bit)";
    // The clock edge is handled before the pulse edge, so a write that raises both takes a clock
    // and then closes the transfer.
    if (change.dataRose(kLineSensorClock))
        clockRise(change, bus);
    if (change.dataMoved(kLineSensorPulse))
        pulseEdge(change, bus.record);

    const bool isFramed = framed(change.after);
    // Opening a frame replaces any earlier frame fault, with the clock judged as it was before the
    // write.
    if (!wasFramed && isFramed) {
        m_frameFault = clockHigh ? ""
                                 : "the frame opened while the clock was low (it must be high "
                                   "when a word starts)";
    } else if (wasFramed && !isFramed && m_phase == Phase::Shifting) {
        m_frameLeft = true;
    }
}

void SensorChip::clockRise(const LineChange &change, ChipBus &bus)
{
    // Clock rises while deselected are ignored; the write line before the write tells a word clock
    // from a read clock.
    if (!selected(change.after.control))
        return;
    if (!(change.before.data & kLineSensorWrite)) {
        wordBit(change, bus.record); // a word clock: framed by the write line low
        return;
    }
    // With the pulse line high this is a read clock; with it low during a read it is a fault, kept
    // until the pulse closes the read.
    if (change.before.data & kLineSensorPulse) {
        readClock(bus);
    } else if (m_phase == Phase::Reading && m_fault.empty()) {
        m_fault = "the clock rose during the closing pulse";
    }
}

void SensorChip::wordBit(const LineChange &change, EventRecord &record)
{
    const std::string name = m_chip->name;
    bool newWord = true;
    // A word clock while reading cuts the read off. While shifting it continues the same word
    // unless the frame closed since the last bit. From any other phase it quietly starts a word.
    switch (m_phase) {
    case Phase::Reading:
        record.protocolError(name + ": read of address " + std::to_string(m_word) +
                             " not closed by a pulse (" + std::to_string(m_clocks) + " clocks)");
        break;
    case Phase::Shifting:
        newWord = m_frameLeft;
        if (newWord)
            record.protocolError(name + ": word of " + std::to_string(m_bits) +
                                 " bits not closed by a pulse before the next word");
        break;
    case Phase::Idle:
    case Phase::WordDone:
    case Phase::Discarded:
        break;
    }
    if (newWord) {
        m_provisional.reset(); // a limit write that no read clocks followed stands
        m_phase = Phase::Shifting;
        m_bits = 0;
        m_word = 0;
        m_fault.clear();
        m_frameLeft = false;
    }
    // The data line as it was before the clock rose is taken, most significant bit first: bits 1,
    // 0, 1 give word 5, masked to 16 bits.
    const unsigned bit = (change.before.data & kLineSensorDataOut) ? 1u : 0u;
    m_word = ((m_word << 1) | bit) & 0xFFFFu;
    m_bits = countUp(m_bits);
}

void SensorChip::readClock(ChipBus &bus)
{
    switch (m_phase) {
    // The first read clock counts as clock 1 and converts the channel at once; the limit goes back
    // to its value before the word.
    case Phase::WordDone:
        // Read clocks follow the word: it was a channel address, not a limit.
        if (m_provisional)
            bus.record.remove(*m_provisional);
        m_provisional.reset();
        m_limit = m_limitBefore;
        m_phase = Phase::Reading;
        m_code = bus.analog.convert(*m_chip, static_cast<int>(m_word), bus.switchWord);
        m_clocks = 1;
        m_fault.clear();
        break;
    case Phase::Reading:
        m_clocks = countUp(m_clocks);
        break;
    case Phase::Shifting:
        discard("read clock before the pulse closed the word of " + std::to_string(m_bits) +
                    " bits",
                bus.record);
        break;
    case Phase::Idle:
        discard("read clock with no word before it", bus.record);
        break;
    case Phase::Discarded:
        break;
    }
}

void SensorChip::pulseEdge(const LineChange &change, EventRecord &record)
{
    // A chip with a select takes its pulse deselected; the others take it with the write line
    // high.
    const bool misplaced = m_chip->hasSelect ? (change.before.control & kLineSensorSelect) != 0
                                             : !(change.before.data & kLineSensorWrite);
    // Checked on the lines before the write, and only while a word or read is in progress.
    if (misplaced && busy() && m_fault.empty()) {
        m_fault = m_chip->hasSelect
                      ? "pulse while selected (the select must drop before the pulse)"
                      : "pulse while the write line was low (it must rise before the pulse)";
    }
    // Only the rising pulse edge closes a transfer; the falling edge is only checked for
    // placement.
    if (!change.dataRose(kLineSensorPulse))
        return;
    if (m_phase == Phase::Shifting)
        closeWord(record);
    else if (m_phase == Phase::Reading)
        closeRead(record);
    // A pulse with nothing to close changes nothing.
}

void SensorChip::closeWord(EventRecord &record)
{
    const std::string word = "word of " + std::to_string(m_bits) + " bits";
    const std::string &fault = m_frameFault.empty() ? m_fault : m_frameFault;
    if (!fault.empty()) {
        discard(word + " discarded: " + fault, record);
        return;
    }
    if (m_bits != kWordBits) {
        discard(word + " discarded (a word has 8)", record);
        return;
    }
    m_phase = Phase::WordDone;
    // The previous limit is saved so readClock can restore it if the word turns out to be an
    // address.
    m_limitBefore = m_limit;
    m_limit = static_cast<int>(m_word);
    BoardEvent event;
    event.kind = BoardEvent::Kind::LimitWrite;
    event.chip = m_chip->chip;
    event.value = static_cast<int>(m_word);
    m_provisional = record.append(std::move(event));
}

void SensorChip::closeRead(EventRecord &record)
{
    const std::string read = "read of address " + std::to_string(m_word);
    if (!m_fault.empty()) {
        discard(read + " discarded: " + m_fault, record);
        return;
    }
    if (m_clocks != kReadClocks) {
        discard(read + " with " + std::to_string(m_clocks) + " clocks (a read has 10)", record);
        return;
    }
    BoardEvent event;
    event.kind = BoardEvent::Kind::ChannelRead;
    event.chip = m_chip->chip;
    event.value = static_cast<int>(m_word);
    event.code = m_code;
    record.append(std::move(event));
    m_phase = Phase::Idle;
    if (!m_chip->hasChannel(static_cast<int>(m_word)))
        record.protocolError(std::string(m_chip->name) + ": no channel at address " +
                             std::to_string(m_word));
}

void SensorChip::discard(const std::string &what, EventRecord &record)
{
    record.protocolError(std::string(m_chip->name) + ": " + what);
    m_phase = Phase::Discarded;
    m_fault.clear();
    m_provisional.reset();
}

void SensorChip::route(bool routed, std::uint16_t word, EventRecord &record)
{
    if (routed == m_routed)
        return;
    // Only a transfer in progress on a chip that was connected is reported as cut off.
    if (m_routed && busy())
        record.protocolError(std::string(m_chip->name) + ": transfer cut off by switch word " +
                             hex(word, 4));
    reset();
    m_routed = routed;
}

void SensorChip::powerUp()
{
    reset();
    // Only power-up forgets the limit; reset leaves m_limit and m_limitBefore as they are.
    m_limit = -1;
    m_limitBefore = -1;
}

bool SensorChip::dataIn(std::uint8_t control) const
{
    if (m_phase != Phase::Reading || !selected(control))
        return true;
    if (m_clocks < 1 || m_clocks > kReadClocks)
        return true;
    // After clock n the chip shows bit 10 - n. For code 513 (binary 1000000001), clock 1 shows bit
    // 9, which is 1, and clock 2 shows bit 8, which is 0.
    return (m_code >> (kReadClocks - m_clocks)) & 1;
}

void SensorChip::reset()
{
    m_phase = Phase::Idle;
    m_bits = 0;
    m_word = 0;
    m_clocks = 0;
    m_code = 0;
    m_frameLeft = false;
    m_frameFault.clear();
    m_fault.clear();
    m_provisional.reset();
}

} // namespace tq::sim
