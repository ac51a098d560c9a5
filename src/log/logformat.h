#pragma once

#include "clock.h"

#include <optional>
#include <span>
#include <string>

namespace tq::device {
struct DeviceInfo;
}

namespace tq::log {

// The bytes of the log file. Every write ends with CR LF; the degree sign is the single byte
// 0xB0 (the Western European ANSI code page); numbers use a point and times a colon whatever the
// locale, so a line never holds a stray comma.

// End of every write.
inline constexpr const char *kLineEnd = "\r\n";

// The header appended when a log is made for device: an empty line, the title line
// ("TQ3301 Log File"), an empty line and the column line.
std::string headerText(const device::DeviceInfo &device);

// The values of a line's columns after its time, in the order of the device's log columns
// (DeviceInfo::logColumns: the temperature, then the inputs by name). An empty value is a
// reading that no chip produced: its field stays empty.
using ColumnValues = std::span<const std::optional<double>>;

// One line for device: time, an empty column, then one field per log column -- the temperature
// in its plain single-precision form, each input with three decimals, nothing where the value
// is empty or missing from values -- then CR LF.
std::string lineText(const device::DeviceInfo &device, const TimeOfDay &time, ColumnValues values);

// "hh:mm:ss", two digits each.
std::string timeText(const TimeOfDay &time);

// volts with at least one digit before the point and exactly three after it ("0.000", "1.250"):
// the value's single-precision decimal form (7 significant digits) rounded half away from zero.
std::string voltsText(float volts);

} // namespace tq::log
