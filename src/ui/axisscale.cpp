#include "axisscale.h"

#include <cmath>
#include <initializer_list>

namespace tq::ui {

double niceStep(double raw)
{
    if (!(raw > 0.0) || !std::isfinite(raw))
        return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (f * power >= raw * (1.0 - 1e-9))
            return f * power;
    }
    return 10.0 * power;
}

} // namespace tq::ui
