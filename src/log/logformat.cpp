#include "logformat.h"

#include "device/devices.h"
#include "text/text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tq::log {

namespace {

constexpr char kDegree = '\xB0';

std::string title(std::string_view name)
{
    std::string text = kLineEnd;
    text += name;
    text += " Log File";
    text += kLineEnd;
    return text;
}

std::string temperatureColumn()
{
    return std::string("Time,,Temp(") + kDegree + "C)";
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

std::string headerText(std::int16_t device)
{
    std::string text;
    switch (device) {
    case device::TQ3301:
        text = title("TQ3301") + kLineEnd + temperatureColumn();
        break;
    case device::TQ3303:
        text = title("TQ3303") + kLineEnd + temperatureColumn() + ",Vin(V)";
        break;
    case device::TQ3302:
        text =
            title("TQ3302") + kLineEnd + temperatureColumn() + ",Vin1(V),Vin2(V),Vin3(V),Vin4(V)";
        break;
    default:
        return {};
    }
    return text + kLineEnd;
}

std::string lineText(std::int16_t device, const TimeOfDay &time, float temperature,
                     const std::array<float, 4> &inputVoltages)
{
    std::string line;
    switch (device) {
    case device::TQ3301:
        line = timeText(time) + ",," + text::plainNumber(temperature);
        break;
    case device::TQ3303:
        line = timeText(time) + ",," + text::plainNumber(temperature) + "," +
               voltsText(inputVoltages[0]);
        break;
    case device::TQ3302:
        // The columns "Vin1".."Vin4" are the inputs at addresses 3, 4, 1 and 2.
        line = timeText(time) + ",," + text::plainNumber(temperature) + "," +
               voltsText(inputVoltages[2]) + "," + voltsText(inputVoltages[3]) + "," +
               voltsText(inputVoltages[0]) + "," + voltsText(inputVoltages[1]);
        break;
    default:
        return {};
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
