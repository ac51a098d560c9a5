#pragma once

#include "portlibrary.h"

#include "sim/evalboard.h"

namespace tq::port {

// The simulated evaluation board as a port: one port at base 0x378 that can always be claimed;
// writes and reads of its three registers reach the board.
class SimulatedPort : public PortLibrary {
public:
    static constexpr std::int32_t kBaseAddress = 0x378;

    explicit SimulatedPort(sim::Environment environment = sim::Environment());

    // Always 1.
    std::int32_t GetParallelPortCount() override;
    // Succeeds for port 1.
    std::int32_t ClaimParallelPort(std::int32_t port, std::int32_t flags) override;
    // Reports base 0x378 for port 1.
    std::int32_t GetParallelPortInfo(std::int32_t port, ParallelPortInfo *info) override;
    // Passes a write of the data, status or control register to the board.
    std::int32_t OutByte(std::int32_t address, std::int32_t value) override;
    // Reads the data, status or control register from the board; 0xFF elsewhere.
    std::int32_t InByte(std::int32_t address) override;
    // "Simulated board".
    std::string description() const override;

    // The board behind the port.
    sim::EvalBoard &board() { return m_board; }

private:
    sim::EvalBoard m_board;
};

} // namespace tq::port
