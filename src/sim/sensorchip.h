#pragma once

#include "analogmodel.h"
#include "chipdescription.h"
#include "connector.h"
#include "eventrecord.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tq::sim {

// What a chip reaches while it follows the lines: the record its events go to, the analog side
// that converts a channel when a read starts, and the word the switch holds (its options).
struct ChipBus {
    EventRecord &record;
    AnalogModel &analog;
    std::uint16_t switchWord;
};

// One sensor chip's view of the serial protocol: the same state machine for the three chips,
// their differences (select line, channels, reference option) taken from the chip's table entry.
//
// A chip is framed while the write line is low (a chip with a select also needs its select). A
// word clocks in on rising sensor clock edges while framed; the rising edge of the pulse line
// closes it, and it must have 8 bits. A closed word counts at once as a limit write; when read
// clocks follow (rising clock edges with the write line and the pulse line high, and the select
// for a chip that has one) the word becomes a channel address instead, and its limit write is
// taken back from the record by id: the chip converts at the first read clock and shows bit
// 9 - n of the code after read clock n (n = 0..9) on sensor data in; the next pulse closes the
// read, which must have had exactly 10 clocks. A chip with a select drives data in only while
// selected. Within one write the clock edge acts before the pulse edge.
//
// Protocol errors, after which the word or read is discarded: a frame opened while the clock
// was low; the data line changing while framed with the clock high (the rising clock takes it);
// a pulse edge while a plain chip's write line is low or while a chip with a select is selected;
// a clock rise while a read's closing pulse is low; wrong bit or clock counts; a read clock
// before the pulse closed the word; a word left without its pulse when the next one starts; a
// read interrupted by a new word. Read clocks with no word before them are an error as well.
// After a discarded word or read the chip ignores the lines until the next word, so the read
// clocks that follow a discarded address find data in released. A completed read of an address
// the chip has no channel at reads 0 and is followed by a protocol error.
class SensorChip {
public:
    explicit SensorChip(const ChipDescription &description) : m_chip(&description) {}

    // Follows one register write that reached the chip.
    void linesChanged(const LineChange &change, ChipBus &bus);
    // Connects the chip to the lines or cuts it off by the switch word just latched; a change
    // resets the chip, and a transfer cut off is a protocol error.
    void route(bool routed, std::uint16_t word, EventRecord &record);
    // Starts as after power-up: no transfer, no limit received.
    void powerUp();

    // Whether the switch connects the chip to the lines.
    bool routed() const { return m_routed; }
    // The level the chip leaves on sensor data in with the control register at `control`: the
    // code's bit while it shifts a read out, else 1 (released).
    bool dataIn(std::uint8_t control) const;
    // The last limit code received; -1 before any.
    int limit() const { return m_limit; }

private:
    // Discarded: a faulty word or read was dropped; the lines are ignored until a new word.
    enum class Phase { Idle, Shifting, WordDone, Reading, Discarded };

    bool selected(std::uint8_t control) const;
    bool framed(const Lines &lines) const;
    bool busy() const { return m_phase == Phase::Shifting || m_phase == Phase::Reading; }
    void clockRise(const LineChange &change, ChipBus &bus);
    void wordBit(const LineChange &change, EventRecord &record);
    void readClock(ChipBus &bus);
    void pulseEdge(const LineChange &change, EventRecord &record);
    void closeWord(EventRecord &record);
    void closeRead(EventRecord &record);
    void discard(const std::string &what, EventRecord &record);
    void reset();

    const ChipDescription *m_chip;
    Phase m_phase = Phase::Idle;
    int m_bits = 0;           // Shifting: bits taken
    unsigned m_word = 0;      // Shifting: bits so far; WordDone, Reading: the word
    int m_clocks = 0;         // Reading: read clocks seen
    int m_code = 0;           // Reading: the code shifted out
    bool m_routed = false;    // the switch connects it to the lines
    bool m_frameLeft = false; // Shifting: the frame closed since the last bit
    std::string m_frameFault; // what went wrong in the frame now open or last open
    std::string m_fault;      // what went wrong in the word or read in progress
    int m_limit = -1;         // last limit code received
    int m_limitBefore = -1;   // limit before the provisional write
    std::optional<EventRecord::Id> m_provisional; // the word's limit write, until read clocks
};

} // namespace tq::sim
