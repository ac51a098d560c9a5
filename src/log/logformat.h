#pragma once

#include "clock.h"

#include <array>
#include <cstdint>
#include <string>

namespace tq::log {

// The bytes of the log file. Every write ends with CR LF; the degree sign is the single byte
// 0xB0 (the Western European ANSI code page); numbers use a point and times a colon whatever the
// locale, so a line never holds a stray comma.

// End of every write.
inline constexpr const char *kLineEnd = "\r\n";

// The header appended when a log is made for device: an empty line, the title line
// ("TQ3301 Log File"), an empty line and the column line. Empty for an unknown device.
std::string headerText(std::int16_t device);

// One line for device: time, an empty column, the temperature and, for the TQ3303 its input and
// for the TQ3302 the inputs at addresses 3, 4, 1, 2 (its "Vin1".."Vin4"), then CR LF. Empty for
// an unknown device.
std::string lineText(std::int16_t device, const TimeOfDay &time, float temperature,
                     const std::array<float, 4> &inputVoltages);

// "hh:mm:ss", two digits each.
std::string timeText(const TimeOfDay &time);

// volts with at least one digit before the point and exactly three after it ("0.000", "1.250"):
// the value's single-precision decimal form (7 significant digits) rounded half away from zero.
std::string voltsText(float volts);

} // namespace tq::log
