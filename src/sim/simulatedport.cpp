#include "simulatedport.h"

namespace tq::sim {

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

SimulatedPort::SimulatedPort(sim::Environment environment, Connector connector)
    : m_board(std::move(environment)), m_connector(connector)
{}

std::int32_t SimulatedPort::GetParallelPortCount()
{
    return 1;
}

std::int32_t SimulatedPort::ClaimParallelPort(std::int32_t port, std::int32_t /*flags*/)
{
    return port == 1 ? 1 : 0;
}

std::int32_t SimulatedPort::GetParallelPortInfo(std::int32_t port, port::ParallelPortInfo *info)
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
    if (offset < 0) {
        return 0;
    }
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    if (m_connector == Connector::Board) {
        m_board.write(offset, byte);
    } else {
        m_registers[static_cast<std::size_t>(offset)] = byte;
    }
    return 0;
}

std::int32_t SimulatedPort::InByte(std::int32_t address)
{
    const int offset = registerOffset(address);
    if (offset < 0) {
        return 0xFF;
    }
    if (m_connector == Connector::Board) {
        return m_board.read(offset);
    }
    // The data and control registers read back what was written, as on any port.
    return offset == 1 ? kStatusNothingConnected : m_registers[static_cast<std::size_t>(offset)];
}

void SimulatedPort::setConnector(Connector connector)
{
    if (connector == m_connector) {
        return;
    }
    m_connector = connector;
    for (const int offset : {0, 2}) {
        auto &kept = m_registers[static_cast<std::size_t>(offset)];
        if (connector == Connector::Empty) {
            kept = m_board.read(offset);
        } else {
            m_board.write(offset, kept);
        }
    }
}

std::string SimulatedPort::description() const
{
    // One name whatever is plugged in: whether a board answers shows in its answers.
    return "Simulated board";
}

} // namespace tq::sim
