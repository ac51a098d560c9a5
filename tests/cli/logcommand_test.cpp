// tq330x log, run as a process on the simulated board.

#include "log/logtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <ostream>
#include <random>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using tq::logtest::kHeader3301;
using tq::logtest::kHeader3302;
using tq::logtest::kHeader3303;
using tq::testsupport::readFile;
using tq::testsupport::TempDir;
using Steady = std::chrono::steady_clock;

// The tool as a child process, its output in files of the test's folder.
class Tool {
public:
    Tool(const TempDir &dir, const std::vector<std::string> &args,
         const std::vector<std::string> &extraEnv = {})
        : m_out(dir.file("stdout")), m_err(dir.file("stderr"))
    {
        std::vector<std::string> argv{TQ330X_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char *> argp;
        for (std::string &arg : argv) {
            argp.push_back(arg.data());
        }
        argp.push_back(nullptr);
        std::vector<std::string> env(extraEnv);
        for (char **e = environ; *e != nullptr; ++e) {
            env.emplace_back(*e);
        }
        std::vector<char *> envp;
        for (std::string &entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&m_pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Tool()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool started() const { return m_pid > 0; }
    void signal(int number) { kill(m_pid, number); }
    // Waits for the end (at most 30 s); the exit status, 128 + signal, or -1 on a time-out.
    int wait()
    {
        const Steady::time_point limit = Steady::now() + std::chrono::seconds(30);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (Steady::now() > limit) {
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string out() const { return readFile(m_out); }
    std::string err() const { return readFile(m_err); }

private:
    std::string m_out;
    std::string m_err;
    pid_t m_pid = -1;
};

// Runs the tool to its end; the exit status.
int runTool(const TempDir &dir, const std::vector<std::string> &args, std::string *out = nullptr,
            std::string *err = nullptr, const std::vector<std::string> &env = {})
{
    Tool tool(dir, args, env);
    EXPECT_TRUE(tool.started());
    const int status = tool.wait();
    if (out != nullptr) {
        *out = tool.out();
    }
    if (err != nullptr) {
        *err = tool.err();
    }
    return status;
}

// The file's lines after the header, each checked to start with a time of day hh:mm:ss and
// returned without it.
std::vector<std::string> linesAfterHeader(const std::string &file, const std::string &header)
{
    std::vector<std::string> rest;
    if (file.compare(0, header.size(), header) != 0) {
        ADD_FAILURE() << "the file does not begin with the header";
        return rest;
    }
    static const std::regex time("([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]");
    std::size_t at = header.size();
    while (at < file.size()) {
        const std::size_t end = file.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without its CR LF at the end of the file";
            break;
        }
        const std::string line = file.substr(at, end - at);
        EXPECT_TRUE(line.size() >= 8 && std::regex_match(line.substr(0, 8), time)) << line;
        rest.push_back(line.size() >= 8 ? line.substr(8) : line);
        at = end + 2;
    }
    return rest;
}

struct DeviceCase {
    const char *device;
    const char *board;
    std::string header;
    std::string afterTime; // a line without its time
};

void PrintTo(const DeviceCase &c, std::ostream *os)
{
    *os << c.device << " on " << c.board;
}

class LogCommandDevice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(LogCommandDevice, FileBytesAndCleanEndOnTheCount)
{
    TempDir dir;
    const std::string path = dir.file("bench.csv");
    std::string out, err;
    EXPECT_EQ(runTool(dir,
                      {"--board", GetParam().board, "--settle", "0", "log", GetParam().device, path,
                       "--interval", "0", "--count", "3"},
                      &out, &err),
              0)
        << err;
    EXPECT_EQ(out, std::string("3 lines of ") + GetParam().device + " logged to " + path + "\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(linesAfterHeader(readFile(path), GetParam().header),
              std::vector<std::string>(3, GetParam().afterTime));
}

// Fixed surroundings; the TQ3302's columns Vin1..Vin4 are its inputs by those names.
INSTANTIATE_TEST_SUITE_P(
    Devices, LogCommandDevice,
    ::testing::Values(DeviceCase{"TQ3301", "sim:temp=25.25", kHeader3301, ",, 25.25"},
                      DeviceCase{"TQ3301", "sim:temp=-0.75", kHeader3301, ",,-.75"},
                      DeviceCase{"TQ3303", "sim:temp=25,vin=1.25", kHeader3303, ",, 25,1.250"},
                      DeviceCase{"TQ3302", "sim:temp=-40.5,vin1=1.25,vin2=0.5,vin3=2,vin4=0.3125",
                                 kHeader3302, ",,-40.5,1.250,0.500,2.000,0.313"}));

TEST(LogCommand, PointsInTheFileWhateverTheLocale)
{
    const std::string locales = tq::logtest::commaLocaleFolder();
    if (locales.empty()) {
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    }
    TempDir dir;
    const std::string path = dir.file("de.csv");
    EXPECT_EQ(runTool(dir,
                      {"--board", "sim:temp=21.5,vin=0.5", "--settle", "0", "log", "TQ3303", path,
                       "--interval", "0", "--count", "1"},
                      nullptr, nullptr, {"LOCPATH=" + locales, "LC_ALL=de_DE.UTF-8"}),
              0);
    EXPECT_EQ(linesAfterHeader(readFile(path), kHeader3303),
              std::vector<std::string>{",, 21.5,0.500"});
}

TEST(LogCommand, SecondRunAppendsASecondHeader)
{
    TempDir dir;
    const std::string path = dir.file("twice.csv");
    for (const char *device : {"TQ3301", "TQ3303"}) {
        ASSERT_EQ(runTool(dir, {"--board", "sim:temp=20,vin=0.625", "--settle", "0", "log", device,
                                path, "--count", "1"}),
                  0);
    }
    const std::string file = readFile(path);
    const std::size_t second = file.find(kHeader3303);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(linesAfterHeader(file.substr(0, second), kHeader3301),
              std::vector<std::string>{",, 20"});
    EXPECT_EQ(linesAfterHeader(file.substr(second), kHeader3303),
              std::vector<std::string>{",, 20,0.625"});
}

// How long the tool runs by its options is in tests/cli/timing_test.cpp, on a fake clock.

TEST(LogCommand, CtrlCLeavesACompleteFile)
{
    TempDir dir;
    const std::string path = dir.file("interrupted.csv");
    Tool tool(dir, {"--board", "sim:temp=22.75", "--settle", "0", "log", "TQ3301", path,
                    "--interval", "0"});
    ASSERT_TRUE(tool.started());
    const Steady::time_point limit = Steady::now() + std::chrono::seconds(20);
    const std::string line = "00:00:00,, 22.75\r\n";
    while (readFile(path).size() < kHeader3301.size() + 20 * line.size() && Steady::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    tool.signal(SIGINT);
    EXPECT_EQ(tool.wait(), 0) << tool.err();
    const std::vector<std::string> lines = linesAfterHeader(readFile(path), kHeader3301);
    EXPECT_GE(lines.size(), 20u);
    EXPECT_EQ(lines, std::vector<std::string>(lines.size(), ",, 22.75"));
    EXPECT_EQ(tool.out(),
              std::to_string(lines.size()) + " lines of TQ3301 logged to " + path + "\n");
}

// The pieces of a log file that runs killed at any moment may leave: whole header blocks and
// whole TQ3302 lines, nothing else. Returns the number of lines; a fault fails the test.
long long checkWholeBlocksAndLines(const std::string &file, int *headers)
{
    static const std::regex line(R"(\d\d:\d\d:\d\d,,[ -]\d*\.?\d+(,\d+\.\d{3}){4}\r\n)");
    std::size_t at = 0;
    long long lines = 0;
    std::string lastTime;
    *headers = 0;
    while (at < file.size()) {
        if (file.compare(at, kHeader3302.size(), kHeader3302) == 0) {
            at += kHeader3302.size();
            ++*headers;
            continue;
        }
        const std::size_t end = file.find("\r\n", at);
        const std::string piece =
            file.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
        EXPECT_TRUE(*headers > 0 && std::regex_match(piece, line))
            << "at byte " << at << ": \"" << piece << "\"";
        if (::testing::Test::HasFailure()) {
            return lines;
        }
        // In order: the times never go back (a run across midnight starts again at 00).
        const std::string time = piece.substr(0, 8);
        EXPECT_TRUE(time >= lastTime || time.compare(0, 2, "00") == 0)
            << time << " after " << lastTime;
        lastTime = time;
        at += piece.size();
        ++lines;
    }
    return lines;
}

// The size of the file at path; 0 when there is none.
std::uintmax_t sizeOf(const std::string &path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Waits (at most 20 s) until the file has grown past size; whether it did.
bool grownPast(const std::string &path, std::uintmax_t size)
{
    const Steady::time_point limit = Steady::now() + std::chrono::seconds(20);
    while (sizeOf(path) <= size) {
        if (Steady::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Runs of the tool with args, killed at random moments into the file at path. Every other run is
// killed only once the file has grown past its size before the run plus its header (opening
// bytes; in an empty file only, when firstOnly) and at least one line is in, at a random moment
// among its lines;
// the others at a random moment from their start, which may fall before, within or after the
// header. Returns the number of runs that had written lines when they were killed.
int killAtRandomMoments(const TempDir &dir, const std::string &path,
                        const std::vector<std::string> &args, std::size_t opening, bool firstOnly,
                        int runs)
{
    // A fixed seed, printed, so that a failure can be replayed; TQ_TEST_SEED picks another.
    const char *chosen = std::getenv("TQ_TEST_SEED");
    const unsigned seed =
        chosen != nullptr ? static_cast<unsigned>(std::strtoul(chosen, nullptr, 10)) : 20261214u;
    std::cout << "KilledAtRandomMoments: seed " << seed << "\n";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> fromStartUs(0, 60000);
    std::uniform_int_distribution<int> amongLinesUs(0, 20000);
    SCOPED_TRACE("seed " + std::to_string(seed));
    int killedAfterLines = 0;
    for (int run = 0; run < runs; ++run) {
        const std::uintmax_t before = sizeOf(path);
        const std::uintmax_t header = before == 0 || !firstOnly ? opening : 0;
        Tool tool(dir, args);
        EXPECT_TRUE(tool.started());
        if (run % 2 == 1) {
            // One byte past this run's header is a line: the header goes out in one write.
            EXPECT_TRUE(grownPast(path, before + header)) << "run " << run;
            std::this_thread::sleep_for(std::chrono::microseconds(amongLinesUs(random)));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(fromStartUs(random)));
        }
        tool.signal(SIGKILL);
        EXPECT_EQ(tool.wait(), 128 + SIGKILL);
        if (sizeOf(path) > before + header) {
            ++killedAfterLines;
        }
    }
    return killedAfterLines;
}

// The counts of the kills check that the test never passes on kills that all came too soon: the
// runs killed among their lines must be among those that had written lines.
TEST(LogCommand, KilledAtRandomMomentsLeavesOnlyWholeHeadersAndLines)
{
    TempDir dir;
    const std::string path = dir.file("killed.csv");
    constexpr int kRuns = 40;
    // Each classic run appends its header block first, so each run's lines follow one.
    const std::vector<std::string> args{
        "--board", "sim:temp=-0.75,vin1=1.25", "--settle", "0", "log", "TQ3302", path, "--interval",
        "0"};
    const int killedAfterLines =
        killAtRandomMoments(dir, path, args, kHeader3302.size(), false, kRuns);
    int headers = 0;
    const long long lines = checkWholeBlocksAndLines(readFile(path), &headers);
    EXPECT_LE(headers, kRuns);
    EXPECT_GE(killedAfterLines, kRuns / 2) << "runs killed after writing lines";
    EXPECT_GE(lines, killedAfterLines) << "each of those runs left at least one whole line";
    RecordProperty("headers", headers);
    RecordProperty("lines", static_cast<int>(lines));
    RecordProperty("killed_after_lines", killedAfterLines);
}

// The readings file killed at random moments: one header row at the top (only the run that found
// the file empty wrote one), then whole lines of five rows, the TQ3302's quantities in order.
TEST(LogCommand, KilledReadingsRunsLeaveOneHeaderAndWholeRows)
{
    TempDir dir;
    const std::string path = dir.file("killed-readings.csv");
    const std::string header = "time,device,quantity,code,value,unit\r\n";
    constexpr int kRuns = 20;
    const int killedAfterLines =
        killAtRandomMoments(dir, path,
                            {"--board", "sim:temp=-0.75,vin1=1.25", "--settle", "0", "log",
                             "TQ3302", path, "--interval", "0", "--format", "readings"},
                            header.size(), true, kRuns);
    const std::string file = readFile(path);
    ASSERT_EQ(file.rfind(header, 0), 0u) << "the header row first";
    static const std::regex row(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d,TQ3302,)"
                                R"((temperature|vin[1-4]),\d+,-?\d+(\.\d+)?,[CV])");
    const char *order[] = {"temperature", "vin1", "vin2", "vin3", "vin4"};
    long long rows = 0;
    for (std::size_t at = header.size(); at < file.size(); ++rows) {
        const std::size_t end = file.find("\r\n", at);
        const std::string piece = file.substr(at, end == std::string::npos ? end : end - at);
        ASSERT_NE(end, std::string::npos) << "a row without its line end: " << piece;
        ASSERT_TRUE(std::regex_match(piece, row)) << "row " << rows << ": " << piece;
        EXPECT_NE(piece.find(std::string(",") + order[rows % 5] + ","), std::string::npos) << piece;
        at = end + 2;
    }
    EXPECT_EQ(rows % 5, 0) << "every line's five rows, or none of them";
    EXPECT_GE(killedAfterLines, kRuns / 2) << "runs killed after writing lines";
    EXPECT_GE(rows / 5, killedAfterLines) << "each of those runs left at least one whole line";
}

TEST(LogCommand, FailureMidLogEndsWithTheMessageAndWholeLines)
{
    TempDir dir;
    const std::string path = dir.file("swapped.csv");
    Tool tool(
        dir, {"--board", "sim:temp=19", "--settle", "0", "log", "TQ3301", path, "--interval", "0"});
    ASSERT_TRUE(tool.started());
    const Steady::time_point limit = Steady::now() + std::chrono::seconds(20);
    while (readFile(path).size() < kHeader3301.size() + 5 * 15 && Steady::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The file is taken away and the name now leads to a full device, in one step: the file
    // keeps a second name, and a link made under a third name is renamed over the path, so no
    // write of the tool falls between the two and makes a new file.
    std::filesystem::create_hard_link(path, dir.file("kept.csv"));
    std::filesystem::create_symlink("/dev/full", dir.file("swap.csv"));
    std::filesystem::rename(dir.file("swap.csv"), path);
    EXPECT_EQ(tool.wait(), 1);
    // One line with the system's reason, none of the window's message.
    EXPECT_NE(tool.err().find("tq330x: cannot write to the log file '" + path +
                              "': No space left on device\n"),
              std::string::npos)
        << tool.err();
    EXPECT_EQ(tool.err().find("locked by another application"), std::string::npos) << tool.err();
    const std::vector<std::string> lines =
        linesAfterHeader(readFile(dir.file("kept.csv")), kHeader3301);
    EXPECT_GE(lines.size(), 5u);
    EXPECT_EQ(lines, std::vector<std::string>(lines.size(), ",, 19"));
}

// A readings log goes on in a readings file without a second header, and refuses any other file
// without touching it.
TEST(LogCommand, ReadingsAppendToReadingsAndRefuseAClassicLog)
{
    TempDir dir;
    const std::string readings = dir.file("readings.csv");
    const std::vector<std::string> run{"--board", "sim",      "--settle",   "0", "log",
                                       "TQ3301",  readings,   "--interval", "0", "--count",
                                       "2",       "--format", "readings"};
    ASSERT_EQ(runTool(dir, run), 0);
    ASSERT_EQ(runTool(dir, run), 0);
    const std::string file = readFile(readings);
    EXPECT_EQ(file.rfind("time,device,quantity,code,value,unit\r\n", 0), 0u);
    EXPECT_EQ(file.find("time,device", 1), std::string::npos) << "one header: " << file;
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 5);

    const std::string classic = dir.file("classic.csv");
    ASSERT_EQ(
        runTool(dir, {"--board", "sim", "--settle", "0", "log", "TQ3301", classic, "--count", "1"}),
        0);
    const std::string before = readFile(classic);
    std::string err;
    EXPECT_EQ(runTool(dir,
                      {"--board", "sim", "--settle", "0", "log", "TQ3301", classic, "--count", "1",
                       "--format", "readings"},
                      nullptr, &err),
              1);
    EXPECT_NE(err.find("tq330x: the log file '" + classic +
                       "' was not started. The file is not a readings log"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(readFile(classic), before);
}

class LogCommandRefusedName : public ::testing::TestWithParam<const char *> {};

TEST_P(LogCommandRefusedName, UsageErrorAndNoFile)
{
    TempDir dir;
    const std::string path = dir.file(GetParam());
    std::string out, err;
    EXPECT_EQ(runTool(dir, {"--board", "sim", "log", "TQ3301", path, "--count", "1"}, &out, &err),
              2);
    EXPECT_EQ(err, "tq330x: the log file's name must end in \".csv\", not '" + path +
                       "' (see tq330x log --help)\n");
    EXPECT_EQ(out, "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Names, LogCommandRefusedName,
                         ::testing::Values("log.txt", "log.CSV", "log", "log.csv.old"));

struct UsageCase {
    const char *name;
    std::vector<std::string> args;
};

void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << c.name;
}

class LogCommandUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(LogCommandUsage, ExitTwoAndNoFile)
{
    TempDir dir;
    std::vector<std::string> args{"--board", "sim", "log"};
    for (const std::string &arg : GetParam().args) {
        args.push_back(arg == "FILE" ? dir.file("u.csv") : arg);
    }
    std::string err;
    EXPECT_EQ(runTool(dir, args, nullptr, &err), 2);
    EXPECT_TRUE(err.ends_with(" (see tq330x log --help)\n")) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("u.csv")));
}

INSTANTIATE_TEST_SUITE_P(
    Args, LogCommandUsage,
    ::testing::Values(UsageCase{"NoFile", {"TQ3301"}},
                      UsageCase{"UnknownDevice", {"TQ3300", "FILE"}},
                      UsageCase{"NegativeInterval", {"TQ3301", "FILE", "--interval", "-1"}},
                      UsageCase{"TextInterval", {"TQ3301", "FILE", "--interval", "soon"}},
                      UsageCase{"ZeroCount", {"TQ3301", "FILE", "--count", "0"}},
                      UsageCase{"ZeroDuration", {"TQ3301", "FILE", "--duration", "0"}},
                      UsageCase{"UnknownOption", {"TQ3301", "FILE", "--every", "2"}},
                      UsageCase{"UnknownFormat", {"TQ3301", "FILE", "--format", "excel"}},
                      UsageCase{"FormatWithoutName", {"TQ3301", "FILE", "--format"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Files that cannot be written end the tool with status 1 and a message, in either type.
struct FailureCase {
    const char *name;
    std::function<std::string(const TempDir &)> prepare;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class LogCommandFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LogCommandFailure, ExitOneWithAMessage)
{
    TempDir dir;
    const std::string path = GetParam().prepare(dir);
    for (const char *format : {"classic", "readings"}) {
        std::string err;
        EXPECT_EQ(runTool(dir,
                          {"--board", "sim", "--settle", "0", "log", "TQ3301", path, "--count", "2",
                           "--format", format},
                          nullptr, &err),
                  1)
            << format;
        EXPECT_NE(err.find("cannot write to the log file '" + path + "'"), std::string::npos)
            << format << ": " << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LogCommandFailure,
    ::testing::Values(FailureCase{"FolderMissing",
                                  [](const TempDir &d) { return d.file("none/x.csv"); }},
                      FailureCase{"NameIsAFolder",
                                  [](const TempDir &d) {
                                      std::filesystem::create_directory(d.file("dir.csv"));
                                      return d.file("dir.csv");
                                  }},
                      // A named pipe with no reader: the tool must not wait for one.
                      FailureCase{"NamedPipe",
                                  [](const TempDir &d) {
                                      EXPECT_EQ(mkfifo(d.file("pipe.csv").c_str(), 0600), 0);
                                      return d.file("pipe.csv");
                                  }},
                      FailureCase{"DeviceFull",
                                  [](const TempDir &d) {
                                      std::filesystem::create_symlink("/dev/full",
                                                                      d.file("full.csv"));
                                      return d.file("full.csv");
                                  }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
