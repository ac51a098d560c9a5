#pragma once

#include "device/reading.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tq::log {

// Where a log line takes its values from: the device selected and the latest reading of each of
// its channels. The program is one (see ProgramReadings); tests hand readings in directly.
class ReadingSource {
public:
    virtual ~ReadingSource() = default;
    // The code of the device selected now (16, 17 or 18; anything else names none).
    virtual std::int16_t selectedDevice() const = 0;
    // The latest reading of the selected device's channel at address; nullopt before one.
    virtual const std::optional<device::Reading> &latest(std::int16_t address) const = 0;
};

// The latest reading of device's column at its address when it is the device's own reading of
// that channel; nullptr before one, or when the reading kept there is another device's.
const device::Reading *columnReading(const device::DeviceInfo &device,
                                     const device::Channel &column, const ReadingSource &source);

// The value of each of device's log columns, in their order, as its latest reading gives it:
// empty where no reading of the device's channel was taken or no chip produced the one taken.
std::vector<std::optional<float>> columnValues(const device::DeviceInfo &device,
                                               const ReadingSource &source);

} // namespace tq::log
