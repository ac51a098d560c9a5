#include "readingsfile.h"

#include "clock.h"
#include "logfile.h"
#include "logformat.h"
#include "readingsource.h"

#include "device/devices.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tq::log {

namespace {

constexpr long long kMsPerDay = 86'400'000;

// The civil date of a day counted from 1970-01-01 (proleptic Gregorian calendar).
void civilDate(long long days, long long &year, int &month, int &day)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The first line of text without its line end (and without a UTF-8 byte order mark).
std::string_view firstLine(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::string isoTimeText(double unixSeconds, int utcOffsetSeconds)
{
    const double ms = std::round(unixSeconds * 1000.0);
    // Years 0000 to 9999 only: four digits, as ISO 8601 has them without an agreement.
    if (!std::isfinite(ms) || std::fabs(ms) > 2.6e14 || std::abs(utcOffsetSeconds) >= 86400) {
        return {};
    }
    const long long local = static_cast<long long>(ms) + utcOffsetSeconds * 1000LL;
    const long long days = (local >= 0 ? local : local - (kMsPerDay - 1)) / kMsPerDay;
    const long long ofDay = local - days * kMsPerDay;
    long long year = 0;
    int month = 0;
    int day = 0;
    civilDate(days, year, month, day);
    if (year < 0 || year > 9999) {
        return {};
    }
    const int offsetMinutes = std::abs(utcOffsetSeconds) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02lld:%02lld:%02lld.%03lld%c%02d:%02d",
                  year, month, day, ofDay / 3'600'000, ofDay / 60'000 % 60, ofDay / 1000 % 60,
                  ofDay % 1000, utcOffsetSeconds < 0 ? '-' : '+', offsetMinutes / 60,
                  offsetMinutes % 60);
    return text;
}

std::string csvField(std::string_view text)
{
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        return std::string(text);
    }
    std::string field = "\"";
    for (const char c : text) {
        field += c;
        if (c == '"') {
            field += '"';
        }
    }
    return field + '"';
}

std::string valueText(const device::Reading &reading)
{
    const std::optional<double> value = reading.value();
    if (!value || !std::isfinite(*value)) {
        return {};
    }
    char buffer[32];
    if (reading.channel.quantity == device::Quantity::Temperature) {
        // Quarter degrees: two decimals are exact.
        std::snprintf(buffer, sizeof buffer, "%.2f", *value);
        return buffer;
    }
    // The value is single precision widened: its shortest double form is its exact decimal.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *value);
    return std::string(buffer, result.ptr);
}

std::string readingRow(const device::Reading &reading, double unixSeconds, int utcOffsetSeconds)
{
    std::string row = isoTimeText(unixSeconds, utcOffsetSeconds);
    row += ',';
    row += csvField(reading.device != nullptr ? reading.device->name : "");
    row += ',';
    row += csvField(reading.channel.key);
    row += ',';
    if (const std::optional<device::Code> code = reading.code()) {
        row += std::to_string(*code);
    }
    row += ',';
    row += valueText(reading);
    row += ',';
    row += csvField(reading.channel.ascii);
    return row;
}

FileOpening ReadingsFile::open(const std::string &path, const device::DeviceInfo &device)
{
    // The rows' times all count from this one reading of the two clocks.
    m_startUnix = m_clock.unixSeconds();
    m_startMonotonic = m_clock.monotonicSeconds();
    m_device = &device;
    m_written.fill(std::nullopt);

    std::string reason;
    const std::optional<FileLook> look = lookAtFile(path, kReadingsHeader.size() + 8, &reason);
    if (!look) {
        return {{}, "The file cannot be read to check what it holds: " + reason};
    }
    const std::string header = std::string(kReadingsHeader) + kLineEnd;
    if (!look->regular || look->size == 0) {
        return {header, {}};
    }
    if (firstLine(look->head) != kReadingsHeader) {
        return {{}, std::string(kNotReadingsText)};
    }
    // A file whose last row was cut short by someone else gets a line end first, so the next
    // row stands on its own.
    return {look->endsWithLineEnd ? std::string() : std::string(kLineEnd), {}};
}

std::string ReadingsFile::line(const ReadingSource &source)
{
    const device::DeviceInfo &device = source.selectedDevice();
    if (&device != m_device) {
        m_device = &device;
        m_written.fill(std::nullopt);
    }
    std::string bytes;
    for (std::size_t slot = 0; slot < device.logColumns.size(); ++slot) {
        const device::Reading *reading = columnReading(device, device.logColumns[slot], source);
        if (reading == nullptr || m_written[slot] == reading->time) {
            continue; // nothing read yet, or this reading has its row already
        }
        m_written[slot] = reading->time;
        const double unix = m_startUnix + (reading->time - m_startMonotonic);
        bytes += readingRow(*reading, unix, m_clock.utcOffsetSeconds(unix));
        bytes += kLineEnd;
    }
    return bytes;
}

} // namespace tq::log
