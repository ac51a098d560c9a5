#pragma once

#include "chartmodel.h"
#include "text/statistics.h"

#include <QRect>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

class QPainter;

namespace tq::widgets {

// How each trace's values read as codes; a trace without one has no figures or histogram. The
// chart knows values only; whoever knows the channels gives their scales.
using TraceScales = std::array<std::optional<text::CodeScale>, ChartModel::kTraceCount>;

// The two vertical cursors of a strip chart, at sample positions (since the last clear), and
// their readout: the time at each, the time between them, and every shown trace's value at each
// and the difference, in the trace's unit. The first placement sets cursor A, the second B; one
// of them is the active one, which the keyboard moves.
class ChartCursors {
public:
    static constexpr int kCursors = 2;

    // Cursors placed (0, 1 or 2).
    int count() const { return m_count; }
    // The position of cursor i (0: A, 1: B) in samples; nullopt when it is not placed.
    std::optional<double> position(int i) const;
    // The cursor the keyboard moves.
    int active() const { return m_active; }
    // Places the next cursor at sample (A, then B), or, with both placed, moves the active one;
    // the cursor placed becomes the active one.
    void place(double sample);
    // Moves cursor i (placed) to sample and makes it the active one.
    void moveTo(int i, double sample);
    // Moves the active cursor by samples, kept within [lowest, highest].
    void moveActive(double samples, double lowest, double highest);
    // Makes the other cursor the active one.
    void switchActive();
    // Removes both cursors.
    void remove();
    // The samples between the two cursors, [first, last); nullopt unless both are placed.
    std::optional<std::pair<double, double>> span() const;

    // The readout's lines: "A 12.350 s   B 20.100 s   Δt 7.750 s", then per shown trace with
    // points "Vin1   A 1.2500 V   B 1.2549 V   Δ 0.0049 V"; empty without cursors.
    QStringList readout(const ChartModel &model, const TraceScales &scales) const;
    // Draws the cursors placed inside plot, which shows the samples [first, last), and the
    // readout's lines in a box at the plot's top left.
    void paint(QPainter &painter, const QRect &plot, std::pair<double, double> shown,
               const QStringList &readout) const;

private:
    std::array<double, kCursors> m_positions{};
    int m_count = 0;
    int m_active = 0;
};

// The value of trace at a sample position: the sample itself where it is kept one by one, else
// the mean of the kept bucket that holds it; nullopt outside the trace's points.
std::optional<double> valueAt(const TraceHistory &history, double sample);

} // namespace tq::widgets
