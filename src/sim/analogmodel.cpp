/*
 * Gives the code a chip's converter reads for a channel address: code() chooses the temperature,
 * reference or input path from the address and the latched switch word, and convert() adds
 * normally distributed noise from the one shared generator, on powered inputs only.
 */
#include "analogmodel.h"

#include <utility>

namespace tq::sim {

AnalogModel::AnalogModel(Environment environment) : m_environment(std::move(environment)) {}

int AnalogModel::code(const ChipDescription &chip, int address, std::uint16_t switchWord) const
{
    // Temperature and reference are matched before inputAt(), so they read whatever power options
    // the switch word holds.
    if (address == kTemperatureAddress)
        return Environment::temperatureCode(m_environment.temperature());
    if (address == kReferenceAddress) {
        // A referenceOption of 0 counts as always on; otherwise, for an option of 0x0004, the
        // switch word 0x0006 has that bit set and gives kReferenceCode.
        const bool external = chip.referenceOption == 0 || (switchWord & chip.referenceOption) != 0;
        return external ? kReferenceCode : kReferenceCodeWithoutExternal;
    }
    const InputChannel *input = chip.inputAt(address);
    if (input == nullptr || !powered(*input, switchWord))
        return 0;
    return Environment::voltageCode(volts(input->input));
}

int AnalogModel::convert(const ChipDescription &chip, int address, std::uint16_t switchWord)
{
    const InputChannel *input = chip.inputAt(address);
    // For a missing or unpowered input, or with no noise set, the exact code() is returned and the
    // generator does not advance.
    if (input == nullptr || m_noiseMillivolts <= 0.0 || !powered(*input, switchWord))
        return code(chip, address, switchWord);
    // Noise is an error on the voltage before the converter, so it is added to the exact input
    // and rounded with it.
    std::normal_distribution<double> error(0.0, m_noiseMillivolts / 1000.0);
    return Environment::voltageCode(volts(input->input) + error(m_noise));
}

double AnalogModel::volts(Input input) const
{
    switch (input) {
    case Input::Tq3302Vin1:
        return m_environment.tq3302Input(1);
    case Input::Tq3302Vin2:
        return m_environment.tq3302Input(2);
    case Input::Tq3302Vin3:
        return m_environment.tq3302Input(3);
    case Input::Tq3302Vin4:
        return m_environment.tq3302Input(4);
    case Input::Tq3303Vin:
        return m_environment.tq3303Input();
    }
    return 0.0;
}

bool AnalogModel::powered(const InputChannel &channel, std::uint16_t switchWord)
{
    return (switchWord & channel.powerOption) != 0;
}

} // namespace tq::sim
