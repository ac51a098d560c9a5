#pragma once

#include "tracehistory.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace tq::widgets {

// The value axis a trace is plotted against.
enum class ChartAxis { Left = 0, Right = 1 };

// What a strip chart shows, apart from how it is viewed: the traces (history, colour, name,
// axis, shown or not), the six caption slots and which trace each legend slot names, the units
// of the value axes and the time between two points. Each setter returns true when it changed
// something the chart draws.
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
    // Forgets every point of every trace.
    void clearPoints();
    // Appends a point to trace (single precision); false for a stray trace number.
    bool addPoint(double value, int trace);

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

    // Time between two points, in seconds; false for a value that is not positive and finite.
    bool setSampleInterval(double seconds);
    // Time between two points, in seconds.
    double sampleInterval() const { return m_sampleInterval; }
    // Points of the longest trace since the clear.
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
    std::uint64_t m_pointsRevision = 0;
};

} // namespace tq::widgets
