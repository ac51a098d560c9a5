/*
 * Picks the step between labelled ticks and the decimals their labels need, for chart and gauge
 * axes.
 */
#include "axisscale.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tq::widgets {

double niceStep(double raw)
{
    if (!(raw > 0.0) || !std::isfinite(raw))
        return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // For raw 0.3 the power is 0.1, and 5 is the first factor reaching 0.3, giving 0.5; the
        // tiny slack lets a raw step just above a nice one still match it.
        if (f * power >= raw * (1.0 - 1e-9))
            return f * power;
    }
    return 10.0 * power;
}

int decimalsFor(double step)
{
    int decimals = 0;
    double scaled = step;
    while (decimals < 6 && std::fabs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, scaled)) {
        scaled *= 10.0;
        ++decimals;
    }
    return decimals;
}

} // namespace tq::widgets
