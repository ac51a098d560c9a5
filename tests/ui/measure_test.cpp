// Statistics and code histograms of the Visual Display's chart, filled by the display's own ticks
// from the simulated board with a fixed input and noise.
#include "ui/visualdisplay.h"

#include "device/devices.h"
#include "device/program.h"
#include "port/osversion.h"
#include "sim/environment.h"
#include "sim/evalboard.h"
#include "sim/simulatedport.h"
#include "support/devicenames.h"
#include "support/recordingsink.h"
#include "widgets/chartmeasure.h"
#include "widgets/chartmeasuretool.h"
#include "widgets/lineargauge.h"
#include "widgets/statisticswindow.h"
#include "widgets/stripchart.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>

namespace {

namespace device = tq::device;
using tq::widgets::StatisticsWindow;
using tq::widgets::StripChart;

// The TQ3302's Vin1 is read at address 3 and plotted as trace 3.
constexpr int kVin1Trace = 3;
constexpr std::int16_t kVin1Address = 3;
// Six ticks make one round of the TQ3302's channels: each trace gets one point a round.
constexpr int kRound = 6;
constexpr int kReadings = 2000;

struct NoiseCase {
    double millivolts;
    double sigmaCodes; // sqrt(noise^2 + q^2 / 12) / q, q = 2.5 V / 1024 (worked out by hand)
};

void PrintTo(const NoiseCase &c, std::ostream *os)
{
    *os << "noise " << c.millivolts << " mV";
}

class ChartStatistics : public ::testing::TestWithParam<NoiseCase> {
protected:
    ChartStatistics()
    {
        tq::sim::EnvironmentSettings settings;
        settings.temperature = 25.25;
        settings.tq3302In = {1.25, 0.5, 2.0, 0.75};
        simulated.board().environment().setSettings(settings);
        tq::sim::BoardFaults faults;
        faults.noiseMillivolts = GetParam().millivolts;
        simulated.board().setFaults(faults);
        program.startUp({});
        program.setSettleCount(0);
        program.chooseDevice(tq::testsupport::kTq3302);
        display.setUpForSelectedDevice();
        display.visualTimer().stop(); // the test drives the ticks
        // One round to read every channel once, then 2,000 rounds.
        simulated.board().clearRecord();
        for (int i = 0; i < kRound * (kReadings + 1); ++i) {
            now += 0.05;
            display.visualTick();
        }
        scales[kVin1Trace] =
            device::codeScale(*device::findChannel(tq::testsupport::kTq3302, kVin1Address));
    }

    StripChart &chart() { return *display.inputsChart(); }

    tq::sim::SimulatedPort simulated;
    tq::port::FixedVersionSource os{"Linux test"};
    tq::testsupport::RecordingMessageSink messages;
    double now = 0.0;
    device::Program program{simulated, os, messages, [this] { return now; }};
    QWidget page;
    tq::ui::VisualDisplay display{program, &page};
    tq::widgets::TraceScales scales;
};

TEST_P(ChartStatistics, WindowAndHistogramAgreeWithTheNoiseOnTheBoard)
{
    const double first = kRound;
    const double last = kRound * (kReadings + 1);
    StatisticsWindow window;
    window.setSource([&] {
        return chartStatistics(chart(), scales, first, last, QStringLiteral("Visible span"));
    });
    ASSERT_EQ(window.columnHeading(1), QStringLiteral("Vin1 (codes)"));
    EXPECT_EQ(window.columnHeading(0), QStringLiteral("Vin1 (V)"));
    // One sample per conversion: the board converted Vin1 once a round, the first round left out.
    int conversions = -1;
    for (const tq::sim::BoardEvent &read : simulated.board().channelReads())
        conversions += read.value == kVin1Address;
    ASSERT_EQ(conversions, kReadings);
    EXPECT_EQ(window.cellText(0, 1), QString::number(kReadings));
    const double sigma = window.cellText(2, 1).toDouble();
    const double mean = window.cellText(1, 1).toDouble();
    EXPECT_NEAR(sigma, GetParam().sigmaCodes, 0.1 * GetParam().sigmaCodes);
    EXPECT_NEAR(mean, 512.0, 1.0);
    EXPECT_TRUE(window.noteText().isEmpty()) << "every point is kept one by one";

    const tq::widgets::HistogramData histogram =
        chartSpanHistogram(chart(), kVin1Trace, *scales[kVin1Trace], first, last);
    EXPECT_EQ(std::accumulate(histogram.counts.begin(), histogram.counts.end(), std::uint64_t{0}),
              std::uint64_t{kReadings});
    const auto figures = tq::text::figures(
        tq::text::summaryOfCounts(histogram.counts, histogram.scale), histogram.scale);
    ASSERT_TRUE(figures.has_value());
    // The window shows two decimals: half a unit of the last, and a hair for the binary sum.
    EXPECT_NEAR(figures->meanCodes, mean, 0.005 + 1e-9);
    EXPECT_NEAR(figures->deviationCodes, sigma, 0.005 + 1e-9);
}

// The display's chart measures its traces in the units and codes of the device shown.
TEST_P(ChartStatistics, TheDisplaysChartMeasuresEachTraceOfTheDevice)
{
    auto *tool = chart().findChild<tq::widgets::ChartMeasureTool *>();
    ASSERT_NE(tool, nullptr);
    StatisticsWindow &window = tool->openStatistics();
    // Trace k carries address k: 0 the temperature, 1 "Vin3", 2 "Vin4", 3 "Vin1", 4 "Vin2".
    const QStringList want = {"Temperature (\u00B0C)",
                              "Temperature (codes)",
                              "Vin3 (V)",
                              "Vin3 (codes)",
                              "Vin4 (V)",
                              "Vin4 (codes)",
                              "Vin1 (V)",
                              "Vin1 (codes)",
                              "Vin2 (V)",
                              "Vin2 (codes)"};
    ASSERT_EQ(window.columnCount(), want.size());
    for (int c = 0; c < window.columnCount(); ++c)
        EXPECT_EQ(window.columnHeading(c), want[c]);
    EXPECT_TRUE(window.spanText().startsWith(QStringLiteral("Visible span: ")));
    window.close();
}

class NoiseFreeChart : public ChartStatistics {};

TEST_P(NoiseFreeChart, NoSpreadAndTenNoiseFreeBits)
{
    StatisticsWindow window;
    window.setSource([&] {
        return chartStatistics(chart(), scales, kRound, kRound * (kReadings + 1),
                               QStringLiteral("Visible span"));
    });
    EXPECT_EQ(window.cellText(2, 1), QStringLiteral("0.00"));
    EXPECT_EQ(window.cellText(3, 1), QStringLiteral("0"));
    EXPECT_EQ(window.cellText(6, 1), QStringLiteral("10.00"));
    EXPECT_EQ(window.cellText(7, 1), QStringLiteral("10.00"));
    EXPECT_EQ(window.cellText(1, 0), QStringLiteral("1.2500"));
}

// 20 mV: sqrt(400 + 2.4414^2 / 12) = 20.0124 mV = 8.197 codes.
INSTANTIATE_TEST_SUITE_P(Noise, ChartStatistics,
                         ::testing::Values(NoiseCase{20.0, 8.197}, NoiseCase{0.0, 0.0}));
INSTANTIATE_TEST_SUITE_P(Noise, NoiseFreeChart, ::testing::Values(NoiseCase{0.0, 0.0}));

// The gauge shows when the temperature stands above the limit the program wrote: 25.25 degrees
// against limit code 120 (17 degrees) and code 153 (50 degrees).
TEST(OverTemperature, TheGaugeIsAlarmedAboveTheLimitWritten)
{
    tq::sim::EnvironmentSettings settings;
    settings.temperature = 25.25;
    tq::sim::SimulatedPort simulated{tq::sim::Environment(settings)};
    tq::port::FixedVersionSource os{"Linux test"};
    tq::testsupport::RecordingMessageSink messages;
    device::Program program{simulated, os, messages};
    QWidget page;
    tq::ui::VisualDisplay display{program, &page};
    program.startUp({});
    program.setSettleCount(0);
    program.chooseDevice(tq::testsupport::kTq3301);
    display.visualTick();
    EXPECT_FALSE(display.limitsGauge()->alarm());
    program.setLimit(120);
    display.visualTick();
    EXPECT_TRUE(display.limitsGauge()->alarm());
    program.setLimit(153);
    display.visualTick();
    EXPECT_FALSE(display.limitsGauge()->alarm());
}

} // namespace
