#include "conversions.h"

#include "text/text.h"

#include <cmath>
#include <limits>

namespace tq::device {

float temperatureFromCode(double code)
{
    return static_cast<float>(code / 4.0 - 103.0);
}

float voltsFromCode(double code)
{
    return static_cast<float>((code * 2.5) / 1024.0);
}

std::int16_t limitTemperature(std::int16_t code)
{
    return static_cast<std::int16_t>(code - 103);
}

std::int16_t limitCodeFromGauge(double celsius)
{
    if (const auto code = text::roundHalfEven16(celsius + 103.0)) {
        return *code;
    }
    // Beyond the 16-bit range the nearest end of it; a value that is no number gives 0.
    if (std::isnan(celsius)) {
        return 0;
    }
    return celsius > 0 ? std::numeric_limits<std::int16_t>::max()
                       : std::numeric_limits<std::int16_t>::min();
}

} // namespace tq::device
