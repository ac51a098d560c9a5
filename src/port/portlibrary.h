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

// Why a backend could not open, claim or reach its port, in the system's terms, so that each
// program can tell it in its own words.
struct PortFailure {
    enum class Step {
        None,    // no failure
        Open,    // the device could not be opened
        Claim,   // the driver refused the claim
        Register // a register read or write failed after the claim
    };
    Step step = Step::None;
    int error = 0;            // the errno of the failed call
    std::string ownerGroup{}; // Open refused for permission: the group that owns the device
};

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
    // The last failure to open, claim or reach the port; Step::None when there was none, and
    // always for a backend that cannot fail.
    virtual PortFailure failure() const { return {}; }
};

} // namespace tq::port
