#pragma once

#include "port/portlibrary.h"

#include <vector>

namespace tq::testsupport {

// One call that reached the port library.
struct PortAccess {
    enum class Kind { Count, Claim, Info, Out, In };
    Kind kind = Kind::Out;
    std::int32_t address = 0; // Out, In: the I/O address; Claim, Info: the port number
    std::int32_t value = 0;   // Out: the value written; In: the byte read; Claim: the flags

    bool operator==(const PortAccess &) const = default;
};

// Passes every call to another library and keeps a list of them, for the few tests that must
// pin an exact order of register accesses.
class RecordingPort : public port::PortLibrary {
public:
    explicit RecordingPort(port::PortLibrary &inner) : m_inner(inner) {}

    std::int32_t GetParallelPortCount() override;
    std::int32_t ClaimParallelPort(std::int32_t port, std::int32_t flags) override;
    std::int32_t GetParallelPortInfo(std::int32_t port, port::ParallelPortInfo *info) override;
    std::int32_t OutByte(std::int32_t address, std::int32_t value) override;
    std::int32_t InByte(std::int32_t address) override;
    // The inner library's description.
    std::string description() const override { return m_inner.description(); }

    // Every call so far, oldest first.
    const std::vector<PortAccess> &accesses() const { return m_accesses; }
    // Only the writes (Out) so far.
    std::vector<PortAccess> writes() const;
    // Forgets the calls recorded so far.
    void clear() { m_accesses.clear(); }

private:
    port::PortLibrary &m_inner;
    std::vector<PortAccess> m_accesses;
};

} // namespace tq::testsupport
