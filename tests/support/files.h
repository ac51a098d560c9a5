#pragma once

#include <string>
#include <vector>

namespace tq::testsupport {

// A fresh folder of its own for one test, removed with everything in it at the end.
class TempDir {
public:
    // Makes the folder below the system's temporary folder; throws std::runtime_error when it
    // cannot.
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    // The folder.
    const std::string &path() const { return m_path; }
    // The path of name inside the folder (the file itself is not made).
    std::string file(const std::string &name) const;
    // Writes text to the file at relative, making the folders on the way; its path.
    std::string write(const std::string &relative, const std::string &text) const;
    // Makes the folder at relative (and those on the way); its path.
    std::string mkdir(const std::string &relative) const;

private:
    std::string m_path;
};

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string &path);
// The lines of text that end in CR LF, without their ends (a last line without one is left out).
std::vector<std::string> crlfLines(const std::string &text);
// Writes content to a file, replacing it.
void writeFile(const std::string &path, const std::string &content);

} // namespace tq::testsupport
