#pragma once

#include <cstdint>
#include <string>

namespace tq::port {

// The port information record: three 32-bit fields, 12 bytes.
struct ParallelPortInfo {
    std::uint32_t size = 0;        // set by the caller to 12
    std::uint32_t baseAddress = 0; // filled in: base I/O address of the port asked for
    std::uint32_t reserved = 0;    // zeroed by the caller, never read
};
static_assert(sizeof(ParallelPortInfo) == 12);

// The parallel-port access library. Each backend (the simulated board, Linux ppdev, the
// recorders that decorate another backend) provides these five calls; the program relies only
// on what each returns in its low bits.
class PortLibrary {
public:
    virtual ~PortLibrary() = default;

    // Number of parallel ports present.
    virtual std::int32_t GetParallelPortCount() = 0;
    // Claims a port (numbered from 1); low 16 bits of the result are 0 when the claim failed.
    virtual std::int32_t ClaimParallelPort(std::int32_t port, std::int32_t flags) = 0;
    // Fills info->baseAddress for the port; low 16 bits of the result are 0 when there is none.
    virtual std::int32_t GetParallelPortInfo(std::int32_t port, ParallelPortInfo *info) = 0;
    // Writes the low byte of value to the I/O address; the result means nothing.
    virtual std::int32_t OutByte(std::int32_t address, std::int32_t value) = 0;
    // Reads the byte at the I/O address into the low 8 bits of the result.
    virtual std::int32_t InByte(std::int32_t address) = 0;

    // Which board this is, for the user: "Simulated board" or the port's device path.
    virtual std::string description() const = 0;
};

} // namespace tq::port
