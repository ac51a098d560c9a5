// The tool and the board's state: it leaves the chips' limits alone unless asked, and while it
// reads it tells when the board goes away and when it answers again.

#include "clitestsupport.h"
#include "support/boardevents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace tq::cli::testing {
namespace {

using sim::BoardEvent;
using sim::Chip;
using testsupport::limitWrite;

class LimitsLeftAlone : public ::testing::Test, protected InProcessTool {};

TEST_F(LimitsLeftAlone, OnlySetLimitWritesALimitAndOnlyTheOneAskedFor)
{
    const std::vector<std::vector<std::string>> runs = {
        {"--settle", "0", "read", "TQ3301", "temperature"},
        {"--settle", "0", "set-limit", "TQ3301", "--celsius", "60"},
        {"--settle", "0", "watch", "TQ3301", "--interval", "0", "--count", "3"},
        {"--settle", "0", "read", "TQ3302", "all"},
        {"--settle", "0", "status"},
    };
    for (const std::vector<std::string> &args : runs)
        ASSERT_EQ(runTool(args), 0) << err.str();
    EXPECT_EQ(board.board().limitWrites(),
              (std::vector<BoardEvent>{limitWrite(Chip::TQ3301, 163)}));
    EXPECT_EQ(board.board().limitCode(Chip::TQ3301), 163) << "watch put back no default";
    EXPECT_EQ(board.board().limitCode(Chip::TQ3302), -1);
}

TEST_F(LimitsLeftAlone, ResetLimitsWritesTheStartUpDefaultsFirst)
{
    ASSERT_EQ(runTool({"--settle", "0", "--reset-limits", "set-limit", "TQ3302", "90"}), 0)
        << err.str();
    EXPECT_EQ(
        board.board().limitWrites(),
        (std::vector<BoardEvent>{limitWrite(Chip::TQ3303, 153), limitWrite(Chip::TQ3302, 153),
                                 limitWrite(Chip::TQ3301, 153), limitWrite(Chip::TQ3302, 90)}));
}

// The simulated board's connector pulled and pushed back while the tool runs: empty from the
// status read numbered `from` to the one before `to`. Each status read also moves the tool's
// clock on by a millisecond, so the reads stand for time passing.
class PulledConnector : public port::PortLibrary {
public:
    PulledConnector(sim::SimulatedPort &board, long from, long to)
        : m_board(board), m_from(from), m_to(to)
    {}
    std::int32_t GetParallelPortCount() override { return m_board.GetParallelPortCount(); }
    std::int32_t ClaimParallelPort(std::int32_t port, std::int32_t flags) override
    {
        return m_board.ClaimParallelPort(port, flags);
    }
    std::int32_t GetParallelPortInfo(std::int32_t port, port::ParallelPortInfo *info) override
    {
        return m_board.GetParallelPortInfo(port, info);
    }
    std::int32_t OutByte(std::int32_t address, std::int32_t value) override
    {
        return m_board.OutByte(address, value);
    }
    std::int32_t InByte(std::int32_t address) override
    {
        ++m_reads;
        seconds += 0.001;
        m_board.setConnector(m_reads >= m_from && m_reads < m_to
                                 ? sim::SimulatedPort::Connector::Empty
                                 : sim::SimulatedPort::Connector::Board);
        return m_board.InByte(address);
    }
    std::string description() const override { return m_board.description(); }

    double seconds = 0.0;

private:
    sim::SimulatedPort &m_board;
    long m_from;
    long m_to;
    long m_reads = 0;
};

TEST(BoardChanges, WatchTellsWhenTheBoardGoesAndWhenItAnswersAgain)
{
    sim::SimulatedPort board;
    // About 20 status reads a line of the TQ3301: the board is away from the 10th line to the
    // 150th, some 2.8 s of the tool's clock.
    PulledConnector port(board, 200, 3000);
    port::FixedVersionSource os{"Linux test"};
    std::ostringstream out;
    std::ostringstream err;
    Hooks hooks;
    hooks.port = &port;
    hooks.os = &os;
    hooks.programClock = [&port] { return port.seconds; };
    // The samples taken while it was away had no answer: the run says how many and ends with 3.
    EXPECT_EQ(run({"--settle", "0", "watch", "TQ3301", "--interval", "0", "--count", "300"}, out,
                  err, hooks),
              3);
    const std::vector<std::string> told = lines(err.str());
    ASSERT_EQ(told.size(), 3u) << err.str();
    EXPECT_EQ(told[0], "tq330x: warning: No board answers at Simulated board: switch read back "
                       "FFFF, expected A07F");
    EXPECT_EQ(told[1], "tq330x: the board answers again at Simulated board");
    std::smatch count;
    ASSERT_TRUE(std::regex_match(told[2], count,
                                 std::regex(R"(tq330x: (\d+) of 600 readings had no answer )"
                                            R"(\(no board answers\))")))
        << told[2];
    // Two readings a line, some 140 lines away.
    EXPECT_GT(std::stoi(count[1]), 200);
    EXPECT_LT(std::stoi(count[1]), 400);
    EXPECT_EQ(board.board().limitWrites(), std::vector<BoardEvent>{})
        << "the tool wrote no limit before, so it puts none back";
}

} // namespace
} // namespace tq::cli::testing
