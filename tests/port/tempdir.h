#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tq::port::testing {

// A directory of its own for one test, removed with everything in it at the end.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tq-port-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempDir()
    {
        std::error_code error;
        if (!m_path.empty()) {
            std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
            std::filesystem::remove_all(m_path, error);
        }
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    // The directory.
    const std::string &path() const { return m_path; }
    // Writes text to the file at relative, creating the folders on the way.
    std::string write(const std::string &relative, const std::string &text) const
    {
        const std::filesystem::path file = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file.string();
    }
    // Creates the folder at relative.
    std::string mkdir(const std::string &relative) const
    {
        const std::filesystem::path dir = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(dir);
        return dir.string();
    }

private:
    std::string m_path;
};

} // namespace tq::port::testing
