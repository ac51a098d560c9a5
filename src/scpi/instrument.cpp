#include "instrument.h"

#include "device/devices.h"

namespace tq::scpi {

Instrument::Instrument(device::Program &program, const device::StartupSettings &settings)
    : m_program(program), m_settings(settings)
{
    // The stored limits go back to their defaults, so the chips must receive them.
    m_settings.writeLimits = true;
}

void Instrument::chooseDevice(const device::DeviceInfo &device)
{
    m_program.chooseDevice(device);
}

void Instrument::setLimit(device::LimitCode code)
{
    m_program.setLimit(code);
}

void Instrument::setBoardOptions(std::uint16_t options)
{
    m_program.setBoardOptions(options);
}

void Instrument::setSettleCount(double count)
{
    m_program.setSettleCount(count);
}

void Instrument::reset()
{
    m_program.restart(m_settings);
}

} // namespace tq::scpi
