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

// The two vertical cursors of a strip chart, at slot positions (since the time origin), and
// their readout: the time at each, the time between them, and every shown trace's value at each
// (its point at or before the cursor within the join limit) and the difference, in the trace's
// unit. The first placement sets cursor A, the second B; one
// of them is the active one, which the keyboard moves.
class ChartCursors {
public:
    static constexpr int kCursors = 2;

    // Cursors placed (0, 1 or 2).
    int count() const { return m_count; }
    // The position of cursor i (0: A, 1: B) in slots; nullopt when it is not placed.
    std::optional<double> position(int i) const;
    // The cursor the keyboard moves.
    int active() const { return m_active; }
    // Places the next cursor at sample (A, then B), or, with both placed, moves the active one;
    // the cursor placed becomes the active one.
    void place(double sample);
    // Moves cursor i (placed) to sample and makes it the active one.
    void moveTo(int i, double sample);
    // Moves the active cursor by samples slots, kept within [lowest, highest].
    void moveActive(double samples, double lowest, double highest);
    // Makes the other cursor the active one.
    void switchActive();
    // Removes both cursors.
    void remove();
    // The slots between the two cursors, [first, last); nullopt unless both are placed.
    std::optional<std::pair<double, double>> span() const;

    // The readout's lines: "A 12.350 s   B 20.100 s   Δt 7.750 s", then per shown trace with
    // points "Vin1   A 1.2500 V   B 1.2549 V   Δ 0.0049 V"; empty without cursors.
    QStringList readout(const ChartModel &model, const TraceScales &scales) const;
    // Draws the cursors placed inside plot, which shows the slots [first, last), and the
    // readout's lines in a box at the plot's top left.
    void paint(QPainter &painter, const QRect &plot, std::pair<double, double> shown,
               const QStringList &readout) const;

private:
    std::array<double, kCursors> m_positions{};
    int m_count = 0;
    int m_active = 0;
};

// The value of a trace at a slot position: its point at or before the position when at most
// joinSlots slots before it and no explicit gap lies between, where slots are kept one by one;
// further back, the mean of the kept bucket that holds the position when its values reach it
// within the join limit. nullopt when the trace's line does not reach the position.
std::optional<double> valueAt(const TraceHistory &history, double sample, std::int64_t joinSlots);

} // namespace tq::widgets
