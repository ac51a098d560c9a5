#include "pcdriver.h"
#include "sim/bench.h"
#include "support/boardevents.h"
#include "support/simrig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace tq::sim {

namespace {

using test::PcDriver;
using testsupport::kFixedCodes;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rig's simulated port in its fixed surroundings, the bench on it, and a PC driving the
// board's lines. What the bench changes is checked where the board shows it: the codes the PC
// reads, the surroundings the board measures, the record.
class BenchTest : public ::testing::Test {
protected:
    BenchTest() : pc(rig.board()) { pc.initialisePort(); }

    testsupport::SimRig rig;
    Bench &bench = rig.bench();
    PcDriver pc;
};

TEST_F(BenchTest, TemperatureReachesTheNextReadAndIsClampedToWhatACodeCanSay)
{
    struct Case {
        double set;
        double measured; // what the board then measures, °C
        int code;
    };
    for (const Case c : {Case{40.0, 40.0, 572}, Case{-55.0, -55.0, 192}, Case{-200.0, -103.0, 0},
                         Case{300.0, 152.75, 1023}, Case{kNaN, -103.0, 0}}) {
        bench.setTemperature(c.set);
        EXPECT_EQ(rig.surroundings().temperature, c.measured) << c.set;
        EXPECT_EQ(pc.routeAndRead(Chip::TQ3301, 0), c.code) << c.set;
    }
}

TEST_F(BenchTest, DriftingTemperatureFollowsTheDriftClockAndFixingStopsIt)
{
    // The drift at 0 s is 25.4832 °C (code 513.93), at 12.5 s 26.1694 °C (516.68).
    bench.setTemperatureDrifting();
    EXPECT_EQ(pc.routeAndRead(Chip::TQ3301, 0), 514);
    rig.driftClock().set(12.5);
    EXPECT_EQ(pc.readChannel(Chip::TQ3301, 0), 517);

    bench.setTemperature(30.0);
    EXPECT_EQ(pc.readChannel(Chip::TQ3301, 0), 532);
    rig.driftClock().set(150.0);
    EXPECT_EQ(pc.readChannel(Chip::TQ3301, 0), 532);
}

TEST_F(BenchTest, EachInputReachesItsOwnChannelOnly)
{
    struct Case {
        Input input;
        Chip chip;
        int address;
        int fixedCode;   // in the rig's fixed surroundings
        int driftAt0;    // drifting, at 0 s
        int driftAt12_5; // drifting, at 12.5 s
        int number;      // the TQ3302 input's number in the surroundings; 0 for the TQ3303's
    };
    // The drifting codes worked out by hand from each input's sine (centre 1.25 V).
    const Case cases[] = {{Input::Tq3302Vin1, Chip::TQ3302, 3, 205, 512, 853, 1},
                          {Input::Tq3302Vin2, Chip::TQ3302, 4, 410, 788, 627, 2},
                          {Input::Tq3302Vin3, Chip::TQ3302, 1, 614, 681, 332, 3},
                          {Input::Tq3302Vin4, Chip::TQ3302, 2, 819, 343, 268, 4},
                          {Input::Tq3303Vin, Chip::TQ3303, 1, 901, 762, 827, 0}};
    // Every input's code, read in turn.
    auto readAll = [&](const Case &changed, int code) {
        for (const Case &c : cases) {
            const int expected = c.input == changed.input ? code : c.fixedCode;
            EXPECT_EQ(pc.routeAndRead(c.chip, c.address), expected)
                << inputName(changed.input) << " changed, " << inputName(c.input) << " read";
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(inputName(c.input));
        rig.setSurroundings(testsupport::fixedSurroundings());
        rig.driftClock().set(0.0);
        bench.setInput(c.input, 1.25);
        readAll(c, 512);
        bench.setInput(c.input, 9.0); // clamped to the input range
        readAll(c, 1023);
        const Environment &measured = rig.board().environment();
        EXPECT_EQ(c.number ? measured.tq3302Input(c.number) : measured.tq3303Input(), 2.5);
        bench.setInputDrifting(c.input);
        readAll(c, c.driftAt0);
        rig.driftClock().set(12.5);
        readAll(c, c.driftAt12_5);
    }
}

TEST_F(BenchTest, ReportsWhatTheBoardHoldsHoweverItWasSet)
{
    // The surroundings and faults are set on the board itself, not through the bench.
    sim::EnvironmentSettings settings = testsupport::fixedSurroundings();
    settings.temperature.reset();
    settings.tq3302In[2].reset();
    rig.setSurroundings(settings);
    rig.driftClock().set(12.5);
    EXPECT_TRUE(bench.temperatureDrifting());
    EXPECT_NEAR(bench.temperature(), 26.169435807830, 1e-9);
    EXPECT_TRUE(bench.inputDrifting(Input::Tq3302Vin3));
    EXPECT_NEAR(bench.input(Input::Tq3302Vin3), 0.811310058148, 1e-9);
    EXPECT_FALSE(bench.inputDrifting(Input::Tq3302Vin1));
    EXPECT_EQ(bench.input(Input::Tq3302Vin1), 0.5);
    EXPECT_EQ(bench.input(Input::Tq3303Vin), 2.2);

    BoardFaults faults;
    faults.missing[static_cast<std::size_t>(Chip::TQ3302)] = true;
    faults.noiseMillivolts = 12.5;
    faults.readbackStuck = true;
    rig.board().setFaults(faults);
    EXPECT_TRUE(bench.chipMissing(Chip::TQ3302));
    EXPECT_FALSE(bench.chipMissing(Chip::TQ3301));
    EXPECT_EQ(bench.noise(), 12.5);
    EXPECT_TRUE(bench.readbackStuck());

    EXPECT_FALSE(bench.boardAbsent());
    rig.port().setConnector(SimulatedPort::Connector::Empty);
    EXPECT_TRUE(bench.boardAbsent());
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

TEST_F(BenchTest, MissingChipAndStuckReadBackGoLiveAndBack)
{
    bench.setChipMissing(Chip::TQ3303, true);
    EXPECT_EQ(pc.routeAndRead(Chip::TQ3303, 0), 1023);
    EXPECT_EQ(pc.routeAndRead(Chip::TQ3301, 0), kFixedCodes.temperature);
    bench.setChipMissing(Chip::TQ3303, false);
    EXPECT_EQ(pc.routeAndRead(Chip::TQ3303, 0), kFixedCodes.temperature);

    bench.setReadbackStuck(true);
    EXPECT_EQ(pc.switchExchange(0xA07F), 0u);
    bench.setReadbackStuck(false);
    EXPECT_EQ(pc.switchExchange(0xA07F), 0xA07Fu);
}

TEST_F(BenchTest, NoiseIsClampedToTheInputRange)
{
    // "Vin1" (0.5 V, code 205) read 50 times.
    auto vin1Codes = [&] {
        std::vector<int> codes;
        for (int i = 0; i < 50; ++i)
            codes.push_back(pc.readChannel(Chip::TQ3302, 3));
        return codes;
    };
    pc.route(Chip::TQ3302);
    rig.board().seedNoise(7);

    bench.setNoise(-3.0); // none
    EXPECT_THAT(vin1Codes(), ::testing::Each(kFixedCodes.tq3302In[0]));

    // At most 2500 mV rms: many reads fall inside the range. An unclamped 10^6 V would throw
    // every read to 0 or 1023.
    bench.setNoise(1e9);
    const std::vector<int> noisy = vin1Codes();
    const auto inside =
        std::count_if(noisy.begin(), noisy.end(), [](int code) { return code > 0 && code < 1023; });
    EXPECT_GE(inside, 5);
    EXPECT_THAT(noisy, ::testing::Contains(0));
    EXPECT_THAT(noisy, ::testing::Contains(1023));

    bench.setNoise(0.0);
    EXPECT_THAT(vin1Codes(), ::testing::Each(kFixedCodes.tq3302In[0]));
}

TEST_F(BenchTest, AbsentBoardLeavesEveryInputLineHigh)
{
    const std::int32_t status = SimulatedPort::kBaseAddress + 1;
    bench.setBoardAbsent(true);
    EXPECT_EQ(rig.port().InByte(status), 0x7F);
    EXPECT_EQ(rig.port().description(), "Simulated board");
    bench.setBoardAbsent(false);
    EXPECT_EQ(rig.port().InByte(status), 0xFF); // the board's idle lines: both data-in released
    EXPECT_EQ(rig.port().description(), "Simulated board");
    EXPECT_EQ(pc.routeAndRead(Chip::TQ3301, 0), kFixedCodes.temperature);
}

TEST_F(BenchTest, EventsAreNumberedAcrossWhatTheRecordDropped)
{
    // Room for 8: the 9th, 13th and 17th word each drop the oldest 4, so 12 are dropped and the
    // newest 8 (numbers 12 to 19) are held.
    rig.board().setRecordLimit(8);
    for (int i = 0; i < 20; ++i)
        pc.switchExchange(0xA000u + static_cast<unsigned>(i));
    const std::uint64_t count = bench.eventCount();
    EXPECT_EQ(count, 20u);

    const auto latest = bench.eventsSince(0, 3);
    ASSERT_EQ(latest.size(), 3u);
    EXPECT_EQ(latest.front().number, 17u);
    EXPECT_EQ(latest.back().number, 19u);
    EXPECT_EQ(latest.back().event, testsupport::switchWord(0xA013));

    EXPECT_TRUE(bench.eventsSince(count, 100).empty());
    const auto kept = bench.eventsSince(0, 100);
    ASSERT_EQ(kept.size(), 8u);
    EXPECT_EQ(kept.front().number, 12u);
    EXPECT_EQ(kept.front().event, testsupport::switchWord(0xA00C));
    EXPECT_EQ(bench.eventsSince(15, 100).front().event, testsupport::switchWord(0xA00F));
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
