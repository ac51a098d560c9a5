/*
 * Holds what a strip chart shows, apart from the view: eight traces (point history, colour, name,
 * axis, shown flag), six caption slots, the map from legend slots 2 to 5 to traces, axis units,
 * time origin, slot width and join limit. Points go in through addPointAt at a slot that slotOf
 * can compute from a time against the origin. setTimeOrigin accepts a time only while every
 * history is empty, and clearPoints forgets the origin again. A revision counter rises on each
 * change to points or visibility, so drawing code can tell when its envelopes are stale.
 */
#include "chartmodel.h"

#include <algorithm>
#include <cmath>

namespace tq::widgets {

namespace {

// One colour per trace number; the array's size is kTraceCount, so every trace gets one.
const QColor kDefaultColors[ChartModel::kTraceCount] = {
    QColor(200, 30, 40),  QColor(25, 90, 200), QColor(20, 145, 60), QColor(230, 125, 0),
    QColor(140, 60, 170), QColor(0, 150, 160), QColor(120, 90, 40), QColor(90, 90, 90),
};

} // namespace

ChartModel::ChartModel()
{
    for (int t = 0; t < kTraceCount; ++t)
        m_traces[t].color = kDefaultColors[t];
    // Slots 0 and 1 (title and value caption) name no trace; slots 2 to 5 name traces 1 to 4 (slot
    // 3 names trace 2), so no slot names trace 0 at first.
    m_legendTrace.fill(-1);
    for (int s = 2; s < kCaptionSlots; ++s)
        m_legendTrace[s] = s - 1;
}

const ChartModel::Trace &ChartModel::trace(int t) const
{
    // The clamp makes -3 read trace 0 and 12 read trace 7, so the index never leaves the array.
    return m_traces[std::clamp(t, 0, kTraceCount - 1)];
}

void ChartModel::clearPoints()
{
    for (Trace &trace : m_traces)
        trace.history.clear();
    // Without an origin, setTimeOrigin can take a new one; the revision bump marks cached
    // envelopes stale.
    m_origin.reset();
    ++m_pointsRevision;
}

std::optional<std::int64_t> ChartModel::addPointAt(int trace, std::int64_t slot, double value)
{
    if (!isTrace(trace))
        return std::nullopt;
    // The history receives a slot within 0 to kLastSlot and a value narrowed to float; it returns
    // the slot it actually used, which can differ from the one asked for.
    const std::int64_t used = m_traces[trace].history.appendAt(
        std::clamp<std::int64_t>(slot, 0, kLastSlot), static_cast<float>(value));
    ++m_pointsRevision;
    return used;
}

std::int64_t ChartModel::slotOf(double seconds) const
{
    // With no origin, value_or makes the difference zero, so every time maps to slot 0. With
    // origin 10.0 and interval 0.05, the time 10.126 gives 2.52, which rounds to slot 3.
    const double slot = std::round((seconds - m_origin.value_or(seconds)) / m_sampleInterval);
    if (!(slot > 0.0)) // before the origin, or not a number
        return 0;
    // Clamping before the cast keeps huge values and infinity from overflowing the conversion;
    // infinity yields kLastSlot.
    return slot >= static_cast<double>(kLastSlot) ? kLastSlot : static_cast<std::int64_t>(slot);
}

bool ChartModel::setTimeOrigin(double seconds)
{
    // An empty origin never equals seconds, so the first finite time is accepted; the same time
    // again returns false.
    if (!std::isfinite(seconds) || m_origin == seconds || latest() > 0)
        return false;
    m_origin = seconds;
    return true;
}

void ChartModel::setCodeScale(int trace, const std::optional<text::CodeScale> &scale)
{
    if (!isTrace(trace))
        return;
    TraceHistory &history = m_traces[trace].history;
    const auto &now = history.codeScale();
    // Both scales are empty, or both are present with equal step, offset and codes; only a
    // differing scale reaches the history.
    const bool same = now.has_value() == scale.has_value() &&
                      (!scale || (now->step == scale->step && now->offset == scale->offset &&
                                  now->codes == scale->codes));
    if (!same)
        history.setCodeScale(scale);
}

void ChartModel::selectCaptionSlot(int slot)
{
    if (slot >= 0 && slot < kCaptionSlots)
        m_captionSlot = slot;
}

bool ChartModel::setCaption(int slot, const QString &text)
{
    if (slot < 0 || slot >= kCaptionSlots || m_captions[slot] == text)
        return false;
    m_captions[slot] = text;
    return true;
}

QString ChartModel::caption(int slot) const
{
    return slot >= 0 && slot < kCaptionSlots ? m_captions[slot] : QString();
}

void ChartModel::selectTrace(int trace)
{
    if (isTrace(trace))
        m_selectedTrace = trace;
}

bool ChartModel::setTraceVisible(int trace, bool visible)
{
    if (!isTrace(trace) || m_traces[trace].visible == visible)
        return false;
    m_traces[trace].visible = visible;
    // Colour, name and axis changes do not bump the revision, and they return true even when the
    // value is unchanged.
    ++m_pointsRevision;
    return true;
}

bool ChartModel::isTraceVisible(int trace) const
{
    return isTrace(trace) && m_traces[trace].visible;
}

bool ChartModel::setTraceColor(int trace, const QColor &color)
{
    if (!isTrace(trace))
        return false;
    m_traces[trace].color = color;
    return true;
}

bool ChartModel::setTraceName(int trace, const QString &name)
{
    if (!isTrace(trace))
        return false;
    m_traces[trace].name = name;
    return true;
}

bool ChartModel::setTraceAxis(int trace, ChartAxis axis)
{
    if (!isTrace(trace))
        return false;
    m_traces[trace].axis = axis;
    return true;
}

bool ChartModel::setLegendTrace(int slot, int trace)
{
    // The trace number is not checked, so -1 (none) or any other number is stored as given.
    if (slot < 2 || slot >= kCaptionSlots)
        return false;
    m_legendTrace[slot] = trace;
    return true;
}

int ChartModel::legendTrace(int slot) const
{
    return slot >= 0 && slot < kCaptionSlots ? m_legendTrace[slot] : -1;
}

QString ChartModel::legendName(int trace) const
{
    // The first slot from 2 up that names trace and has a caption wins; an empty caption falls
    // back to the trace's own name.
    for (int s = 2; s < kCaptionSlots; ++s) {
        if (m_legendTrace[s] == trace && !m_captions[s].isEmpty())
            return m_captions[s];
    }
    return isTrace(trace) ? m_traces[trace].name : QString();
}

std::vector<int> ChartModel::legendOrder() const
{
    // With the default map and only slot 3 captioned, the order is the named shown traces 0, 1, 3
    // and so on, then trace 2. Trace 2 needs no name of its own, and find keeps a trace named by
    // two slots from appearing twice.
    std::array<bool, kTraceCount> bySlot{};
    for (int s = 2; s < kCaptionSlots; ++s) {
        const int t = m_legendTrace[s];
        if (isTrace(t) && !m_captions[s].isEmpty())
            bySlot[t] = true;
    }
    std::vector<int> order;
    for (int t = 0; t < kTraceCount; ++t) {
        if (!bySlot[t] && m_traces[t].visible && !m_traces[t].name.isEmpty())
            order.push_back(t);
    }
    for (int s = 2; s < kCaptionSlots; ++s) {
        const int t = m_legendTrace[s];
        if (isTrace(t) && bySlot[t] && m_traces[t].visible &&
            std::find(order.begin(), order.end(), t) == order.end())
            order.push_back(t);
    }
    return order;
}

void ChartModel::setAxisUnit(ChartAxis axis, const QString &unit)
{
    m_units[static_cast<int>(axis)] = unit;
}

bool ChartModel::axisInUse(ChartAxis axis) const
{
    return std::any_of(m_traces.begin(), m_traces.end(),
                       [axis](const Trace &t) { return t.visible && t.axis == axis; });
}

bool ChartModel::setSampleInterval(double seconds)
{
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return false;
    m_sampleInterval = seconds;
    return true;
}

bool ChartModel::setJoinLimit(double seconds)
{
    if (!(seconds >= 0.0) || !std::isfinite(seconds) || seconds == m_joinLimit)
        return false;
    m_joinLimit = seconds;
    return true;
}

std::int64_t ChartModel::joinSlots() const
{
    // Below the longest run a bucket tells, so that a run told as that long never joins.
    const double join = std::floor(m_joinLimit / m_sampleInterval + 1e-9);
    return static_cast<std::int64_t>(
        std::min(join, static_cast<double>(TraceHistory::kLongestRun - 1)));
}

std::int64_t ChartModel::latest() const
{
    std::int64_t n = 0;
    for (const Trace &trace : m_traces)
        n = std::max(n, trace.history.count());
    return n;
}

std::size_t ChartModel::memoryBytes() const
{
    // The fixed part excludes the trace array, and each trace adds only its fields outside the
    // history, so every history counts once, through its own memoryBytes.
    std::size_t bytes = sizeof(*this) - sizeof(m_traces);
    for (const Trace &trace : m_traces)
        bytes += sizeof(Trace) - sizeof(TraceHistory) + trace.history.memoryBytes();
    return bytes;
}

} // namespace tq::widgets
