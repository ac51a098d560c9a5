#pragma once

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

} // namespace tq::log
