#include "classicfile.h"

#include "clock.h"
#include "logformat.h"
#include "readingsource.h"

#include "device/devices.h"

namespace tq::log {

FileOpening ClassicFile::open(const std::string &, const device::DeviceInfo &device)
{
    m_headerDevice = &device;
    return {headerText(device), {}};
}

std::string ClassicFile::line(const ReadingSource &source)
{
    // A line always stands under the header of its own device: after a device change the new
    // device's header goes first, in the same write as the line.
    std::string bytes;
    const device::DeviceInfo &device = source.selectedDevice();
    if (&device != m_headerDevice) {
        bytes = headerText(device);
        m_headerDevice = &device;
    }
    return bytes + lineText(device, m_clock.timeOfDay(), columnValues(device, source));
}

} // namespace tq::log
