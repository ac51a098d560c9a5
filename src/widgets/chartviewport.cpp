/*
 * Holds how a strip chart's model is viewed and fits its value axes to the points.
 * visibleTimeRange resolves the time mode: the full view from 0 to fullViewEnd, the newest
 * m_timeSpan slots, or a fixed range. computeEnvelopes fills one SlotRun per column per trace and
 * caches it by range, column count and the model's points revision. fitAxis reads those envelopes,
 * so they must be computed for the current range first, as visibleValueRange does. The setters
 * that return bool leave the state unchanged when they return false.
 */
#include "chartviewport.h"

#include "axisscale.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace tq::widgets {

ChartViewport::ChartViewport(const ChartModel &model) : m_model(model) {}

void ChartViewport::copyViewFrom(const ChartViewport &other)
{
    // The whole axis state is copied, base ranges and minimum spans included.
    m_axes = other.m_axes;
    m_timeZoom = other.m_timeZoom;
    m_timeMode = other.m_timeMode;
    m_timeSpan = other.m_timeSpan;
    m_timeFirst = other.m_timeFirst;
    m_timeLast = other.m_timeLast;
    // The envelopes are dropped, so their memory is freed and the next computeEnvelopes recomputes
    // them.
    releaseEnvelopes();
}

void ChartViewport::setTimeZoom(int level)
{
    // Negative levels count as 0; any zoom change unfixes both value axes so they are fitted
    // again.
    m_timeZoom = std::max(level, 0);
    for (ValueAxis &axis : m_axes)
        axis.fixed = false;
    if (m_timeZoom == 0) {
        m_timeMode = TimeMode::Full;
    } else {
        m_timeMode = TimeMode::Follow;
        // Level n shows fullViewEnd / 2^n slots, never below kMinimumTimeSpan: fullViewEnd 1000 at
        // level 3 gives 125. The exponent stops growing at 60.
        m_timeSpan =
            std::max(kMinimumTimeSpan, fullViewEnd() / std::pow(2.0, std::min(m_timeZoom, 60)));
    }
}

bool ChartViewport::isFullView() const
{
    return m_timeMode == TimeMode::Full && !m_axes[0].fixed && !m_axes[1].fixed;
}

bool ChartViewport::setTimeRange(double first, double last)
{
    if (!std::isfinite(first) || !std::isfinite(last))
        return false;
    // A short or reversed range is widened from first: (50, 45) becomes (50, 60).
    if (last - first < kMinimumTimeSpan)
        last = first + kMinimumTimeSpan;
    m_timeMode = TimeMode::Fixed;
    m_timeFirst = first;
    m_timeLast = last;
    return true;
}

bool ChartViewport::setTimeSpan(double span)
{
    if (!std::isfinite(span))
        return false;
    m_timeMode = TimeMode::Follow;
    m_timeSpan = std::max(span, kMinimumTimeSpan);
    return true;
}

bool ChartViewport::setValueRange(ChartAxis axis, double low, double high)
{
    // Reversed bounds are accepted and swapped below; only equal ones are refused.
    if (!std::isfinite(low) || !std::isfinite(high) || high == low)
        return false;
    ValueAxis &a = m_axes[static_cast<int>(axis)];
    a.fixed = true;
    a.low = std::min(low, high);
    a.high = std::max(low, high);
    return true;
}

void ChartViewport::setAxisBaseRange(ChartAxis axis, double low, double high)
{
    ValueAxis &a = m_axes[static_cast<int>(axis)];
    a.baseLow = low;
    a.baseHigh = high;
}

void ChartViewport::setAxisMinimumSpan(ChartAxis axis, double span)
{
    // The 1e-9 floor keeps fitAxis's least span above zero.
    m_axes[static_cast<int>(axis)].minimumSpan = std::max(span, 1e-9);
}

double ChartViewport::fullViewEnd() const
{
    // Until the points pass kFullViewMinimumSeconds, the full view shows that many seconds as
    // slots: at 0.5 s per sample, 120 slots.
    return std::max(static_cast<double>(m_model.latest()),
                    kFullViewMinimumSeconds / m_model.sampleInterval());
}

std::pair<double, double> ChartViewport::visibleTimeRange() const
{
    switch (m_timeMode) {
    case TimeMode::Full:
        return {0.0, fullViewEnd()};
    case TimeMode::Follow: {
        // The end is at least the span, so before that many points exist the view starts at 0, not
        // below it.
        const double end = std::max(static_cast<double>(m_model.latest()), m_timeSpan);
        return {end - m_timeSpan, end};
    }
    case TimeMode::Fixed:
        return {m_timeFirst, m_timeLast};
    }
    return {0.0, fullViewEnd()};
}

void ChartViewport::computeEnvelopes(double first, double last, int columns) const
{
    // The revision in the key makes new points force a recompute even when range and columns are
    // unchanged.
    const EnvelopeKey key{first, last, std::max(columns, 0), m_model.pointsRevision()};
    if (m_envelopeKey == key)
        return;
    m_envelopeKey = key;
    m_envelopeColumns = key.columns;
    const int traces = ChartModel::kTraceCount;
    m_envelopes.resize(static_cast<std::size_t>(traces) * m_envelopeColumns);
    for (int t = 0; t < traces; ++t) {
        std::span<SlotRun> out(m_envelopes.data() + static_cast<std::size_t>(t) * m_envelopeColumns,
                               static_cast<std::size_t>(m_envelopeColumns));
        const ChartModel::Trace &trace = m_model.trace(t);
        // Hidden and empty traces get default SlotRun entries, so every trace has envelopeColumns
        // entries.
        if (trace.visible && trace.history.count() > 0)
            trace.history.envelope(first, last, out);
        else
            std::fill(out.begin(), out.end(), SlotRun{});
    }
}

const SlotRun *ChartViewport::envelope(int trace) const
{
    // The pointer lasts until the next computeEnvelopes resizes the vector or releaseEnvelopes
    // clears it.
    return m_envelopes.data() + static_cast<std::size_t>(trace) * m_envelopeColumns;
}

void ChartViewport::releaseEnvelopes()
{
    m_envelopes.clear();
    m_envelopes.shrink_to_fit();
    m_envelopeColumns = 0;
    // Without a key, the next computeEnvelopes recomputes even for the inputs last used.
    m_envelopeKey.reset();
}

std::pair<double, double> ChartViewport::fittedRange(ChartAxis axis, const ValueAxis &a) const
{
    MinMax data = MinMax::empty();
    for (int t = 0; t < ChartModel::kTraceCount; ++t) {
        if (!m_model.trace(t).visible || m_model.trace(t).axis != axis)
            continue;
        const SlotRun *env = envelope(t);
        for (int c = 0; c < m_envelopeColumns; ++c)
            data.merge(env[c].range);
    }
    double low = 0.0;
    double high = 1.0;
    if (data.valid()) {
        // Pads 5% of the data's range on each side: data 0..10 gives -0.5..10.5.
        const double pad = (static_cast<double>(data.max) - data.min) * 0.05;
        low = data.min - pad;
        high = data.max + pad;
        if (a.baseHigh > a.baseLow) {
            // Points inside the base range pad no further than its edges (volts stop at 0).
            low = data.min >= a.baseLow ? std::max(low, a.baseLow) : low;
            high = data.max <= a.baseHigh ? std::min(high, a.baseHigh) : high;
            low = std::min(low, a.baseLow);
            high = std::max(high, a.baseHigh);
        }
    } else if (a.baseHigh > a.baseLow) {
        low = a.baseLow;
        high = a.baseHigh;
    }
    return {low, high};
}

ChartViewport::Scale ChartViewport::fitAxis(ChartAxis axis, int plotHeight) const
{
    const ValueAxis &a = m_axes[static_cast<int>(axis)];
    Scale scale;
    scale.used = true;
    // Aims at about one tick per 32 pixels, between 2 and 12 ticks.
    const int targetTicks = std::clamp(plotHeight / 32, 2, 12);
    if (a.fixed) {
        scale.low = a.low;
        scale.high = a.high;
        scale.step = niceStep((a.high - a.low) / targetTicks);
        return scale;
    }
    auto [low, high] = fittedRange(axis, a);
    // At least the axis's minimum span, and wide enough for its ticks to differ.
    const double mid = (high + low) / 2.0;
    const double least = std::max(a.minimumSpan, std::fabs(mid) * 1e-6);
    if (high - low < least) {
        // Centred on the data: a flat trace at 2 with minimum span 1 gives 1.5..2.5.
        low = mid - least / 2.0;
        high = mid + least / 2.0;
    }
    scale.step = niceStep((high - low) / targetTicks);
    // Rounded outward to whole steps; the 1e-9 keeps an edge already on a step where it is.
    scale.low = std::floor(low / scale.step + 1e-9) * scale.step;
    scale.high = std::ceil(high / scale.step - 1e-9) * scale.step;
    if (scale.high <= scale.low)
        scale.high = scale.low + scale.step;
    return scale;
}

std::pair<double, double> ChartViewport::visibleValueRange(ChartAxis axis, const QRect &plot) const
{
    const auto [first, last] = visibleTimeRange();
    // The envelopes must match the shown range before fitAxis reads them.
    computeEnvelopes(first, last, plot.width());
    const Scale scale = fitAxis(axis, plot.height());
    return {scale.low, scale.high};
}

std::size_t ChartViewport::memoryBytes() const
{
    // Counts capacity, which releaseEnvelopes gives back.
    return sizeof(*this) + m_envelopes.capacity() * sizeof(SlotRun);
}

} // namespace tq::widgets
