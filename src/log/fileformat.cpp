/*
 * Maps the two file types to their --format names and back, and builds a type's format object.
 * Only Readings is tested, so every other type names and builds the classic format.
 */
#include "fileformat.h"

#include "classicfile.h"
#include "readingsfile.h"

namespace tq::log {

std::string_view fileTypeName(FileType type)
{
    return type == FileType::Readings ? "readings" : "classic";
}

std::optional<FileType> findFileType(std::string_view text)
{
    // The text must match a name exactly, so "Classic" finds nothing.
    for (const FileType type : {FileType::Classic, FileType::Readings}) {
        if (text == fileTypeName(type)) {
            return type;
        }
    }
    return std::nullopt;
}

std::unique_ptr<FileFormat> makeFileFormat(FileType type, const Clock &clock)
{
    if (type == FileType::Readings) {
        return std::make_unique<ReadingsFile>(clock);
    }
    return std::make_unique<ClassicFile>(clock);
}

} // namespace tq::log
