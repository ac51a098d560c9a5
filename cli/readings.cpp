/*
 * Formats one device::Reading for people and for JSON. hexCode and humanValue make the pieces that
 * readingText puts on one line, and readingJson holds the same facts as an object. Both take the
 * code from reading.code() and the value from reading.value(), and give device::unansweredText in
 * their place when no code exists.
 */
#include "readings.h"

#include "options.h"

#include "text/text.h"

#include <cstdio>

namespace tq::cli {

std::string hexCode(int code)
{
    return "0x" + text::hex(static_cast<std::uint32_t>(code), 3);
}

std::string humanValue(const device::Reading &reading)
{
    const std::optional<double> value = reading.value();
    if (!value) {
        return {};
    }
    // 32 characters hold the number, a space and the unit; snprintf cuts a longer result instead
    // of overrunning.
    char text[32];
    if (reading.channel.quantity == device::Quantity::Temperature) {
        // Quarter degrees: two decimals are exact.
        std::snprintf(text, sizeof text, "%.2f %s", *value,
                      std::string(reading.channel.unit).c_str());
    } else {
        // Volts to a tenth of a millivolt.
        std::snprintf(text, sizeof text, "%.4f %s", *value,
                      std::string(reading.channel.unit).c_str());
    }
    return text;
}

std::string readingText(const device::Reading &reading)
{
    char line[96];
    // The key is left-aligned in 11 columns so addresses line up from reading to reading; line is
    // reused for the code part once its text is copied out.
    std::snprintf(line, sizeof line, "%-11s  address %d  ", quantityKey(reading.channel).c_str(),
                  reading.channel.address);
    const std::optional<device::Code> code = reading.code();
    if (!code) {
        return line + ("no answer: " + device::unansweredText(reading));
    }
    std::string text = line;
    // For example, code 513 gives "code  513  0x201".
    std::snprintf(line, sizeof line, "code %4d  %s", int{*code}, hexCode(*code).c_str());
    text += line;
    const std::string value = humanValue(reading);
    return value.empty() ? text : text + "  " + value;
}

JsonObject readingJson(const device::Reading &reading, bool withDevice)
{
    JsonObject object;
    if (withDevice && reading.device != nullptr) {
        object.addString("device", reading.device->name);
    }
    object.addString("quantity", quantityKey(reading.channel));
    object.addInteger("address", reading.channel.address);
    const std::optional<device::Code> code = reading.code();
    if (code) {
        object.addInteger("code", *code);
    } else {
        object.addNull("code");
    }
    // value and unit appear only for channels with a conversion; there the value is null when the
    // reading gives none.
    if (reading.channel.convert != nullptr) {
        if (const std::optional<double> value = reading.value()) {
            object.addNumber("value", *value);
        } else {
            object.addNull("value");
        }
        object.addString("unit", reading.channel.ascii);
    }
    // reason is added whenever the reading was not measured, on its own test apart from the
    // code's.
    if (!reading.measured()) {
        object.addString("reason", device::unansweredText(reading));
    }
    return object;
}

} // namespace tq::cli
