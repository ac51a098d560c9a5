#pragma once

#include "json.h"

#include "device/devices.h"
#include "device/program.h"

#include <optional>
#include <string>
#include <string_view>

namespace tq::cli {

// One channel read from a device, with its conversion where the channel has one.
struct Reading {
    std::string_view device;     // "TQ3301" ...
    device::Channel channel;     // what was read, at which address
    int code = 0;                // the 10-bit code
    std::optional<double> value; // degrees Celsius or volts (single precision, widened)
    std::string_view unit;       // "C", "V", or empty for the reference
};

// Reads the channel of the selected device through Read_Device_Channel and converts the code.
Reading readChannel(device::Program &program, const device::DeviceInfo &device,
                    const device::Channel &channel);

// The code in hexadecimal, three digits with 0x ("0x201").
std::string hexCode(int code);
// The value for a person: "25.25 °C", "1.2500 V" (to 0.1 mV), empty without a conversion.
std::string humanValue(const Reading &reading);
// The reading as a JSON object: device (when withDevice), quantity, address, code, and value and
// unit where a conversion exists; the value is exact.
JsonObject readingJson(const Reading &reading, bool withDevice);

} // namespace tq::cli
