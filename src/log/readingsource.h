#pragma once

#include "device/reading.h"

#include <optional>
#include <vector>

namespace tq::log {

// Where a log line takes its values from: the device selected and the latest reading of each of
// its channels. The program is one (see ProgramReadings); tests hand readings in directly.
class ReadingSource {
public:
    virtual ~ReadingSource() = default;
    // The device selected now.
    virtual const device::DeviceInfo &selectedDevice() const = 0;
    // The latest reading of the selected device's channel; nullopt before one.
    virtual const std::optional<device::Reading> &latest(const device::Channel &channel) const = 0;
};

// The latest reading of device's column when it is the device's own reading of that channel;
// nullptr before one, or when the reading kept for it is another device's.
const device::Reading *columnReading(const device::DeviceInfo &device,
                                     const device::Channel &column, const ReadingSource &source);

// The value of each of device's log columns, in their order, as its latest reading gives it:
// empty where no reading of the device's channel was taken or no chip produced the one taken.
std::vector<std::optional<double>> columnValues(const device::DeviceInfo &device,
                                                const ReadingSource &source);

} // namespace tq::log
