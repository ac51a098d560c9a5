/*
 * Gives each test a private temporary folder that is removed with all its contents when the
 * TempDir is destroyed. It also has helpers to read and write files byte for byte and to split
 * CRLF text into lines. Paths from file, write and mkdir all lie under that folder, and write and
 * mkdir create any missing parent folders.
 */
#include "files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tq::testsupport {

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the buffer ends up holding the created
    // folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tq-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_path = pattern;
}

TempDir::~TempDir()
{
    // A test may have taken the owner's rights away to see a write fail.
    std::error_code ignored;
    // Restoring the owner's rights first lets remove_all enter and delete the folder. Errors go
    // into an error code, so the destructor never throws.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::file(const std::string &name) const
{
    return (std::filesystem::path(m_path) / name).string();
}

std::string TempDir::write(const std::string &relative, const std::string &text) const
{
    const std::filesystem::path file = std::filesystem::path(m_path) / relative;
    std::filesystem::create_directories(file.parent_path());
    // Unlike writeFile, this opens the file in text mode. The temporary stream is flushed and
    // closed at the end of the statement.
    std::ofstream(file) << text;
    return file.string();
}

std::string TempDir::mkdir(const std::string &relative) const
{
    const std::filesystem::path folder = std::filesystem::path(m_path) / relative;
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::vector<std::string> crlfLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text ended by CRLF becomes a line: "a\r\nb" gives just "a". A bare "\n" stays inside
    // its line.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

} // namespace tq::testsupport
