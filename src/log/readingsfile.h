#pragma once

#include "fileformat.h"

#include "device/reading.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tq::log {

// The readings file: UTF-8 CSV (RFC 4180, every row ending in CR LF) with one header row and
// one reading a row, whatever the device:
//
//   time,device,quantity,code,value,unit
//   2026-12-14T14:03:27.250+01:00,TQ3302,temperature,513,25.25,C
//
// time: when the reading was taken, local ISO 8601 with the date, milliseconds and the offset
// from UTC; device: its name; quantity: the tool's key; code: the 10-bit code; value: in the
// unit, the temperature with two decimals, volts exactly as the single-precision value reads
// (the shortest decimal that reads back as it, as the tool's JSON gives it); unit: "C", "V", or
// nothing for a quantity without a conversion. A reading that no chip produced has code and
// value empty and keeps the rest.

// The header row, without its line end.
inline constexpr std::string_view kReadingsHeader = "time,device,quantity,code,value,unit";
// Why a readings log is not started in a file that already holds something else.
inline constexpr std::string_view kNotReadingsText =
    "The file is not a readings log: its first line is not the readings header "
    "(time,device,quantity,code,value,unit). Choose a new file, or one written in the readings "
    "format; nothing was written to it.";

// The moment (seconds since 1970 UTC, rounded to the millisecond) as local ISO 8601 with the
// offset: "2026-12-14T14:03:27.250+01:00". Empty for a moment that is not a number or out of
// the years 0000 to 9999.
std::string isoTimeText(double unixSeconds, int utcOffsetSeconds);

// The text as one CSV field: as it is, or in double quotes (quotes doubled) when it holds a
// comma, a quote, a line end or a blank at either end.
std::string csvField(std::string_view text);

// The reading's value field: the temperature with two decimals ("25.25", "-0.75"), any other
// value as the shortest decimal that reads back as it ("1.2451171875"); empty without a value.
std::string valueText(const device::Reading &reading);

// The reading's row without its line end, taken at unixSeconds in a zone utcOffsetSeconds from
// UTC.
std::string readingRow(const device::Reading &reading, double unixSeconds, int utcOffsetSeconds);

// The readings file. Its rows' times are the readings' own: the log's clock is read once when
// the log starts, and every reading's time (on the monotonic clock) is placed on the wall clock
// from there. A reading already written (the same reading is still the latest at the next line)
// is not written again.
class ReadingsFile : public FileFormat {
public:
    // A readings file whose rows' times come from clock.
    explicit ReadingsFile(const Clock &clock) : m_clock(clock) {}
    // The header row for a missing or empty file, nothing for a readings file (a line end
    // first when its last row lacks one); a refusal for a file that holds anything else.
    FileOpening open(const std::string &path, const device::DeviceInfo &device) override;
    // A row for each of the device's log columns whose latest reading was not written yet.
    std::string line(const ReadingSource &source) override;

private:
    const Clock &m_clock;
    double m_startUnix = 0.0;                     // the wall clock when the log started
    double m_startMonotonic = 0.0;                // the monotonic clock at the same moment
    const device::DeviceInfo *m_device = nullptr; // the device of the rows written last
    // By log column: the time of the reading written last.
    std::array<std::optional<double>, device::kMostLogColumns> m_written{};
};

} // namespace tq::log
