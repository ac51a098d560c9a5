#include "simulatedport.h"

namespace tq::port {

namespace {

// Register offset of an I/O address from the base, by the low 16 bits of both; -1 when the
// address is none of the three registers.
int registerOffset(std::int32_t address)
{
    const std::uint32_t offset =
        (static_cast<std::uint32_t>(address) - SimulatedPort::kBaseAddress) & 0xFFFFu;
    return offset <= 2 ? static_cast<int>(offset) : -1;
}

} // namespace

SimulatedPort::SimulatedPort(sim::Environment environment) : m_board(std::move(environment)) {}

std::int32_t SimulatedPort::GetParallelPortCount()
{
    return 1;
}

std::int32_t SimulatedPort::ClaimParallelPort(std::int32_t port, std::int32_t /*flags*/)
{
    return port == 1 ? 1 : 0;
}

std::int32_t SimulatedPort::GetParallelPortInfo(std::int32_t port, ParallelPortInfo *info)
{
    if (port != 1 || info == nullptr) {
        return 0;
    }
    info->baseAddress = kBaseAddress;
    return 1;
}

std::int32_t SimulatedPort::OutByte(std::int32_t address, std::int32_t value)
{
    const int offset = registerOffset(address);
    if (offset >= 0) {
        m_board.write(offset, static_cast<std::uint8_t>(value & 0xFF));
    }
    return 0;
}

std::int32_t SimulatedPort::InByte(std::int32_t address)
{
    const int offset = registerOffset(address);
    return offset >= 0 ? m_board.read(offset) : 0xFF;
}

std::string SimulatedPort::description() const
{
    return "Simulated board";
}

} // namespace tq::port
