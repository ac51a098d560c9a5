#include "support/recordingport.h"

namespace tq::testsupport {

std::int32_t RecordingPort::GetParallelPortCount()
{
    const std::int32_t count = m_inner.GetParallelPortCount();
    m_accesses.push_back({PortAccess::Kind::Count, 0, count});
    return count;
}

std::int32_t RecordingPort::ClaimParallelPort(std::int32_t port, std::int32_t flags)
{
    m_accesses.push_back({PortAccess::Kind::Claim, port, flags});
    return m_inner.ClaimParallelPort(port, flags);
}

std::int32_t RecordingPort::GetParallelPortInfo(std::int32_t port, port::ParallelPortInfo *info)
{
    m_accesses.push_back({PortAccess::Kind::Info, port, 0});
    return m_inner.GetParallelPortInfo(port, info);
}

std::int32_t RecordingPort::OutByte(std::int32_t address, std::int32_t value)
{
    m_accesses.push_back({PortAccess::Kind::Out, address, value});
    return m_inner.OutByte(address, value);
}

std::int32_t RecordingPort::InByte(std::int32_t address)
{
    const std::int32_t value = m_inner.InByte(address);
    m_accesses.push_back({PortAccess::Kind::In, address, value & 0xFF});
    return value;
}

std::vector<PortAccess> RecordingPort::writes() const
{
    std::vector<PortAccess> out;
    for (const PortAccess &access : m_accesses) {
        if (access.kind == PortAccess::Kind::Out) {
            out.push_back(access);
        }
    }
    return out;
}

} // namespace tq::testsupport
