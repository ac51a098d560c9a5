#include "readingsource.h"

#include "device/devices.h"

namespace tq::log {

const device::Reading *columnReading(const device::DeviceInfo &device,
                                     const device::Channel &column, const ReadingSource &source)
{
    const std::optional<device::Reading> &reading = source.latest(column.address);
    // A reading of another device (or another channel) at this address says nothing about
    // this column.
    const bool ours =
        reading && reading->device == &device && reading->channel.address == column.address;
    return ours ? &*reading : nullptr;
}

std::vector<std::optional<float>> columnValues(const device::DeviceInfo &device,
                                               const ReadingSource &source)
{
    std::vector<std::optional<float>> values;
    values.reserve(device.logColumns.size());
    for (const device::Channel &column : device.logColumns) {
        // value() is empty for a reading no chip produced.
        const device::Reading *reading = columnReading(device, column, source);
        const std::optional<double> value = reading ? reading->value() : std::nullopt;
        // The value is single precision widened, so narrowing it again is exact.
        values.push_back(value ? std::optional<float>(static_cast<float>(*value)) : std::nullopt);
    }
    return values;
}

} // namespace tq::log
