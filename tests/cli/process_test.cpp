// The tool as a user runs it: a process of its own on the simulated board.
#include "clitestsupport.h"
#include "support/vcdreader.h"

#include "support/printing.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace tq::cli::testing {
namespace {

using sim::BoardEvent;
using sim::Chip;
using testsupport::channelRead;
using testsupport::decodeBoardEvents;
using testsupport::parseVcd;
using testsupport::switchWord;
using testsupport::toolStartUpRecord;
using testsupport::VcdFile;
using testsupport::withoutErrors;

// One row of the read table: the arguments after the fixed "--settle 0 --json", and the exact line
// and standard-error text expected.
struct ReadCase {
    const char *name;
    std::vector<std::string> args; // global options and the read command
    std::string json;              // the line printed
    std::string err = "";          // what standard error says
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProcessRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProcessRead, PrintsTheExactCodeAndValue)
{
    // Settle 0 keeps the run fast, and --json makes the output one comparable line.
    std::vector<std::string> args = {"--settle", "0", "--json"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProcessResult result = runTool(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The output must be exactly one line, with its trailing newline.
    EXPECT_EQ(result.out, GetParam().json + "\n");
    EXPECT_EQ(result.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ProcessRead,
    ::testing::Values(
        ReadCase{
            "Temperature",
            {"--board", "sim:temp=25.25", "read", "TQ3301", "temperature"},
            R"({"device":"TQ3301","quantity":"temperature","address":0,"code":513,"value":25.25,"unit":"C"})"},
        ReadCase{
            "Coldest",
            {"--board", "sim:temp=-103", "read", "TQ3303", "Temperature"},
            R"({"device":"TQ3303","quantity":"temperature","address":0,"code":0,"value":-103,"unit":"C"})"},
        ReadCase{
            "Vin1AtAddress3",
            {"--board", "sim:vin1=1.25", "read", "TQ3302", "vin1"},
            R"({"device":"TQ3302","quantity":"vin1","address":3,"code":512,"value":1.25,"unit":"V"})"},
        ReadCase{
            "Vin2AtAddress4",
            {"--board", "sim:vin2=0.5", "read", "TQ3302", "vin2"},
            R"({"device":"TQ3302","quantity":"vin2","address":4,"code":205,"value":0.50048828125,"unit":"V"})"},
        ReadCase{
            "Vin3AtAddress1",
            {"--board", "sim:vin3=2", "read", "TQ3302", "Vin3"},
            R"({"device":"TQ3302","quantity":"vin3","address":1,"code":819,"value":1.99951171875,"unit":"V"})"},
        ReadCase{
            "Vin4AtAddress2",
            {"--board", "sim:vin4=0.00244140625", "read", "TQ3302", "vin4"},
            R"({"device":"TQ3302","quantity":"vin4","address":2,"code":1,"value":0.00244140625,"unit":"V"})"},
        ReadCase{
            "Tq3303Vin",
            {"--board", "sim:vin=2.4", "read", "TQ3303", "vin"},
            R"({"device":"TQ3303","quantity":"vin","address":1,"code":983,"value":2.39990234375,"unit":"V"})"},
        ReadCase{"Reference",
                 {"--board", "sim", "read", "TQ3301", "reference"},
                 R"({"device":"TQ3301","quantity":"reference","address":7,"code":512})"},
        ReadCase{"ReferenceWithoutTheExternalOption",
                 {"--board", "sim", "--options", "0", "read", "TQ3301", "reference"},
                 R"({"device":"TQ3301","quantity":"reference","address":7,"code":1023})"},
        ReadCase{
            "InputSwitchedOff",
            {"--board", "sim:vin1=1.25", "--options", "8000", "read", "TQ3302", "vin1"},
            R"({"device":"TQ3302","quantity":"vin1","address":3,"code":0,"value":0,"unit":"V"})"}),
    [](const auto &info) { return std::string(info.param.name); });

// Readings that no chip produced, as the user meets them: each JSON line keeps its device,
// quantity, address (and unit) with a code and value of null and the reason; the run ends with 3
// after counting them on standard error.
struct UnansweredCase {
    const char *name;
    // Arguments after the fixed "--settle 0 --json". They must contain "read" followed by the
    // device, because the test looks the device up there.
    std::vector<std::string> args; // global options and the read command
    // The expected quantity and address of each printed reading, in output order.
    std::vector<std::string> quantities;
    std::vector<int> addresses;
    // The reason text that every reading and the final standard-error line must carry.
    const char *reason;
};

void PrintTo(const UnansweredCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProcessUnanswered : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(ProcessUnanswered, NullCodeAndValueWithTheReasonAndExitThree)
{
    const UnansweredCase &c = GetParam();
    std::vector<std::string> args = {"--settle", "0", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult result = runTool(args);
    EXPECT_EQ(result.exitCode, 3) << result.err;
    // Two quantities give two JSON objects, so the output is split into its objects and checked
    // one by one.
    const std::vector<std::string> printed = documentObjects(result.out);
    ASSERT_EQ(printed.size(), c.quantities.size()) << result.out;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const QJsonObject reading = jsonObject(printed[i]);
        // The reference reading has no unit, so its "value" and "unit" keys are left out entirely
        // instead of set to null.
        const bool hasUnit = c.quantities[i] != "reference";
        // The device is the word after "read".
        EXPECT_EQ(reading["device"].toString().toStdString(),
                  *(std::find(c.args.begin(), c.args.end(), "read") + 1));
        EXPECT_EQ(reading["quantity"].toString().toStdString(), c.quantities[i]);
        EXPECT_EQ(reading["address"].toInt(), c.addresses[i]);
        EXPECT_TRUE(reading["code"].isNull()) << printed[i];
        // A missing key reads as undefined, not null, so this check and the contains check below
        // agree for the reference row.
        EXPECT_EQ(reading["value"].isNull(), hasUnit) << printed[i];
        EXPECT_EQ(reading.contains("value"), hasUnit) << printed[i];
        EXPECT_EQ(reading.contains("unit"), hasUnit) << printed[i];
        EXPECT_EQ(reading["reason"].toString().toStdString(), c.reason);
    }
    const std::string count = std::to_string(c.quantities.size());
    // The last error line counts the readings with no answer out of all readings. "reading"
    // becomes plural for any count other than 1.
    EXPECT_EQ(lines(result.err).back(), "tq330x: " + count + " of " + count + " reading" +
                                            (count == "1" ? "" : "s") + " had no answer (" +
                                            c.reason + ")");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ProcessUnanswered,
    ::testing::Values(
        UnansweredCase{"MissingChip",
                       {"--board", "sim:missing=TQ3302", "read", "TQ3302", "vin1"},
                       {"vin1"},
                       {3},
                       "TQ3302 does not drive its data line"},
        UnansweredCase{
            "AbsentBoard",
            {"--board", "sim:board=absent", "read", "TQ3301", "temperature", "reference"},
            {"temperature", "reference"},
            {0, 7},
            "no board answers"},
        // 152.75 °C is above what the chips measure: it is what a silent data line reads.
        UnansweredCase{"FullScaleTemperature",
                       {"--board", "sim:temp=152.75", "read", "TQ3302", "TEMPERATURE"},
                       {"temperature"},
                       {0},
                       "TQ3302 does not drive its data line"},
        UnansweredCase{"StuckReadback",
                       {"--board", "sim:readback=stuck", "read", "TQ3303", "vin"},
                       {"vin"},
                       {1},
                       "no board answers"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Process, TheTableSaysWhyInPlaceOfCodeAndValue)
{
    // "missing=TQ3302" takes that chip off the line while the other values are still set, so every
    // reading fails with the same reason.
    const ProcessResult result = runTool({"--board", "sim:temp=25.25,vin1=1.25,missing=TQ3302",
                                          "--settle", "0", "read", "TQ3302", "vin1", "reference"});
    EXPECT_EQ(result.exitCode, 3) << result.err;
    // Without --json, the code and value columns are replaced by "no answer:" and the reason.
    EXPECT_EQ(result.out, "TQ3302  vin1         address 3  no answer: TQ3302 does not drive its "
                          "data line\n"
                          "TQ3302  reference    address 7  no answer: TQ3302 does not drive its "
                          "data line\n");
    EXPECT_EQ(lines(result.err).back(),
              "tq330x: 2 of 2 readings had no answer (TQ3302 does not drive its data line)");
}

TEST(Process, PrintsReadingsAsAnAlignedTable)
{
    const ProcessResult result = runTool({"--board", "sim:temp=25.25,vin1=1.25", "--settle", "0",
                                          "read", "TQ3302", "temperature", "vin1", "reference"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Name and address columns are padded to a fixed width, and the code is shown in decimal and
    // hex. The reference row has no value column, and voltages are shown with four decimals.
    EXPECT_EQ(result.out, "TQ3302  temperature  address 0  code  513  0x201  25.25 °C\n"
                          "TQ3302  vin1         address 3  code  512  0x200  1.2500 V\n"
                          "TQ3302  reference    address 7  code  512  0x200\n");
}

// The records of a capture the tool wrote.
std::vector<BoardEvent> decodeFile(const std::string &path)
{
    // A capture is a VCD file that is read back and decoded into board events.
    return decodeBoardEvents(parseVcd(readFile(path)));
}

TEST(Process, CapturesTheWholeRunFromStartUpToShutDown)
{
    TempDir dir;
    const std::string path = dir.file("read.vcd");
    const ProcessResult result =
        runTool({"--board", "sim:temp=25.25", "--capture", path, "read", "TQ3301", "temperature"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const VcdFile vcd = parseVcd(readFile(path));
    // After the fixed start-up sequence, a read is exactly one routing word for the chip followed
    // by one channel read.
    std::vector<BoardEvent> expected = toolStartUpRecord();
    expected.push_back(switchWord(0xA07F));                // routed to the TQ3301
    expected.push_back(channelRead(Chip::TQ3301, 0, 513)); // its temperature
    EXPECT_EQ(decodeBoardEvents(vcd), expected);
    // The file ends with a final time stamp, and the lines are left idle: switch clock low, sensor
    // select (active low) high.
    EXPECT_TRUE(vcd.endsWithStamp);
    EXPECT_EQ(vcd.finalLevel("switch_clock"), '0');
    EXPECT_EQ(vcd.finalLevel("sensor_select_n"), '1');
}

struct LimitCase {
    // The words after "set-limit", given either as a raw code or as --celsius.
    std::vector<std::string> args; // after set-limit
    Chip chip;
    int code;
    std::string printed;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << testsupport::quoted(c.args) << " -> " << sim::chipName(c.chip) << " " << c.code;
}

class ProcessSetLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ProcessSetLimit, TheCaptureShowsTheLimitReachingTheChip)
{
    TempDir dir;
    const std::string path = dir.file("limit.vcd");
    std::vector<std::string> args = {"--board",   "sim", "--settle", "0",
                                     "--capture", path,  "set-limit"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProcessResult result = runTool(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, GetParam().printed);

    const std::vector<BoardEvent> events = decodeFile(path);
    const std::vector<BoardEvent> startUp = toolStartUpRecord();
    // Beyond start-up there must be exactly two events: the routing word and the limit write.
    ASSERT_EQ(events.size(), startUp.size() + 2);
    EXPECT_TRUE(std::equal(startUp.begin(), startUp.end(), events.begin()));
    const BoardEvent &route = events[events.size() - 2];
    EXPECT_EQ(route.kind, BoardEvent::Kind::SwitchWord);
    // Only the chip's own routing bits are checked to be set in the word, using the board's mask
    // for that chip.
    EXPECT_EQ(route.switchWord & sim::EvalBoard::routingBits(GetParam().chip),
              sim::EvalBoard::routingBits(GetParam().chip));
    EXPECT_EQ(events.back().kind, BoardEvent::Kind::LimitWrite);
    EXPECT_EQ(events.back().chip, GetParam().chip);
    EXPECT_EQ(events.back().value, GetParam().code);
}

// Limit codes are one code per °C from -103: 160 − 103 = 57 and 63 − 103 = −40. 49.5 °C gives code
// 152.5, which becomes 152 and is printed back as 49 °C.
INSTANTIATE_TEST_SUITE_P(Limits, ProcessSetLimit,
                         ::testing::Values(LimitCase{{"TQ3302", "160"},
                                                     Chip::TQ3302,
                                                     160,
                                                     "TQ3302  limit code 160 (0xA0)  57 °C\n"},
                                           LimitCase{{"TQ3303", "--celsius", "49.5"},
                                                     Chip::TQ3303,
                                                     152,
                                                     "TQ3303  limit code 152 (0x98)  49 °C\n"},
                                           LimitCase{{"TQ3301", "--celsius", "-40"},
                                                     Chip::TQ3301,
                                                     63,
                                                     "TQ3301  limit code 63 (0x3F)  -40 °C\n"}));

TEST(Process, UsageErrorsExitTwoBeforeAnythingIsWritten)
{
    TempDir dir;
    const std::string path = dir.file("never.vcd");
    // Each command is a usage error: a code or temperature out of range, an unknown device, a
    // quantity the device lacks, a read with no arguments, an unknown option, and no command at
    // all.
    for (const std::vector<std::string> &command :
         {std::vector<std::string>{"set-limit", "TQ3301", "300"},
          std::vector<std::string>{"set-limit", "TQ3302", "--celsius", "200"},
          std::vector<std::string>{"read", "TQ3305", "temperature"},
          std::vector<std::string>{"read", "TQ3301", "vin1"}, std::vector<std::string>{"read"},
          std::vector<std::string>{"--bogus"}, std::vector<std::string>{}}) {
        std::vector<std::string> args = {"--board", "sim", "--capture", path};
        args.insert(args.end(), command.begin(), command.end());
        const ProcessResult result = runTool(args);
        EXPECT_EQ(result.exitCode, 2) << result.err;
        // The reason and where to read more on one line, not the whole help.
        const std::vector<std::string> printed = lines(result.err);
        ASSERT_EQ(printed.size(), 1u) << result.err;
        EXPECT_EQ(printed[0].rfind("tq330x: ", 0), 0u) << result.err;
        EXPECT_TRUE(printed[0].ends_with("--help)")) << result.err;
        EXPECT_EQ(result.out, "");
        // Usage errors are caught before the capture file is opened, so no file may exist after
        // any of them.
        EXPECT_FALSE(std::filesystem::exists(path)) << "the run got as far as the capture";
    }
}

TEST(Process, RefusesACaptureFileItCannotMake)
{
    TempDir dir;
    const std::string target = dir.file("notes.txt");
    // The symlink points at an existing file with content. The tool must refuse to write through
    // it, and the content must survive.
    std::ofstream(target) << "keep";
    const std::string link = dir.file("link.vcd");
    std::filesystem::create_symlink(target, link);
    for (const std::string &path : {dir.file("no/such/dir.vcd"), link}) {
        const ProcessResult result =
            runTool({"--board", "sim", "--capture", path, "read", "TQ3301", "temperature"});
        // Failing to create the capture ends the run with 1, not the usage code 2, and nothing is
        // printed to standard output.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("cannot create the capture file"), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(readFile(target), "keep");
}

TEST(Process, CtrlCEndsWatchCleanlyAndLeavesTheLinesShutDown)
{
    TempDir dir;
    const std::string path = dir.file("watch.vcd");
    ToolProcess tool({"--board", "sim", "--settle", "0", "--capture", path, "watch", "TQ3302",
                      "--interval", "0.02"});
    // Waiting for three lines means the head line and two samples are out, so the interrupt
    // arrives mid-watch.
    ASSERT_TRUE(tool.waitForLines(3, std::chrono::seconds(20))); // the head and two samples
    tool.signal(SIGINT);
    const ProcessResult result = tool.finish();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // An interrupt counts as a normal end: exit 0 and nothing on standard error.
    EXPECT_EQ(result.err, "");

    const VcdFile vcd = parseVcd(readFile(path));
    EXPECT_TRUE(vcd.endsWithStamp);
    // After shutdown, every listed line is left low, while sensor_select_n and switch_data are
    // left high.
    for (const char *line : {"sensor_data_out", "sensor_write", "sensor_pulse", "sensor_clock",
                             "switch_clock", "switch_frame"}) {
        EXPECT_EQ(vcd.finalLevel(line), '0') << line;
    }
    EXPECT_EQ(vcd.finalLevel("sensor_select_n"), '1');
    EXPECT_EQ(vcd.finalLevel("switch_data"), '1');
    const std::vector<BoardEvent> events = decodeBoardEvents(vcd);
    // Removing error events must change nothing, so the interrupt did not cut a transfer in half.
    EXPECT_TRUE(withoutErrors(events) == events) << "the capture holds a broken transfer";
    std::size_t reads = 0;
    for (const BoardEvent &event : events) {
        reads += event.kind == BoardEvent::Kind::ChannelRead;
    }
    // Each sample line reads all six TQ3302 channels, and the head line is not a sample. So the
    // reads in the capture must be six times the sample lines, with no partial sample.
    EXPECT_EQ(reads, 6 * (lines(result.out).size() - 1));
}

TEST(Process, AKilledRunKeepsTheCaptureSoFar)
{
    TempDir dir;
    const std::string path = dir.file("killed.vcd");
    ToolProcess tool({"--board", "sim", "--settle", "0", "--capture", path, "watch", "TQ3301",
                      "--interval", "0.05"});
    ASSERT_TRUE(tool.waitForLines(2, std::chrono::seconds(20)));
    tool.signal(SIGKILL);
    const ProcessResult result = tool.finish();
    // The process is killed before it can shut down, so the expected exit code is 128 plus the
    // signal number.
    EXPECT_EQ(result.exitCode, 128 + SIGKILL);
    const std::vector<BoardEvent> events = decodeFile(path);
    // After start-up, the event at the start-up size is taken as the routing word, and the two
    // after it must be channel reads. Records written before the kill must therefore still be in
    // the file.
    ASSERT_GE(events.size(), toolStartUpRecord().size() + 3);
    EXPECT_EQ(events[toolStartUpRecord().size() + 1].kind, BoardEvent::Kind::ChannelRead);
    EXPECT_EQ(events[toolStartUpRecord().size() + 2].kind, BoardEvent::Kind::ChannelRead);
}

TEST(Process, StatusShowsTheSystemThePortAndTheBoard)
{
    // "/ss" is accepted after the command.
    const ProcessResult result = runTool({"--board", "sim", "status", "/ss"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> printed = lines(result.out);
    ASSERT_EQ(printed.size(), 4u);
    // The first three lines are label:value pairs for the system, the port address and the board.
    // The fourth line reports whether the board answered.
    EXPECT_EQ(printed[0].rfind("Windows Version:Linux ", 0), 0u);
    EXPECT_EQ(printed[1], "Port Address:0x378");
    EXPECT_EQ(printed[2], "Board:Simulated board");
    EXPECT_EQ(printed[3], "Board answers:yes");
    EXPECT_NE(result.err.find("(Show Status)"), std::string::npos);
}

TEST(Process, AnEmptyConnectorIsReportedAndRequireBoardEndsTheRun)
{
    // With an empty connector, status still succeeds. It reports that the board did not answer,
    // with a switch read-back of FFFF against the expected A07F.
    const ProcessResult status = runTool({"--board", "sim:board=absent", "--json", "status"});
    EXPECT_EQ(status.exitCode, 0) << status.err;
    EXPECT_NE(status.out.find("\"board_answers\":false,\"switch_expected\":\"A07F\","
                              "\"switch_read_back\":\"FFFF\""),
              std::string::npos)
        << status.out;

    const ProcessResult read = runTool(
        {"--board", "sim:board=absent", "--require-board", "read", "TQ3301", "temperature"});
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_EQ(read.out, "");
    EXPECT_NE(read.err.find("No board answers at Simulated board"), std::string::npos) << read.err;
}

TEST(Process, HelpAndVersion)
{
    const ProcessResult help = runTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The general help must name every command, the capture and require-board options, the
    // absent-board simulation and the exit codes.
    for (const char *word :
         {"Usage: tq330x", "status", "read DEVICE QUANTITY...", "set-limit DEVICE --celsius T",
          "watch DEVICE", "--capture FILE", "--require-board", "board=absent", "Exit status",
          "3 the command ran but readings had no answer"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    // "read --help" gives the command's own help, including its JSON shape and keys.
    const ProcessResult readHelp = runTool({"read", "--help"});
    EXPECT_EQ(readHelp.exitCode, 0);
    EXPECT_NE(readHelp.out.find("JSON: one document, an object for one quantity, an array"),
              std::string::npos);
    EXPECT_NE(readHelp.out.find("Keys: device, quantity"), std::string::npos);
    const ProcessResult version = runTool({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version line starts with the tool's name and a space.
    EXPECT_EQ(version.out.rfind("tq330x ", 0), 0u);
}

} // namespace
} // namespace tq::cli::testing
