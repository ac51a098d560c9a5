// Runs a fuzz target's entry function once on every file of the directories or files given: the
// seed corpus and every input that once made the target fail replay as an ordinary test. The run
// works in a scratch folder of its own (the tool's files that an input names land there), made
// fresh for each run and removed at its end, so runs side by side never share one.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

int replayFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "%s\n", path.c_str());
    return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                  bytes.size());
}

// A fresh folder below the system's temporary folder, made the working folder while it lives.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tq-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr && chdir(pattern.c_str()) == 0) {
            m_path = pattern;
        }
    }
    ~ScratchFolder()
    {
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::current_path(m_path.parent_path(), ignored);
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    bool made() const { return !m_path.empty(); }

private:
    std::filesystem::path m_path;
};

} // namespace

int main(int argc, char **argv)
{
    // The inputs' names, whole, before the working folder changes.
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        inputs.push_back(std::filesystem::absolute(argv[i]));
    }
    const ScratchFolder scratch;
    if (!scratch.made()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    int files = 0;
    for (const std::filesystem::path &given : inputs) {
        if (std::filesystem::is_directory(given)) {
            for (const auto &entry : std::filesystem::directory_iterator(given)) {
                if (entry.is_regular_file()) {
                    replayFile(entry.path());
                    ++files;
                }
            }
        } else {
            replayFile(given);
            ++files;
        }
    }
    std::printf("%d inputs replayed\n", files);
    return files > 0 ? 0 : 1;
}
