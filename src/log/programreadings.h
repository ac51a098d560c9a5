#pragma once

#include "readingsource.h"

#include "device/program.h"

namespace tq::log {

// The program's own readings as a log's source: the device it has selected and the readings it
// kept of that device since it was selected.
class ProgramReadings : public ReadingSource {
public:
    // Readings of program, which must outlive this source.
    explicit ProgramReadings(const device::Program &program) : m_program(program) {}
    // The program's selected device.
    const device::DeviceInfo &selectedDevice() const override { return m_program.selectedDevice(); }
    // The program's latest reading of channel.
    const std::optional<device::Reading> &latest(const device::Channel &channel) const override
    {
        return m_program.latest(channel);
    }

private:
    const device::Program &m_program;
};

} // namespace tq::log
