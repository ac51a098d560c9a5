#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq::log {

// Appends bytes to the file at path (the path's own bytes, taken as they are), creating the
// file when it is missing, and closes it again. The bytes go out in one write, so lines already
// in the file stay whole; if the write stops short (a full disk, a size limit), the part written
// is cut off again so the file still ends with a whole line. True when every byte was written
// and the file closed without error; otherwise the system's reason (its errno text) goes into
// *reason when given.
bool appendToFile(const std::string &path, std::string_view bytes, std::string *reason = nullptr);

// What a file holds at its two ends, for deciding whether a log may go on in it.
struct FileLook {
    bool exists = false;         // something is at the path
    bool regular = false;        // it is a plain file (its bytes could be read)
    std::uint64_t size = 0;      // its size in bytes (0 for anything else than a plain file)
    std::string head;            // its first bytes, as many as asked for at most
    bool endsWithLineEnd = true; // empty, or its last byte is a line feed
};

// Looks at the file at path without waiting on it (a FIFO is not opened for reading) and without
// changing it: its first headBytes bytes and whether it ends with a whole line. A missing file
// is no error (exists false); otherwise nullopt, with the system's reason in *reason when given,
// when the file cannot be read.
std::optional<FileLook> lookAtFile(const std::string &path, std::size_t headBytes,
                                   std::string *reason = nullptr);

} // namespace tq::log
