/*
 * Decodes the analog switch's 16-bit shift protocol from register writes. linesChanged checks each
 * write against the required line order, shifts a bit on each falling clock inside a frame, and
 * restarts on a falling frame. It hands a rising frame to closeFrame, which latches or discards
 * the word. dataIn reads the latched word out, counted by the same bit count.
 */
#include "switchregister.h"

namespace tq::sim {

std::optional<std::uint16_t> SwitchRegister::linesChanged(const LineChange &change,
                                                          EventRecord &record)
{
    // Frame and clock are judged as they were before the write.
    const bool framed = !(change.before.data & kLineSwitchFrame);
    const bool clockHigh = (change.before.data & kLineSwitchClock) != 0;
    if (framed && !clockHigh && change.controlMoved(kLineSwitchDataOut) && m_fault.empty())
        m_fault = "the data line changed while the clock was low (the falling clock takes each "
                  "bit)";

    // The switch shifts on the falling clock while framed; the data line is inverted in the
    // register.
    if (change.dataFell(kLineSwitchClock)) {
        if (framed) {
            // The register holds the inverse of the data line: a line at 1 shifts in 0.
            const unsigned bit = (change.after.control & kLineSwitchDataOut) ? 0u : 1u;
            m_shift = ((m_shift << 1) | bit) & 0xFFFFu;
            m_bits = countUp(m_bits);
        } else if ((change.after.data & kLineSwitchFrame) && !m_strayReported) {
            record.protocolError("switch clock fell outside a frame (the frame line was high)");
            m_strayReported = true;
        }
    }
    if (change.dataFell(kLineSwitchFrame)) {
        m_shift = 0;
        m_bits = 0;
        m_strayReported = false;
        m_fault = clockHigh ? ""
                            : "the frame fell while the clock was low (it must be high when a word "
                              "starts)";
    } else if (change.dataRose(kLineSwitchFrame)) {
        return closeFrame(change.before.data, record);
    }
    return std::nullopt;
}

std::optional<std::uint16_t> SwitchRegister::closeFrame(std::uint8_t oldData, EventRecord &record)
{
    std::optional<std::uint16_t> latched;
    // A frame with no falling clock closes with no word and no error.
    if (m_bits != 0) {
        if (m_fault.empty() && (oldData & kLineSwitchClock))
            m_fault = "the frame rose while the clock was high (it must rise right after the last "
                      "falling clock)";
        const std::string word = "switch word of " + std::to_string(m_bits) + " bits";
        if (!m_fault.empty())
            record.protocolError(word + " discarded: " + m_fault);
        else if (m_bits == kWordBits)
            latched = m_latched = static_cast<std::uint16_t>(m_shift);
        else
            record.protocolError(word + " discarded (a word has 16)");
    }
    m_shift = 0;
    m_bits = 0;
    m_fault.clear();
    return latched;
}

bool SwitchRegister::dataIn(std::uint8_t data) const
{
    if ((data & kLineSwitchFrame) || m_bits >= kWordBits)
        return true;
    // With m_bits at 0 this shows bit 15, and after 15 clocks it shows bit 0.
    return (m_latched >> (kWordBits - 1 - m_bits)) & 1;
}

} // namespace tq::sim
