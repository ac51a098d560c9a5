// The strip chart's points at the time they were taken: the slot each takes, the line joined
// across slots without a point up to the join limit and broken at longer pauses and at explicit
// gaps (checked on the pixels of a small chart at every zoom), and the figures and readout that
// count each point once.

#include "widgets/chartcursors.h"
#include "widgets/chartexport.h"
#include "widgets/chartmeasuretool.h"
#include "widgets/histogramwindow.h"
#include "widgets/statisticswindow.h"
#include "widgets/stripchart.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tq::widgets {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What a trace's slots hold, one character each: '.' empty, 'g' a gap, 'v' a value.
std::string slotsOf(const StripChart &chart, int trace)
{
    const TraceHistory &history = chart.history(trace);
    std::string kinds;
    for (std::int64_t i = 0; i < history.count(); ++i)
        kinds += ".gv"[static_cast<int>(history.slotAt(i))];
    return kinds;
}

struct Point {
    int trace;
    double seconds;
    double value;
};

struct PlacementCase {
    const char *name;
    std::vector<Point> points;
    std::string trace0; // the slots of trace 0 and trace 1 afterwards
    std::string trace1;
    double origin;
};

void PrintTo(const PlacementCase &c, std::ostream *os)
{
    *os << c.name;
}

class PointPlacement : public ::testing::TestWithParam<PlacementCase> {};

// 50 ms slots, counted from the first point's time.
TEST_P(PointPlacement, EachPointTakesTheSlotOfItsTimeSinceTheOrigin)
{
    const PlacementCase &c = GetParam();
    StripChart chart;
    for (const Point &p : c.points)
        chart.addPoint(p.trace, p.seconds, p.value);
    EXPECT_EQ(slotsOf(chart, 0), c.trace0);
    EXPECT_EQ(slotsOf(chart, 1), c.trace1);
    ASSERT_TRUE(chart.timeOrigin().has_value());
    EXPECT_DOUBLE_EQ(*chart.timeOrigin(), c.origin);
    for (int t : {0, 1}) {
        const std::string &kinds = t == 0 ? c.trace0 : c.trace1;
        EXPECT_EQ(chart.pointCount(t),
                  std::ssize(kinds) - std::count(kinds.begin(), kinds.end(), '.'))
            << "trace " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Times, PointPlacement,
    ::testing::Values(
        PlacementCase{"FirstPointOfAnyTraceSetsTheOrigin",
                      {{1, 100.10, 1.0}, {0, 100.00, 2.0}, {0, 100.30, 3.0}},
                      "v...v",
                      "v",
                      100.10},
        PlacementCase{"RoundedToTheNearestSlot",
                      {{0, 5.0, 1.0}, {0, 5.074, 1.0}, {0, 5.126, 1.0}, {0, 5.174, 1.0}},
                      "vv.vv",
                      "",
                      5.0},
        PlacementCase{"ASecondPointInASlotTakesTheNextOfItsTrace",
                      {{0, 1.0, 1.0}, {0, 1.0, 2.0}, {0, 1.01, 3.0}, {1, 1.0, 4.0}},
                      "vvv",
                      "v",
                      1.0},
        PlacementCase{
            "NaNIsAGapAndTimesThatAreNotFiniteAreIgnored",
            {{0, 0.0, 1.0}, {0, 0.1, kNaN}, {0, kInf, 5.0}, {0, kNaN, 5.0}, {0, 0.2, 2.0}},
            "v.g.v",
            "",
            0.0},
        PlacementCase{
            "OneChannelReadATick",
            {{0, 7.0, 25.0}, {1, 7.05, 1.2}, {0, 7.3, 25.0}, {1, 7.35, 1.2}, {1, 7.62, 1.2}},
            "v.....v",
            ".v.....v....v",
            7.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PointPlacement, ClearForgetsTheOriginAndTheNextPointSetsItAgain)
{
    StripChart chart;
    chart.addPoint(0, 10.0, 1.0);
    chart.addPoint(0, 12.0, 1.0);
    chart.clear();
    EXPECT_FALSE(chart.timeOrigin().has_value());
    chart.addPoint(0, 500.0, 2.0);
    chart.addPoint(0, 500.5, 3.0);
    EXPECT_EQ(slotsOf(chart, 0), "v.........v");
    EXPECT_DOUBLE_EQ(*chart.timeOrigin(), 500.0);
}

// How a trace is drawn at a zoom: every slot as it is, per-column envelopes joined as a line, or
// a band filled column by column.
enum class Drawn { EverySlot, EnvelopeLine, FilledBand };

struct JoinCase {
    const char *name;
    Drawn drawn;
    std::vector<std::int64_t> missing; // readings that never came
    std::vector<std::int64_t> gaps;    // readings that came as NaN
    double joinLimit;                  // seconds
    std::int64_t probe;                // a slot in the hole
    bool painted;                      // whether the line crosses it
};

void PrintTo(const JoinCase &c, std::ostream *os)
{
    *os << c.name;
}

// The reading slots (every sixth) from first to last.
std::vector<std::int64_t> readingsBetween(std::int64_t first, std::int64_t last)
{
    std::vector<std::int64_t> readings;
    for (std::int64_t s = first; s <= last; s += 6)
        readings.push_back(s);
    return readings;
}

class LineJoins : public ::testing::TestWithParam<JoinCase> {
protected:
    // A 600 x 300 chart of 50 ms slots with one reading every sixth slot up to 3996, the value
    // axis held at 20 to 30: a flat 25, or 21 and 29 in turn for a band.
    void SetUp() override
    {
        const JoinCase &c = GetParam();
        chart.resize(600, 300);
        chart.setTraceColor(0, QColor(255, 0, 0));
        chart.setValueRange(StripChart::Axis::Left, 20.0, 30.0);
        chart.setJoinLimit(c.joinLimit);
        for (std::int64_t slot = 0, k = 0; slot <= 3996; slot += 6, ++k) {
            if (std::find(c.missing.begin(), c.missing.end(), slot) != c.missing.end())
                continue;
            const bool gap = std::find(c.gaps.begin(), c.gaps.end(), slot) != c.gaps.end();
            const double value = c.drawn == Drawn::FilledBand ? (k % 2 ? 29.0 : 21.0) : 25.0;
            chart.addPoint(0, static_cast<double>(slot) * 0.05, gap ? kNaN : value);
        }
        if (c.drawn == Drawn::EverySlot)
            chart.setTimeRange(1100.0, 1340.0); // under one slot a pixel
        else
            chart.setTimeRange(0.0, 4000.0); // over seven slots a pixel
        image.fill(Qt::white);
        QPainter painter(&image);
        chart.paintChart(painter, image.rect());
        plot = chart.plotRect(image.rect());
    }
    // Pixels of the trace's red in the plot's pixel column that shows slot.
    int redAt(std::int64_t slot) const
    {
        const auto [first, last] = chart.visibleTimeRange();
        const int x =
            plot.left() + static_cast<int>(std::floor((static_cast<double>(slot) - first) /
                                                      (last - first) * plot.width()));
        int n = 0;
        for (int y = plot.top() + 2; y < plot.bottom() - 1; ++y) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() - std::max(c.green(), c.blue()) > 80 ? 1 : 0;
        }
        return n;
    }

    StripChart chart;
    QImage image{600, 300, QImage::Format_ARGB32_Premultiplied};
    QRect plot;
};

TEST_P(LineJoins, TheLineCrossesEmptySlotsUpToTheJoinLimitButNoGap)
{
    const JoinCase &c = GetParam();
    EXPECT_GT(redAt(c.drawn == Drawn::EverySlot ? 1150 : 2001), 0) << "away from the hole";
    if (c.painted)
        EXPECT_GT(redAt(c.probe), 0);
    else
        EXPECT_EQ(redAt(c.probe), 0);
}

// Readings at 1200 and 1218 leave 17 empty slots between them, at 1200 and 1224 23, at 1200 and
// 1326 125; the join limit of 1 s is 20 slots, that of 10 s 200.
const JoinCase kJoinCases[] = {
    {"EverySlotShortPauseJoins", Drawn::EverySlot, {1206, 1212}, {}, 1.0, 1209, true},
    {"EverySlotLongPauseIsAGap",
     Drawn::EverySlot,
     readingsBetween(1206, 1320),
     {},
     1.0,
     1263,
     false},
    {"EverySlotNaNBreaksWithinTheLimit",
     Drawn::EverySlot,
     {},
     {1206, 1212, 1218},
     10.0,
     1212,
     false},
    {"EverySlotSameHoleEmptyJoins", Drawn::EverySlot, {1206, 1212, 1218}, {}, 10.0, 1212, true},
    {"EnvelopeShortPauseJoins", Drawn::EnvelopeLine, {1206, 1212}, {}, 1.0, 1209, true},
    {"EnvelopeLongPauseIsAGap",
     Drawn::EnvelopeLine,
     readingsBetween(1206, 1320),
     {},
     1.0,
     1263,
     false},
    {"EnvelopeNaNBreaksWithinTheLimit",
     Drawn::EnvelopeLine,
     {},
     {1206, 1212, 1218},
     10.0,
     1212,
     false},
    {"EnvelopeSameHoleEmptyJoins", Drawn::EnvelopeLine, {1206, 1212, 1218}, {}, 10.0, 1212, true},
    {"BandShortPauseJoins", Drawn::FilledBand, {1206, 1212}, {}, 1.0, 1209, true},
    {"BandLongPauseIsAGap", Drawn::FilledBand, readingsBetween(1206, 1320), {}, 1.0, 1263, false},
    {"BandNaNBreaksWithinTheLimit", Drawn::FilledBand, {}, {1206, 1212, 1218}, 10.0, 1212, false},
    {"BandSameHoleEmptyJoins", Drawn::FilledBand, {1206, 1212, 1218}, {}, 10.0, 1212, true},
};

INSTANTIATE_TEST_SUITE_P(Zooms, LineJoins, ::testing::ValuesIn(kJoinCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ChartPause, SixSecondsAwayExportAtTheirTrueTimeAndDrawNoLine)
{
    // Readings from 25.20 s on the caller's clock, then nothing for six seconds (another device
    // shown), then 28 degrees at 56.20 s: 31 s after the first.
    StripChart chart;
    chart.resize(600, 300);
    chart.setTraceName(0, QStringLiteral("Temperature"));
    chart.setAxisUnit(StripChart::Axis::Left, QStringLiteral("\u00B0C"));
    chart.setTraceColor(0, QColor(255, 0, 0));
    for (int k = 0; k <= 500; ++k)
        chart.addPoint(0, 25.20 + k * 0.05, 25.0);
    chart.addPoint(0, 56.20, 28.0);
    chart.setTimeRange(400.0, 640.0);
    const QByteArray csv = chartDataCsv(chart);
    EXPECT_TRUE(csv.endsWith("\r\n24.95,25\r\n25.00,25\r\n31.00,28\r\n")) << csv.data();

    QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    chart.paintChart(painter, image.rect());
    const QRect plot = chart.plotRect(image.rect());
    const auto redColumn = [&](double slot) {
        const int x = plot.left() + static_cast<int>((slot - 400.0) / 240.0 * plot.width());
        int n = 0;
        for (int y = plot.top() + 2; y < plot.bottom() - 1; ++y) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() - std::max(c.green(), c.blue()) > 80 ? 1 : 0;
        }
        return n;
    };
    EXPECT_GT(redColumn(450.0), 0);
    EXPECT_EQ(redColumn(560.0), 0) << "no line, and no step, over the pause";
}

constexpr text::CodeScale kDegrees{0.25, -103.0, 1024};

TEST(ChartCounts, SixtySevenReadingsOneInSixSlotsAreSixtySevenSamples)
{
    // Codes 400 to 404 in turn: 14 of 400 and 401, 13 of the others, mean 26,931 / 67 codes.
    StripChart chart;
    chart.resize(640, 400);
    chart.setTraceName(0, QStringLiteral("Temperature"));
    ChartMeasureTool tool{chart, TraceScales{kDegrees}};
    for (int k = 0; k < 67; ++k)
        chart.addPoint(0, 10.0 + k * 0.3, kDegrees.valueOf(400 + k % 5));
    EXPECT_EQ(chart.pointCount(0), 67);

    StatisticsWindow &statistics = tool.openStatistics();
    EXPECT_EQ(statistics.cellText(0, 0), QStringLiteral("67"));
    EXPECT_EQ(statistics.cellText(1, 0), QStringLiteral("401.96"));
    statistics.close();

    std::vector<std::uint64_t> want(1024, 0);
    want[400] = want[401] = 14;
    want[402] = want[403] = want[404] = 13;
    HistogramWindow &histogram = tool.openHistogram(0);
    EXPECT_EQ(histogram.view().data().counts, want) << "the span's";
    histogram.setWholeRun(true);
    EXPECT_EQ(histogram.view().data().counts, want) << "the whole run's";
    histogram.close();
}

struct CursorCase {
    const char *name;
    double at;                   // cursor position in slots
    std::optional<double> value; // the value read there
};

void PrintTo(const CursorCase &c, std::ostream *os)
{
    *os << c.name;
}

class CursorValue : public ::testing::TestWithParam<CursorCase> {};

// Readings every sixth slot from 0 to 114 worth their slot, 240, a gap at 246, 252; the join
// limit is 20 slots.
TEST_P(CursorValue, IsThePointAtOrBeforeItWithinTheJoinLimitAndNoGap)
{
    TraceHistory history;
    for (std::int64_t s = 0; s <= 114; s += 6)
        history.appendAt(s, static_cast<float>(s));
    history.appendAt(240, 240.0f);
    history.appendAt(246, std::nanf(""));
    history.appendAt(252, 252.0f);
    EXPECT_EQ(valueAt(history, GetParam().at, 20), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Positions, CursorValue,
                         ::testing::Values(CursorCase{"OnAPoint", 6.0, 6.0},
                                           CursorCase{"BetweenTwo", 11.9, 6.0},
                                           CursorCase{"AtTheLimitAfterTheLast", 134.0, 114.0},
                                           CursorCase{"PastTheLimit", 135.0, std::nullopt},
                                           CursorCase{"OnTheGap", 246.5, std::nullopt},
                                           CursorCase{"AfterTheGap", 249.0, std::nullopt},
                                           CursorCase{"PastTheNewestWithinTheLimit", 262.0, 252.0},
                                           CursorCase{"PastTheNewestBeyondIt", 273.0, std::nullopt},
                                           CursorCase{"BeforeTheOrigin", -1.0, std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ChartCursorsReadout, TimesAreSecondsSinceTheOriginAndValuesFollowTheJoinLimit)
{
    StripChart chart;
    chart.setTraceName(0, QStringLiteral("Temperature"));
    chart.setAxisUnit(StripChart::Axis::Left, QStringLiteral("\u00B0C"));
    chart.setJoinLimit(0.5); // 10 slots
    for (int k = 0; k < 20; ++k)
        chart.addPoint(0, 40.0 + k * 0.3, kDegrees.valueOf(500 + k));
    ChartCursors cursors;
    cursors.place(120.0); // 6 slots after the reading at 114 (code 519)
    cursors.place(130.0); // 16 slots after it
    EXPECT_EQ(cursors.readout(chart.model(), TraceScales{kDegrees}),
              (QStringList{QStringLiteral("A 6.000 s   B 6.500 s   \u0394t 0.500 s"),
                           QStringLiteral("Temperature   A 26.75 \u00B0C   B -")}));
}

} // namespace
} // namespace tq::widgets
