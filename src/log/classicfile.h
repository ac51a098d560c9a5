#pragma once

#include "fileformat.h"

namespace tq::log {

// The classic log file (bytes in logformat.h): a header block naming the device when the log
// starts and again before the first line of another device, then one line per tick holding the
// local time of day and the latest value of each of the device's log columns.
class ClassicFile : public FileFormat {
public:
    // A classic file whose lines take the time of day from clock.
    explicit ClassicFile(const Clock &clock) : m_clock(clock) {}
    // The device's header block; any file is taken (it is only ever appended to).
    FileOpening open(const std::string &path, const device::DeviceInfo &device) override;
    // The line, after the new device's header block when the device changed.
    std::string line(const ReadingSource &source) override;

private:
    const Clock &m_clock;
    const device::DeviceInfo *m_headerDevice = nullptr; // the device of the header written last
};

} // namespace tq::log
