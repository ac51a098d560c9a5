/*
 * Tests the tq330x tool run in this process against a simulated board, checking the board's event
 * record, the port writes, the output streams and the exit status. ToolTest gives the board fixed
 * readings so that every channel returns a known code. afterStartUp strips the tool's own start-up
 * events, so each expectation covers only what the command did. expectShutDownLast checks that the
 * last two port writes clear the data register and then the control register. Parameterised suites
 * cover reading, limit setting, usage errors, bus-capture round trips and runs without a board,
 * and a hand-written BrokenPort covers a port that cannot be claimed or has no address.
 */
#include "clitestsupport.h"
#include "support/vcdreader.h"
#include "tool.h"

#include "port/osversion.h"
#include "sim/simulatedport.h"
#include "support/printing.h"
#include "support/recordingport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>

namespace tq::cli::testing {
namespace {

using sim::BoardEvent;
using sim::Chip;
using testsupport::channelRead;
using testsupport::decodeBoardEvents;
using testsupport::limitWrite;
using testsupport::parseVcd;
using testsupport::switchWord;
using testsupport::toolStartUpRecord;
using testsupport::VcdFile;

// 0x378 is printed in decimal as 888 in the JSON status, as "port_address":888.
constexpr std::int32_t kData = 0x378;
constexpr std::int32_t kControl = 0x37A;

// Returns the record with the expected start-up prefix removed. If the record is shorter than the
// prefix or differs from it, the test fails and the whole record comes back unchanged, so the
// caller's comparison also fails and shows every event.
std::vector<BoardEvent> afterStartUp(const std::vector<BoardEvent> &record)
{
    const std::vector<BoardEvent> start = toolStartUpRecord();
    // The size check comes first so that std::equal never reads past the end of a record shorter
    // than the start-up.
    if (record.size() < start.size() || !std::equal(start.begin(), start.end(), record.begin())) {
        ADD_FAILURE() << "the record does not begin with the start-up";
        return record;
    }
    return {record.begin() + static_cast<std::ptrdiff_t>(start.size()), record.end()};
}

// Environment values chosen so each channel reads a fixed code. The suites below expect these
// codes, so changing a value here means changing the expected codes everywhere.
sim::EnvironmentSettings fixedSettings()
{
    sim::EnvironmentSettings settings;
    settings.temperature = 25.25;              // code 513
    settings.tq3302In = {1.25, 0.5, 2.0, 0.0}; // codes 512, 205, 819, 0
    settings.tq3303In = 2.4;                   // code 983
    return settings;
}

// The tool run in this process on a simulated board whose record the test reads.
class ToolTest : public ::testing::Test, protected InProcessTool {
protected:
    // Every ToolTest begins with these settings. The status and usage tests do not depend on them,
    // but the read, watch and option tests do.
    ToolTest() { board.board().environment().setSettings(fixedSettings()); }

    // The run ended as the window's shut-down ends: 0 to the data register, then to control.
    void expectShutDownLast()
    {
        // The check needs at least two writes. A run that never wrote to the port fails here
        // instead of indexing out of range.
        const std::vector<testsupport::PortAccess> writes = recording.writes();
        ASSERT_GE(writes.size(), 2u);
        EXPECT_EQ(writes[writes.size() - 2].address, kData);
        EXPECT_EQ(writes[writes.size() - 2].value, 0);
        EXPECT_EQ(writes.back().address, kControl);
        EXPECT_EQ(writes.back().value, 0);
    }
};

// One device's expected `read ... all`: the switch word sent to route to it, then its channel
// reads in order.
struct DeviceReads {
    const char *device;
    std::uint16_t switchWord;
    // For TQ3302 the order is channels 0, 3, 7, 4, 1, 2, not ascending.
    std::vector<BoardEvent> reads; // every channel in the register list's order
};

void PrintTo(const DeviceReads &c, std::ostream *os)
{
    *os << c.device;
}

// ReadAll, SetLimit, UsageErrors, CaptureRoundTrip and WithoutABoard all inherit ToolTest's fixed
// board settings and shut-down check.
class ReadAll : public ToolTest, public ::testing::WithParamInterface<DeviceReads> {};

TEST_P(ReadAll, RoutesToTheDeviceAndReadsEachChannelAtItsAddress)
{
    const DeviceReads &c = GetParam();
    // --json puts global options before the command, because given after it they are a usage
    // error.
    ASSERT_EQ(runTool({"--settle", "0", "--json", "read", c.device, "all"}), 0) << err.str();
    // After start-up, the command sends exactly one switch word and then the reads. There are no
    // extra routing writes between channels.
    std::vector<BoardEvent> expected = {switchWord(c.switchWord)};
    expected.insert(expected.end(), c.reads.begin(), c.reads.end());
    EXPECT_EQ(afterStartUp(board.board().record()), expected);
    const std::vector<std::string> printed = documentObjects(out.str());
    ASSERT_EQ(printed.size(), c.reads.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        // Each expected event's value field serves as the printed address, and its code as the
        // printed code. Printed object i must therefore match read i, so the printing order must
        // follow the read order.
        EXPECT_NE(printed[i].find("\"address\":" + std::to_string(c.reads[i].value) +
                                  ",\"code\":" + std::to_string(c.reads[i].code)),
                  std::string::npos)
            << printed[i];
    }
    EXPECT_EQ(err.str(), "");
    expectShutDownLast();
}

// The routing words differ per device: 0xA07F for TQ3301, 0xE060 for TQ3302 and 0xBF60 for TQ3303.
// The SetLimit cases reuse them.
INSTANTIATE_TEST_SUITE_P(
    Devices, ReadAll,
    ::testing::Values(
        DeviceReads{"TQ3301",
                    0xA07F,
                    {channelRead(Chip::TQ3301, 0, 513), channelRead(Chip::TQ3301, 7, 512)}},
        DeviceReads{"TQ3302",
                    0xE060,
                    {channelRead(Chip::TQ3302, 0, 513), channelRead(Chip::TQ3302, 3, 512),
                     channelRead(Chip::TQ3302, 7, 512), channelRead(Chip::TQ3302, 4, 205),
                     channelRead(Chip::TQ3302, 1, 819), channelRead(Chip::TQ3302, 2, 0)}},
        DeviceReads{"TQ3303",
                    0xBF60,
                    {channelRead(Chip::TQ3303, 0, 513), channelRead(Chip::TQ3303, 1, 983),
                     channelRead(Chip::TQ3303, 7, 512)}}),
    [](const auto &info) { return std::string(info.param.device); });

// One set-limit command line and the single limit write it must produce.
struct LimitCase {
    std::vector<std::string> args; // after "set-limit"
    Chip chip;
    std::uint16_t switchWord;
    // The stored code. The printed Celsius value is code minus 103, so 200 prints as 97.
    int code;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << testsupport::quoted(c.args) << " -> " << sim::chipName(c.chip) << " " << c.code;
}

class SetLimit : public ToolTest, public ::testing::WithParamInterface<LimitCase> {};

// The record must hold the routing word and one limit write to c.chip. A write to any other chip,
// or a read, fails the comparison.
TEST_P(SetLimit, WritesTheStoredCodeToTheChosenChipOnly)
{
    const LimitCase &c = GetParam();
    std::vector<std::string> args = {"--json", "set-limit"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(runTool(args), 0) << err.str();
    EXPECT_EQ(afterStartUp(board.board().record()),
              (std::vector<BoardEvent>{switchWord(c.switchWord), limitWrite(c.chip, c.code)}));
    EXPECT_EQ(out.str(), "{\"device\":\"" + std::string(sim::chipName(c.chip)) +
                             "\",\"quantity\":\"limit\",\"code\":" + std::to_string(c.code) +
                             ",\"value\":" + std::to_string(c.code - 103) + ",\"unit\":\"C\"}\n");
    expectShutDownLast();
}

// In the --celsius cases, the code is Celsius plus 103, rounded with ties to even. For example,
// 49.5 gives 152.5, which rounds to 152. 50.5 gives 153.5, which rounds to 154. 50.4 gives 153.4,
// which rounds to 153. -103.5 gives -0.5, which rounds to 0. 152.4 gives 255.4, which rounds to
// 255. -20 gives 83. Options may come before the device, as in the ninth case.
INSTANTIATE_TEST_SUITE_P(
    Codes, SetLimit,
    ::testing::Values(LimitCase{{"TQ3301", "200"}, Chip::TQ3301, 0xA07F, 200},
                      LimitCase{{"TQ3302", "0"}, Chip::TQ3302, 0xE060, 0},
                      LimitCase{{"TQ3303", "0xFF"}, Chip::TQ3303, 0xBF60, 255},
                      // Halves go to the even neighbour, as on the gauge.
                      LimitCase{{"TQ3303", "--celsius", "49.5"}, Chip::TQ3303, 0xBF60, 152},
                      LimitCase{{"TQ3302", "--celsius=50.5"}, Chip::TQ3302, 0xE060, 154},
                      LimitCase{{"TQ3301", "--celsius", "50.4"}, Chip::TQ3301, 0xA07F, 153},
                      LimitCase{{"TQ3301", "--celsius", "-103.5"}, Chip::TQ3301, 0xA07F, 0},
                      LimitCase{{"TQ3301", "--celsius", "152.4"}, Chip::TQ3301, 0xA07F, 255},
                      LimitCase{{"--celsius", "-20", "TQ3302"}, Chip::TQ3302, 0xE060, 83},
                      // Device names in any letter case, as quantities.
                      LimitCase{{"tq3301", "200"}, Chip::TQ3301, 0xA07F, 200},
                      LimitCase{{"Tq3302", "0"}, Chip::TQ3302, 0xE060, 0},
                      LimitCase{{"tQ3303", "0xFF"}, Chip::TQ3303, 0xBF60, 255}));

// A command line that must be refused: a piece of the one-line message, and the help command named
// at its end.
struct UsageCase {
    std::vector<std::string> args;
    const char *message;
    const char *help; // the help the message points at
};

void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << testsupport::quoted(c.args);
}

class UsageErrors : public ToolTest, public ::testing::WithParamInterface<UsageCase> {};

// One line: the reason, then the help that covers it, the command's own once it is known.
TEST_P(UsageErrors, ExitTwoWithTheReasonAndItsHelpOnOneLineAndTouchNothing)
{
    const UsageCase &c = GetParam();
    // Exit status 2 marks a usage error, distinct from 1 for runtime failures and 3 for unanswered
    // readings below.
    EXPECT_EQ(runTool(c.args), 2);
    const std::vector<std::string> printed = lines(err.str());
    ASSERT_EQ(printed.size(), 1u) << err.str();
    EXPECT_EQ(printed[0].rfind("tq330x: ", 0), 0u) << printed[0];
    EXPECT_NE(printed[0].find(c.message), std::string::npos) << printed[0];
    EXPECT_TRUE(printed[0].ends_with(std::string(" (see ") + c.help + ")")) << printed[0];
    EXPECT_EQ(out.str(), "");
    // Arguments are checked before start-up, so a refused command line makes no port access at
    // all, not even the start-up writes.
    EXPECT_TRUE(recording.accesses().empty()) << "the port was touched";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageErrors,
    ::testing::Values(
        UsageCase{{}, "no command given", "tq330x --help"},
        UsageCase{{"frobnicate"}, "unknown command 'frobnicate'", "tq330x --help"},
        UsageCase{{"--verbose", "status"}, "unknown option '--verbose'", "tq330x --help"},
        UsageCase{{"read", "TQ3304", "temperature"},
                  "the devices are TQ3301, TQ3302, TQ3303",
                  "tq330x read --help"},
        UsageCase{{"read", "tq330", "temperature"}, "unknown device 'tq330'", "tq330x read --help"},
        UsageCase{
            {"read", "TQ3301 ", "temperature"}, "unknown device 'TQ3301 '", "tq330x read --help"},
        UsageCase{{"read", "TQ3301"}, "at least one quantity", "tq330x read --help"},
        UsageCase{{"read", "TQ3301", "vin"}, "has no quantity 'vin'", "tq330x read --help"},
        UsageCase{{"read", "TQ3302", "temperature", "vin5"},
                  "has no quantity 'vin5'",
                  "tq330x read --help"},
        UsageCase{{"read", "TQ3301", "all", "--json"},
                  "give it before the command",
                  "tq330x read --help"},
        UsageCase{{"set-limit", "TQ3301", "256"}, "outside 0..255", "tq330x set-limit --help"},
        UsageCase{{"set-limit", "TQ3301", "-1"}, "outside 0..255", "tq330x set-limit --help"},
        UsageCase{{"set-limit", "TQ3301", "12.5"}, "whole number", "tq330x set-limit --help"},
        UsageCase{{"set-limit", "TQ3301", "--celsius", "152.5"},
                  "outside 0..255",
                  "tq330x set-limit --help"},
        UsageCase{{"set-limit", "TQ3301", "--celsius", "-103.6"},
                  "outside 0..255",
                  "tq330x set-limit --help"},
        UsageCase{{"set-limit", "TQ3301", "--celsius", "1e300"},
                  "outside 0..255",
                  "tq330x set-limit --help"},
        UsageCase{{"set-limit", "TQ3301", "--celsius", "warm"},
                  "--celsius needs",
                  "tq330x set-limit --help"},
        UsageCase{{"set-limit", "TQ3301", "100", "--celsius", "3"},
                  "not both",
                  "tq330x set-limit --help"},
        UsageCase{{"set-limit", "TQ3301"}, "needs a limit code", "tq330x set-limit --help"},
        UsageCase{{"--settle", "-1", "status"}, "--settle", "tq330x --help"},
        UsageCase{{"--settle", "fast", "status"}, "--settle", "tq330x --help"},
        UsageCase{{"--options", "4000", "status"}, "not board options", "tq330x --help"},
        UsageCase{{"--options", "12345", "status"}, "from 0 to FFFF", "tq330x --help"},
        UsageCase{{"--board", "parallel", "status"}, "--board parallel", "tq330x --help"},
        UsageCase{{"--board", "sim:missing=TQ3399", "status"},
                  "TQ3301, TQ3302 or TQ3303",
                  "tq330x --help"},
        UsageCase{{"--board", "sim:missing=TQ3302,missing=TQ3302", "read", "TQ3301", "all"},
                  "\"missing=TQ3302\" is given twice",
                  "tq330x --help"},
        UsageCase{{"--board", "sim:noise=-1", "read", "TQ3302", "vin1"},
                  "from 0 to 2500",
                  "tq330x --help"},
        UsageCase{{"--board", "sim:noise=3000", "status"},
                  "from 0 to 2500, not \"3000\"",
                  "tq330x --help"},
        UsageCase{
            {"--board", "sim:readback=sometimes", "status"}, "free or stuck", "tq330x --help"},
        UsageCase{{"--capture"}, "--capture needs a value", "tq330x --help"},
        UsageCase{{"watch"}, "one device", "tq330x watch --help"},
        UsageCase{{"watch", "TQ3301", "--count", "0"}, "--count", "tq330x watch --help"},
        UsageCase{{"watch", "TQ3301", "--interval", "-1"}, "--interval", "tq330x watch --help"},
        UsageCase{{"status", "now"}, "no arguments", "tq330x status --help"}));

struct CaptureCase {
    const char *name;
    std::vector<std::string> args;
};

void PrintTo(const CaptureCase &c, std::ostream *os)
{
    *os << c.name;
}

class CaptureRoundTrip : public ToolTest, public ::testing::WithParamInterface<CaptureCase> {};

// The capture file is decoded back into board events and compared with the board's own record.
// Every bus transition the tool made, start-up included, must therefore appear in the VCD.
TEST_P(CaptureRoundTrip, DecodesToTheBoardsRecord)
{
    TempDir dir;
    const std::string path = dir.file("bus.vcd");
    std::vector<std::string> args = {"--settle", "0", "--capture", path};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    ASSERT_EQ(runTool(args), 0) << err.str();

    const VcdFile vcd = parseVcd(readFile(path));
    EXPECT_TRUE(board.board().protocolErrors().empty());
    // The comparison uses the whole record, not afterStartUp, because the capture also covers
    // start-up.
    EXPECT_EQ(decodeBoardEvents(vcd), board.board().record());
    EXPECT_TRUE(vcd.endsWithStamp);
    // The final levels are the lines' idle states after shut-down: clock and frame low, select and
    // switch data high.
    EXPECT_EQ(vcd.finalLevel("sensor_clock"), '0');
    EXPECT_EQ(vcd.finalLevel("switch_frame"), '0');
    EXPECT_EQ(vcd.finalLevel("sensor_select_n"), '1');
    EXPECT_EQ(vcd.finalLevel("switch_data"), '1');
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CaptureRoundTrip,
    ::testing::Values(CaptureCase{"ReadAll", {"read", "TQ3302", "all"}},
                      CaptureCase{"SetLimit", {"set-limit", "TQ3302", "--celsius", "20"}},
                      CaptureCase{"Watch", {"watch", "TQ3303", "--interval", "0", "--count", "2"}},
                      CaptureCase{"Options", {"--options", "2000", "read", "TQ3301", "all"}},
                      CaptureCase{"Status", {"status"}}),
    [](const auto &info) { return std::string(info.param.name); });

// "/SS" makes start-up print its status lines to the error stream as well. The command's own
// status goes to the output stream.
TEST_F(ToolTest, StatusPrintsTheStatusLinesAndTheBoard)
{
    ASSERT_EQ(runTool({"/SS", "status"}), 0);
    EXPECT_EQ(out.str(), "Windows Version:Linux 6.1.0-test\nPort Address:0x378\nBoard:Simulated "
                         "board\nBoard answers:yes\n");
    // "/SS" also shows the start-up's status message, on the error stream.
    EXPECT_EQ(err.str(), "Windows Version:Linux 6.1.0-test\nPort Address:0x378\n(Show Status)\n");
    // Status adds no board events of its own after start-up.
    EXPECT_EQ(afterStartUp(board.board().record()), std::vector<BoardEvent>{});

    // The same fixture runs again. The expected JSON reports switch E060 both expected and read
    // back when the board answers.
    ASSERT_EQ(runTool({"--json", "status"}), 0);
    EXPECT_EQ(out.str(), "{\"system_version\":\"Linux 6.1.0-test\","
                         "\"windows_version\":\"Linux 6.1.0-test\",\"port_address\":888,"
                         "\"board\":\"Simulated board\",\"board_answers\":true,"
                         "\"switch_expected\":\"E060\",\"switch_read_back\":\"E060\"}\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(ToolTest, StatusWithoutABoardNamesTheWordExpectedAndTheWordRead)
{
    // An empty connector makes every read return FFFF. The status then reports the word it
    // expected, A07F, and the word it read.
    board.setConnector(sim::SimulatedPort::Connector::Empty);
    ASSERT_EQ(runTool({"status"}), 0);
    EXPECT_EQ(out.str(), "Windows Version:Linux 6.1.0-test\nPort Address:0x378\nBoard:Simulated "
                         "board\nBoard answers:no (switch read back FFFF, expected A07F)\n");
    EXPECT_EQ(err.str(), "") << "status shows the state; it does not warn";

    ASSERT_EQ(runTool({"--json", "status"}), 0);
    EXPECT_EQ(out.str(), "{\"system_version\":\"Linux 6.1.0-test\","
                         "\"windows_version\":\"Linux 6.1.0-test\",\"port_address\":888,"
                         "\"board\":\"Simulated board\",\"board_answers\":false,"
                         "\"switch_expected\":\"A07F\",\"switch_read_back\":\"FFFF\"}\n");
    EXPECT_EQ(err.str(), "");
}

const char *const kNoBoardNotice =
    "No board answers at Simulated board: switch read back FFFF, expected A07F";

// One command run with and without a board, with the exit status and the final error line expected
// when no board answers.
struct NoBoardCase {
    const char *name;
    std::vector<std::string> command; // after the global options
    int status;                       // without a board
    // Empty for set-limit, which makes no readings, so only the warning line remains.
    std::string count;                // the last line without a board: readings left unanswered
};

void PrintTo(const NoBoardCase &c, std::ostream *os)
{
    *os << c.name;
}

class WithoutABoard : public ToolTest, public ::testing::WithParamInterface<NoBoardCase> {
protected:
    // The global options, then the command with FILE standing for a log file in dir.
    std::vector<std::string> args(std::vector<std::string> globals)
    {
        // Each "FILE" word becomes the log path in dir. Every other word is copied as it stands.
        for (const std::string &word : GetParam().command) {
            globals.push_back(word == "FILE" ? logFile() : word);
        }
        return globals;
    }
    std::string logFile() const { return dir.file("run.csv"); }
    TempDir dir;
};

// The same command runs first with the board, then with an empty connector. Without the board it
// warns once, still produces output and still shuts down.
TEST_P(WithoutABoard, EveryOtherCommandWarnsOnceAndGoesOn)
{
    const std::vector<std::string> command = args({"--settle", "0"});
    // With the board: no warning.
    ASSERT_EQ(runTool(command), 0) << err.str();
    EXPECT_EQ(err.str(), "");

    board.setConnector(sim::SimulatedPort::Connector::Empty);
    // Read, watch and log end with 3 when readings went unanswered. Set-limit only writes, so it
    // still ends with 0.
    EXPECT_EQ(runTool(command), GetParam().status) << err.str();
    EXPECT_EQ(err.str(),
              std::string("tq330x: warning: ") + kNoBoardNotice + "\n" + GetParam().count);
    EXPECT_FALSE(out.str().empty()) << "the command did its work";
    expectShutDownLast();
}

// With --require-board and no board answering, the tool stops after start-up: status 1, no output
// and no log file, but still the shut-down writes.
TEST_P(WithoutABoard, RequireBoardEndsRightAfterStartUp)
{
    const std::vector<std::string> command = args({"--settle", "0", "--require-board"});
    ASSERT_EQ(runTool(command), 0) << err.str();
    EXPECT_EQ(err.str(), "");

    // The board-present run above created the log file, so it is removed here. Otherwise the
    // exists check below could not tell whether the second run began a log.
    std::filesystem::remove(logFile());
    board.setConnector(sim::SimulatedPort::Connector::Empty);
    EXPECT_EQ(runTool(command), 1);
    EXPECT_EQ(err.str(), std::string("tq330x: ") + kNoBoardNotice + " (--require-board)\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(std::filesystem::exists(logFile())) << "the log was begun";
    expectShutDownLast();
}

// The watch count is 12 because TQ3302 has six channels and two samples are taken. Log of TQ3301
// with count 2 leaves 2 readings unanswered.
INSTANTIATE_TEST_SUITE_P(
    Commands, WithoutABoard,
    ::testing::Values(NoBoardCase{"read",
                                  {"read", "TQ3301", "temperature"},
                                  3,
                                  "tq330x: 1 of 1 reading had no answer (no board answers)\n"},
                      NoBoardCase{"setlimit", {"set-limit", "TQ3303", "100"}, 0, ""},
                      // Two samples of the TQ3302's six channels.
                      NoBoardCase{"watch",
                                  {"watch", "TQ3302", "--interval", "0", "--count", "2"},
                                  3,
                                  "tq330x: 12 of 12 readings had no answer (no board answers)\n"},
                      NoBoardCase{"log",
                                  {"log", "TQ3301", "FILE", "--interval", "0", "--count", "2"},
                                  3,
                                  "tq330x: 2 of 2 readings had no answer (no board answers)\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ToolTest, RequireBoardAlsoEndsStatusWithoutABoard)
{
    board.setConnector(sim::SimulatedPort::Connector::Empty);
    EXPECT_EQ(runTool({"--require-board", "status"}), 1);
    EXPECT_EQ(err.str(), std::string("tq330x: ") + kNoBoardNotice + " (--require-board)\n");
    EXPECT_EQ(out.str(), "");
}

// With --options 2000 the TQ3302 routing word becomes 0x6000 instead of 0xE060. Channel 1, which
// reads 819 without options, reads 0. With --options 0, status sends 0x001F.
TEST_F(ToolTest, OptionsAreSentWithTheSelectedDevicesRoute)
{
    // Ain1/Ain2 on, Ain3/Ain4 off: "Vin3" reads 0 V.
    ASSERT_EQ(runTool({"--settle", "0", "--options", "2000", "read", "TQ3302", "vin1", "vin3"}), 0);
    // vin1 is read from channel 3 and vin3 from channel 1, so the printed quantity names do not
    // follow channel numbers.
    EXPECT_EQ(afterStartUp(board.board().record()),
              (std::vector<BoardEvent>{switchWord(0x6000), channelRead(Chip::TQ3302, 3, 512),
                                       channelRead(Chip::TQ3302, 1, 0)}));

    // The record is cleared between runs, so the second afterStartUp sees only the second run's
    // events.
    board.board().clearRecord();
    ASSERT_EQ(runTool({"--options", "0", "status"}), 0);
    EXPECT_EQ(afterStartUp(board.board().record()), std::vector<BoardEvent>{switchWord(0x001F)});
}

// Both output forms are checked. JSON gives one object per sample, numbered from 1. The table
// gives a header line and then one row per sample, so two samples make three lines.
TEST_F(ToolTest, WatchPrintsOneLinePerSampleUpToTheCount)
{
    ASSERT_EQ(
        runTool({"--settle", "0", "--json", "watch", "TQ3303", "--interval", "0", "--count", "3"}),
        0)
        << err.str();
    const std::vector<std::string> printed = lines(out.str());
    ASSERT_EQ(printed.size(), 3u);
    for (std::size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(printed[i].rfind("{\"device\":\"TQ3303\",\"sample\":" + std::to_string(i + 1) +
                                       ",\"time\":\"",
                                   0),
                  0u)
            << printed[i];
        EXPECT_NE(printed[i].find(
                      ",\"readings\":[{\"quantity\":\"temperature\",\"address\":0,\"code\":513,"
                      "\"value\":25.25,\"unit\":\"C\"},{\"quantity\":\"vin\",\"address\":1,"
                      "\"code\":983,\"value\":2.39990234375,\"unit\":\"V\"},{\"quantity\":"
                      "\"reference\",\"address\":7,\"code\":512}]}"),
                  std::string::npos)
            << printed[i];
    }
    // Nine reads: three samples of TQ3303's three channels.
    EXPECT_EQ(board.board().channelReads().size(), 9u);
    expectShutDownLast();

    ASSERT_EQ(runTool({"--settle", "0", "watch", "TQ3301", "--interval", "0", "--count", "2"}), 0);
    const std::vector<std::string> table = lines(out.str());
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0], "sample  time          temperature  reference");
    EXPECT_NE(table[2].find("     2  "), std::string::npos);
    EXPECT_NE(table[2].find("   25.25 °C        512"), std::string::npos) << table[2];
}

// With the stop flag already set, watch takes no sample, yet it exits 0 and still runs the
// shut-down.
TEST_F(ToolTest, AStopRequestEndsWatchCleanlyWithTheShutDown)
{
    stop = true;
    EXPECT_EQ(runTool({"--settle", "0", "watch", "TQ3302"}), 0);
    EXPECT_TRUE(board.board().channelReads().empty());
    expectShutDownLast();
}

TEST_F(ToolTest, AFailedOutputEndsWithStatusOneAfterTheShutDown)
{
    // A bad stream makes the first output line fail. The hooks are built by hand so run can be
    // given this stream directly.
    out.setstate(std::ios::badbit);
    Hooks hooks;
    hooks.port = &recording;
    hooks.os = &os;
    EXPECT_EQ(run({"--settle", "0", "watch", "TQ3301", "--interval", "0"}, out, err, hooks), 1);
    EXPECT_NE(err.str().find("writing the standard output failed"), std::string::npos);
    // One TQ3301 sample reads two channels, temperature and reference. Two reads therefore mean
    // watch stopped after its first sample, although interval 0 with no count would otherwise run
    // on.
    EXPECT_EQ(board.board().channelReads().size(), 2u) << "watch stops at the first failed line";
    expectShutDownLast();
}

// A port that cannot be claimed, or that the library does not know.
class BrokenPort : public port::PortLibrary {
public:
    // Zero makes the claim fail. The second case sets it to 1 so the run gets past the claim.
    std::int32_t claimResult = 0;
    // Zero makes the address lookup fail after a successful claim. That is the "has no I/O
    // address" case.
    std::int32_t infoResult = 1;
    std::vector<std::pair<std::int32_t, std::int32_t>> writes;

    std::int32_t GetParallelPortCount() override { return 1; }
    std::int32_t ClaimParallelPort(std::int32_t, std::int32_t) override { return claimResult; }
    std::int32_t GetParallelPortInfo(std::int32_t, port::ParallelPortInfo *info) override
    {
        info->baseAddress = 0x378;
        return infoResult;
    }
    std::int32_t OutByte(std::int32_t address, std::int32_t value) override
    {
        writes.emplace_back(address, value);
        return 0;
    }
    // Every input reads 0xFF, so nothing the tool reads from this port looks like a board.
    std::int32_t InByte(std::int32_t) override { return 0xFF; }
    std::string description() const override { return "/dev/parport0"; }
};

// Exercises the two ways opening the port can fail: the claim fails, or the library reports no
// address. Each fails with status 1 and a single error line, before any board set-up.
TEST(ToolOnABrokenPort, ExitsOneAfterTheMessagesWithoutSettingTheBoardUp)
{
    port::FixedVersionSource os("Linux 6.1.0-test");
    std::ostringstream out;
    std::ostringstream err;

    BrokenPort unclaimed;
    Hooks hooks;
    hooks.port = &unclaimed;
    hooks.os = &os;
    // The claim fails, so the run ends with status 1 after printing its message.
    EXPECT_EQ(run({"read", "TQ3301", "temperature"}, out, err, hooks), 1);
    // A backend without a reason of its own: what failed, on one line, and none of the window's
    // message boxes.
    EXPECT_EQ(err.str(), "tq330x: cannot claim the parallel port /dev/parport0\n");
    // Only the start-up's clearing of the control register went out.
    EXPECT_EQ(unclaimed.writes, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0x37A, 0}}));
    EXPECT_EQ(out.str(), "");

    BrokenPort missing;
    // The claim now succeeds and the info lookup fails, reaching the second error path.
    missing.claimResult = 1;
    missing.infoResult = 0;
    hooks.port = &missing;
    err.str("");
    EXPECT_EQ(run({"status"}, out, err, hooks), 1);
    EXPECT_EQ(err.str(), "tq330x: the parallel port /dev/parport0 has no I/O address\n");
    // This failure comes before the control register is cleared, so nothing is written, unlike the
    // unclaimed port above.
    EXPECT_TRUE(missing.writes.empty());
}

} // namespace
} // namespace tq::cli::testing
