#pragma once

#include <QString>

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

} // namespace tq::widgets
