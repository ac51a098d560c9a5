#pragma once

#include "chartmodel.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tq::widgets {

// How a strip chart's model is viewed: the time shown (the full view, the newest span
// following new points, or a fixed stretch), each value axis fitted to the points or fixed,
// and the per-column envelopes of the traces a fit and a repaint read.
class ChartViewport {
public:
    // Time shown by the full view until the points fill it, in seconds.
    static constexpr double kFullViewMinimumSeconds = 60.0;
    // Fewest slots a zoomed time axis shows.
    static constexpr double kMinimumTimeSpan = 10.0;

    // A value axis as drawn: its range, the step between its ticks, whether it is drawn.
    struct Scale {
        double low = 0.0;
        double high = 1.0;
        double step = 0.5;
        bool used = false;
    };

    // A viewport on model, which must outlive it; it starts on the full view.
    explicit ChartViewport(const ChartModel &model);

    // Views its own model as other views other's: the same time shown and value axes.
    void copyViewFrom(const ChartViewport &other);

    // The time zoom: 0 is the full view with fitted axes; each step above halves the span.
    void setTimeZoom(int level);
    // The zoom level last set.
    int timeZoom() const { return m_timeZoom; }
    // True while neither axis is zoomed.
    bool isFullView() const;
    // True unless a fixed stretch of time is shown.
    bool followsNewest() const { return m_timeMode != TimeMode::Fixed; }
    // Shows the slots [first, last); false for a range that is not finite.
    bool setTimeRange(double first, double last);
    // Shows the newest span slots; false for a span that is not finite.
    bool setTimeSpan(double span);
    // Fixes a value axis to [low, high]; false for an empty or non-finite range.
    bool setValueRange(ChartAxis axis, double low, double high);
    // A range the fitted axis always includes (high <= low: none).
    void setAxisBaseRange(ChartAxis axis, double low, double high);
    // The smallest span of a fitted axis.
    void setAxisMinimumSpan(ChartAxis axis, double span);

    // The slots shown now, [first, last).
    std::pair<double, double> visibleTimeRange() const;
    // The end of the full view: the newest point's slot, or the minimum full view if later.
    double fullViewEnd() const;

    // Works out the envelope of every shown trace over [first, last) in columns columns.
    void computeEnvelopes(double first, double last, int columns) const;
    // The envelope of trace from the last computeEnvelopes, envelopeColumns() entries: each
    // column's values and where they lie among the slots without a value and the gaps.
    const SlotRun *envelope(int trace) const;
    // Columns of each envelope from the last computeEnvelopes.
    int envelopeColumns() const { return m_envelopeColumns; }
    // Gives the envelopes' memory back.
    void releaseEnvelopes();
    // The scale of axis fitted to the envelopes (or fixed) for a plot plotHeight pixels high.
    Scale fitAxis(ChartAxis axis, int plotHeight) const;
    // The values a repaint into plot shows on axis.
    std::pair<double, double> visibleValueRange(ChartAxis axis, const QRect &plot) const;
    // Bytes of the envelopes.
    std::size_t memoryBytes() const;

private:
    enum class TimeMode { Full, Follow, Fixed };
    struct ValueAxis {
        double baseLow = 0.0;
        double baseHigh = 0.0; // baseHigh <= baseLow: no base range
        double minimumSpan = 1.0;
        bool fixed = false;
        double low = 0.0;
        double high = 1.0;
    };

    // The fitted range of a, before it is rounded to ticks.
    std::pair<double, double> fittedRange(ChartAxis axis, const ValueAxis &a) const;

    const ChartModel &m_model;
    std::array<ValueAxis, 2> m_axes;
    int m_timeZoom = 0;
    TimeMode m_timeMode = TimeMode::Full;
    double m_timeSpan = 0.0;  // Follow: samples shown up to the newest
    double m_timeFirst = 0.0; // Fixed: [first, last)
    double m_timeLast = 0.0;

    // Scratch space of a fit and a repaint: one column envelope per trace.
    // What the envelopes held were computed for: the same again reuses them (a repaint
    // computes them once to decide what to redraw and again to draw it).
    struct EnvelopeKey {
        double first = 0.0;
        double last = 0.0;
        int columns = 0;
        std::uint64_t pointsRevision = 0;

        bool operator==(const EnvelopeKey &) const = default;
    };

    mutable std::vector<SlotRun> m_envelopes;
    mutable int m_envelopeColumns = 0;
    mutable std::optional<EnvelopeKey> m_envelopeKey;
};

} // namespace tq::widgets
