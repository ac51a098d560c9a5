// A readings file's row for any moment, zone offset, device, channel, code and origin: one line
// of six fields, the time empty or local ISO 8601 with milliseconds and offset, the code the
// measured code's digits (empty without an answer), the value a number that reads back (empty
// without one), and the unit the channel's.

#include "fuzzcheck.h"

#include "device/devices.h"
#include "log/readingsfile.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

using tq::fuzz::isDigit;
using tq::fuzz::require;

// The row split at each comma (none of its fields is quoted).
std::vector<std::string_view> fields(std::string_view row)
{
    std::vector<std::string_view> out;
    for (;;) {
        const auto comma = row.find(',');
        out.push_back(row.substr(0, comma));
        if (comma == std::string_view::npos) {
            return out;
        }
        row.remove_prefix(comma + 1);
    }
}

// "yyyy-mm-ddThh:mm:ss.mmm+hh:mm" by the positions of its digits and signs.
bool isIsoTime(std::string_view s)
{
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd.ddd*dd:dd";
    if (s.size() != shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char want = shape[i];
        const bool ok = want == 'd'   ? isDigit(s[i])
                        : want == '*' ? (s[i] == '+' || s[i] == '-')
                                      : s[i] == want;
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tq::fuzz::Bytes bytes(data, size);
    const auto devicePick = bytes.take<std::uint8_t>();
    const auto channelPick = bytes.take<std::uint8_t>();
    const auto code = bytes.take<std::uint16_t>();
    const auto originPick = bytes.take<std::uint8_t>();
    const auto seconds = bytes.take<double>();
    const auto offset = bytes.take<int>();

    const tq::device::DeviceInfo &info = tq::device::deviceTable()[devicePick % 3];
    const tq::device::Channel &channel = info.registerList[channelPick % info.registerList.size()];
    const auto origin = static_cast<tq::device::ReadingOrigin>(originPick % 3);
    // The line gives ten bits.
    const tq::device::Reading reading{&info, channel, static_cast<std::uint16_t>(code & 0x3FF), 0.0,
                                      origin};
    const std::string row = tq::log::readingRow(reading, seconds, offset);
    require(row.find_first_of("\r\n\"") == std::string::npos, "one unquoted line", row);
    const std::vector<std::string_view> f = fields(row);
    require(f.size() == 6, "six fields", row);
    require(f[0].empty() || isIsoTime(f[0]), "the time empty or ISO 8601", row);
    require(f[1] == info.name && f[2] == channel.key && f[5] == channel.ascii,
            "device, quantity and unit as the reading's", row);
    const bool measured = origin == tq::device::ReadingOrigin::Chip;
    require(measured ? f[3] == std::to_string(code & 0x3FF) : f[3].empty(), "the code", row);
    if (!measured || channel.convert == nullptr) {
        require(f[4].empty(), "no value without an answer or a conversion", row);
        return 0;
    }
    double value = 0;
    const auto parsed = std::from_chars(f[4].data(), f[4].data() + f[4].size(), value);
    require(parsed.ec == std::errc() && parsed.ptr == f[4].data() + f[4].size(),
            "the value is a number", row);
    require(value == static_cast<double>(channel.convert(code & 0x3FF)) ||
                channel.quantity == tq::device::Quantity::Temperature,
            "volts read back exactly", row);
    return 0;
}
