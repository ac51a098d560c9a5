#pragma once

#include "evalboard.h"

#include "port/portlibrary.h"

#include <array>

namespace tq::sim {

// The simulated evaluation board as a port: one port at base 0x378 that can always be claimed;
// writes and reads of its three registers reach the board. With an empty connector the port has
// no board on it: nothing decodes the lines and every input line reads high.
class SimulatedPort : public port::PortLibrary {
public:
    static constexpr std::int32_t kBaseAddress = 0x378;
    // What is plugged into the port's connector.
    enum class Connector { Board, Empty };
    // The status register of a port with nothing connected: every input line high at the
    // connector, so bits 3 to 6 (and the unused bits 0 to 2) read 1 and BUSY, inverted, reads 0.
    static constexpr std::uint8_t kStatusNothingConnected = 0x7F;

    explicit SimulatedPort(sim::Environment environment = sim::Environment(),
                           Connector connector = Connector::Board);

    // Always 1.
    std::int32_t GetParallelPortCount() override;
    // Succeeds for port 1.
    std::int32_t ClaimParallelPort(std::int32_t port, std::int32_t flags) override;
    // Reports base 0x378 for port 1.
    std::int32_t GetParallelPortInfo(std::int32_t port, port::ParallelPortInfo *info) override;
    // Passes a write of the data, status or control register to the board.
    std::int32_t OutByte(std::int32_t address, std::int32_t value) override;
    // Reads the data, status or control register from the board; 0xFF elsewhere.
    std::int32_t InByte(std::int32_t address) override;
    // "Simulated board", with a board plugged in or not.
    std::string description() const override;

    // The board behind the port; with an empty connector it never sees the lines.
    sim::EvalBoard &board() { return m_board; }
    // Unplugs the board (Empty) or plugs it back in (Board) while the port stays in use; a board
    // plugged back in sees the data and control lines as the port holds them then.
    void setConnector(Connector connector);
    // What is plugged in now.
    Connector connector() const { return m_connector; }

private:
    sim::EvalBoard m_board;
    Connector m_connector;
    std::array<std::uint8_t, 3> m_registers{}; // empty connector: the bytes last written
};

} // namespace tq::sim
