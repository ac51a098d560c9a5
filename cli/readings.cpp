#include "readings.h"

#include "options.h"

#include "text/text.h"

#include <cstdio>

namespace tq::cli {

Reading readChannel(device::Program &program, const device::DeviceInfo &device,
                    const device::Channel &channel)
{
    Reading reading{device.name, channel, 0, std::nullopt, {}};
    reading.code = static_cast<int>(program.read(channel).lineCode);
    if (channel.convert != nullptr) {
        reading.value = channel.convert(reading.code);
        reading.unit = channel.ascii;
    }
    return reading;
}

std::string hexCode(int code)
{
    return "0x" + text::hex(static_cast<std::uint32_t>(code), 3);
}

std::string humanValue(const Reading &reading)
{
    if (!reading.value) {
        return {};
    }
    char text[32];
    if (reading.channel.quantity == device::Quantity::Temperature) {
        // Quarter degrees: two decimals are exact.
        std::snprintf(text, sizeof text, "%.2f %s", *reading.value,
                      std::string(reading.channel.unit).c_str());
    } else {
        // Volts to a tenth of a millivolt.
        std::snprintf(text, sizeof text, "%.4f %s", *reading.value,
                      std::string(reading.channel.unit).c_str());
    }
    return text;
}

JsonObject readingJson(const Reading &reading, bool withDevice)
{
    JsonObject object;
    if (withDevice) {
        object.addString("device", reading.device);
    }
    object.addString("quantity", quantityKey(reading.channel));
    object.addInteger("address", reading.channel.address);
    object.addInteger("code", reading.code);
    if (reading.value) {
        object.addNumber("value", *reading.value);
        object.addString("unit", reading.unit);
    }
    return object;
}

} // namespace tq::cli
