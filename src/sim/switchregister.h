#pragma once

#include "connector.h"
#include "eventrecord.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tq::sim {

// The board's analog switch: a 16-bit shift register on the switch clock, frame and data lines.
//
// It takes the switch data line on each falling switch clock while the frame is low, most
// significant bit first, and latches the word when the frame rises after exactly 16 bits (other
// counts are discarded as a protocol error; a frame with no clock at all is ignored). While
// framed it shows the previously latched word on switch data in, bit 15 - n after n falling
// clocks; outside a frame the line reads 1.
//
// The lines must move in this order, or the word is discarded as a protocol error: the frame
// falls while the clock is high; inside the frame the data line changes only while the clock is
// high (the falling clock takes it); the frame rises while the clock is low, right after the last
// falling clock. A falling clock while the frame is high and stays high is a protocol error too
// (one per run of such clocks); a write that lowers clock and frame together parks the lines and
// is no clock. Within one write the clock edge acts before the frame edge.
class SwitchRegister {
public:
    // Bits in a word.
    static constexpr int kWordBits = 16;

    // Follows one register write; the word it latched, if it latched one. Protocol errors go to
    // the record.
    std::optional<std::uint16_t> linesChanged(const LineChange &change, EventRecord &record);
    // The level the switch drives on its data-in line while the data register holds `data`.
    bool dataIn(std::uint8_t data) const;
    // The word latched now (0 until the first word is latched).
    std::uint16_t latched() const { return m_latched; }

private:
    std::optional<std::uint16_t> closeFrame(std::uint8_t oldData, EventRecord &record);

    std::uint16_t m_latched = 0;
    unsigned m_shift = 0;
    int m_bits = 0;
    std::string m_fault;          // what went wrong in the frame now open or last open
    bool m_strayReported = false; // a clock outside a frame was reported since the frame fell
};

} // namespace tq::sim
