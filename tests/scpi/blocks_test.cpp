// Sample blocks: the bytes of REAL blocks against IEEE patterns written out by hand, and a line
// run step by step as the server runs it (one reading a step, quick commands up to the budget,
// a board command ending its step), with other clients' commands in between.

#include "scpitestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tq::scpi;
using tq::scpi::testing::bytes;
using tq::scpi::testing::repeated;
using tq::scpi::testing::ScpiBench;
using tq::sim::BoardEvent;

// Lines sent in turn and the reply to the last. 25.25 is 0x41CA0000 in single precision and
// 0x4039400000000000 in double; the reference's code 512 is 0x44000000, the temperature's
// code 513 0x44004000.
struct BlockCase {
    const char *name;
    std::vector<std::string> lines;
    std::string reply;
};

void PrintTo(const BlockCase &c, std::ostream *os)
{
    *os << c.name;
}

const BlockCase kBlocks[] = {
    {"Real32Normal", {"FORM REAL,32", "MEAS:TEMP?"}, "#14" + bytes("41ca0000")},
    {"Real32Swapped", {"FORM REAL,32;:FORM:BORD SWAP", "MEAS:TEMP?"}, "#14" + bytes("0000ca41")},
    {"Real64Normal", {"FORM REAL,64", "MEAS:TEMP?"}, "#18" + bytes("4039400000000000")},
    {"Real64Swapped",
     {"FORM REAL;:FORM:BORD SWAP", "MEAS:TEMP?"},
     "#18" + bytes("0000000000403940")},
    {"SetsInTurn",
     {"FORM REAL,32;:SAMP:COUN 2", "MEAS:ALL?"},
     "#216" + bytes("41ca00004400000041ca000044000000")},
    {"CodesAsFloats", {"FORM REAL,32", "MEAS:CODE? TEMP"}, "#14" + bytes("44004000")},
    {"BlockAmongOtherReplies",
     {"FORM REAL,32", "*OPC?;:MEAS:TEMP?;*OPC?"},
     "1;#14" + bytes("41ca0000") + ";1"},
    {"FetchInTheFormatChosenSince",
     {"SAMP:COUN 2;:MEAS:TEMP?", "FORM REAL,32;:FETC?"},
     "#18" + bytes("41ca000041ca0000")},
    {"FiveDigitLength",
     {"FORM REAL,32;:SAMP:COUN 10000", "READ?"},
     "#540000" + repeated(bytes("41ca0000"), 10000)},
};

class Blocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Blocks, BytesAsWritten)
{
    ScpiBench bench;
    std::string reply;
    for (const std::string &line : GetParam().lines) {
        reply = bench.run(line);
    }
    EXPECT_EQ(reply, GetParam().reply);
    EXPECT_EQ(bench.drainErrors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Scpi, Blocks, ::testing::ValuesIn(kBlocks),
                         [](const auto &info) { return std::string(info.param.name); });

// A line run as the server runs it: a step at a time, each with the full budget.
class SteppedLine {
public:
    SteppedLine(ScpiBench &bench, const std::string &line) : m_bench(bench)
    {
        bench.interpreter().begin(m_session, line);
    }
    // Runs one step; true when the line has ended.
    bool step()
    {
        int budget = Interpreter::kStepBudget;
        return m_bench.interpreter().step(m_session, out, budget);
    }
    // Steps to the end of the line (at most limit steps); the steps taken.
    int finish(int limit = 100)
    {
        int steps = 1;
        while (!step() && steps < limit) {
            ++steps;
        }
        return steps;
    }

    std::string out;

private:
    ScpiBench &m_bench;
    Session m_session;
};

std::size_t readsIn(const std::vector<BoardEvent> &record)
{
    std::size_t reads = 0;
    for (const BoardEvent &event : record) {
        reads += event.kind == BoardEvent::Kind::ChannelRead ? 1 : 0;
    }
    return reads;
}

TEST(ScpiSteps, OneReadingAStepAndEachValueWrittenAsItComes)
{
    ScpiBench bench;
    SteppedLine line(bench, "SAMP:COUN 3;:MEAS:TEMP?;*OPC?");
    std::vector<std::string> seen;
    std::vector<std::size_t> reads;
    bool done = false;
    while (!done && seen.size() < 10) {
        bench.clearRecord();
        done = line.step();
        seen.push_back(line.out);
        reads.push_back(readsIn(bench.record()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"25.25", "25.25,25.25", "25.25,25.25,25.25",
                                              "25.25,25.25,25.25;1\n"}));
    EXPECT_EQ(reads, (std::vector<std::size_t>{1, 1, 1, 0}));
}

TEST(ScpiSteps, QuickCommandsShareAStepUpToTheBudget)
{
    ScpiBench bench;
    std::string text = "*OPC?";
    for (int i = 1; i < 300; ++i) {
        text += ";*OPC?";
    }
    SteppedLine line(bench, text);
    EXPECT_FALSE(line.step());
    EXPECT_EQ(line.out.size(), 2u * Interpreter::kStepBudget - 1) << "256 replies of '1'";
    EXPECT_TRUE(line.step());
    EXPECT_EQ(line.out.size(), 2u * 300);
}

TEST(ScpiSteps, ACommandThatTalksToTheBoardEndsItsStep)
{
    ScpiBench bench;
    SteppedLine line(bench, "LIM 60;*OPC?");
    EXPECT_FALSE(line.step());
    EXPECT_EQ(line.out, "");
    EXPECT_EQ(bench.record(),
              std::vector<BoardEvent>{tq::testsupport::limitWrite(tq::sim::Chip::TQ3301, 163)});
    EXPECT_TRUE(line.step());
    EXPECT_EQ(line.out, "1\n");
}

// Another client (or the window) chooses a device while a block is read: the rest of the
// block is not the chosen device's, so it is 9.91E37, and the reason is queued.
TEST(ScpiSteps, ADeviceChosenDuringTheReadingsEndsThemWithNotANumber)
{
    ScpiBench bench;
    SteppedLine line(bench, "SAMP:COUN 4;:MEAS:TEMP?");
    line.step();
    line.step();
    bench.run("INST TQ3302");
    line.finish();
    EXPECT_EQ(line.out, "25.25,25.25,9.91E37,9.91E37\n");
    EXPECT_EQ(bench.drainErrors(),
              std::vector<std::string>{
                  "-221,\"Settings conflict;the device changed during the readings\""});
    EXPECT_EQ(bench.run("FETC?"), "25.25,25.25,9.91E37,9.91E37");
}

// The format is the one in force when the query began: another client's FORMat command does not
// change a block half written.
TEST(ScpiSteps, AFormatChosenDuringABlockLeavesItWhole)
{
    ScpiBench bench;
    bench.run("FORM REAL,32");
    SteppedLine line(bench, "SAMP:COUN 3;:MEAS:TEMP?");
    line.step();
    bench.run("FORM ASC");
    line.finish();
    EXPECT_EQ(line.out, "#212" + repeated(bytes("41ca0000"), 3) + "\n");
    EXPECT_EQ(bench.run("MEAS:TEMP?"), "25.25,25.25,25.25");
}

TEST(ScpiSteps, FetchReadsNothingAndGivesThousandsAStep)
{
    ScpiBench bench;
    bench.run("SAMP:COUN 10000;:MEAS:TEMP?");
    bench.clearRecord();
    SteppedLine line(bench, "FETC?");
    EXPECT_EQ(line.finish(), 3) << "4096 values a step";
    EXPECT_TRUE(bench.record().empty());
    EXPECT_EQ(line.out, repeated("25.25,", 9999) + "25.25\n");
}

} // namespace
