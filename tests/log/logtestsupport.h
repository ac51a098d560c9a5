#pragma once

#include "log/clock.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tq::logtest {

// A clock the test sets and moves: a monotonic reading and the time of day it stands for.
class FakeClock : public log::Clock {
public:
    // The time of day now from the monotonic reading and the offset, wrapping at midnight.
    log::TimeOfDay timeOfDay() const override
    {
        long whole = static_cast<long>(std::floor(monotonicSeconds() + m_dayOffset));
        whole = ((whole % 86400) + 86400) % 86400;
        return {static_cast<int>(whole / 3600), static_cast<int>(whole / 60 % 60),
                static_cast<int>(whole % 60)};
    }
    double monotonicSeconds() const override { return m_microseconds * 1e-6; }

    // Makes the time of day now h:m:s (plus a fraction).
    void setTimeOfDay(int h, int m, double s)
    {
        m_dayOffset = h * 3600 + m * 60 + s - monotonicSeconds();
    }
    // Moves both clocks forward (whole microseconds, so many small steps add up exactly).
    void advance(double seconds) { m_microseconds += std::llround(seconds * 1e6); }

private:
    long long m_microseconds = 5'000'000'000;
    double m_dayOffset = 14 * 3600.0 - 5000.0;
};

// A fresh folder for one test, removed with everything in it at the end.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tq-log-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    // A path inside the folder.
    std::string file(const std::string &name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// A folder holding a locale with a decimal comma ("de_DE.UTF-8", made with localedef) for
// LOCPATH, or "" when none can be made. Made once per test program and removed at its end.
inline std::string commaLocaleFolder()
{
    static const TempDir folder;
    static const bool made = [] {
        const std::string command = "localedef -i de_DE -f UTF-8 '" +
                                    (folder.path() / "de_DE.UTF-8").string() + "' > /dev/null 2>&1";
        return !folder.path().empty() && std::system(command.c_str()) == 0 &&
               std::filesystem::exists(folder.path() / "de_DE.UTF-8");
    }();
    return made ? folder.path().string() : std::string();
}

// The whole content of a file ("" when it cannot be read).
inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes content to a file, replacing it.
inline void writeFile(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

} // namespace tq::logtest
