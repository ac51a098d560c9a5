// A trace history fed sparsely: points in chosen slots with empty slots between them, explicit
// gaps, pauses longer than each level keeps, checked against the same slots kept whole.

#include "widgets/tracehistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tq::widgets::MinMax;
using tq::widgets::SlotRun;
using tq::widgets::TraceHistory;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A history and every slot it was given, kept whole: '.' empty, 'g' a gap, 'v' a value.
struct SlotRecord {
    TraceHistory history;
    std::string kinds;
    std::vector<float> values;

    void put(std::int64_t slot, float v)
    {
        const auto at = std::max<std::size_t>(static_cast<std::size_t>(slot), kinds.size());
        kinds.resize(at, '.');
        values.resize(at, 0.0f);
        kinds.push_back(std::isnan(v) ? 'g' : 'v');
        values.push_back(v);
        EXPECT_EQ(history.appendAt(slot, v), static_cast<std::int64_t>(at));
    }
    // What the slots [from, to) hold, worked out slot by slot.
    SlotRun truth(std::int64_t from, std::int64_t to) const
    {
        SlotRun run;
        bool gap = false; // since the last value, or since from when there is none yet
        for (std::int64_t i = from; i < std::min<std::int64_t>(to, std::ssize(kinds)); ++i) {
            const char k = kinds[static_cast<std::size_t>(i)];
            if (k == 'g')
                gap = true;
            if (k != 'v')
                continue;
            if (!run.hasValue()) {
                run.firstValue = i;
                run.gapBefore = gap;
            }
            run.range.add(values[static_cast<std::size_t>(i)]);
            run.lastValue = i;
            gap = false;
        }
        run.gapAfter = gap;
        if (!run.hasValue())
            run.gapBefore = gap;
        return run;
    }
};

void expectSameRun(const SlotRun &got, const SlotRun &want, const std::string &where)
{
    ASSERT_EQ(got.hasValue(), want.hasValue()) << where;
    EXPECT_EQ(got.gapBefore, want.gapBefore) << where;
    EXPECT_EQ(got.gapAfter, want.gapAfter) << where;
    if (!want.hasValue())
        return;
    EXPECT_EQ(got.firstValue, want.firstValue) << where;
    EXPECT_EQ(got.lastValue, want.lastValue) << where;
    EXPECT_EQ(got.range.min, want.range.min) << where;
    EXPECT_EQ(got.range.max, want.range.max) << where;
}

TEST(TraceHistorySlots, PointsLandInTheirSlotsAndTheSlotsBetweenStayEmpty)
{
    // slot asked, value -> the slot the point takes
    struct Put {
        std::int64_t slot;
        float value;
        std::int64_t taken;
    };
    const Put puts[] = {
        {3, 1.0f, 3},   {9, 2.0f, 9},   {9, 3.0f, 10}, // a second point in a slot takes the next
        {4, 4.0f, 11},                                 // an older slot: after the newest
        {13, kNaN, 13}, {14, 5.0f, 14},
    };
    TraceHistory history;
    for (const Put &p : puts)
        EXPECT_EQ(history.appendAt(p.slot, p.value), p.taken) << p.slot;
    EXPECT_EQ(history.count(), 15);
    EXPECT_EQ(history.pointCount(), 6);
    const std::string want = "...v.....vvv.gv";
    for (std::int64_t i = 0; i < history.count(); ++i) {
        const char kinds[] = {'.', 'g', 'v'};
        EXPECT_EQ(kinds[static_cast<int>(history.slotAt(i))], want[static_cast<std::size_t>(i)])
            << "slot " << i;
    }
    EXPECT_TRUE(std::isnan(history.rawAt(0)));
    EXPECT_TRUE(std::isnan(history.rawAt(13)));
    EXPECT_EQ(history.rawAt(10), 3.0f);
    // Statistics count the values only: 1, 2, 3, 4, 5.
    const auto summary = history.summary(0, history.count()).summary;
    EXPECT_EQ(summary.moments.count, 5);
    EXPECT_DOUBLE_EQ(summary.moments.mean, 3.0);
}

// A long sparse run: one point every six slots, a NaN every so often, short pauses, and pauses
// longer than the raw ring and than the first min/max ring keep.
const SlotRecord &sparseRun()
{
    static const SlotRecord *record = [] {
        auto *r = new SlotRecord;
        std::int64_t slot = 0;
        for (int k = 0; k < 160'000; ++k) {
            float v = 20.0f + static_cast<float>((k * 7919) % 101) * 0.1f;
            if (k % 997 == 5)
                v = kNaN;
            r->put(slot, v);
            slot += 6;
            if (k % 4001 == 3000)
                slot += 120; // six seconds without a reading
            if (k == 20'000)
                slot += 70'000; // longer than the raw ring
            if (k == 60'000)
                slot += 300'000; // longer than the 16-wide ring
        }
        return r;
    }();
    return *record;
}

struct RunCase {
    const char *name;
    std::int64_t first;     // from the end when negative
    std::int64_t perColumn; // slots per column
    int columns;
};

void PrintTo(const RunCase &c, std::ostream *os)
{
    *os << c.name;
}

class SparseEnvelope : public ::testing::TestWithParam<RunCase> {};

// Views whose columns start at bucket edges: each column holds exactly its slots' values, the
// slots of its first and last value and the gaps before and after them, whichever level draws it.
TEST_P(SparseEnvelope, EveryColumnTellsWhatItsSlotsHold)
{
    const SlotRecord &record = sparseRun();
    const RunCase c = GetParam();
    const std::int64_t count = record.history.count();
    ASSERT_EQ(count, std::ssize(record.kinds));
    const std::int64_t first = c.first < 0 ? (count + c.first) / 256 * 256 : c.first;
    std::vector<SlotRun> columns(static_cast<std::size_t>(c.columns));
    record.history.envelope(static_cast<double>(first),
                            static_cast<double>(first + c.perColumn * c.columns), columns);
    for (int i = 0; i < c.columns; ++i) {
        const std::int64_t from = first + i * c.perColumn;
        expectSameRun(columns[static_cast<std::size_t>(i)], record.truth(from, from + c.perColumn),
                      "column " + std::to_string(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SparseEnvelope,
                         ::testing::Values(RunCase{"RawSlots", -4000, 2, 2000},
                                           RunCase{"SixteenWide", -250'000, 64, 3000},
                                           RunCase{"TwoFiftySixWide", 0, 256, 4000},
                                           RunCase{"Overview", 0, 8192, 160}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TraceHistorySlots, RunsOfKeptStretchesMatchTheSlots)
{
    const SlotRecord &record = sparseRun();
    const TraceHistory &history = record.history;
    const std::int64_t count = history.count();
    int checked[3] = {0, 0, 0}; // raw, 16 and 256 wide
    for (std::int64_t index = 0; index < count; index += 997) {
        const std::int64_t width = history.keptWidth(index);
        const std::int64_t start = index - index % width;
        expectSameRun(history.run(start, width), record.truth(start, start + width),
                      "slot " + std::to_string(index));
        ++checked[width == 1 ? 0 : width == 16 ? 1 : 2];
    }
    for (int level : checked)
        EXPECT_GT(level, 10);
}

TEST(TraceHistorySlots, WholeRunFiguresAndCodesCountEveryValueOnce)
{
    const SlotRecord &record = sparseRun();
    const auto values =
        static_cast<std::int64_t>(std::count(record.kinds.begin(), record.kinds.end(), 'v'));
    EXPECT_EQ(record.history.pointCount(), 160'000);
    // The newest slot is kept one by one: the whole run is exact up to it.
    const auto whole = record.history.summary(0, record.history.count());
    ASSERT_EQ(whole.last, record.history.count());
    EXPECT_EQ(whole.summary.moments.count, values);
    EXPECT_EQ(whole.summary.min, 20.0f);
    EXPECT_EQ(whole.summary.max, 30.0f);
}

TEST(TraceHistorySlots, ALongPauseCostsNoMoreMemoryThanAFullHistory)
{
    // A point, then one a million years of 50 ms slots later: the pause is skipped bucket by
    // bucket, and the history stays as small as a full one.
    TraceHistory history;
    history.appendAt(0, 1.0f);
    const std::int64_t far = std::int64_t{1} << 50;
    EXPECT_EQ(history.appendAt(far, 2.0f), far);
    EXPECT_EQ(history.count(), far + 1);
    EXPECT_EQ(history.pointCount(), 2);
    EXPECT_LT(history.memoryBytes(), std::size_t{2} << 20);
    const SlotRun all = history.run(0, history.keptWidth(0));
    EXPECT_EQ(all.firstValue, 0);
    std::vector<SlotRun> columns(100);
    history.envelope(0.0, static_cast<double>(far + 1), columns);
    EXPECT_EQ(columns.front().range.min, 1.0f);
    EXPECT_EQ(columns.back().range.max, 2.0f);
    EXPECT_EQ(columns.back().lastValue, far);
    for (std::size_t c = 1; c + 1 < columns.size(); ++c)
        EXPECT_FALSE(columns[c].hasValue() || columns[c].gapBefore) << "column " << c;
}

TEST(TraceHistoryMemory, ALongSparseRunWithManyGapsStopsGrowing)
{
    // Three times the slots the overview holds before it first merges, one point in six slots,
    // an explicit gap every 50 points and a six second pause every minute.
    TraceHistory history;
    history.setCodeScale(tq::text::CodeScale{0.25, -103.0, 1024});
    const auto overviewFull = static_cast<std::int64_t>(TraceHistory::kLevelCapacity) * 4096;
    std::size_t saturated = 0;
    std::int64_t values = 0;
    std::int64_t k = 0;
    for (std::int64_t slot = 0; slot < 3 * overviewFull; slot += 6, ++k) {
        if (slot > overviewFull / 2 && saturated == 0)
            saturated = history.memoryBytes();
        const bool gap = k % 50 == 49;
        history.appendAt(slot, gap ? kNaN : 25.0f + static_cast<float>(k % 8) * 0.25f);
        values += gap ? 0 : 1;
        if (k % 200 == 199)
            slot += 120;
    }
    EXPECT_EQ(history.memoryBytes(), saturated);
    EXPECT_LT(saturated, std::size_t{2} << 20);
    EXPECT_EQ(history.overviewBucketWidth(), 4 * 4096);
    EXPECT_EQ(history.summary(0, history.count()).summary.moments.count, values);
    const auto counts = history.codeCounts();
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::uint64_t{0}),
              static_cast<std::uint64_t>(values));
}

} // namespace
