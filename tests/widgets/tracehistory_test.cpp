#include "widgets/tracehistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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
    EXPECT_LT(saturated, std::size_t{1} << 20);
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
