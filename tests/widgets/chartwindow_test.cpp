// "Open in Window": the window's chart follows every change of what its chart shows, keeps its
// points through them, and can be handed over to another chart.

#include "widgets/chartmeasuretool.h"
#include "widgets/statisticswindow.h"
#include "widgets/stripchart.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace tq::widgets {
namespace {

// The CodeScale case compares only the step field with kVolts, so that case can pass only while
// kDegrees and kVolts differ in step.
constexpr text::CodeScale kDegrees{0.25, -103.0, 1024};
constexpr text::CodeScale kVolts{2.5 / 1024, 0.0, 1024};

// Adds count readings to trace, one every 0.3 s from start.
void addReadings(StripChart &chart, int trace, int count, double start = 0.0)
{
    // Codes cycle 500, 501, 502 through k % 3, one reading every 0.3 s; trace 1 starts at 0.05, so
    // its ten times run 0.05, 0.35 … 2.75 and fall between those of trace 0.
    for (int k = 0; k < count; ++k)
        chart.addPoint(trace, start + k * 0.3, kDegrees.valueOf(500 + k % 3));
}

// The statistics of the chart in a tool's window: its first trace's sample count, empty when
// no trace has a point.
QString windowSamples(ChartMeasureTool &tool)
{
    // Uses the window chart's own ChartMeasureTool, found as a child, so the figures come from the
    // copy and not from the source chart; the statistics window is closed so no window outlives
    // the call.
    auto *windowTool = tool.windowChart()->findChild<ChartMeasureTool *>();
    StatisticsWindow &statistics = windowTool->openStatistics();
    const QString samples = statistics.cellText(0, 0);
    statistics.close();
    return samples;
}

// change is applied to the source chart. shown is checked on both charts and must be false on the
// copy beforehand, so a pass shows the copy followed the change.
struct ChangeCase {
    const char *name;
    std::function<void(StripChart &)> change;
    std::function<bool(const StripChart &)> shown;
};

// Lets gtest print a case by its name instead of the struct's bytes.
void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindowFollows : public ::testing::TestWithParam<ChangeCase> {
protected:
    // A chart of 40 readings on trace 0 and 10 on trace 1 with its window open.
    void SetUp() override
    {
        // The 640×400 size matches the QSize that the range predicates pass to visibleValueRange.
        chart.resize(640, 400);
        chart.setCaption(0, QStringLiteral("TQ3302 Temperature"));
        addReadings(chart, 0, 40);
        addReadings(chart, 1, 10, 0.05);
        tool.openWindow();
        copy = tool.windowChart();
        ASSERT_NE(copy, nullptr);
    }
    void TearDown() override { copy->window()->close(); }

    StripChart chart;
    // Declared after chart, so it is built after the chart it refers to and destroyed before it.
    ChartMeasureTool tool{chart, TraceScales{kDegrees}};
    StripChart *copy = nullptr;
};

TEST_P(WindowFollows, EveryChangeOfWhatTheChartShowsAndKeepsItsPoints)
{
    const ChangeCase &c = GetParam();
    ASSERT_FALSE(c.shown(*copy)) << "shown before the change";
    c.change(chart);
    EXPECT_TRUE(c.shown(chart));
    EXPECT_TRUE(c.shown(*copy));
    // The copy must keep the 40 and 10 points from SetUp through every change.
    EXPECT_EQ(copy->pointCount(0), 40);
    EXPECT_EQ(copy->pointCount(1), 10);
}

const ChangeCase kChanges[] = {
    {"Title", [](StripChart &c) { c.setCaption(0, QStringLiteral("TQ3303 Temperature")); },
     [](const StripChart &c) {
         // The source chart has no parent, so only its caption is checked there; the copy sits in
         // its window, whose title must follow caption 0 too.
         return c.caption(0) == QStringLiteral("TQ3303 Temperature") &&
                (c.parentWidget() == nullptr ||
                 c.window()->windowTitle() == QStringLiteral("TQ3303 Temperature"));
     }},
    {"LegendCaptionOfTheSelectedSlot",
     [](StripChart &c) {
         // setCaption with no index writes the selected slot; after selecting slot 3 the check
         // reads legend entry 2.
         c.selectCaptionSlot(3);
         c.setCaption(QStringLiteral("Vin1"));
     },
     [](const StripChart &c) { return c.legendName(2) == QStringLiteral("Vin1"); }},
    {"LegendSlot", [](StripChart &c) { c.setLegendTrace(2, 3); },
     [](const StripChart &c) { return c.legendTrace(2) == 3; }},
    {"TraceName", [](StripChart &c) { c.setTraceName(1, QStringLiteral("Vin2")); },
     [](const StripChart &c) { return c.legendName(1) == QStringLiteral("Vin2"); }},
    {"Visibility",
     [](StripChart &c) {
         // Visibility is changed only through the selection, so trace 1 is selected first.
         c.selectTrace(1);
         c.setSelectedTraceVisible(false);
     },
     [](const StripChart &c) { return !c.isTraceVisible(1); }},
    {"Axis", [](StripChart &c) { c.setTraceAxis(1, StripChart::Axis::Right); },
     [](const StripChart &c) { return c.traceAxis(1) == StripChart::Axis::Right; }},
    {"Unit", [](StripChart &c) { c.setAxisUnit(StripChart::Axis::Right, QStringLiteral("V")); },
     [](const StripChart &c) {
         return c.axisUnit(StripChart::Axis::Right) == QStringLiteral("V");
     }},
    {"BaseRange",
     [](StripChart &c) {
         // Trace 1 is moved to the right axis first. The predicate accepts any visible range that
         // covers -50..200, because the shown range may be wider than the base range.
         c.setTraceAxis(1, StripChart::Axis::Right);
         c.setAxisBaseRange(StripChart::Axis::Right, -50.0, 200.0);
     },
     [](const StripChart &c) {
         const auto [low, high] = c.visibleValueRange(StripChart::Axis::Right, QSize(640, 400));
         return low <= -50.0 && high >= 200.0;
     }},
    {"ValueRange", [](StripChart &c) { c.setValueRange(StripChart::Axis::Left, 10.0, 40.0); },
     [](const StripChart &c) {
         return c.visibleValueRange(StripChart::Axis::Left, QSize(640, 400)) ==
                std::pair(10.0, 40.0);
     }},
    {"CodeScale", [](StripChart &c) { c.setTraceCodeScale(1, kVolts); },
     [](const StripChart &c) {
         // The optional code scale is checked for presence before its step is compared.
         return c.history(1).codeScale() && c.history(1).codeScale()->step == kVolts.step;
     }},
    {"JoinLimit", [](StripChart &c) { c.setJoinLimit(3.0); },
     [](const StripChart &c) { return c.joinLimit() == 3.0; }},
    {"SampleInterval", [](StripChart &c) { c.setSampleInterval(0.1); },
     [](const StripChart &c) { return c.sampleInterval() == 0.1; }},
    {"Colour", [](StripChart &c) { c.setTraceColor(0, QColor(0, 0, 255)); },
     [](const StripChart &c) { return c.traceColor(0) == QColor(0, 0, 255); }},
};

// Names each instance after its case; gtest needs these names unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Changes, WindowFollows, ::testing::ValuesIn(kChanges),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ChartWindow, AClearAndTheNextOriginReachTheWindowAndItsPointsTakeTheSameSlots)
{
    StripChart chart;
    ChartMeasureTool tool{chart, TraceScales{kDegrees}};
    addReadings(chart, 0, 5);
    StripChart *copy = tool.windowChart();
    // No window exists before openWindow, so windowChart is null.
    EXPECT_EQ(copy, nullptr);
    tool.openWindow();
    copy = tool.windowChart();
    chart.clear();
    EXPECT_EQ(copy->pointCount(0), 0);
    // A clear also drops the time origin.
    EXPECT_FALSE(copy->timeOrigin().has_value());
    // The first point after the clear, on trace 1 at 50.0, sets the origin that both charts read;
    // trace 0's point at 50.3 then lands in slot 6 of the copy's history, which holds 7 slots.
    chart.addPoint(1, 50.0, 1.0);
    chart.addPoint(0, 50.3, 2.0);
    EXPECT_EQ(copy->timeOrigin(), std::optional<double>(50.0));
    EXPECT_EQ(copy->history(0).count(), 7) << "slot 6";
    EXPECT_EQ(copy->history(0).rawAt(6), 2.0f);
    copy->window()->close();
}

TEST(ChartWindow, NewScalesOfTheChartLeaveTheWindowsFiguresAsTheyWere)
{
    // A device change gives the chart other scales; only a clear of the chart empties them.
    StripChart chart;
    ChartMeasureTool tool{chart, TraceScales{kDegrees}};
    addReadings(chart, 0, 40);
    tool.openWindow();
    EXPECT_EQ(windowSamples(tool), QStringLiteral("40"));
    tool.setScales(TraceScales{kVolts});
    // New scales leave the window's count at 40; only the clear at the next step empties it to an
    // empty QString.
    EXPECT_EQ(windowSamples(tool), QStringLiteral("40"));
    chart.clear();
    EXPECT_EQ(windowSamples(tool), QString());
    tool.windowChart()->window()->close();
}

TEST(ChartWindow, HandedToAnotherChartItFollowsThatOne)
{
    // The tab shows one of two charts: the window goes with the one shown.
    StripChart first;
    StripChart second;
    first.setCaption(0, QStringLiteral("TQ3301 Temperature"));
    second.setCaption(0, QStringLiteral("TQ3302 Temperature"));
    second.setTraceName(1, QStringLiteral("Vin1"));
    ChartMeasureTool firstTool{first, TraceScales{kDegrees}};
    ChartMeasureTool secondTool{second, TraceScales{kDegrees, kVolts}};
    addReadings(first, 0, 10);
    addReadings(second, 0, 20);
    addReadings(second, 1, 20, 0.05);
    // secondTool has no window yet, so the handover fails and returns false.
    EXPECT_FALSE(secondTool.handWindowTo(firstTool)) << "no window to hand over";

    QWidget &window = firstTool.openWindow();
    StripChart *copy = firstTool.windowChart();
    ASSERT_TRUE(firstTool.handWindowTo(secondTool));
    EXPECT_EQ(firstTool.windowChart(), nullptr);
    // After the handover the first chart no longer has a mirror.
    EXPECT_EQ(first.mirror(), nullptr);
    EXPECT_EQ(secondTool.windowChart(), copy);
    EXPECT_EQ(copy->window(), &window);
    // The window is reparented to the second chart, so it closes with that chart.
    EXPECT_EQ(window.parentWidget(), &second) << "closes with the chart it follows";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("TQ3302 Temperature"));
    EXPECT_EQ(copy->legendName(1), QStringLiteral("Vin1"));
    EXPECT_EQ(copy->pointCount(0), 20);
    EXPECT_EQ(copy->pointCount(1), 20);
    EXPECT_EQ(windowSamples(secondTool), QStringLiteral("20"));

    first.addPoint(0, 100.0, 1.0);
    second.addPoint(0, 100.0, 1.0);
    // A point on the first chart no longer reaches the copy; the one on the second takes its count
    // from 20 to 21.
    EXPECT_EQ(copy->pointCount(0), 21);
    second.setCaption(0, QStringLiteral("TQ3303 Temperature"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("TQ3303 Temperature"));
    first.setCaption(0, QStringLiteral("Other"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("TQ3303 Temperature"));

    // Back again: the window copies the first chart as it is now.
    ASSERT_TRUE(secondTool.handWindowTo(firstTool));
    EXPECT_EQ(firstTool.windowChart(), copy);
    // Handing back rebuilds the copy from the first chart as it is now: its 10 readings plus the
    // point added at 100.0 give 11, and its caption "Other" becomes the title.
    EXPECT_EQ(copy->pointCount(0), 11);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Other"));
    window.close();
}

} // namespace
} // namespace tq::widgets
