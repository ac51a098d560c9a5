#include "widgets/tracehistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <ostream>
#include <random>
#include <vector>

namespace {

using tq::widgets::MinMax;
using tq::widgets::TraceHistory;

// A history and the same samples kept whole, to check the history against.
struct Recorded {
    TraceHistory history;
    std::vector<float> samples;

    void append(float v)
    {
        history.append(v);
        samples.push_back(v);
    }
    // Brute-force min/max of samples [from, to).
    MinMax truth(std::int64_t from, std::int64_t to) const
    {
        MinMax run = MinMax::empty();
        for (std::int64_t i = std::max<std::int64_t>(from, 0);
             i < std::min<std::int64_t>(to, static_cast<std::int64_t>(samples.size())); ++i)
            run.add(samples[static_cast<std::size_t>(i)]);
        return run;
    }
};

// Noise around a slow wave, with a few spikes far outside it.
void fill(Recorded &r, std::int64_t count, std::uint32_t seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (std::int64_t i = 0; i < count; ++i) {
        float v = 25.0f + 3.0f * static_cast<float>(std::sin(i * 1e-4)) + noise(random);
        if (i % 9973 == 4321)
            v = (i / 9973) % 2 ? 90.0f : -40.0f;
        r.append(v);
    }
}

struct AlignedView {
    const char *name;
    std::int64_t first;     // from the end when negative
    std::int64_t perColumn; // samples per column
    int columns;
};

void PrintTo(const AlignedView &v, std::ostream *os)
{
    *os << v.name;
}

class AlignedEnvelope : public ::testing::TestWithParam<AlignedView> {};

// Views whose columns start at bucket edges: every column's min/max is exactly that of its
// samples, whichever level the history draws it from.
TEST_P(AlignedEnvelope, EveryColumnHoldsExactlyItsSamplesMinMax)
{
    static Recorded recorded = [] {
        Recorded r;
        fill(r, 600'000);
        return r;
    }();
    const AlignedView view = GetParam();
    const auto count = static_cast<std::int64_t>(recorded.samples.size());
    const std::int64_t first = view.first < 0 ? count + view.first : view.first;
    const std::int64_t last = first + view.perColumn * view.columns;
    std::vector<MinMax> columns(static_cast<std::size_t>(view.columns));
    recorded.history.envelope(static_cast<double>(first), static_cast<double>(last), columns);
    for (int c = 0; c < view.columns; ++c) {
        const MinMax want =
            recorded.truth(first + c * view.perColumn, first + (c + 1) * view.perColumn);
        ASSERT_EQ(columns[c].valid(), want.valid()) << "column " << c;
        if (want.valid()) {
            EXPECT_EQ(columns[c].min, want.min) << "column " << c;
            EXPECT_EQ(columns[c].max, want.max) << "column " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HistoryLevels, AlignedEnvelope,
                         ::testing::Values(AlignedView{"RawSamples", -8000, 10, 800},
                                           AlignedView{"SixteenWide", -200'000, 128, 1562},
                                           AlignedView{"TwoFiftySixWide", 0, 512, 1024},
                                           AlignedView{"OverviewOfEverything", 0, 8192, 100},
                                           AlignedView{"PastTheNewestSample", 589'824, 512, 40}),
                         [](const ::testing::TestParamInfo<AlignedView> &info) {
                             return info.param.name;
                         });

// A spike survives every zoom: where the history is finer than a column it shows in exactly
// one column, the one holding the first sample of its bucket; where the history is coarser
// (old samples zoomed in), in the columns over its bucket; never anywhere else.
TEST(TraceHistoryEnvelope, SpikeSurvivesAnyZoomNearItsPlace)
{
    TraceHistory history;
    const std::int64_t spikeAt = 123'457;
    for (std::int64_t i = 0; i < 300'000; ++i)
        history.append(i == spikeAt ? 500.0f : 1.0f);
    struct View {
        double first, last;
        bool finerThanColumns;
    };
    for (const View view :
         {View{0.0, 300'000.0, true}, View{99'999.3, 150'001.7, true},
          View{120'000.5, 125'000.25, false}, View{123'000.0, 124'000.0, false}}) {
        std::vector<MinMax> columns(777);
        history.envelope(view.first, view.last, columns);
        const double perColumn = (view.last - view.first) / 777.0;
        const double reach = std::max(2.0 * perColumn, 16.0) + 1.0;
        int spikes = 0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            ASSERT_TRUE(columns[c].valid());
            if (columns[c].max != 500.0f) {
                EXPECT_EQ(columns[c].max, 1.0f);
                continue;
            }
            ++spikes;
            const double middle = view.first + perColumn * (static_cast<double>(c) + 0.5);
            EXPECT_LE(std::fabs(middle - static_cast<double>(spikeAt)), reach) << "column " << c;
        }
        if (view.finerThanColumns)
            EXPECT_EQ(spikes, 1) << "view " << view.first << ".." << view.last;
        else
            EXPECT_GE(spikes, 1) << "view " << view.first << ".." << view.last;
    }
}

TEST(TraceHistoryEnvelope, OldSamplesComeFromCoarserLevelsWithoutLosingExtremes)
{
    // Beyond the raw ring, a zoomed-in view of old samples still shows their min and max.
    Recorded recorded;
    fill(recorded, static_cast<std::int64_t>(TraceHistory::kRawCapacity) * 3);
    ASSERT_GT(recorded.history.firstRawIndex(), 20'000);
    std::vector<MinMax> columns(400);
    recorded.history.envelope(16'000.0, 16'000.0 + 400.0 * 16.0, columns);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const auto from = 16'000 + static_cast<std::int64_t>(c) * 16;
        const MinMax want = recorded.truth(from, from + 16);
        EXPECT_EQ(columns[c].min, want.min);
        EXPECT_EQ(columns[c].max, want.max);
    }
    // Zoomed in further than one bucket per column: each column shows the bucket beneath it.
    recorded.history.envelope(16'000.0, 16'100.0, columns);
    for (const MinMax &column : columns)
        EXPECT_TRUE(column.valid());
}

TEST(TraceHistoryEnvelope, NanKeepsItsPlaceButDrawsNothing)
{
    TraceHistory history;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float v : {1.0f, nan, nan, 3.0f})
        history.append(v);
    std::vector<MinMax> columns(4);
    history.envelope(0.0, 4.0, columns);
    EXPECT_EQ(history.count(), 4);
    EXPECT_TRUE(columns[0].valid());
    EXPECT_FALSE(columns[1].valid());
    EXPECT_FALSE(columns[2].valid());
    EXPECT_EQ(columns[3].max, 3.0f);
}

TEST(TraceHistoryMemory, StopsGrowingAndEveryBucketOfTheOverviewStaysRight)
{
    // Past the point where the overview has to merge its buckets: memory no longer grows, and
    // the overview still holds the true min/max of each of its (now wider) buckets.
    TraceHistory history;
    const auto overviewFull = static_cast<std::int64_t>(TraceHistory::kLevelCapacity) * 4096;
    std::size_t saturated = 0;
    std::int64_t i = 0;
    auto value = [](std::int64_t n) { return static_cast<float>(n % 1'000'003) * 1e-3f; };
    for (; i < overviewFull / 2; ++i)
        history.append(value(i));
    saturated = history.memoryBytes();
    for (; i < overviewFull + overviewFull / 4; ++i)
        history.append(value(i));
    EXPECT_EQ(history.memoryBytes(), saturated);
    // Raw ring 256 KiB; three levels of 16,384 buckets of 32 bytes (min/max and moments).
    EXPECT_LT(saturated, std::size_t{2} << 20);
    EXPECT_EQ(history.overviewBucketWidth(), 8192);

    // Whole view: 1/8192 of the samples per column, i.e. one overview bucket each.
    const auto columnsCount = static_cast<std::size_t>(i / 8192);
    std::vector<MinMax> columns(columnsCount);
    history.envelope(0.0, static_cast<double>(columnsCount * 8192), columns);
    for (std::size_t c = 0; c < columns.size(); c += 997) {
        MinMax want = MinMax::empty();
        for (std::int64_t n = static_cast<std::int64_t>(c) * 8192;
             n < static_cast<std::int64_t>(c + 1) * 8192; ++n)
            want.add(value(n));
        EXPECT_EQ(columns[c].min, want.min) << "column " << c;
        EXPECT_EQ(columns[c].max, want.max) << "column " << c;
    }
}

TEST(TraceHistoryMemory, ClearGivesTheMemoryBack)
{
    TraceHistory history;
    const std::size_t empty = history.memoryBytes();
    for (int i = 0; i < 100'000; ++i)
        history.append(1.0f);
    EXPECT_GT(history.memoryBytes(), empty + 100'000);
    history.clear();
    EXPECT_EQ(history.memoryBytes(), empty);
    EXPECT_EQ(history.count(), 0);
    std::vector<MinMax> columns(10);
    history.envelope(0.0, 10.0, columns);
    EXPECT_TRUE(
        std::none_of(columns.begin(), columns.end(), [](const MinMax &m) { return m.valid(); }));
}

} // namespace

namespace {

// Where a sample is still kept, and how finely, once the history reaches back past the raw
// ring and the first min/max ring: the index, counted from the end when negative.
struct KeptCase {
    const char *name;
    std::int64_t index;
    std::int64_t width; // keptWidth expected
};

void PrintTo(const KeptCase &c, std::ostream *os)
{
    *os << c.name;
}

// Raw ring, then 16-wide buckets back to the first ring's oldest, then 256-wide ones.
constexpr std::int64_t kKeptTotal = static_cast<std::int64_t>(TraceHistory::kRawCapacity) +
                                    16 * static_cast<std::int64_t>(TraceHistory::kLevelCapacity) +
                                    512;
constexpr std::int64_t kFirstRaw =
    kKeptTotal - static_cast<std::int64_t>(TraceHistory::kRawCapacity);
constexpr std::int64_t kFirstSixteen =
    16 * (kKeptTotal / 16 - static_cast<std::int64_t>(TraceHistory::kLevelCapacity));

class KeptStretch : public ::testing::TestWithParam<KeptCase> {
protected:
    static void SetUpTestSuite()
    {
        recorded = new Recorded;
        fill(*recorded, kKeptTotal);
    }
    static void TearDownTestSuite() { delete recorded; }
    static Recorded *recorded;
};

Recorded *KeptStretch::recorded = nullptr;

TEST_P(KeptStretch, WidthAndMinMaxOfTheStretchAtIndex)
{
    const KeptCase &c = GetParam();
    const std::int64_t index = c.index < 0 ? kKeptTotal + c.index : c.index;
    const TraceHistory &history = recorded->history;
    ASSERT_EQ(history.keptWidth(index), c.width);
    if (c.width == 0)
        return;
    const std::int64_t start = index - index % c.width;
    const MinMax got = history.stretch(start, c.width);
    const MinMax want = recorded->truth(start, start + c.width);
    EXPECT_EQ(got.min, want.min);
    EXPECT_EQ(got.max, want.max);
    // A wider stretch made of the finer buckets merges them exactly.
    const MinMax wide = history.stretch(start - start % 256, 256);
    const MinMax wideWant = recorded->truth(start - start % 256, start - start % 256 + 256);
    EXPECT_EQ(wide.min, wideWant.min);
    EXPECT_EQ(wide.max, wideWant.max);
}

INSTANTIATE_TEST_SUITE_P(Levels, KeptStretch,
                         ::testing::Values(KeptCase{"Newest", -1, 1},
                                           KeptCase{"OldestRaw", kFirstRaw, 1},
                                           KeptCase{"JustBeforeRaw", kFirstRaw - 1, 16},
                                           KeptCase{"OldestSixteen", kFirstSixteen, 16},
                                           KeptCase{"JustBeforeSixteen", kFirstSixteen - 1, 256},
                                           KeptCase{"First", 0, 256},
                                           KeptCase{"BeforeFirst", -kKeptTotal - 1, 0},
                                           KeptCase{"PastNewest", kKeptTotal, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

using tq::text::CodeScale;
using tq::widgets::SpanSummary;

constexpr CodeScale kVolts{2.5 / 1024, 0.0, 1024};

// A day of one TQ3302 trace (20 points a second): codes around 512 spread over +-20 codes by a
// fixed pattern, a slow step in the middle of the day, and a few NaN gaps.
constexpr std::int64_t kDay = 20LL * 86'400;

float dayValue(std::int64_t i)
{
    if (i % 100'003 == 77)
        return std::numeric_limits<float>::quiet_NaN();
    const std::int64_t code = 512 + (i * 7919) % 41 - 20 + (i > kDay / 2 ? 100 : 0);
    return static_cast<float>(kVolts.valueOf(static_cast<double>(code)));
}

class DaySpan : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        history = new TraceHistory;
        history->setCodeScale(kVolts);
        for (std::int64_t i = 0; i < kDay; ++i)
            history->append(dayValue(i));
    }
    static void TearDownTestSuite() { delete history; }

    // Count, mean, mean square deviation, min and max of the samples [first, last), computed
    // directly in two passes.
    static tq::text::Summary direct(std::int64_t first, std::int64_t last)
    {
        tq::text::Summary s;
        double sum = 0;
        for (std::int64_t i = first; i < last; ++i) {
            const float v = dayValue(i);
            if (std::isnan(v))
                continue;
            s.min = s.moments.count == 0 ? v : std::min<double>(s.min, v);
            s.max = s.moments.count == 0 ? v : std::max<double>(s.max, v);
            sum += v;
            ++s.moments.count;
        }
        if (s.moments.count == 0)
            return s;
        s.moments.mean = sum / static_cast<double>(s.moments.count);
        for (std::int64_t i = first; i < last; ++i) {
            const float v = dayValue(i);
            if (!std::isnan(v))
                s.moments.m2 += (v - s.moments.mean) * (v - s.moments.mean);
        }
        return s;
    }
    static TraceHistory *history;
};

TraceHistory *DaySpan::history = nullptr;

struct SpanCase {
    const char *name;
    std::int64_t first, last;         // asked, from the end of the day when negative
    std::int64_t wantFirst, wantLast; // where the figures are exact, worked out by hand
};

void PrintTo(const SpanCase &c, std::ostream *os)
{
    *os << c.name;
}

class DaySpans : public DaySpan, public ::testing::WithParamInterface<SpanCase> {};

// In a day, the last 65,536 samples are kept one by one, the 262,144 before the newest 16-wide
// bucket boundary in 16-wide buckets, everything older in 256-wide buckets.
TEST_P(DaySpans, EqualADirectComputationOverTheSamplesTheyCover)
{
    const SpanCase &c = GetParam();
    const auto at = [](std::int64_t i) { return i < 0 ? kDay + i : i; };
    const SpanSummary got = history->summary(at(c.first), at(c.last));
    ASSERT_EQ(got.first, at(c.wantFirst));
    ASSERT_EQ(got.last, at(c.wantLast));
    const tq::text::Summary want = direct(got.first, got.last);
    EXPECT_EQ(got.summary.moments.count, want.moments.count);
    EXPECT_NEAR(got.summary.moments.mean, want.moments.mean, 1e-9);
    EXPECT_NEAR(std::sqrt(got.summary.moments.variance()), std::sqrt(want.moments.variance()),
                1e-9);
    EXPECT_EQ(got.summary.min, want.min);
    EXPECT_EQ(got.summary.max, want.max);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DaySpans,
    ::testing::Values(SpanCase{"WholeDay", 0, kDay, 0, kDay},
                      SpanCase{"LastMinuteRaw", -1200, kDay, -1200, kDay},
                      // 25,700 is 100 into the 256-wide bucket at 25,600: back to its start; 25,856
                      // + 200 is past the middle of the next: on to its end, 26,112.
                      SpanCase{"OldEdgesMoveToNearerBoundary", 25'700, 26'056, 25'600, 26'112},
                      SpanCase{"OldEndBeforeMiddleLeavesItsBucketOut", 25'600, 25'600 + 256 + 100,
                               25'600, 25'856},
                      // From the 256-wide buckets across the 16-wide ones into the raw ring.
                      SpanCase{"FromOldBucketsIntoTheRawRing", 1'000'000, kDay, 999'936, kDay},
                      SpanCase{"SixteenWideStart", -70'000 + 3, -100, -70'000, -100},
                      SpanCase{"InsideOneBucketBeforeItsMiddle", 25'601, 25'700, 25'600, 25'600},
                      SpanCase{"ClampedToTheHistory", -5, kDay + 1000, -5, kDay}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DaySpan, WholeRunCodeCountsAreExact)
{
    std::vector<std::uint64_t> want(1024, 0);
    std::uint64_t counted = 0;
    for (std::int64_t i = 0; i < kDay; ++i) {
        const float v = dayValue(i);
        if (!std::isnan(v)) {
            ++want[static_cast<std::size_t>(std::lround(v * 1024 / 2.5))];
            ++counted;
        }
    }
    const auto counts = history->codeCounts();
    ASSERT_EQ(counts.size(), 1024u);
    EXPECT_TRUE(std::equal(counts.begin(), counts.end(), want.begin()));
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::uint64_t{0}), counted);
    // The pattern fills codes 492..532 and, after the step, 592..632, nothing between.
    EXPECT_GT(counts[492], 0u);
    EXPECT_EQ(counts[491], 0u);
    EXPECT_EQ(counts[560], 0u);
    EXPECT_GT(counts[632], 0u);
}

TEST_F(DaySpan, RawCodesOnlyFromWhereSamplesAreKeptOneByOne)
{
    std::vector<std::uint64_t> counts(1024, 0);
    const std::int64_t from = history->countRawCodes(0, kDay, kVolts, counts);
    EXPECT_EQ(from, kDay - static_cast<std::int64_t>(TraceHistory::kRawCapacity));
    std::vector<std::uint64_t> want(1024, 0);
    for (std::int64_t i = from; i < kDay; ++i)
        if (!std::isnan(dayValue(i)))
            ++want[static_cast<std::size_t>(std::lround(dayValue(i) * 1024 / 2.5))];
    EXPECT_EQ(counts, want);
}

TEST(TraceHistoryCodes, OutOfRangeAndNaNAreNotCountedAndClearStartsAgain)
{
    TraceHistory history;
    EXPECT_TRUE(history.codeCounts().empty());
    history.setCodeScale(CodeScale{0.25, -103.0, 1024});
    for (float v : {25.0f, 25.0f, 25.25f, -104.0f, 200.0f, std::nanf("")})
        history.append(v);
    // 25 degrees is code 512, 25.25 code 513; -104 and 200 are outside 0..1023.
    const auto counts = history.codeCounts();
    EXPECT_EQ(counts[512], 2u);
    EXPECT_EQ(counts[513], 1u);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::uint64_t{0}), 3u);
    history.clear();
    EXPECT_EQ(
        std::accumulate(history.codeCounts().begin(), history.codeCounts().end(), std::uint64_t{0}),
        0u);
    EXPECT_EQ(history.summary(0, 10).summary.moments.count, 0);
}

} // namespace
