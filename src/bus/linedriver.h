#pragma once

#include <cstdint>

namespace tq::port {
class PortAccess;
}

namespace tq::bus {

// The last value written to each of the three registers through the line driver.
struct PortShadow {
    std::uint8_t data = 0;
    std::uint8_t status = 0;
    std::uint8_t control = 0;

    bool operator==(const PortShadow &) const = default;
};

// Settle count in use until one is given: busy-loop iterations after every line change.
inline constexpr float kDefaultSettleCount = 1000.0f;
// Largest settle count that a single-precision countdown can count exactly (2^24).
inline constexpr float kMaxSettleCount = 16777216.0f;

// The settle count that count stands for: its whole part, clamped to 0..kMaxSettleCount; NaN
// gives 0.
float settleCountWithin(double count);

// Changes single lines of the port: keeps a copy of every register, writes the whole byte and
// then waits settleCount busy-loop iterations.
class LineDriver {
public:
    explicit LineDriver(port::PortAccess &port);

    // Raises the lines of mask (state true) or keeps only the lines of mask (state false) in the
    // register at address, writes it, then waits once. An unknown address writes nothing.
    void setLines(std::uint16_t address, std::uint8_t mask, bool state);
    // Busy-waits exactly settleCount iterations; the optimiser cannot shorten the loop.
    void settle() const;

    // The register copies.
    PortShadow &shadow() { return m_shadow; }
    // The register copies.
    const PortShadow &shadow() const { return m_shadow; }
    // Iterations waited after every line change.
    float settleCount() const { return m_settleCount; }
    // Sets the count: the whole part of count, clamped to 0..2^24; NaN gives 0.
    void setSettleCount(double count);

    // The port underneath.
    port::PortAccess &port() { return m_port; }
    // How many settle delays have been waited (whatever their count); tests count line changes.
    std::uint64_t delaysWaited() const { return m_delaysWaited; }

private:
    port::PortAccess &m_port;
    PortShadow m_shadow;
    float m_settleCount = kDefaultSettleCount;
    mutable std::uint64_t m_delaysWaited = 0;
};

} // namespace tq::bus
