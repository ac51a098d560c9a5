/*
 * Keeps a strip chart trace's slots at several resolutions at once and answers drawing and
 * statistics queries from whichever resolution still holds a given slot. appendAt and skip hand
 * every slot, through putSlot or the skip helpers, to the raw ring, to each fixed-width ring level
 * and to the overview, so all of them advance together with m_count, and a bucket completes when
 * its slot count reaches its level's width. Readers go through levelView, where level 0 is the raw
 * ring, 1 to kRingLevels the rings and the last level the overview. forEachColumn picks the
 * buckets each pixel column merges for envelope, while run and summary walk from fine to coarse
 * levels to cover a span with whole buckets.
 */
#include "tracehistory.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tq::widgets {

namespace {

// kRingLevels + 1 factors of 16, so 4096 with two ring levels: the overview starts one factor
// wider than the coarsest ring (256).
constexpr std::int64_t kOverviewStartWidth = [] {
    std::int64_t w = 1;
    for (int i = 0; i <= TraceHistory::kRingLevels; ++i)
        w *= TraceHistory::kLevelFactor;
    return w;
}();

// Swapping with a fresh vector gives back the capacity too, which clear() alone would keep;
// memoryBytes counts capacity.
template <typename T> void releaseVector(std::vector<T> &v)
{
    std::vector<T>().swap(v);
}

// Appends to a ring that grows up to capacity and then overwrites its oldest entry; entry i of
// the sequence always sits at i % capacity.
template <typename T>
void pushRing(std::vector<T> &ring, std::size_t capacity, std::int64_t index, const T &value)
{
    // While growing, index must equal ring.size(); the mask in place of a modulo needs capacity to
    // be a power of two, which kRawCapacity and kLevelCapacity are.
    if (ring.size() < capacity)
        ring.push_back(value);
    else
        ring[static_cast<std::size_t>(index) & (capacity - 1)] = value;
}

// A raw slot without a point holds a NaN of its own; an explicit gap, the plain quiet NaN.
constexpr std::uint32_t kEmptyBits = 0x7fc00001u;
// putSlot turns every NaN into this one, so only skip ever writes kEmptyBits, and slotAt can tell
// the two apart by their bits.
constexpr std::uint32_t kGapBits = 0x7fc00000u;
const float kEmptySlot = std::bit_cast<float>(kEmptyBits);
const float kGapSlot = std::bit_cast<float>(kGapBits);

// A bucket's lead or trail: a count of slots without a value up to kLongestRun, and a mark when
// an explicit gap is among them.
constexpr std::uint16_t kRunMask = 0x7fff;
constexpr std::uint16_t kGapMark = 0x8000;
// The header's documented cap must be the value runOfSlots saturates at.
static_assert(TraceHistory::kLongestRun == kRunMask);

// Saturates rather than wraps: a run of 40000 slots reads as 32767, and a negative length as 0.
std::uint16_t runOfSlots(std::int64_t length, bool gap)
{
    const auto n = static_cast<std::uint16_t>(std::clamp<std::int64_t>(length, 0, kRunMask));
    return static_cast<std::uint16_t>(n | (gap ? kGapMark : 0));
}

// Two runs of slots without a value, one after the other, as one.
std::uint16_t joinRuns(std::uint16_t a, std::uint16_t b)
{
    // Counts add with saturation and the gap marks are ORed, so a gap anywhere in either run marks
    // the joined run.
    return runOfSlots(std::int64_t{a & kRunMask} + (b & kRunMask), ((a | b) & kGapMark) != 0);
}

} // namespace

// Joins two stretches in order: the range widens, firstValue stays the earlier stretch's and
// lastValue becomes the later one's, and gaps lying between the two values are dropped since they
// no longer sit before the first or after the last value.
void SlotRun::extend(const SlotRun &next)
{
    // This stretch holds no value, so any gap it holds comes before whatever value next brings.
    if (!hasValue()) {
        const bool gap = gapBefore || next.gapBefore;
        if (next.hasValue()) {
            *this = next;
            gapBefore = gap;
        } else {
            gapBefore = gapAfter = gap;
        }
        return;
    }
    // A valueless next only adds gaps after this stretch's last value.
    if (!next.hasValue()) {
        gapAfter = gapAfter || next.gapBefore;
        return;
    }
    range.merge(next.range);
    lastValue = next.lastValue;
    gapAfter = next.gapAfter;
}

// Before the first value, trail has counted every slot so far; those slots are the lead, and later
// valueless slots start a new trail.
void TraceHistory::Bucket::addValue(float v)
{
    if (count == 0)
        lead = trail;
    trail = 0;
    range.add(v);
    // The running mean and m2 are updated through text::Moments, while count is kept here by the
    // increment below.
    text::Moments m = moments();
    m.add(v);
    mean = m.mean;
    m2 = m.m2;
    ++count;
}

void TraceHistory::Bucket::addGap()
{
    trail = joinRuns(trail, runOfSlots(1, true));
}

void TraceHistory::Bucket::addEmpty(std::int64_t length)
{
    trail = joinRuns(trail, runOfSlots(length, false));
}

// Follows SlotRun::extend: only valueless slots at the outer ends survive as lead and trail.
void TraceHistory::Bucket::merge(const Bucket &next)
{
    // Without a value of its own, this bucket's slots all lie before next's first value and join
    // next's lead.
    if (count == 0) {
        if (next.count != 0) {
            lead = joinRuns(trail, next.lead);
            trail = next.trail;
        } else {
            trail = joinRuns(trail, next.trail);
        }
    } else if (next.count == 0) {
        trail = joinRuns(trail, next.trail);
    } else {
        // Both hold values: this trail lies between values and is dropped, and lead stays this
        // bucket's.
        trail = next.trail;
    }
    range.merge(next.range);
    // The moments combine as the two buckets' counts, means and m2 would; count is taken back from
    // the merged moments.
    text::Moments m = moments();
    m.merge(next.moments());
    count = static_cast<std::uint32_t>(m.count);
    mean = m.mean;
    m2 = m.m2;
}

text::Moments TraceHistory::Bucket::moments() const
{
    return {count, mean, m2};
}

// Slot numbers come from the lead and trail counts: with start 32, length 16, lead 3 and trail 5,
// firstValue is 35 and lastValue 32 + 15 - 5 = 42.
SlotRun TraceHistory::Bucket::run(std::int64_t start, std::int64_t length) const
{
    SlotRun r;
    // A valueless bucket keeps all its slots in trail, so its gap mark says whether the whole
    // bucket holds a gap.
    if (count == 0) {
        r.gapBefore = r.gapAfter = (trail & kGapMark) != 0;
        return r;
    }
    r.range = range;
    r.firstValue = start + (lead & kRunMask);
    // The max keeps lastValue from falling before firstValue.
    r.lastValue = std::max(r.firstValue, start + length - 1 - (trail & kRunMask));
    r.gapBefore = (lead & kGapMark) != 0;
    r.gapAfter = (trail & kGapMark) != 0;
    return r;
}

TraceHistory::Bucket TraceHistory::Bucket::empty(std::int64_t length)
{
    Bucket b;
    b.trail = runOfSlots(length, false);
    return b;
}

// The slot constants and slotAt rely on bit_cast between float and uint32_t, which needs equal
// sizes.
static_assert(sizeof(float) == sizeof(std::uint32_t));

// The ring widths and the overview width are 0 in the member defaults; clear gives them their real
// values.
TraceHistory::TraceHistory()
{
    clear();
}

// Ring level k (from 1) gets width 16^k: 16 and 256 with two levels.
void TraceHistory::clear()
{
    m_count = 0;
    m_points = 0;
    releaseVector(m_raw);
    std::int64_t width = kLevelFactor;
    for (RingLevel &level : m_rings) {
        level = RingLevel{};
        level.width = width;
        width *= kLevelFactor;
    }
    releaseVector(m_overview);
    m_overviewWidth = kOverviewStartWidth;
    m_overviewPartial = Bucket{};
    m_overviewPartialCount = 0;
    // The code counts keep their size, one per code of the scale, and only restart from zero.
    if (m_scale)
        std::fill(m_codeCounts.begin(), m_codeCounts.end(), 0);
}

void TraceHistory::setCodeScale(std::optional<text::CodeScale> scale)
{
    m_scale = scale;
    releaseVector(m_codeCounts);
    // A negative number of codes gives no counts at all.
    if (m_scale)
        m_codeCounts.assign(static_cast<std::size_t>(std::max(m_scale->codes, 0)), 0);
}

void TraceHistory::countCode(float value)
{
    if (!m_scale || std::isnan(value))
        return;
    // Empty slots never reach here, and gaps are NaN; codes rounded outside [0, codes) are
    // dropped.
    const double code = std::round(m_scale->codeOf(value));
    if (code >= 0 && code < static_cast<double>(m_codeCounts.size()))
        ++m_codeCounts[static_cast<std::size_t>(code)];
}

TraceHistory::Slot TraceHistory::slotAt(std::int64_t index) const
{
    const auto bits = std::bit_cast<std::uint32_t>(rawAt(index));
    if (bits == kEmptyBits)
        return Slot::Empty;
    return bits == kGapBits ? Slot::Gap : Slot::Value;
}

// An index at or before the newest slot goes to the next slot: with m_count 10, appendAt(5) uses
// slot 10, while appendAt(14) leaves slots 10 to 13 empty and uses 14.
std::int64_t TraceHistory::appendAt(std::int64_t index, float value)
{
    index = std::max(index, m_count);
    skip(index - m_count);
    putSlot(value);
    ++m_points;
    return index;
}

void TraceHistory::putSlot(float value)
{
    // An infinite value is kept as the largest finite one, so that axes stay finite; every NaN
    // is the one explicit gap.
    if (std::isnan(value))
        value = kGapSlot;
    else if (std::isinf(value))
        value = std::copysign(std::numeric_limits<float>::max(), value);
    // After the mapping above the only NaN left is kGapSlot, so this tells a gap from a value.
    const bool gap = std::isnan(value);
    const auto add = [&](Bucket &b) {
        if (gap)
            b.addGap();
        else
            b.addValue(value);
    };
    // m_count is still the new slot's index here; it grows only at the end, after every level has
    // taken the slot.
    pushRing(m_raw, kRawCapacity, m_count, value);
    countCode(value);
    for (RingLevel &level : m_rings) {
        add(level.partial);
        // A full partial bucket goes into the ring at position complete, and the level starts a
        // fresh one.
        if (++level.partialCount == level.width) {
            pushRing(level.buckets, kLevelCapacity, level.complete, level.partial);
            ++level.complete;
            level.partial = Bucket{};
            level.partialCount = 0;
        }
    }
    add(m_overviewPartial);
    if (++m_overviewPartialCount == m_overviewWidth)
        completeOverviewBucket();
    ++m_count;
}

void TraceHistory::completeOverviewBucket()
{
    // The overview never holds more than kLevelCapacity buckets, so one reservation serves all
    // later push_backs.
    if (m_overview.capacity() == 0)
        m_overview.reserve(kLevelCapacity);
    m_overview.push_back(m_overviewPartial);
    m_overviewPartial = Bucket{};
    m_overviewPartialCount = 0;
    if (m_overview.size() < kLevelCapacity)
        return;
    // Full: merge neighbours so the overview covers twice the time per bucket. The bucket being
    // filled starts where the merged ones end, so it simply goes on.
    for (std::size_t i = 0; i < kLevelCapacity / 2; ++i) {
        // Pairs (0,1), (2,3) and so on go to 0, 1 and so on; as i never exceeds 2i, no pair is
        // overwritten before it is read. With 16384 buckets of 4096 slots this leaves 8192 of
        // 8192.
        Bucket merged = m_overview[2 * i];
        merged.merge(m_overview[2 * i + 1]);
        m_overview[i] = merged;
    }
    m_overview.resize(kLevelCapacity / 2);
    m_overviewWidth *= 2;
}

void TraceHistory::skip(std::int64_t length)
{
    // Nothing to skip for zero or a negative length.
    if (length <= 0)
        return;
    // The raw ring keeps the newest kRawCapacity slots: a longer run leaves nothing but empty
    // slots in it.
    if (length >= static_cast<std::int64_t>(kRawCapacity)) {
        // With every raw slot empty, their positions in the ring no longer matter.
        m_raw.assign(kRawCapacity, kEmptySlot);
    } else {
        for (std::int64_t i = m_count; i < m_count + length; ++i)
            pushRing(m_raw, kRawCapacity, i, kEmptySlot);
    }
    for (RingLevel &level : m_rings)
        skipRing(level, length);
    skipOverview(length);
    m_count += length;
}

void TraceHistory::skipRing(RingLevel &level, std::int64_t length)
{
    // Slots the partial bucket can still take. With width 16, partialCount 10 and length 40: room
    // 6 completes the partial, 34 slots remain, 2 whole empty buckets follow and a partial of 2
    // empty slots is left.
    const std::int64_t room = level.width - level.partialCount;
    if (length < room) {
        level.partial.addEmpty(length);
        level.partialCount += length;
        return;
    }
    level.partial.addEmpty(room);
    pushRing(level.buckets, kLevelCapacity, level.complete++, level.partial);
    length -= room;
    // Whole empty buckets: only the newest kLevelCapacity of them stay.
    const std::int64_t whole = length / level.width;
    // All empty buckets are alike, so overwriting the whole ring at once gives the same contents
    // as pushing each in turn.
    const Bucket empty = Bucket::empty(level.width);
    if (whole >= static_cast<std::int64_t>(kLevelCapacity)) {
        level.buckets.assign(kLevelCapacity, empty);
    } else {
        for (std::int64_t j = 0; j < whole; ++j)
            pushRing(level.buckets, kLevelCapacity, level.complete + j, empty);
    }
    level.complete += whole;
    // What remains is shorter than one bucket and becomes the new partial.
    level.partialCount = length - whole * level.width;
    level.partial = Bucket::empty(level.partialCount);
}

void TraceHistory::skipOverview(std::int64_t length)
{
    // Same scheme as skipRing, but each completion may merge the overview and double
    // m_overviewWidth, so the loop below rereads the width each time.
    const std::int64_t room = m_overviewWidth - m_overviewPartialCount;
    if (length < room) {
        m_overviewPartial.addEmpty(length);
        m_overviewPartialCount += length;
        return;
    }
    m_overviewPartial.addEmpty(room);
    completeOverviewBucket();
    length -= room;
    // Empty buckets up to the next merge at a time: a run of any length takes a few merges.
    while (length >= m_overviewWidth) {
        // completeOverviewBucket leaves fewer than kLevelCapacity buckets, so free is at least 1,
        // and since length >= m_overviewWidth so is whole; whole - 1 never goes negative.
        const auto free = static_cast<std::int64_t>(kLevelCapacity - m_overview.size());
        const std::int64_t whole = std::min(length / m_overviewWidth, free);
        m_overview.insert(m_overview.end(), static_cast<std::size_t>(whole - 1),
                          Bucket::empty(m_overviewWidth));
        length -= whole * m_overviewWidth;
        // The last one completes as any bucket does, so that a full overview merges.
        m_overviewPartial = Bucket::empty(m_overviewWidth);
        completeOverviewBucket();
    }
    // The remainder is below the current width and becomes the new partial bucket.
    m_overviewPartialCount = length;
    m_overviewPartial = Bucket::empty(length);
}

TraceHistory::LevelView TraceHistory::levelView(int level) const
{
    // Raw slots are one-slot buckets, from the oldest slot still in the ring up to the newest.
    if (level == 0)
        return {1, firstRawIndex(), m_count};
    if (level <= kRingLevels) {
        const RingLevel &ring = m_rings[level - 1];
        // A ring holds its last kLevelCapacity complete buckets: with 20000 completed, the oldest
        // kept is bucket 3616.
        const std::int64_t first =
            std::max<std::int64_t>(0, ring.complete - static_cast<std::int64_t>(kLevelCapacity));
        return {ring.width, first, ring.complete + (ring.partialCount > 0 ? 1 : 0)};
    }
    const auto complete = static_cast<std::int64_t>(m_overview.size());
    // The overview always reaches back to slot 0.
    return {m_overviewWidth, 0, complete + (m_overviewPartialCount > 0 ? 1 : 0)};
}

TraceHistory::Bucket TraceHistory::bucket(int level, std::int64_t index) const
{
    // A raw slot becomes a bucket of one value, or a default bucket for an empty or gap slot.
    if (level == 0) {
        Bucket run;
        if (slotAt(index) == Slot::Value)
            run.addValue(rawAt(index));
        return run;
    }
    if (level <= kRingLevels) {
        const RingLevel &ring = m_rings[level - 1];
        // The partial bucket sits just past the complete ones; callers keep index within
        // levelView's bucket range.
        if (index == ring.complete)
            return ring.partial;
        return ring.buckets[static_cast<std::size_t>(index) & (kLevelCapacity - 1)];
    }
    if (index == static_cast<std::int64_t>(m_overview.size()))
        return m_overviewPartial;
    return m_overview[static_cast<std::size_t>(index)];
}

MinMax TraceHistory::rangeOf(int level, std::int64_t index) const
{
    if (level == 0) {
        // A NaN leaves the range empty, so empty and gap slots yield an invalid range.
        MinMax range = MinMax::empty();
        range.add(rawAt(index));
        return range;
    }
    if (level <= kRingLevels) {
        const RingLevel &ring = m_rings[level - 1];
        if (index == ring.complete)
            return ring.partial.range;
        return ring.buckets[static_cast<std::size_t>(index) & (kLevelCapacity - 1)].range;
    }
    if (index == static_cast<std::int64_t>(m_overview.size()))
        return m_overviewPartial.range;
    return m_overview[static_cast<std::size_t>(index)].range;
}

std::int64_t TraceHistory::partialSlots(int level) const
{
    if (level == 0)
        return 0;
    if (level <= kRingLevels)
        return m_rings[level - 1].partialCount;
    return m_overviewPartialCount;
}

SlotRun TraceHistory::runOf(int level, std::int64_t index) const
{
    SlotRun run;
    if (level == 0) {
        switch (slotAt(index)) {
        case Slot::Empty:
            break;
        case Slot::Gap:
            run.gapBefore = run.gapAfter = true;
            break;
        case Slot::Value:
            run.range.add(rawAt(index));
            run.firstValue = run.lastValue = index;
            break;
        }
        return run;
    }
    const LevelView view = levelView(level);
    // Only the newest bucket can be partial, and its run spans only the slots it has taken so far,
    // so lastValue falls within them.
    const bool partial = index == view.endBucket - 1 && partialSlots(level) > 0;
    return bucket(level, index).run(index * view.width, partial ? partialSlots(level) : view.width);
}

template <typename Column>
void TraceHistory::forEachColumn(double first, double last, std::int64_t columns,
                                 Column column) const
{
    // The fewer than one comparison also turns away NaN bounds.
    if (columns == 0 || m_count == 0 || !(last > first))
        return;
    const double perColumn = (last - first) / static_cast<double>(columns);

    // The coarsest level whose buckets are no wider than a column: at most kLevelFactor
    // buckets per column, and no column coarser than the screen can show.
    int finest = 0;
    // One view for each of the levelCount() levels.
    LevelView views[kRingLevels + 2];
    // Widths grow with the level, so finest ends at the coarsest level not wider than a column.
    // With [0, 100000) over 1000 columns, perColumn is 100 and level 1 (16) is picked.
    for (int l = 0; l < levelCount(); ++l) {
        views[l] = levelView(l);
        if (static_cast<double>(views[l].width) <= std::max(perColumn, 1.0))
            finest = l;
    }

    for (std::int64_t c = 0; c < columns; ++c) {
        // Columns tile [first, last) edge to edge, so each bucket's first slot lies in exactly one
        // column.
        const double a = first + (last - first) * static_cast<double>(c) / columns;
        const double b = first + (last - first) * static_cast<double>(c + 1) / columns;
        if (a >= static_cast<double>(m_count))
            break;
        if (b <= 0.0)
            continue;
        // The finest level that still holds this column's start; the overview holds it all.
        int l = finest;
        // Older columns may lie before the chosen level's oldest bucket; the loop climbs to
        // coarser levels, and the last level is taken unchecked.
        while (l < levelCount() - 1) {
            const double w = static_cast<double>(views[l].width);
            if (static_cast<double>(views[l].firstBucket) <= std::ceil(a / w))
                break;
            ++l;
        }
        const LevelView &view = views[l];
        const double w = static_cast<double>(view.width);
        if (w <= perColumn) {
            // Buckets whose first slot lies in [a, b).
            auto j0 = static_cast<std::int64_t>(std::ceil(a / w));
            auto j1 = static_cast<std::int64_t>(std::ceil(b / w));
            column(c, l, std::max(j0, view.firstBucket), std::min(j1, view.endBucket));
        } else {
            // Coarser than a column: the bucket under the column's middle.
            const auto j = static_cast<std::int64_t>(std::floor((a + b) / 2.0 / w));
            if (j >= view.firstBucket && j < view.endBucket)
                column(c, l, j, j + 1);
        }
    }
}

void TraceHistory::envelope(double first, double last, std::span<MinMax> out) const
{
    std::fill(out.begin(), out.end(), MinMax::empty());
    forEachColumn(first, last, static_cast<std::int64_t>(out.size()),
                  [&](std::int64_t c, int level, std::int64_t j0, std::int64_t j1) {
                      MinMax &range = out[static_cast<std::size_t>(c)];
                      for (std::int64_t j = j0; j < j1; ++j)
                          range.merge(rangeOf(level, j));
                  });
}

void TraceHistory::envelope(double first, double last, std::span<SlotRun> out) const
{
    std::fill(out.begin(), out.end(), SlotRun{});
    forEachColumn(first, last, static_cast<std::int64_t>(out.size()),
                  [&](std::int64_t c, int level, std::int64_t j0, std::int64_t j1) {
                      SlotRun &run = out[static_cast<std::size_t>(c)];
                      for (std::int64_t j = j0; j < j1; ++j)
                          run.extend(runOf(level, j));
                  });
}

int TraceHistory::levelHolding(std::int64_t index) const
{
    for (int l = 0; l < levelCount(); ++l) {
        const LevelView view = levelView(l);
        // Levels are tried fine to coarse; level 0 holds index when index is at or after
        // firstRawIndex().
        if (index / view.width >= view.firstBucket)
            return l;
    }
    return levelCount() - 1;
}

std::int64_t TraceHistory::keptWidth(std::int64_t index) const
{
    if (index < 0 || index >= m_count)
        return 0;
    return levelView(levelHolding(index)).width;
}

SlotRun TraceHistory::run(std::int64_t start, std::int64_t width) const
{
    SlotRun run;
    // Uses the finest level that holds start with buckets no wider than width, then stops; if none
    // does, the run stays empty.
    for (int l = 0; l < levelCount(); ++l) {
        const LevelView view = levelView(l);
        if (view.width > width)
            break;
        const std::int64_t first = start / view.width;
        if (first < view.firstBucket)
            continue;
        // Rounds up to cover start + width, then clips to the buckets the level has, the partial
        // included.
        const std::int64_t end =
            std::min((start + width + view.width - 1) / view.width, view.endBucket);
        for (std::int64_t j = first; j < end; ++j)
            run.extend(runOf(l, j));
        break;
    }
    return run;
}

void TraceHistory::summariseRaw(std::int64_t first, std::int64_t last, text::Summary &summary) const
{
    // Two passes over the values: the mean, then the squared deviations from it.
    text::Summary run;
    // The mean is known only after the first pass; empty and gap slots, both NaN, are skipped in
    // each pass.
    double sum = 0;
    for (std::int64_t i = first; i < last; ++i) {
        const float v = rawAt(i);
        if (std::isnan(v))
            continue;
        if (run.moments.count == 0)
            run.min = run.max = v;
        run.min = std::min<double>(run.min, v);
        run.max = std::max<double>(run.max, v);
        sum += v;
        ++run.moments.count;
    }
    // A span without values leaves summary alone.
    if (run.moments.count == 0)
        return;
    run.moments.mean = sum / static_cast<double>(run.moments.count);
    for (std::int64_t i = first; i < last; ++i) {
        const float v = rawAt(i);
        if (!std::isnan(v))
            run.moments.m2 += (v - run.moments.mean) * (v - run.moments.mean);
    }
    summary.merge(run);
}

std::int64_t TraceHistory::completeBuckets(int level) const
{
    if (level <= kRingLevels)
        return m_rings[level - 1].complete;
    return static_cast<std::int64_t>(m_overview.size());
}

int TraceHistory::widestBucketAt(std::int64_t p, std::int64_t last) const
{
    // Tries the overview first, then the rings; a match must be aligned at p, end by last, still
    // be kept and be complete rather than partial. With an overview width of 4096, p = 4096 and
    // last = 10000 take overview bucket 1 if it is complete.
    for (int l = levelCount() - 1; l >= 1; --l) {
        const LevelView view = levelView(l);
        const std::int64_t j = p / view.width;
        if (p % view.width == 0 && p + view.width <= last && j >= view.firstBucket &&
            j < completeBuckets(l))
            return l;
    }
    return 0;
}

void TraceHistory::mergeBucket(int level, std::int64_t index, text::Summary &summary) const
{
    // A valueless bucket has count 0 and an empty range (min above max).
    const Bucket b = bucket(level, index);
    text::Summary part;
    part.moments = b.moments();
    part.min = b.range.min;
    part.max = b.range.max;
    summary.merge(part);
}

SpanSummary TraceHistory::summary(std::int64_t first, std::int64_t last) const
{
    // The span is clamped to [0, count()], with last never before first.
    first = std::clamp<std::int64_t>(first, 0, m_count);
    last = std::clamp<std::int64_t>(last, first, m_count);
    SpanSummary out;
    std::int64_t p = first;
    if (p < last) {
        // A start inside a bucket moves to the bucket's nearer boundary.
        const std::int64_t w = levelView(levelHolding(p)).width;
        const std::int64_t into = p % w;
        // Moves to the nearer edge of the bucket, back on a tie: with w = 256, p = 1000 goes
        // forward to 1024 and p = 800 back to 768.
        if (into != 0)
            p += 2 * into > w ? w - into : -into;
    }
    out.first = p;
    // The widest complete bucket that starts at p and ends within the span, whatever level
    // keeps it; samples one by one only where no bucket fits.
    while (p < last) {
        // Level 0 means no complete bucket starts here and fits the span.
        int level = widestBucketAt(p, last);
        if (level == 0) {
            const int finest = levelHolding(p);
            const std::int64_t w = levelView(finest).width;
            if (w == 1) {
                // Raw slots are summed one by one only up to the next multiple of kLevelFactor,
                // where a level-1 bucket may begin: from p = 1000 up to 1008.
                const std::int64_t next = std::min(last, (p / kLevelFactor + 1) * kLevelFactor);
                summariseRaw(p, next, out.summary);
                p = next;
                continue;
            }
            // An end inside a kept bucket takes it when the span covers at least half of it.
            if (2 * (last - p) < w)
                break;
            // Only the bucket-kept level holds p, and no complete bucket fits: either the span
            // ends inside the bucket or the bucket is the partial one, and it is taken whole.
            level = finest;
        }
        const std::int64_t w = levelView(level).width;
        mergeBucket(level, p / w, out.summary);
        p += w;
    }
    // p may stop short of last or pass it; out says where the summary is exact.
    out.last = std::max(p, out.first);
    return out;
}

std::int64_t TraceHistory::countRawCodes(std::int64_t first, std::int64_t last,
                                         const text::CodeScale &scale,
                                         std::span<std::uint64_t> counts) const
{
    // Slots older than the raw ring are not counted; the adjusted first is returned so callers
    // know where counting began.
    first = std::clamp<std::int64_t>(std::max(first, firstRawIndex()), 0, m_count);
    last = std::clamp<std::int64_t>(last, first, m_count);
    for (std::int64_t i = first; i < last; ++i) {
        const float v = rawAt(i);
        if (std::isnan(v))
            continue;
        const double code = std::round(scale.codeOf(v));
        if (code >= 0 && code < static_cast<double>(counts.size()))
            ++counts[static_cast<std::size_t>(code)];
    }
    return first;
}

std::size_t TraceHistory::memoryBytes() const
{
    // The size of *this already covers each ring's partial bucket and the overview's partial
    // bucket; the vectors add their allocated capacity.
    std::size_t bytes = sizeof(*this) + m_raw.capacity() * sizeof(float);
    for (const RingLevel &level : m_rings)
        bytes += level.buckets.capacity() * sizeof(Bucket);
    bytes += m_overview.capacity() * sizeof(Bucket);
    bytes += m_codeCounts.capacity() * sizeof(std::uint64_t);
    return bytes;
}

} // namespace tq::widgets
