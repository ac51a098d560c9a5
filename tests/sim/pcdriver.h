#pragma once

#include "sim/evalboard.h"

#include <cstdint>
#include <vector>

namespace tq::sim::test {

// Drives the board's lines as the PC does: one register write per line change, each transfer in
// the exact order of the program's transfers, a status read after every clock rise. The counts
// can be bent to produce faulty transfers.
class PcDriver {
public:
    explicit PcDriver(EvalBoard &board) : m_board(board) {}

    // Writes a whole register and keeps its copy.
    void out(int offset, std::uint8_t value);
    // Reads the status register.
    std::uint8_t status();
    // Every status byte read so far, oldest first.
    const std::vector<std::uint8_t> &statusReads() const { return m_statusReads; }

    // Data 0xF0, status 0, control 0: every sensor line low, switch clock and frame high.
    void initialisePort();
    // The whole board start-up: port lines, then switch word and limit 153 for the TQ3303, the
    // TQ3302 and the TQ3301 in that order.
    void initialiseBoard();

    // The plain 8-bit write (TQ3301, TQ3303); wordBits bits of value are sent.
    void sensorWrite(int value, int wordBits = 8);
    // The selected 8-bit write (TQ3302).
    void sensorWriteSelected(int value, int wordBits = 8);
    // The plain read: the address word, then readClocks clocks; the closing pulse unless told.
    int sensorRead(int address, int readClocks = 10, int wordBits = 8, bool closingPulse = true);
    // The selected read (TQ3302).
    int sensorReadSelected(int address, int readClocks = 10, int wordBits = 8);
    // The switch word exchange: bits of word sent most significant first; returns the bits read.
    unsigned switchExchange(unsigned word, int bits = 16);

    // Sends the chip's routing bits with the given options.
    void route(Chip chip, std::uint16_t options = 0xA060);
    // Reads a channel of the chip with the transfer the program uses for it.
    int readChannel(Chip chip, int address);
    // Writes a limit to the chip with the transfer the program uses for it.
    void writeLimit(Chip chip, int code);

private:
    void line(int offset, std::uint8_t mask, bool state);
    void writeLoop(int value, int bits);
    int readLoop(int clocks);

    EvalBoard &m_board;
    std::uint8_t m_data = 0;
    std::uint8_t m_control = 0;
    std::vector<std::uint8_t> m_statusReads;
};

} // namespace tq::sim::test
