#pragma once

#include "json.h"

#include "device/reading.h"

#include <string>

namespace tq::cli {

// How the tool shows one reading (device::Reading, taken through Session::read). A reading that
// no chip produced shows no code and no value: it says why instead.

// The code in hexadecimal, three digits with 0x ("0x201").
std::string hexCode(int code);
// The value for a person: "25.25 °C", "1.2500 V" (to 0.1 mV); empty without a value (the
// reference, or a reading no chip produced).
std::string humanValue(const device::Reading &reading);
// The line `read` prints after the device's name: the quantity, its address, then the code in
// decimal and hexadecimal and the value, or "no answer: " and why.
std::string readingText(const device::Reading &reading);
// The reading as a JSON object: device (when withDevice), quantity, address, code, and value and
// unit where a conversion exists; the value is exact. A reading no chip produced has code and
// value null and a reason ("no board answers").
JsonObject readingJson(const device::Reading &reading, bool withDevice);

} // namespace tq::cli
