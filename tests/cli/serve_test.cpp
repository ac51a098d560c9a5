#include "clitestsupport.h"

#include "support/boardevents.h"
#include "support/vcdreader.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <regex>
#include <string>

namespace {

using namespace tq::cli::testing;
using tq::sim::BoardEvent;
using tq::sim::Chip;
using tq::testsupport::decodeBoardEvents;
using tq::testsupport::limitWrite;
using tq::testsupport::parseVcd;

// The port that the tool says it serves on; 0 when it said nothing of the kind.
int servedPort(const std::string &output)
{
    std::smatch match;
    const std::regex served("Serving SCPI on 127\\.0\\.0\\.1:([0-9]+)");
    return std::regex_search(output, match, served) ? std::stoi(match[1]) : 0;
}

// Runs a command and returns what it printed on its standard output; *status its exit status.
std::string runCommand(const std::string &command, int *status)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *status = -1;
        return output;
    }
    std::array<char, 4096> buffer{};
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), got);
    }
    *status = pclose(pipe);
    return output;
}

TEST(Serve, PyvisaScriptDrivesTheBoard)
{
    TempDir dir;
    const std::string capture = dir.file("serve.vcd");
    // Port 0: the system picks a free port for each run, and the tool prints it.
    ToolProcess tool({"--board", "sim:temp=25.25,vin1=1.25,vin=2.2", "--settle", "0", "--capture",
                      capture, "serve", "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(tool.waitForLines(1, std::chrono::seconds(30)));
    const int port = servedPort(tool.outputSoFar());
    ASSERT_NE(port, 0) << tool.outputSoFar();

    int status = -1;
    const std::string replies = runCommand(std::string(TQ_SYSTEM_PYTHON) + " " + TQ_PYVISA_CLIENT +
                                               " " + std::to_string(port),
                                           &status);
    tool.signal(SIGTERM);
    const ProcessResult result = tool.finish();
    EXPECT_EQ(status, 0) << "the PyVISA client failed (python3-pyvisa and python3-pyvisa-py "
                            "come with scripts/install-deps.sh)";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");

    // The values of the board's surroundings: 25.25 °C, "Vin1" 1.25 V (code 512), the
    // TQ3303's "Vin" 2.2 V (code 901, 2.19970703125 V); limit 60 °C is code 163.
    EXPECT_EQ(lines(replies), (std::vector<std::string>{
                                  "tq330x,TQ330X-EVAL,sim,1.03",
                                  "TQ3302",
                                  "25.25",
                                  "1.25",
                                  "163",
                                  "-113,\"Undefined header\"",
                                  "0,\"No error\"",
                                  "1",
                                  "TQ3303",
                                  "2.199707",
                                  "1;153",
                                  "153",
                              }));

    // The board's lines: one limit write, the one asked for, to the chip chosen then.
    std::vector<BoardEvent> limits;
    for (const BoardEvent &event : decodeBoardEvents(parseVcd(readFile(capture)))) {
        if (event.kind == BoardEvent::Kind::LimitWrite) {
            limits.push_back(event);
        }
    }
    EXPECT_EQ(limits, std::vector<BoardEvent>{limitWrite(Chip::TQ3302, 163)});
    // The shut-down ran: the select line released, the clock lines low.
    const auto vcd = parseVcd(readFile(capture));
    EXPECT_EQ(vcd.finalLevel("sensor_select_n"), '1');
    EXPECT_EQ(vcd.finalLevel("sensor_clock"), '0');
}

TEST(Serve, RefusesABadAddressBeforeTheBoard)
{
    const ProcessResult result = runTool({"--board", "sim", "serve", "--listen", "host:x"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--listen:"), std::string::npos) << result.err;
}

TEST(Serve, WarnsOnceWhenOthersCanReachIt)
{
    ToolProcess tool({"--board", "sim", "--settle", "0", "serve", "--listen", "0.0.0.0:0"});
    ASSERT_TRUE(tool.waitForLines(1, std::chrono::seconds(30)));
    tool.signal(SIGINT);
    const ProcessResult result = tool.finish();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find("anyone who can reach 0.0.0.0:"), std::string::npos) << result.err;
}

} // namespace
