#include "boardfixture.h"
#include "pcdriver.h"
#include "sim/bench.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tq::sim {

namespace {

using test::PcDriver;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The simulated port in fixed surroundings, its bench, and a PC driving the board's lines.
class BenchTest : public ::testing::Test {
protected:
    BenchTest() : port(Environment(test::fixedSettings())), bench(port), pc(port.board())
    {
        pc.initialisePort();
    }

    SimulatedPort port;
    Bench bench;
    PcDriver pc;
};

TEST_F(BenchTest, TemperatureReachesTheNextReadAndIsClampedToWhatACodeCanSay)
{
    struct Case {
        double set;
        double kept;
        int code;
    };
    for (const Case c : {Case{40.0, 40.0, 572}, Case{-55.0, -55.0, 192}, Case{-200.0, -103.0, 0},
                         Case{300.0, 152.75, 1023}, Case{kNaN, -103.0, 0}}) {
        bench.setTemperature(c.set);
        EXPECT_DOUBLE_EQ(bench.temperature(), c.kept) << c.set;
        EXPECT_FALSE(bench.temperatureDrifting());
        EXPECT_EQ(pc.routeAndRead(Chip::TQ3301, 0), c.code) << c.set;
    }
}

TEST_F(BenchTest, DriftingTemperatureFollowsTheDriftAndFixingStopsIt)
{
    bench.setTemperatureDrifting();
    EXPECT_TRUE(bench.temperatureDrifting());
    EXPECT_NEAR(bench.temperature(), 25.0, 3.5);
    bench.setTemperature(30.0);
    EXPECT_FALSE(bench.temperatureDrifting());
    EXPECT_DOUBLE_EQ(bench.temperature(), 30.0);
}

TEST_F(BenchTest, EachInputReachesItsOwnChannelOnly)
{
    struct Case {
        Input input;
        Chip chip;
        int address;
        const char *name;
    };
    const Case cases[] = {{Input::Tq3302Vin1, Chip::TQ3302, 3, "Vin1"},
                          {Input::Tq3302Vin2, Chip::TQ3302, 4, "Vin2"},
                          {Input::Tq3302Vin3, Chip::TQ3302, 1, "Vin3"},
                          {Input::Tq3302Vin4, Chip::TQ3302, 2, "Vin4"},
                          {Input::Tq3303Vin, Chip::TQ3303, 1, "Vin"}};
    for (const Case &c : cases) {
        EXPECT_STREQ(inputName(c.input), c.name);
        EXPECT_EQ(inputChip(c.input), c.chip);
        const double before = bench.input(c.input);
        bench.setInput(c.input, 1.25);
        EXPECT_EQ(pc.routeAndRead(c.chip, c.address), 512) << c.name;
        bench.setInput(c.input, 9.0); // clamped to the input range
        EXPECT_EQ(pc.routeAndRead(c.chip, c.address), 1023) << c.name;
        EXPECT_DOUBLE_EQ(bench.input(c.input), Bench::kInputMax);
        bench.setInput(c.input, before);
        bench.setInputDrifting(c.input);
        EXPECT_TRUE(bench.inputDrifting(c.input));
        for (const Case &other : cases) {
            if (other.input != c.input) {
                EXPECT_FALSE(bench.inputDrifting(other.input)) << c.name << other.name;
            }
        }
        bench.setInput(c.input, before);
    }
}

TEST_F(BenchTest, LimitIsWhatTheChipLastReceivedAndTheLampComparesTheTemperature)
{
    EXPECT_EQ(bench.limitCode(Chip::TQ3302), std::nullopt);
    EXPECT_FALSE(bench.overLimit(Chip::TQ3302));
    pc.route(Chip::TQ3302);
    pc.writeLimit(Chip::TQ3302, 153);
    pc.readChannel(Chip::TQ3302, 0); // a read is no limit write
    EXPECT_EQ(bench.limitCode(Chip::TQ3302), 153);
    EXPECT_EQ(Bench::limitCelsius(153), 50);
    EXPECT_EQ(bench.limitCode(Chip::TQ3301), std::nullopt);

    struct Case {
        double celsius;
        bool over;
    };
    for (const Case c : {Case{49.75, false}, Case{50.0, false}, Case{50.25, true}}) {
        bench.setTemperature(c.celsius);
        EXPECT_EQ(bench.overLimit(Chip::TQ3302), c.over) << c.celsius;
    }
}

TEST_F(BenchTest, FaultsGoLiveAndBack)
{
    bench.setChipMissing(Chip::TQ3303, true);
    EXPECT_TRUE(bench.chipMissing(Chip::TQ3303));
    EXPECT_EQ(pc.routeAndRead(Chip::TQ3303, 0), 1023);
    EXPECT_EQ(pc.routeAndRead(Chip::TQ3301, 0), 513);
    bench.setChipMissing(Chip::TQ3303, false);
    EXPECT_EQ(pc.routeAndRead(Chip::TQ3303, 0), 513);

    bench.setNoise(-3.0);
    EXPECT_EQ(bench.noise(), 0.0);
    bench.setNoise(1e9);
    EXPECT_EQ(bench.noise(), Bench::kMaxNoiseMillivolts);

    bench.setReadbackStuck(true);
    EXPECT_TRUE(bench.readbackStuck());
    EXPECT_EQ(pc.switchExchange(0xA07F), 0u);
    bench.setReadbackStuck(false);
    EXPECT_EQ(pc.switchExchange(0xA07F), 0xA07Fu);
}

TEST_F(BenchTest, AbsentBoardLeavesEveryInputLineHigh)
{
    const std::int32_t status = SimulatedPort::kBaseAddress + 1;
    bench.setBoardAbsent(true);
    EXPECT_TRUE(bench.boardAbsent());
    EXPECT_EQ(port.InByte(status), SimulatedPort::kStatusNothingConnected);
    EXPECT_EQ(port.description(), "Simulated port");
    bench.setBoardAbsent(false);
    EXPECT_FALSE(bench.boardAbsent());
    EXPECT_EQ(port.description(), "Simulated board");
}

TEST_F(BenchTest, EventsAreNumberedAcrossWhatTheRecordDropped)
{
    port.board().setRecordLimit(8);
    for (int i = 0; i < 20; ++i)
        pc.switchExchange(0xA000u + static_cast<unsigned>(i));
    const std::uint64_t count = bench.eventCount();
    EXPECT_EQ(count, 20u);

    const auto latest = bench.eventsSince(0, 3);
    ASSERT_EQ(latest.size(), 3u);
    EXPECT_EQ(latest.front().number, 17u);
    EXPECT_EQ(latest.back().number, 19u);
    EXPECT_EQ(latest.back().event.switchWord, 0xA013);

    EXPECT_TRUE(bench.eventsSince(count, 100).empty());
    const auto kept = bench.eventsSince(0, 100);
    EXPECT_EQ(kept.front().number, port.board().droppedEvents());
    EXPECT_EQ(kept.size(), port.board().record().size());
}

TEST(BenchDescribe, SaysWhatEachEventWas)
{
    struct Case {
        BoardEvent event;
        std::string text;
    };
    BoardEvent word;
    word.switchWord = 0xA07F;
    BoardEvent limit{BoardEvent::Kind::LimitWrite, 0, Chip::TQ3303, 153, 0, {}};
    BoardEvent read{BoardEvent::Kind::ChannelRead, 0, Chip::TQ3302, 3, 512, {}};
    BoardEvent error{BoardEvent::Kind::ProtocolError, 0, Chip::TQ3301, 0, 0, "word of 7 bits"};
    const Case cases[] = {{word, "switch word 0xA07F"},
                          {limit, "TQ3303 limit 153 (50 °C)"},
                          {read, "TQ3302 read address 3: code 512"},
                          {error, "protocol error: word of 7 bits"}};
    for (const Case &c : cases)
        EXPECT_EQ(Bench::describe(c.event), c.text);
}

TEST(BenchChipNames, ReadsOnlyTheThreeNames)
{
    EXPECT_EQ(chipFromName("TQ3301"), Chip::TQ3301);
    EXPECT_EQ(chipFromName("TQ3302"), Chip::TQ3302);
    EXPECT_EQ(chipFromName("TQ3303"), Chip::TQ3303);
    for (const char *bad : {"", "tq3302", "TQ3304", "TQ3302 ", "3302"})
        EXPECT_EQ(chipFromName(bad), std::nullopt) << bad;
}

} // namespace

} // namespace tq::sim
