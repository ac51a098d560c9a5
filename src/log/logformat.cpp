#include "logformat.h"

#include "device/devices.h"
#include "text/text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tq::log {

namespace {

// The text in the log's code page: the degree sign (UTF-8 C2 B0) as the single byte 0xB0.
std::string ansiText(std::string_view utf8)
{
    std::string text;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\xC2' && i + 1 < utf8.size() && utf8[i + 1] == '\xB0') {
            text += '\xB0';
            ++i;
        } else {
            text += utf8[i];
        }
    }
    return text;
}

void twoDigits(std::string &out, int value)
{
    if (value < 0) {
        value = 0;
    }
    out += static_cast<char>('0' + (value / 10) % 10);
    out += static_cast<char>('0' + value % 10);
}

// Adds one to a string of decimal digits.
void increment(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

std::string headerText(const device::DeviceInfo &device)
{
    // Two writes: the title between empty lines, then the column line.
    std::string text = kLineEnd;
    text += device.name;
    text += " Log File";
    text += kLineEnd;
    text += kLineEnd;
    text += "Time,";
    for (const device::Channel &column : device.logColumns) {
        text += ',';
        text += ansiText(column.logColumn);
    }
    return text + kLineEnd;
}

std::string lineText(const device::DeviceInfo &device, const TimeOfDay &time, ColumnValues values)
{
    std::string line = timeText(time) + ",";
    for (std::size_t i = 0; i < device.logColumns.size(); ++i) {
        line += ',';
        if (i >= values.size() || !values[i]) {
            continue; // no chip gave this column a value: the field stays empty
        }
        // The log writes its values in single precision: every value a code gives is exact in
        // it, and the text of any other value keeps the form the log has always had.
        const auto value = static_cast<float>(*values[i]);
        if (device.logColumns[i].quantity == device::Quantity::Temperature) {
            line += text::plainNumber(value);
        } else {
            line += voltsText(value);
        }
    }
    return line + kLineEnd;
}

std::string timeText(const TimeOfDay &time)
{
    std::string text;
    text.reserve(8);
    twoDigits(text, time.hour);
    text += ':';
    twoDigits(text, time.minute);
    text += ':';
    twoDigits(text, time.second);
    return text;
}

std::string voltsText(float volts)
{
    char buffer[64];
    if (!std::isfinite(volts)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, volts);
        return std::string(buffer, result.ptr);
    }
    // Seven significant digits: "d.dddddde+XX".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(volts)),
                      std::chars_format::scientific, 6);
    const std::string_view text(buffer, result.ptr);
    const std::string mantissa = std::string(1, text[0]) + std::string(text.substr(2, 6));
    const int exponent = std::atoi(std::string(text.substr(text.find('e') + 1)).c_str());

    // Digits of the value in thousandths, rounded on the first digit dropped.
    const int kept = exponent + 1 + 3; // digits from 10^exponent down to 10^-3
    std::string thousandths;
    if (kept <= 0) {
        thousandths = (kept == 0 && mantissa[0] >= '5') ? "1" : "0";
    } else if (kept >= static_cast<int>(mantissa.size())) {
        thousandths = mantissa + std::string(kept - mantissa.size(), '0');
    } else {
        thousandths = mantissa.substr(0, kept);
        if (mantissa[kept] >= '5') {
            increment(thousandths);
        }
    }
    if (thousandths.size() < 4) {
        thousandths.insert(0, 4 - thousandths.size(), '0');
    }
    const bool zero = thousandths.find_first_not_of('0') == std::string::npos;
    std::string out = (volts < 0 && !zero) ? "-" : "";
    out += thousandths.substr(0, thousandths.size() - 3);
    out += '.';
    out += thousandths.substr(thousandths.size() - 3);
    return out;
}

} // namespace tq::log
