#pragma once

#include "chipdescription.h"
#include "environment.h"

#include <cstdint>
#include <random>

namespace tq::sim {

// The analog side of the board: what each chip's converter gives for a channel, from the
// surroundings (board temperature, input voltages), the options latched in the switch word and
// the noise on the inputs.
//
// The temperature channel reads the board temperature's code. An input channel reads its
// input's voltage code while the option that powers it is set in the latched word, and 0 V while
// it is off. The reference channel reads the chip's 1.25 V internal reference: against the
// board's 2.5 V reference that is kReferenceCode; a chip whose reference option is off runs its
// converter on the internal reference itself, so the channel reads full scale,
// kReferenceCodeWithoutExternal. The other channels read the same either way. An address the
// chip lacks reads 0. Noise, when set, is a normally distributed error added to an input's
// voltage before the converter rounds it; it never touches the temperature, the reference or an
// input switched off.
class AnalogModel {
public:
    // The internal reference channel's code against the board's reference: half scale.
    static constexpr int kReferenceCode = 512;
    // The reference channel's code with the chip's external reference option off.
    static constexpr int kReferenceCodeWithoutExternal = 1023;

    explicit AnalogModel(Environment environment);

    // The surroundings that the chips measure.
    Environment &environment() { return m_environment; }
    const Environment &environment() const { return m_environment; }

    // The code a read of the chip's channel gives now, without noise (0 for an address it lacks).
    int code(const ChipDescription &chip, int address, std::uint16_t switchWord) const;
    // The code a read converts now: code() with the input noise on a powered input.
    int convert(const ChipDescription &chip, int address, std::uint16_t switchWord);

    // Sets the rms input noise, millivolts; 0 or less is none.
    void setNoise(double millivolts) { m_noiseMillivolts = millivolts; }
    // Seeds the noise generator (tests that need a repeatable sequence).
    void seedNoise(std::uint32_t seed) { m_noise.seed(seed); }

private:
    double volts(Input input) const;
    static bool powered(const InputChannel &channel, std::uint16_t switchWord);

    Environment m_environment;
    double m_noiseMillivolts = 0.0;
    std::mt19937 m_noise{0x7A3301u};
};

} // namespace tq::sim
