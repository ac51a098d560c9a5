#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tq::device {
struct DeviceInfo;
}

namespace tq::log {

class Clock;
class ReadingSource;

// The kinds of log file: the classic one (a header block per device, one line per tick, the
// format existing files and readers rely on) and the readings one (one table, one reading a row).
enum class FileType { Classic, Readings };

// The type's name as the tool's --format takes it: "classic", "readings".
std::string_view fileTypeName(FileType type);
// The type whose name is text (exactly, lower case); nullopt for any other text.
std::optional<FileType> findFileType(std::string_view text);

// What starting a log in a file gives: the bytes to append first, or why the file is not taken.
struct FileOpening {
    std::string bytes;   // appended when the log starts (a header, or nothing)
    std::string refusal; // not empty: the log does not start, and this says why
};

// How a log's bytes look. One is made for each log: it sees the file once when the log starts,
// then turns each line's readings into the bytes appended for it, so the data log itself never
// asks which type it writes.
class FileFormat {
public:
    virtual ~FileFormat() = default;
    // The bytes that start a log of device in the file at path as the file is now, or a refusal.
    virtual FileOpening open(const std::string &path, const device::DeviceInfo &device) = 0;
    // The bytes of one line: the source's selected device and its latest readings.
    virtual std::string line(const ReadingSource &source) = 0;
};

// A new format of type; it takes its times from clock, which must outlive it.
std::unique_ptr<FileFormat> makeFileFormat(FileType type, const Clock &clock);

} // namespace tq::log
