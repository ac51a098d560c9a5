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

// The figures of the samples [first, last) of a history: where an edge of the span asked for
// fell inside a bucket, it moved to the bucket's nearer boundary, and first/last say where.
struct SpanSummary {
    text::Summary summary;
    std::int64_t first = 0; // the span the summary is exact for
    std::int64_t last = 0;
};

// The bounded history of one strip chart trace. Samples are numbered from 0 since the last
// clear. The newest samples are kept as they are in a ring; older ones survive as buckets
// (min/max, count, mean and squared deviations) in coarser rings, and the whole history since
// the clear in an overview whose buckets double in width whenever it fills. Given the code
// scale of its channel, it also counts every sample's code since the clear. Memory therefore stops
// growing after the first hours, whatever the run's length, and any stretch of the history can be
// drawn from at most kLevelFactor buckets per pixel column.
class TraceHistory {
public:
    // Newest samples kept one by one (55 minutes at 20 points a second).
    static constexpr std::size_t kRawCapacity = std::size_t{1} << 16;
    // Buckets kept by each min/max level.
    static constexpr std::size_t kLevelCapacity = std::size_t{1} << 14;
    // Each level's buckets are this many times wider than the finer level's.
    static constexpr std::int64_t kLevelFactor = 16;
    // Fixed-width ring levels between the raw samples and the overview (widths 16 and 256).
    static constexpr int kRingLevels = 2;

    TraceHistory();

    // Forgets every sample and gives back the memory.
    void clear();
    // Appends one sample; a NaN sample keeps its place in time but draws nothing.
    void append(float value);

    // Samples appended since the last clear.
    std::int64_t count() const { return m_count; }
    // Index of the oldest sample still kept one by one.
    std::int64_t firstRawIndex() const { return m_count - static_cast<std::int64_t>(m_raw.size()); }
    // The sample at index if it is still kept one by one (firstRawIndex() <= index < count()).
    float rawAt(std::int64_t index) const
    {
        return m_raw[static_cast<std::size_t>(index) & (kRawCapacity - 1)];
    }

    // Splits the samples [first, last) into out.size() equal columns and writes each column's
    // min/max. Every kept bucket is counted in exactly one column (the one holding its first
    // sample), so no extreme is lost or counted twice; where the history is coarser than a
    // column, each column takes the bucket under its middle. Columns beyond the newest sample
    // are left empty.
    void envelope(double first, double last, std::span<MinMax> out) const;

    // Width in samples of the finest stretch still kept at index: 1 where samples are kept one
    // by one, further back the bucket width of the finest min/max level that holds index; 0
    // for an index outside [0, count()). Never grows from an older index to a newer one.
    std::int64_t keptWidth(std::int64_t index) const;
    // Lowest and highest value of the samples [start, start + width) as the finest level that
    // holds start keeps them; start and width must be multiples of keptWidth(start), so each
    // kept bucket is wholly inside or outside the stretch.
    MinMax stretch(std::int64_t start, std::int64_t width) const;

    // The figures of the samples [first, last) (clamped to the history), every sample counted
    // once: samples kept one by one and buckets wholly inside the span; an edge inside a bucket
    // moves to the nearer boundary of that bucket (the result says where).
    SpanSummary summary(std::int64_t first, std::int64_t last) const;

    // Reads values as codes of scale from now on and counts each sample's code until the next
    // clear; the counts start again from zero. nullopt: no counting.
    void setCodeScale(std::optional<text::CodeScale> scale);
    // The scale set, if any.
    const std::optional<text::CodeScale> &codeScale() const { return m_scale; }
    // Samples of each code since the clear (or since the scale was set); empty without a scale.
    // Values outside the converter's codes and NaN are not counted.
    std::span<const std::uint64_t> codeCounts() const { return m_codeCounts; }
    // Adds to counts (one entry per code) the codes, read through scale, of the samples
    // [first, last) that are still kept one by one; returns the first index counted (last when
    // none is).
    std::int64_t countRawCodes(std::int64_t first, std::int64_t last, const text::CodeScale &scale,
                               std::span<std::uint64_t> counts) const;

    // Bytes of memory held by the history, counted by allocated capacity.
    std::size_t memoryBytes() const;
    // Width in samples of the coarsest buckets (those of the overview).
    std::int64_t overviewBucketWidth() const { return m_overviewWidth; }

private:
    // What a level keeps of each run of samples.
    struct Bucket {
        MinMax range = MinMax::empty();
        text::Moments moments; // of the samples that are not NaN

        void add(float v);
        void merge(const Bucket &other);
    };

    // One fixed-width level: the last kLevelCapacity complete buckets and the bucket being
    // filled.
    struct RingLevel {
        std::int64_t width = 0;
        std::vector<Bucket> buckets; // bucket j at j % kLevelCapacity
        std::int64_t complete = 0;   // buckets completed since the clear
        Bucket partial;
        std::int64_t partialCount = 0;
    };

    // A source of buckets for one resolution: fine to coarse, raw samples first.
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
    // Adds the samples [first, last), all kept one by one, to summary.
    void summariseRaw(std::int64_t first, std::int64_t last, text::Summary &summary) const;
    // Complete buckets of a level (1..) since the clear.
    std::int64_t completeBuckets(int level) const;
    // The coarsest level with a complete bucket that starts at p and ends by last; 0 for none.
    int widestBucketAt(std::int64_t p, std::int64_t last) const;
    // Adds the bucket's samples to summary.
    void mergeBucket(int level, std::int64_t index, text::Summary &summary) const;
    void countCode(float value);

    std::int64_t m_count = 0;
    std::vector<float> m_raw; // sample i at i % kRawCapacity
    RingLevel m_rings[kRingLevels];
    std::vector<Bucket> m_overview; // bucket j covers [j * m_overviewWidth, (j + 1) * ...)
    std::int64_t m_overviewWidth = 0;
    Bucket m_overviewPartial;
    std::int64_t m_overviewPartialCount = 0;
    std::optional<text::CodeScale> m_scale;
    std::vector<std::uint64_t> m_codeCounts; // one per code while a scale is set
};

} // namespace tq::widgets
