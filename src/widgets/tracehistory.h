#pragma once

#include "text/statistics.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tq::widgets {

// Lowest and highest value of a run of samples; empty (min > max) when the run holds no finite
// value.
struct MinMax {
    float min;
    float max;

    // A run with no value yet.
    static constexpr MinMax empty() { return {3.4e38f, -3.4e38f}; }
    // True when the run holds at least one value.
    bool valid() const { return min <= max; }
    // Widens the run by one value; NaN leaves it alone.
    void add(float v)
    {
        if (v < min)
            min = v;
        if (v > max)
            max = v;
    }
    // Widens the run by another run.
    void merge(const MinMax &other)
    {
        if (other.min < min)
            min = other.min;
        if (other.max > max)
            max = other.max;
    }
};

// What a stretch of slots holds, in order: the range of its values, the slots of its first and
// last value, and whether an explicit gap lies before its first value or after its last one. A
// stretch without a value says in both whether it holds a gap. What a painter needs to decide
// whether a line goes on from one stretch to the next.
struct SlotRun {
    MinMax range = MinMax::empty();
    std::int64_t firstValue = 0; // meaningful while hasValue()
    std::int64_t lastValue = 0;
    bool gapBefore = false;
    bool gapAfter = false;

    // True when the stretch holds at least one value.
    bool hasValue() const { return range.valid(); }
    // Appends the stretch that follows this one.
    void extend(const SlotRun &next);
};

// The figures of the values in slots [first, last) of a history: where an edge of the span asked
// for fell inside a bucket, it moved to the bucket's nearer boundary, and first/last say where.
struct SpanSummary {
    text::Summary summary;
    std::int64_t first = 0; // the span the summary is exact for
    std::int64_t last = 0;
};

// The bounded history of one strip chart trace. Time is cut into slots of the chart's sample
// interval, numbered from 0 since the last clear; a slot holds a value, an explicit gap (a NaN
// point) or nothing (empty: no point was taken then). The newest slots are kept as they are in a
// ring; older ones survive as buckets (min/max, count, mean and squared deviations of their
// values, and how many slots without a value lead and trail them, with or without a gap) in
// coarser rings, and the whole history since the clear in an overview whose buckets double in
// width whenever it fills. Given the code scale of its channel, it also counts every value's code
// since the clear. Memory therefore stops growing after the first hours, whatever the run's
// length and however sparse its points, and any stretch of the history can be drawn from at
// most kLevelFactor buckets per pixel column.
class TraceHistory {
public:
    // Newest slots kept one by one (55 minutes at 20 slots a second).
    static constexpr std::size_t kRawCapacity = std::size_t{1} << 16;
    // Buckets kept by each min/max level.
    static constexpr std::size_t kLevelCapacity = std::size_t{1} << 14;
    // Each level's buckets are this many times wider than the finer level's.
    static constexpr std::int64_t kLevelFactor = 16;
    // Fixed-width ring levels between the raw slots and the overview (widths 16 and 256).
    static constexpr int kRingLevels = 2;
    // Longest run of slots without a value that a bucket tells exactly; a longer one reads as
    // this long (a bucket that wide is over half an hour at 20 slots a second).
    static constexpr std::int64_t kLongestRun = 0x7fff;

    // What a slot kept one by one holds.
    enum class Slot { Empty, Gap, Value };

    TraceHistory();

    // Forgets every slot and gives back the memory.
    void clear();
    // Puts a point in slot index, or in the slot after the newest one when index is not past it;
    // the slots skipped stay empty. A NaN value is an explicit gap. Returns the slot used.
    std::int64_t appendAt(std::int64_t index, float value);
    // Puts a point in the slot after the newest one.
    void append(float value) { appendAt(m_count, value); }

    // Slots since the last clear up to the newest point's: one past the newest point's slot.
    std::int64_t count() const { return m_count; }
    // Points put since the last clear, explicit gaps included.
    std::int64_t pointCount() const { return m_points; }
    // Index of the oldest slot still kept one by one.
    std::int64_t firstRawIndex() const { return m_count - static_cast<std::int64_t>(m_raw.size()); }
    // The value of slot index if it is still kept one by one (firstRawIndex() <= index <
    // count()); NaN for a slot without a value.
    float rawAt(std::int64_t index) const
    {
        return m_raw[static_cast<std::size_t>(index) & (kRawCapacity - 1)];
    }
    // What slot index holds, kept one by one (firstRawIndex() <= index < count()).
    Slot slotAt(std::int64_t index) const;

    // Splits the slots [first, last) into out.size() equal columns and writes each column's
    // min/max. Every kept bucket is counted in exactly one column (the one holding its first
    // slot), so no extreme is lost or counted twice; where the history is coarser than a column,
    // each column takes the bucket under its middle. Columns beyond the newest slot are left
    // empty.
    void envelope(double first, double last, std::span<MinMax> out) const;
    // The same columns with what each holds in order: where its first and last value lie and
    // whether a gap lies before or after them.
    void envelope(double first, double last, std::span<SlotRun> out) const;

    // Width in slots of the finest stretch still kept at index: 1 where slots are kept one by
    // one, further back the bucket width of the finest min/max level that holds index; 0 for an
    // index outside [0, count()). Never grows from an older index to a newer one.
    std::int64_t keptWidth(std::int64_t index) const;
    // What the slots [start, start + width) hold, as the finest level that holds start keeps
    // them; start and width must be multiples of keptWidth(start), so each kept bucket is wholly
    // inside or outside the stretch.
    SlotRun run(std::int64_t start, std::int64_t width) const;
    // Lowest and highest value of the same stretch.
    MinMax stretch(std::int64_t start, std::int64_t width) const { return run(start, width).range; }

    // The figures of the values in slots [first, last) (clamped to the history), every value
    // counted once: slots kept one by one and buckets wholly inside the span; an edge inside a
    // bucket moves to the nearer boundary of that bucket (the result says where).
    SpanSummary summary(std::int64_t first, std::int64_t last) const;

    // Reads values as codes of scale from now on and counts each value's code until the next
    // clear; the counts start again from zero. nullopt: no counting.
    void setCodeScale(std::optional<text::CodeScale> scale);
    // The scale set, if any.
    const std::optional<text::CodeScale> &codeScale() const { return m_scale; }
    // Values of each code since the clear (or since the scale was set); empty without a scale.
    // Values outside the converter's codes are not counted.
    std::span<const std::uint64_t> codeCounts() const { return m_codeCounts; }
    // Adds to counts (one entry per code) the codes, read through scale, of the values in slots
    // [first, last) that are still kept one by one; returns the first index counted (last when
    // none is).
    std::int64_t countRawCodes(std::int64_t first, std::int64_t last, const text::CodeScale &scale,
                               std::span<std::uint64_t> counts) const;

    // Bytes of memory held by the history, counted by allocated capacity.
    std::size_t memoryBytes() const;
    // Width in slots of the coarsest buckets (those of the overview).
    std::int64_t overviewBucketWidth() const { return m_overviewWidth; }

private:
    // What a level keeps of each run of slots, in 32 bytes: the values' range and moments, and
    // the slots without a value before the first value (lead) and after the last (trail), each
    // with a mark when an explicit gap is among them. While the bucket holds no value, trail
    // counts all its slots.
    struct Bucket {
        MinMax range = MinMax::empty();
        double mean = 0;
        double m2 = 0;
        std::uint32_t count = 0;
        std::uint16_t lead = 0;
        std::uint16_t trail = 0;

        void addValue(float v);
        void addGap();
        void addEmpty(std::int64_t length);
        void merge(const Bucket &next);
        text::Moments moments() const;
        // The bucket as a run, starting at slot start and covering length slots so far.
        SlotRun run(std::int64_t start, std::int64_t length) const;
        // A bucket of length empty slots.
        static Bucket empty(std::int64_t length);
    };

    // One fixed-width level: the last kLevelCapacity complete buckets and the bucket being
    // filled.
    struct RingLevel {
        std::int64_t width = 0;
        std::vector<Bucket> buckets; // bucket j at j % kLevelCapacity
        std::int64_t complete = 0;   // buckets completed since the clear
        Bucket partial;
        std::int64_t partialCount = 0; // slots in the partial bucket
    };

    // A source of buckets for one resolution: fine to coarse, raw slots first.
    struct LevelView {
        std::int64_t width;
        std::int64_t firstBucket; // oldest bucket kept
        std::int64_t endBucket;   // one past the newest bucket, the partial one included
    };

    int levelCount() const { return kRingLevels + 2; }
    LevelView levelView(int level) const;
    // The finest level that holds index (the overview when none finer does).
    int levelHolding(std::int64_t index) const;
    Bucket bucket(int level, std::int64_t index) const;
    // The range alone of bucket index of level: what an envelope reads, without the moments.
    MinMax rangeOf(int level, std::int64_t index) const;
    // Bucket index of level as a run.
    SlotRun runOf(int level, std::int64_t index) const;
    // The slots of the partial bucket of level (0 for the raw slots).
    std::int64_t partialSlots(int level) const;
    // Calls column(c, a, b, level, view) for every column of [first, last) that may hold a slot,
    // with the finest level that holds the column's start.
    template <typename Column>
    void forEachColumn(double first, double last, std::int64_t columns, Column column) const;
    // Adds the values in slots [first, last), all kept one by one, to summary.
    void summariseRaw(std::int64_t first, std::int64_t last, text::Summary &summary) const;
    // Complete buckets of a level (1..) since the clear.
    std::int64_t completeBuckets(int level) const;
    // The coarsest level with a complete bucket that starts at p and ends by last; 0 for none.
    int widestBucketAt(std::int64_t p, std::int64_t last) const;
    // Adds the bucket's values to summary.
    void mergeBucket(int level, std::int64_t index, text::Summary &summary) const;
    void countCode(float value);
    // Puts one slot's content (a value, or NaN for a gap) after the newest slot.
    void putSlot(float value);
    // Leaves the next slots empty.
    void skip(std::int64_t length);
    void skipRing(RingLevel &level, std::int64_t length);
    void skipOverview(std::int64_t length);
    // Completes the overview's partial bucket, merging neighbours when the overview is full.
    void completeOverviewBucket();

    std::int64_t m_count = 0;
    std::int64_t m_points = 0;
    std::vector<float> m_raw; // slot i at i % kRawCapacity
    RingLevel m_rings[kRingLevels];
    std::vector<Bucket> m_overview; // bucket j covers [j * m_overviewWidth, (j + 1) * ...)
    std::int64_t m_overviewWidth = 0;
    Bucket m_overviewPartial;
    std::int64_t m_overviewPartialCount = 0;
    std::optional<text::CodeScale> m_scale;
    std::vector<std::uint64_t> m_codeCounts; // one per code while a scale is set
};

} // namespace tq::widgets
