// The sigrok decoder (packaging/sigrok/tq330x) run by sigrok-cli on captures of the simulated
// board: what it decodes must be what the board itself decoded from the same lines.

#include "support/boardevents.h"
#include "support/files.h"
#include "support/simrig.h"

#include "port/osversion.h"
#include "port/vcdcapture.h"
#include "sim/boardfixture.h"
#include "sim/pcdriver.h"
#include "sim/simulatedport.h"
#include "tool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace tq::sim::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The rows that carry the board's own events, in the order the decoder shows them.
constexpr const char *kEventRows = "tq330x=switch-words:reads:limits:errors";

// What a command printed, one line each, and its exit status.
struct Decoded {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs a shell command with the decoder of this checkout on sigrok's decoder path.
Decoded runWithDecoder(const std::string &command)
{
    const std::string line = "export PYTHONDONTWRITEBYTECODE=1 SIGROKDECODE_DIR='" TQ_DECODER_DIR
                             "'; " +
                             command + " 2>&1";
    Decoded decoded;
    FILE *pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << line;
        return decoded;
    }
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        text += buffer;
    }
    const int status = pclose(pipe);
    decoded.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream stream(text);
    for (std::string printed; std::getline(stream, printed);) {
        decoded.lines.push_back(printed);
    }
    return decoded;
}

// sigrok-cli's annotations of a capture, without the "tq330x-1: " in front.
Decoded sigrokDecode(const std::string &vcd, const std::string &decoder,
                     const std::string &rows = kEventRows)
{
    Decoded decoded =
        runWithDecoder("sigrok-cli -I vcd -i '" + vcd + "' -P '" + decoder + "' -A '" + rows + "'");
    const std::string prefix = "tq330x-1: ";
    for (std::string &line : decoded.lines) {
        line = line.starts_with(prefix) ? line.substr(prefix.size()) : line;
    }
    return decoded;
}

std::optional<Chip> chipNamed(const std::string &name)
{
    for (Chip chip : kBoardChips) {
        if (name == chipName(chip)) {
            return chip;
        }
    }
    return std::nullopt;
}

// The annotations in the form of the board's record; what is no board event goes to *other
// (the decoder's notes, or anything sigrok-cli said besides).
std::vector<BoardEvent> boardEvents(const Decoded &decoded, std::vector<std::string> *other)
{
    static const std::regex switchWord("Switch word 0x([0-9A-F]{4}): .*");
    static const std::regex limit("(TQ330[123]) limit code ([0-9]+) \\(0x[0-9A-F]{2}\\): .* °C");
    static const std::regex read("(TQ330[123]) [a-z0-9 ]+ \\(address ([0-9]+)\\): code ([0-9]+) "
                                 "\\(0x[0-9A-F]{3}\\).*");
    std::vector<BoardEvent> events;
    for (const std::string &line : decoded.lines) {
        std::smatch m;
        if (std::regex_match(line, m, switchWord)) {
            events.push_back(testsupport::switchWord(std::stoi(m[1], nullptr, 16)));
        } else if (std::regex_match(line, m, limit)) {
            events.push_back(testsupport::limitWrite(*chipNamed(m[1]), std::stoi(m[2])));
        } else if (std::regex_match(line, m, read)) {
            events.push_back(
                testsupport::channelRead(*chipNamed(m[1]), std::stoi(m[2]), std::stoi(m[3])));
        } else if (line.starts_with("Error: ")) {
            BoardEvent error;
            error.kind = BoardEvent::Kind::ProtocolError;
            error.detail = line.substr(7);
            events.push_back(error);
        } else {
            other->push_back(line);
        }
    }
    return events;
}

// The tool run in this process on a simulated board, capturing its lines; each register access
// takes one microsecond of capture time, whatever the machine's speed.
class ToolCapture : public ::testing::Test {
protected:
    ToolCapture() { port.board().environment().setSettings(testsupport::fixedSurroundings()); }

    // Runs the tool with --capture and the arguments; the capture's path.
    std::string capture(const std::vector<std::string> &args)
    {
        const std::string vcd = dir.file("capture.vcd");
        std::vector<std::string> all = {"--settle", "0", "--capture", vcd};
        all.insert(all.end(), args.begin(), args.end());
        cli::Hooks hooks;
        hooks.port = &port;
        hooks.os = &os;
        hooks.captureClock = [] { return std::int64_t{0}; };
        std::ostringstream err;
        EXPECT_EQ(cli::run(all, out, err, hooks), 0) << err.str();
        return vcd;
    }

    // Decodes the capture and expects exactly the board's record, and nothing else.
    void expectBoardRecord(const std::string &vcd, const std::string &decoder = "tq330x")
    {
        const Decoded decoded = sigrokDecode(vcd, decoder);
        EXPECT_EQ(decoded.status, 0);
        std::vector<std::string> other;
        EXPECT_THAT(boardEvents(decoded, &other), ElementsAreArray(port.board().record()));
        EXPECT_THAT(other, IsEmpty());
    }

    testsupport::TempDir dir;
    SimulatedPort port;
    port::FixedVersionSource os{"Linux 6.1.0-test"};
    std::ostringstream out;
};

TEST(SigrokCli, IsInstalled)
{
    const Decoded decoded = sigrokDecode("/dev/null", "tq330x");
    ASSERT_NE(decoded.status, 127) << "sigrok-cli is not installed (scripts/install-deps.sh "
                                      "installs it)";
}

// --- Captures of the tool ----------------------------------------------------------------

struct ToolRun {
    const char *name;
    std::vector<std::string> args;
};

void PrintTo(const ToolRun &run, std::ostream *os)
{
    *os << run.name;
}

class DecodesToolRun : public ToolCapture, public ::testing::WithParamInterface<ToolRun> {};

TEST_P(DecodesToolRun, AsTheBoardRecordedIt)
{
    const std::string vcd = capture(GetParam().args);
    ASSERT_FALSE(port.board().record().empty());
    expectBoardRecord(vcd);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DecodesToolRun,
    ::testing::Values(ToolRun{"StartUp", {"status"}},
                      ToolRun{"ReadTQ3302All", {"read", "TQ3302", "all"}},
                      ToolRun{"SetLimitTQ3301", {"set-limit", "TQ3301", "--celsius", "60"}},
                      ToolRun{"SetLimitTQ3302", {"set-limit", "TQ3302", "0x2A"}},
                      ToolRun{"ReadTQ3303", {"read", "TQ3303", "vin", "reference"}},
                      ToolRun{"OptionsOff", {"--options", "0", "read", "TQ3301", "reference"}}),
    [](const ::testing::TestParamInfo<ToolRun> &info) { return std::string(info.param.name); });

// The reads show each value in its unit as the tool printed it.
TEST_F(ToolCapture, ReadsShowTheToolsValues)
{
    const std::string vcd = capture({"read", "TQ3302", "all"});
    // "TQ3302  vin1         address 3  code  512  0x200  1.2500 V"
    std::vector<std::string> printed;
    static const std::regex toolLine(
        "(TQ3302) +([a-z0-9]+) +address ([0-9]) +code +([0-9]+) +(0x[0-9A-F]{3})(  (.*))?");
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, toolLine)) << line;
        printed.push_back(m[1].str() + " " + m[2].str() + " (address " + m[3].str() + "): code " +
                          m[4].str() + " (" + m[5].str() + ")" +
                          (m[7].matched ? " " + m[7].str() : ""));
    }
    ASSERT_EQ(printed.size(), 6u);
    EXPECT_THAT(sigrokDecode(vcd, "tq330x", "tq330x=reads").lines, ElementsAreArray(printed));
}

// A capture from another analyzer: its own channel names, mapped by option.
TEST_F(ToolCapture, MapsAnAnalyzersChannelsByOption)
{
    std::string text = testsupport::readFile(capture({"read", "TQ3302", "vin2", "temperature"}));
    std::string mapping = "tq330x";
    for (std::size_t i = 0; i < port::kBoardLineNames.size(); ++i) {
        const std::string wire(port::kBoardLineNames[i]);
        const std::string analyzer = "D" + std::to_string(9 - i); // not in the capture's order
        const std::size_t at = text.find(" " + wire + " $end");
        ASSERT_NE(at, std::string::npos) << wire;
        text.replace(at + 1, wire.size(), analyzer);
        mapping += ":" + wire + "=" + analyzer;
    }
    testsupport::writeFile(dir.file("analyzer.vcd"), text);
    expectBoardRecord(dir.file("analyzer.vcd"), mapping);
}

// Only the sensor lines captured: the routed chip comes from the option, or nothing decodes.
TEST_F(ToolCapture, SensorLinesAloneNeedTheRoutedChip)
{
    const std::string vcd = capture({"read", "TQ3302", "vin1", "reference"});
    std::string sensorLines = "tq330x";
    for (const char *wire : {"sensor_data_out", "sensor_write", "sensor_pulse", "sensor_clock",
                             "sensor_select_n", "sensor_data_in"}) {
        sensorLines += std::string(":") + wire + "=" + wire;
    }
    std::vector<BoardEvent> tq3302;
    for (const BoardEvent &event : port.board().record()) {
        if (event.kind != BoardEvent::Kind::SwitchWord && event.chip == Chip::TQ3302) {
            tq3302.push_back(event);
        }
    }
    ASSERT_EQ(tq3302.size(), 2u); // the two reads: the tool writes no limit at start-up

    std::vector<std::string> other;
    EXPECT_THAT(boardEvents(sigrokDecode(vcd, sensorLines + ":chip=TQ3302"), &other),
                ElementsAreArray(tq3302));
    EXPECT_THAT(other, IsEmpty());

    other.clear();
    EXPECT_THAT(boardEvents(sigrokDecode(vcd, sensorLines), &other), IsEmpty());
    ASSERT_EQ(other.size(), 1u);
    EXPECT_THAT(other[0], ::testing::StartsWith("Note: sensor word before any switch word"));
}

// --- The user guide's example ------------------------------------------------------------

// One command of a console example and the lines it prints.
struct ConsoleStep {
    std::string command;
    std::vector<std::string> printed;
};

// The steps of the first console block of a Markdown text.
std::vector<ConsoleStep> consoleSteps(const std::string &markdown)
{
    std::vector<ConsoleStep> steps;
    std::istringstream lines(markdown.substr(markdown.find("```console\n") + 11));
    for (std::string line; std::getline(lines, line) && line != "```";) {
        if (line.starts_with("$ ")) {
            steps.push_back({line.substr(2), {}});
        } else if (!steps.empty()) {
            steps.back().printed.push_back(line);
        }
    }
    return steps;
}

std::vector<std::string> words(const std::string &text)
{
    std::istringstream stream(text);
    return {std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>()};
}

// The guide shows a run of the tool and sigrok-cli's output for its capture as they are.
TEST(Guide, CaptureExampleIsWhatTheToolAndSigrokCliPrint)
{
    const std::vector<ConsoleStep> steps =
        consoleSteps(testsupport::readFile(TQ_SOURCE_DIR "/docs/capture.md"));
    ASSERT_EQ(steps.size(), 2u);
    testsupport::TempDir dir;

    std::vector<std::string> args = words(steps[0].command);
    ASSERT_EQ(args.front(), "tq330x");
    args.erase(args.begin());
    for (std::string &arg : args) {
        arg = arg.ends_with(".vcd") ? dir.file(arg) : arg;
    }
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(cli::run(args, out, err), 0) << err.str();
    std::vector<std::string> printed;
    std::istringstream outLines(out.str());
    for (std::string line; std::getline(outLines, line);) {
        printed.push_back(line);
    }
    EXPECT_THAT(printed, ElementsAreArray(steps[0].printed));

    ASSERT_TRUE(steps[1].command.starts_with("sigrok-cli "));
    const Decoded decoded = runWithDecoder("cd '" + dir.path() + "' && " + steps[1].command);
    EXPECT_EQ(decoded.status, 0);
    EXPECT_THAT(decoded.lines, ElementsAreArray(steps[1].printed));
}

// --- Slips made by the test's PC-side driver ------------------------------------------------

using namespace lines;

struct Slip {
    const char *name;
    Chip routed;
    std::function<void(PcDriver &)> slip;
};

void PrintTo(const Slip &slip, std::ostream *os)
{
    *os << slip.name;
}

class DecodesSlip : public ::testing::TestWithParam<Slip> {};

TEST_P(DecodesSlip, AsTheBoardRejectedIt)
{
    testsupport::TempDir dir;
    SimulatedPort port{Environment(testsupport::fixedSurroundings())};
    const std::string vcd = dir.file("slip.vcd");
    {
        std::string error;
        auto capture = port::VcdCapture::createFile(port, vcd, &error, [] { return 0; });
        ASSERT_TRUE(capture) << error;
        PcDriver pc(*capture);
        pc.initialisePort();
        pc.route(GetParam().routed);
        GetParam().slip(pc);
        pc.sensorRead(0); // a good transfer after the slip
        pc.out(kData, 0); // the program's shut-down
        pc.out(kControl, 0);
    }
    const std::vector<BoardEvent> errors = port.board().protocolErrors();
    ASSERT_FALSE(errors.empty()) << "no slip";

    const Decoded decoded = sigrokDecode(vcd, "tq330x");
    std::vector<std::string> other;
    EXPECT_THAT(boardEvents(decoded, &other), ElementsAreArray(port.board().record()));
    EXPECT_THAT(other, IsEmpty());
}

constexpr int kSlipped = 0x2A;

INSTANTIATE_TEST_SUITE_P(
    Slips, DecodesSlip,
    ::testing::Values(
        Slip{"WordLeftWithoutItsPulse", Chip::TQ3302,
             [](PcDriver &pc) {
                 pc.openSelectedWord();
                 pc.writeLoop(kSlipped, 8);
                 pc.line(kControl, kSelect, false);
                 pc.sensorWriteSelected(5);
             }},
        Slip{"ReadWithNoAddress", Chip::TQ3301,
             [](PcDriver &pc) {
                 pc.sensorRead(0);
                 pc.readLoop(10);
                 pc.pulse();
             }},
        Slip{"ReadOfNineClocks", Chip::TQ3303, [](PcDriver &pc) { pc.sensorRead(1, 9); }},
        Slip{"AddressTheChipLacks", Chip::TQ3301, [](PcDriver &pc) { pc.sensorRead(5); }},
        Slip{"WordOfSevenBits", Chip::TQ3303, [](PcDriver &pc) { pc.sensorWrite(kSlipped, 7); }},
        Slip{"SwitchFrameOfFifteenClocks", Chip::TQ3301,
             [](PcDriver &pc) { pc.switchExchange(0x4000 | 0xA060, 15); }},
        Slip{"PulseBeforeTheWriteLineRises", Chip::TQ3301,
             [](PcDriver &pc) {
                 pc.openPlainWord();
                 pc.writeLoop(kSlipped, 8);
                 pc.pulse();
                 pc.line(kData, kWriteLine, true);
             }},
        Slip{"SwitchDataSetAfterTheFallingClock", Chip::TQ3302,
             [](PcDriver &pc) {
                 pc.line(kData, kSwitchFrame, false);
                 for (int n = 15; n >= 0; --n) {
                     pc.line(kData, kSwitchClock, true);
                     pc.line(kData, kSwitchClock, false);
                     pc.line(kControl, kSwitchData, !((kSlipped >> n) & 1));
                 }
                 pc.line(kData, kSwitchFrame, true);
                 pc.line(kData, kSwitchClock, true);
             }}),
    [](const ::testing::TestParamInfo<Slip> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq::sim::test
