#include "support/files.h"
#include "support/vcdreader.h"

#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "port/vcdcapture.h"
#include "sim/simulatedport.h"
#include "support/recordingport.h"
#include "support/recordingsink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sys/stat.h>
#include <vector>

namespace tq::port::testing {
namespace {

using port::VcdCapture;
using testsupport::decodeBoardEvents;
using testsupport::parseVcd;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::VcdFile;
using testsupport::withoutErrors;

// A port whose status register and base address a test chooses; it keeps the writes it gets.
class ScriptedPort : public port::PortLibrary {
public:
    std::uint32_t base = 0x378;
    std::int32_t infoResult = 1;
    std::int32_t status = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> writes;

    std::int32_t GetParallelPortCount() override { return 1; }
    std::int32_t ClaimParallelPort(std::int32_t, std::int32_t) override { return 1; }
    std::int32_t GetParallelPortInfo(std::int32_t, port::ParallelPortInfo *info) override
    {
        info->baseAddress = base;
        return infoResult;
    }
    std::int32_t OutByte(std::int32_t address, std::int32_t value) override
    {
        writes.emplace_back(address, value);
        return 0;
    }
    std::int32_t InByte(std::int32_t) override { return status; }
    std::string description() const override { return "scripted"; }
};

// A capture into a string on a clock the test sets.
class CaptureTest : public ::testing::Test {
protected:
    std::unique_ptr<VcdCapture> makeCapture(port::PortLibrary &inner)
    {
        return std::make_unique<VcdCapture>(
            inner,
            [this](std::string_view bytes, std::string *) {
                written.append(bytes);
                return true;
            },
            [this] { return now; });
    }
    VcdFile closeAndParse(VcdCapture &capture)
    {
        capture.close();
        return parseVcd(written);
    }

    ScriptedPort port;
    std::string written;
    std::int64_t now = 0;
};

TEST_F(CaptureTest, DeclaresTheTenLinesAsOneBitWiresInMicroseconds)
{
    auto capture = makeCapture(port);
    const VcdFile vcd = closeAndParse(*capture);
    ASSERT_EQ(vcd.names.size(), port::kBoardLineNames.size());
    for (std::size_t i = 0; i < vcd.names.size(); ++i) {
        EXPECT_EQ(vcd.names[i], port::kBoardLineNames[i]);
        EXPECT_EQ(vcd.kinds[i], "wire");
        EXPECT_EQ(vcd.widths[i], 1);
    }
    EXPECT_EQ(vcd.timescale, "1us");
}

// One register access and the connector levels it must show.
struct LevelCase {
    const char *name;
    bool read;  // a read of the register (the status register's value comes from the port)
    int offset; // 0 data, 1 status, 2 control
    int value;  // written, or what the status register returns
    std::map<std::string, char> levels;
};

void PrintTo(const LevelCase &c, std::ostream *os)
{
    *os << c.name;
}

class CaptureLevels : public CaptureTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CaptureLevels, ShowsTheConnectorLevelOfEveryLineTheAccessCarries)
{
    const LevelCase &c = GetParam();
    auto capture = makeCapture(port);
    if (c.read) {
        port.status = c.value;
        EXPECT_EQ(capture->InByte(0x378 + c.offset), c.value);
    } else {
        capture->OutByte(0x378 + c.offset, c.value);
    }
    const VcdFile vcd = closeAndParse(*capture);
    for (const std::string_view name : port::kBoardLineNames) {
        const auto expected = c.levels.find(std::string(name));
        EXPECT_EQ(vcd.finalLevel(name), expected == c.levels.end() ? 'x' : expected->second)
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Registers, CaptureLevels,
    ::testing::Values(
        LevelCase{"DataAllSet",
                  false,
                  0,
                  0xFF,
                  {{"sensor_data_out", '1'},
                   {"sensor_write", '1'},
                   {"sensor_pulse", '1'},
                   {"sensor_clock", '1'},
                   {"switch_clock", '1'},
                   {"switch_frame", '1'}}},
        LevelCase{"DataBitByBit",
                  false,
                  0,
                  0x29,
                  {{"sensor_data_out", '1'},
                   {"sensor_write", '0'},
                   {"sensor_pulse", '0'},
                   {"sensor_clock", '1'},
                   {"switch_clock", '0'},
                   {"switch_frame", '1'}}},
        // Control bits 0 and 1 are inverted at the connector.
        LevelCase{"ControlClear", false, 2, 0x00, {{"sensor_select_n", '1'}, {"switch_data", '1'}}},
        LevelCase{
            "ControlSelect", false, 2, 0x01, {{"sensor_select_n", '0'}, {"switch_data", '1'}}},
        LevelCase{
            "ControlSwitchBit", false, 2, 0x02, {{"sensor_select_n", '1'}, {"switch_data", '0'}}},
        LevelCase{
            "StatusSensorIn", true, 1, 0x10, {{"sensor_data_in", '1'}, {"switch_data_in", '0'}}},
        LevelCase{
            "StatusSwitchIn", true, 1, 0xEF, {{"sensor_data_in", '0'}, {"switch_data_in", '1'}}},
        LevelCase{"StatusWriteMovesNothing", false, 1, 0xFF, {}},
        LevelCase{"DataReadMovesNothing", true, 0, 0xFF, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CaptureTest, EveryAccessMovesTimeOnAndTheClockWinsWhenItIsAhead)
{
    auto capture = makeCapture(port);
    const auto toggle = [&](int value) { capture->OutByte(0x378, value); };
    toggle(0x01);               // clock 0
    toggle(0x00);               // clock still 0: one microsecond later
    capture->OutByte(0x379, 0); // a status write changes no line, yet takes its microsecond
    toggle(0x01);
    now = 1000;
    toggle(0x00);
    now = 500; // a clock that steps back never moves the capture back
    toggle(0x01);
    const VcdFile vcd = closeAndParse(*capture);
    EXPECT_EQ(vcd.stamps, (std::vector<std::int64_t>{0, 1, 3, 1000, 1001, 1002}));
    EXPECT_TRUE(vcd.endsWithStamp);
}

TEST_F(CaptureTest, TakesTheRegistersFromTheBaseThePortReports)
{
    port.base = 0x278;
    auto capture = makeCapture(port);
    capture->OutByte(0x378, 0x3F); // before the port is known, 0x378 is taken
    port::ParallelPortInfo info{12, 0, 0};
    ASSERT_NE(capture->GetParallelPortInfo(1, &info) & 0xFFFF, 0);
    EXPECT_EQ(capture->baseAddress(), 0x278u);
    capture->OutByte(0x378, 0x00); // no longer the data register
    capture->OutByte(0x27A, 0x01);
    const VcdFile vcd = closeAndParse(*capture);
    EXPECT_EQ(vcd.finalLevel("sensor_clock"), '1');
    EXPECT_EQ(vcd.finalLevel("sensor_select_n"), '0');
    EXPECT_EQ(port.writes.size(), 3u);
}

TEST_F(CaptureTest, KeepsTheDefaultBaseWhenThePortReportsNone)
{
    port.base = 0x278;
    port.infoResult = 0x10000; // low 16 bits 0: no such port
    auto capture = makeCapture(port);
    port::ParallelPortInfo info{12, 0, 0};
    capture->GetParallelPortInfo(1, &info);
    EXPECT_EQ(capture->baseAddress(), 0x378u);
}

TEST_F(CaptureTest, HandsOutputOnWithinFiveMillisecondsAndOnFlush)
{
    auto capture = makeCapture(port);
    const std::size_t header = written.size();
    ASSERT_GT(header, 0u) << "the header is written at once";
    capture->OutByte(0x378, 0x01);
    EXPECT_EQ(written.size(), header) << "a single access is buffered";
    now = 5000;
    capture->OutByte(0x378, 0x00);
    EXPECT_NE(written.find("#5000"), std::string::npos);
    const std::size_t handedOn = written.size();
    capture->OutByte(0x378, 0x01);
    capture->flush();
    EXPECT_GT(written.size(), handedOn);
}

TEST_F(CaptureTest, HandsOutputOnAt64KiBWhileTheClockStandsStill)
{
    std::vector<std::size_t> chunks;
    VcdCapture capture(
        port,
        [&](std::string_view bytes, std::string *) {
            chunks.push_back(bytes.size());
            written.append(bytes);
            return true;
        },
        [] { return std::int64_t{0}; });
    ASSERT_EQ(chunks.size(), 1u) << "the header, at once";
    // Each access changes a line, so each adds a time stamp and a level; the clock never moves,
    // so only the size of what waits can hand it on.
    std::size_t accesses = 0;
    while (chunks.size() == 1 && accesses < 100000) {
        capture.OutByte(0x378, static_cast<std::int32_t>(accesses & 1));
        ++accesses;
    }
    ASSERT_EQ(chunks.size(), 2u) << "after " << accesses << " accesses";
    EXPECT_GE(chunks[1], 65536u);
    EXPECT_LT(chunks[1], 65536u + 32u) << "handed on by the access that reached 64 KiB";
    capture.OutByte(0x378, 0x01);
    EXPECT_EQ(chunks.size(), 2u) << "the next access waits again";
}

// The header's comment (which board was captured) cannot end the comment or break its line.
struct CommentCase {
    const char *name;
    std::string comment;
    std::string inHeader;
};

void PrintTo(const CommentCase &c, std::ostream *os)
{
    *os << c.name;
}

class CaptureComment : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CaptureComment, StaysOneLineOfTheCommentBlock)
{
    ScriptedPort port;
    std::string written;
    VcdCapture capture(
        port,
        [&](std::string_view bytes, std::string *) {
            written.append(bytes);
            return true;
        },
        [] { return std::int64_t{0}; }, GetParam().comment);
    EXPECT_NE(written.find("$comment\n\t" + GetParam().inHeader + "\n$end\n"), std::string::npos)
        << written;
    capture.close();
    VcdFile vcd;
    EXPECT_NO_THROW(vcd = parseVcd(written)) << written;
    EXPECT_EQ(vcd.names.size(), 10u) << "every line still declared";
}

INSTANTIATE_TEST_SUITE_P(
    Comments, CaptureComment,
    ::testing::Values(CommentCase{"Plain", "board: Simulated board", "board: Simulated board"},
                      CommentCase{"Dollars", "board: $end $var wire", "board: _end _var wire"},
                      CommentCase{"LineBreaks", "board: a\nb\r\nc\r", "board: a b  c "}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CaptureTest, AfterCloseAccessesStillReachThePortButAreNotRecorded)
{
    auto capture = makeCapture(port);
    capture->OutByte(0x378, 0x01);
    capture->close();
    const std::string closed = written;
    capture->OutByte(0x378, 0x00);
    capture->close();
    EXPECT_EQ(written, closed);
    EXPECT_EQ(port.writes.size(), 2u);
    const VcdFile vcd = parseVcd(written);
    EXPECT_TRUE(vcd.endsWithStamp);
    EXPECT_EQ(vcd.stamps.back(), 1);
}

TEST_F(CaptureTest, AFailingWriterStopsTheCaptureButNeverThePort)
{
    bool full = false;
    VcdCapture capture(
        port,
        [&](std::string_view, std::string *error) {
            if (full) {
                *error = "No space left on device";
            }
            return !full;
        },
        [this] { return now; });
    full = true;
    capture.OutByte(0x378, 0x01);
    capture.flush();
    EXPECT_TRUE(capture.failed());
    EXPECT_EQ(capture.error(), "No space left on device");
    capture.OutByte(0x378, 0x00);
    EXPECT_EQ(port.writes.size(), 2u);
}

// A whole run of the program: start-up, every channel of every device, a limit each, shut-down.
void runEverything(device::Program &program)
{
    program.startUp({});
    program.setSettleCount(0);
    device::LimitCode limit = 140;
    for (const device::DeviceInfo &device : device::deviceTable()) {
        program.chooseDevice(device);
        for (const device::Channel &channel : device.registerList) {
            program.read(channel);
        }
        program.setLimit(limit);
        limit = static_cast<device::LimitCode>(limit + 7);
    }
    program.shutDown();
}

sim::Environment fixedEnvironment()
{
    sim::EnvironmentSettings settings;
    settings.temperature = 25.25;
    settings.tq3302In = {1.25, 0.5, 2.0, 0.0};
    settings.tq3303In = 2.4;
    return sim::Environment(settings);
}

TEST(CaptureOnTheBoard, PassesEveryCallThroughUnchanged)
{
    sim::SimulatedPort plainBoard(fixedEnvironment());
    testsupport::RecordingPort plain(plainBoard);
    sim::SimulatedPort capturedBoard(fixedEnvironment());
    testsupport::RecordingPort captured(capturedBoard);
    VcdCapture capture(captured, [](std::string_view, std::string *) { return true; });
    port::FixedVersionSource os("Linux test");
    testsupport::RecordingMessageSink messages;
    device::Program plainProgram(plain, os, messages);
    device::Program capturedProgram(capture, os, messages);
    runEverything(plainProgram);
    runEverything(capturedProgram);
    EXPECT_EQ(captured.accesses(), plain.accesses());
}

TEST(CaptureOnTheBoard, DecodesToWhatTheBoardReceived)
{
    sim::SimulatedPort board(fixedEnvironment());
    std::string written;
    std::int64_t now = 0;
    VcdCapture capture(
        board,
        [&](std::string_view bytes, std::string *) {
            written.append(bytes);
            return true;
        },
        [&] { return now += 3; });
    port::FixedVersionSource os("Linux test");
    testsupport::RecordingMessageSink messages;
    device::Program program(capture, os, messages);
    runEverything(program);
    capture.close();

    const VcdFile vcd = parseVcd(written);
    const std::vector<sim::BoardEvent> decoded = decodeBoardEvents(vcd);
    EXPECT_TRUE(board.board().protocolErrors().empty());
    EXPECT_EQ(decoded, board.board().record());
    EXPECT_EQ(board.board().channelReads().size(), 2u + 6u + 3u);
    // Shut-down leaves every data line low and both control lines at their idle (high) level.
    for (const char *line : {"sensor_data_out", "sensor_write", "sensor_pulse", "sensor_clock",
                             "switch_clock", "switch_frame"}) {
        EXPECT_EQ(vcd.finalLevel(line), '0') << line;
    }
    EXPECT_EQ(vcd.finalLevel("sensor_select_n"), '1');
    EXPECT_EQ(vcd.finalLevel("switch_data"), '1');
}

TEST(CaptureFile, HoldsTheHeaderAtOnce)
{
    TempDir dir;
    sim::SimulatedPort board;
    std::string error;
    const std::string path = dir.file("bus.vcd");
    auto capture = VcdCapture::createFile(board, path, &error);
    ASSERT_NE(capture, nullptr) << error;
    EXPECT_NE(readFile(path).find("$enddefinitions $end"), std::string::npos);
    EXPECT_NE(readFile(path).find("board: Simulated board"), std::string::npos);
}

TEST(CaptureFile, IsRefusedWithAReasonWhenItCannotBeMade)
{
    TempDir dir;
    sim::SimulatedPort board;
    std::string error;
    EXPECT_EQ(VcdCapture::createFile(board, dir.file("missing/bus.vcd"), &error), nullptr);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_EQ(VcdCapture::createFile(board, dir.path(), &error), nullptr);
    EXPECT_FALSE(error.empty());
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(VcdCapture::createFile(board, "/dev/full", &error), nullptr);
        EXPECT_NE(error.find("No space"), std::string::npos) << error;
    }
}

TEST(CaptureFile, EmptiesAnExistingFileFirst)
{
    TempDir dir;
    const std::string path = dir.file("bus.vcd");
    std::ofstream(path) << std::string(100000, 'x') << "\nold capture\n";
    sim::SimulatedPort board;
    std::string error;
    auto capture = VcdCapture::createFile(board, path, &error);
    ASSERT_NE(capture, nullptr) << error;
    capture->close();
    const std::string file = readFile(path);
    EXPECT_EQ(file.find("old capture"), std::string::npos);
    EXPECT_EQ(file.find("xxxx"), std::string::npos);
    EXPECT_NO_THROW(parseVcd(file));
}

TEST(CaptureFile, ANamedPipeWithoutAReaderFailsAtOnce)
{
    TempDir dir;
    const std::string path = dir.file("bus.vcd");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    sim::SimulatedPort board;
    std::string error;
    // Waiting for a reader would hang here (and the suite would time out).
    EXPECT_EQ(VcdCapture::createFile(board, path, &error), nullptr);
    EXPECT_NE(error.find("No such device or address"), std::string::npos) << error;
}

TEST(CaptureFile, FollowsNoSymbolicLink)
{
    TempDir dir;
    const std::string target = dir.file("precious.txt");
    std::ofstream(target) << "keep me";
    const std::string link = dir.file("bus.vcd");
    std::filesystem::create_symlink(target, link);
    sim::SimulatedPort board;
    std::string error;
    EXPECT_EQ(VcdCapture::createFile(board, link, &error), nullptr);
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_EQ(readFile(target), "keep me");
}

} // namespace
} // namespace tq::port::testing
