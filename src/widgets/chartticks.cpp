/*
 * Turns a strip chart's numbers into axis text and places the time axis's ticks.
 * ChartTimeAxis::compute picks a step with chartTimeStep from the seconds shown and the plot's
 * width, then a label format with chartTimeFormat, then lists each tick's pixel position and
 * seconds. chartTimeLabel and chartTimeCaption write a tick or the caption in that format. Value
 * labels use the current locale without group separators, with the decimals decimalsFor gives for
 * the step.
 */
#include "chartticks.h"

#include "axisscale.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tq::widgets {

QString chartValueLabel(double value, double step)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // A value within a millionth of a step of zero becomes exactly 0, so a rounding leftover such
    // as -1e-17 does not print with a minus sign.
    if (std::fabs(value) < step * 1e-6)
        value = 0.0;
    return locale.toString(value, 'f', decimalsFor(step));
}

double chartTimeStep(double raw)
{
    // Steps in seconds, ascending; the loop returns the first that is at least raw.
    static const double steps[] = {0.05, 0.1,  0.2,   0.5,   1,     2,     5,      10,
                                   15,   30,   60,    120,   300,   600,   900,    1800,
                                   3600, 7200, 10800, 21600, 43200, 86400, 172800, 432000};
    for (double s : steps) {
        if (s >= raw)
            return s;
    }
    // Past the table the step is whole days: raw 500000 gives 86400 * ceil(5.79) = 518400.
    return 86400.0 * std::ceil(raw / 86400.0);
}

ChartTimeFormat chartTimeFormat(double spanSeconds, double step)
{
    if (spanSeconds <= 180.0 || step < 1.0)
        return ChartTimeFormat::Seconds;
    if (spanSeconds <= 3.0 * 3600.0 || step < 60.0)
        return ChartTimeFormat::MinutesSeconds;
    return ChartTimeFormat::HoursMinutes;
}

QString chartTimeLabel(double seconds, double step, ChartTimeFormat format)
{
    switch (format) {
    case ChartTimeFormat::Seconds:
        return chartValueLabel(seconds, step);
    case ChartTimeFormat::MinutesSeconds: {
        // Rounds to whole seconds before splitting: 125.4 s gives 125, written "2:05".
        const auto total = static_cast<long long>(std::llround(seconds));
        return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
    }
    case ChartTimeFormat::HoursMinutes: {
        const auto minutes = static_cast<long long>(std::llround(seconds / 60.0));
        return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    }
    return {};
}

QString chartTimeCaption(ChartTimeFormat format)
{
    switch (format) {
    case ChartTimeFormat::Seconds:
        return QStringLiteral("Time (s)");
    case ChartTimeFormat::MinutesSeconds:
        return QStringLiteral("Time (min:s)");
    case ChartTimeFormat::HoursMinutes:
        return QStringLiteral("Time (h:min)");
    }
    return {};
}

ChartTimeAxis ChartTimeAxis::compute(double first, double last, double interval, const QRect &plot)
{
    constexpr int kMaxTicks = 200; // a bound on the ticks, whatever the numbers
    ChartTimeAxis axis;
    const double span = last - first;
    const double secondsSpan = span * interval;
    // About one tick per 60 pixels, and never fewer than 2: a 600-pixel plot over 300 s asks for
    // 300 / 10 = 30, and chartTimeStep(30) returns 30.
    axis.step = chartTimeStep(secondsSpan / std::max(2, plot.width() / 60));
    axis.format = chartTimeFormat(secondsSpan, axis.step);
    const double firstSecond = first * interval;
    // The 1e-9 keeps a first second that lies on a step, up to rounding, from skipping that tick.
    const double firstTick = std::ceil(firstSecond / axis.step - 1e-9);
    for (int i = 0; i <= kMaxTicks; ++i) {
        const double t = (firstTick + i) * axis.step;
        if (t > firstSecond + secondsSpan + 1e-9)
            break;
        // Negative times are skipped rather than ending the loop, so the ticks from 0 on are still
        // listed.
        if (t < 0.0) // no time before the first point
            continue;
        // Seconds go back to slots (t / interval), then to a fraction of the shown slots, then to
        // pixels across the plot.
        const double x = plot.left() + (t / interval - first) / span * plot.width();
        axis.ticks.emplace_back(static_cast<int>(std::lround(x)), t);
    }
    return axis;
}

} // namespace tq::widgets
