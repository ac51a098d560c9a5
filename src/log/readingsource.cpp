#include "readingsource.h"

#include "device/devices.h"

namespace tq::log {

const device::Reading *columnReading(const device::DeviceInfo &device,
                                     const device::Channel &column, const ReadingSource &source)
{
    const std::optional<device::Reading> &reading = source.latest(column);
    // A reading of another device (or another channel) says nothing about this column.
    const bool ours =
        reading && reading->device == &device && device::sameChannel(reading->channel, column);
    return ours ? &*reading : nullptr;
}

std::vector<std::optional<double>> columnValues(const device::DeviceInfo &device,
                                                const ReadingSource &source)
{
    std::vector<std::optional<double>> values;
    values.reserve(device.logColumns.size());
    for (const device::Channel &column : device.logColumns) {
        // value() is empty for a reading no chip produced.
        const device::Reading *reading = columnReading(device, column, source);
        values.push_back(reading ? reading->value() : std::nullopt);
    }
    return values;
}

} // namespace tq::log
