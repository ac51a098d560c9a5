#include "conversions.h"

#include "text/text.h"

#include <cmath>
#include <limits>

namespace tq::device {

float temperatureFromCode(double code)
{
    return static_cast<float>(code / 4.0 - kLimitOffset);
}

float voltsFromCode(double code)
{
    return static_cast<float>((code * kReferenceVolts) / kConverterCodes);
}

std::int16_t limitTemperature(std::int16_t code)
{
    return static_cast<std::int16_t>(code - kLimitOffset);
}

std::int16_t limitCodeFromGauge(double celsius)
{
    if (const auto code = text::roundHalfEven16(celsius + kLimitOffset)) {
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
