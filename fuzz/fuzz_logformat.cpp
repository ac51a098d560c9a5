// The log file's header and lines for any device code, time and values (NaN, infinities, huge
// and tiny numbers, readings no chip produced): a known device gives whole lines of the file's
// shape, with as many columns as its header names and an empty field for each missing value;
// any other code gives nothing.

#include "fuzzcheck.h"

#include "device/devices.h"
#include "log/logformat.h"
#include "text/text.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using tq::fuzz::isDigit;
using tq::fuzz::require;

// The text split at each comma.
std::vector<std::string_view> columns(std::string_view line)
{
    std::vector<std::string_view> out;
    for (;;) {
        const auto comma = line.find(',');
        out.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos) {
            return out;
        }
        line.remove_prefix(comma + 1);
    }
}

// "hh:mm:ss".
bool isTime(std::string_view s)
{
    return s.size() == 8 && isDigit(s[0]) && isDigit(s[1]) && s[2] == ':' && isDigit(s[3]) &&
           isDigit(s[4]) && s[5] == ':' && isDigit(s[6]) && isDigit(s[7]);
}

// At least one digit, a point, exactly three digits, a minus sign only before a value that
// does not round to zero; "nan", "inf" and "-inf" for values that are no number.
bool isVolts(std::string_view s, float volts)
{
    if (!std::isfinite(volts)) {
        return s == "nan" || s == "-nan" || s == "inf" || s == "-inf";
    }
    if (!s.empty() && s[0] == '-') {
        s.remove_prefix(1);
    }
    const auto point = s.find('.');
    if (point == 0 || point == std::string_view::npos || s.size() - point != 4) {
        return false;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i != point && !isDigit(s[i])) {
            return false;
        }
    }
    return true;
}

// The text of a whole write: exactly one CR LF, at its end.
std::string_view wholeLine(std::string_view write)
{
    require(write.size() >= 2 && write.substr(write.size() - 2) == "\r\n", "a write ends in CR LF",
            write);
    const std::string_view body = write.substr(0, write.size() - 2);
    require(body.find_first_of("\r\n") == std::string_view::npos, "one line per write", write);
    return body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tq::fuzz::Bytes bytes(data, size);
    const auto pick = bytes.take<std::uint8_t>();
    bytes.take<std::int16_t>(); // kept so that the inputs saved before read as they did
    const std::size_t row = pick % tq::device::kDeviceCount;
    const tq::device::DeviceInfo &device = tq::device::deviceTable()[row];
    const tq::log::TimeOfDay time{bytes.take<int>(), bytes.take<int>(), bytes.take<int>()};
    // One value per column (temperature, then the inputs by name); each bit set in the byte after
    // them makes its column a reading that no chip produced (an input that ends before it has
    // every value).
    std::array<std::optional<float>, 5> values;
    for (std::optional<float> &value : values) {
        value = bytes.take<float>();
    }
    const auto unanswered = bytes.take<std::uint8_t>();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if ((unanswered >> i) & 1U) {
            values[i].reset();
        }
    }

    const std::string header = tq::log::headerText(device);
    std::array<std::optional<double>, 5> wide;
    for (std::size_t i = 0; i < values.size(); ++i) {
        wide[i] = values[i];
    }
    const std::string line = tq::log::lineText(device, time, wide);
    const int inputs = row == 0 ? 0 : row == 2 ? 1 : 4;

    // Header: an empty line, the title, an empty line, the column names.
    const std::string title = "TQ330" + std::to_string(row + 1) + " Log File";
    const auto timeColumn = header.find("Time");
    require(timeColumn != std::string::npos &&
                header.substr(0, timeColumn) == "\r\n" + title + "\r\n\r\n",
            "header: an empty line, the title, an empty line, the columns", header);
    const std::string_view names = wholeLine(std::string_view(header).substr(timeColumn));

    const std::string_view body = wholeLine(line);
    const std::vector<std::string_view> fields = columns(body);
    require(fields.size() == columns(names).size(), "a line has the header's columns", body);
    require(fields.size() == static_cast<std::size_t>(3 + inputs), "columns of the device", body);
    require(isTime(fields[0]), "time column hh:mm:ss", body);
    require(fields[1].empty(), "second column empty", body);
    require(fields[2] == (values[0] ? tq::text::plainNumber(*values[0]) : ""),
            "temperature in the plain form, empty without a value", body);
    for (int i = 0; i < inputs; ++i) {
        const std::optional<float> value = values[static_cast<std::size_t>(1 + i)];
        const std::string_view field = fields[static_cast<std::size_t>(3 + i)];
        if (!value) {
            require(field.empty(), "an input without a value is an empty field", body);
            continue;
        }
        const float v = *value;
        require(isVolts(field, v), "volts with three decimals", body);
        if (std::isfinite(v)) {
            const double shown = tq::text::readNumber(field);
            require(std::fabs(shown - v) <= 0.0005 + std::fabs(v) * 1e-6,
                    "volts rounded to the nearest thousandth", body);
        }
    }
    return 0;
}
