#pragma once

#include <QRect>
#include <QString>

#include <utility>
#include <vector>

namespace tq::widgets {

// The texts of a strip chart's axes: tick labels and the time axis's caption.

// How the time axis writes its labels: seconds, minutes and seconds, or hours and minutes.
enum class ChartTimeFormat { Seconds, MinutesSeconds, HoursMinutes };

// A value written with the decimals its tick step needs ("-0" written as "0").
QString chartValueLabel(double value, double step);
// The time step of a time axis at least raw seconds (0.05 s up to days).
double chartTimeStep(double raw);
// The format that writes ticks step seconds apart over a span of spanSeconds.
ChartTimeFormat chartTimeFormat(double spanSeconds, double step);
// A time tick's label.
QString chartTimeLabel(double seconds, double step, ChartTimeFormat format);
// The time axis's caption for a format ("Time (s)").
QString chartTimeCaption(ChartTimeFormat format);

// Where a time axis's ticks go and what their labels say: a chart drawing it and a chart
// deciding what a repaint must cover work it out the same way.
struct ChartTimeAxis {
    std::vector<std::pair<int, double>> ticks; // position, seconds
    double step = 1.0;
    ChartTimeFormat format = ChartTimeFormat::Seconds;

    // The axis of samples first to last (interval seconds apart) drawn across plot.
    static ChartTimeAxis compute(double first, double last, double interval, const QRect &plot);

    bool operator==(const ChartTimeAxis &) const = default;
};

} // namespace tq::widgets
