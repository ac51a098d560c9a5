#pragma once

#include "tracehistory.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tq::widgets {

// The value axis a trace is plotted against.
enum class ChartAxis { Left = 0, Right = 1 };

// What a strip chart shows, apart from how it is viewed: the traces (history, colour, name,
// axis, shown or not), the six caption slots and which trace each legend slot names, the units
// of the value axes, the time origin, the slot width (sample interval) and how long a run of
// slots without a point a line still crosses (the join limit). Each setter returns true when it
// changed something the chart draws.
class ChartModel {
public:
    static constexpr int kTraceCount = 8;
    static constexpr int kCaptionSlots = 6;

    struct Trace {
        TraceHistory history;
        QColor color;
        QString name;
        ChartAxis axis = ChartAxis::Left;
        bool visible = true;
    };

    // Every trace shown on the left axis in its own default colour; slot s names trace s - 1.
    ChartModel();

    // True for a trace number of the chart.
    static bool isTrace(int trace) { return trace >= 0 && trace < kTraceCount; }
    // Trace t (a number outside the traces reads the nearest one).
    const Trace &trace(int t) const;
    // Latest slot a point can take: millions of years of 50 ms slots.
    static constexpr std::int64_t kLastSlot = std::int64_t{1} << 50;

    // Forgets every point of every trace and the time origin.
    void clearPoints();
    // Puts a point (single precision; NaN: an explicit gap) in slot of trace, or in the slot
    // after the trace's newest when slot is not past it; the slot used, or nullopt for a stray
    // trace number.
    std::optional<std::int64_t> addPointAt(int trace, std::int64_t slot, double value);
    // The slot of a point taken at seconds: its time since the origin in whole sample
    // intervals, rounded, within 0 to kLastSlot.
    std::int64_t slotOf(double seconds) const;
    // Makes seconds the time of slot 0 while no trace holds a point; false for a time that is
    // not finite or once a point is there.
    bool setTimeOrigin(double seconds);
    // The time of slot 0, once a point or setTimeOrigin gave it since the clear.
    std::optional<double> timeOrigin() const { return m_origin; }

    // Makes trace count every point's code of scale (the whole-run histogram) from now on;
    // nullopt stops that. The counts start again only when the scale differs.
    void setCodeScale(int trace, const std::optional<text::CodeScale> &scale);

    // Makes slot the selected caption slot (the one a caption without a slot goes to); other
    // numbers are ignored.
    void selectCaptionSlot(int slot);
    // The selected caption slot.
    int selectedCaptionSlot() const { return m_captionSlot; }
    // Writes the caption of slot (0 to 5).
    bool setCaption(int slot, const QString &text);
    // The caption of slot; empty for a number outside 0 to 5.
    QString caption(int slot) const;

    // Makes trace the selected one; other numbers are ignored.
    void selectTrace(int trace);
    // The selected trace.
    int selectedTrace() const { return m_selectedTrace; }
    // Shows or hides trace.
    bool setTraceVisible(int trace, bool visible);
    // True when trace is shown.
    bool isTraceVisible(int trace) const;
    // Colour of trace.
    bool setTraceColor(int trace, const QColor &color);
    // The legend's name for trace when no caption slot names it.
    bool setTraceName(int trace, const QString &name);
    // The value axis of trace.
    bool setTraceAxis(int trace, ChartAxis axis);
    // Which trace the legend caption of slot (2 to 5) names.
    bool setLegendTrace(int slot, int trace);
    // The trace the legend caption of slot names; -1 for none.
    int legendTrace(int slot) const;
    // The legend's name for trace: the caption of the slot that names it, else its own name.
    QString legendName(int trace) const;
    // The shown, named traces in legend order: those no caption slot names first, then those
    // the slots name, in slot order.
    std::vector<int> legendOrder() const;

    // Unit written at the top of a value axis.
    void setAxisUnit(ChartAxis axis, const QString &unit);
    // The unit of a value axis.
    QString axisUnit(ChartAxis axis) const { return m_units[static_cast<int>(axis)]; }
    // True when a shown trace is plotted against axis.
    bool axisInUse(ChartAxis axis) const;

    // Width of a slot, in seconds; false for a value that is not positive and finite.
    bool setSampleInterval(double seconds);
    // Width of a slot, in seconds.
    double sampleInterval() const { return m_sampleInterval; }
    // Longest run of slots without a point, in seconds, that a trace's line crosses; false for
    // a negative or non-finite value.
    bool setJoinLimit(double seconds);
    // The join limit in seconds.
    double joinLimit() const { return m_joinLimit; }
    // The join limit in slots: two points join when at most this many empty slots lie between.
    std::int64_t joinSlots() const;
    // Slots of the longest trace since the clear: one past the newest point's slot.
    std::int64_t latest() const;
    // A number that changes whenever a point is added, the points are cleared or a trace is
    // shown or hidden: what a trace's drawn envelope depends on.
    std::uint64_t pointsRevision() const { return m_pointsRevision; }
    // Bytes held by the model and its histories.
    std::size_t memoryBytes() const;

private:
    std::array<Trace, kTraceCount> m_traces;
    std::array<QString, kCaptionSlots> m_captions;
    std::array<int, kCaptionSlots> m_legendTrace{};
    std::array<QString, 2> m_units;
    int m_captionSlot = 0;
    int m_selectedTrace = 0;
    double m_sampleInterval = 0.05;
    double m_joinLimit = 1.0;
    std::optional<double> m_origin;
    std::uint64_t m_pointsRevision = 0;
};

} // namespace tq::widgets
