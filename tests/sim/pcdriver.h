#pragma once

#include "port/portlibrary.h"
#include "sim/evalboard.h"

#include <cstdint>
#include <vector>

namespace tq::sim::test {

// Register offsets and the board's lines as register bits.
namespace lines {
constexpr int kData = 0;
constexpr int kStatus = 1;
constexpr int kControl = 2;
// Data register.
constexpr std::uint8_t kDataOut = 0x01;
constexpr std::uint8_t kWriteLine = 0x02;
constexpr std::uint8_t kPulse = 0x04;
constexpr std::uint8_t kClock = 0x08;
constexpr std::uint8_t kSwitchClock = 0x10;
constexpr std::uint8_t kSwitchFrame = 0x20;
// Control register.
constexpr std::uint8_t kSelect = 0x01;
constexpr std::uint8_t kSwitchData = 0x02;
} // namespace lines

// Drives the board's lines as the PC does: one register write per line change, each transfer in
// the exact order of the program's transfers, a status read after every clock rise. The counts
// can be bent to produce faulty transfers.
class PcDriver {
public:
    explicit PcDriver(EvalBoard &board) : m_board(&board) {}
    // Drives a board through a port library instead (a capture around a simulated port), its
    // registers at base 0x378.
    explicit PcDriver(port::PortLibrary &port) : m_port(&port) {}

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
    // Routes to the chip, then reads its channel at address.
    int routeAndRead(Chip chip, int address);

    // Raises (state true) or lowers one line of the data (offset 0) or control (2) register.
    void line(int offset, std::uint8_t mask, bool state);
    // A low pulse on the sensor pulse line.
    void pulse();
    // Opens a plain word as the transfers do: write line up, clock up, write line down.
    void openPlainWord();
    // Opens the TQ3302's word as the transfers do: write line up, select 0 then 1, clock up,
    // write line down.
    void openSelectedWord();
    // The sensor word's bits of value, most significant first: clock down, data, clock up.
    void writeLoop(int value, int bits);
    // The sensor read's clocks: clock down, clock up, status read; returns the bits read.
    int readLoop(int clocks);

private:
    static constexpr std::int32_t kBase = 0x378;

    EvalBoard *m_board = nullptr;        // the board written directly, or
    port::PortLibrary *m_port = nullptr; // the port the board sits behind
    std::uint8_t m_data = 0;
    std::uint8_t m_control = 0;
    std::vector<std::uint8_t> m_statusReads;
};

} // namespace tq::sim::test
