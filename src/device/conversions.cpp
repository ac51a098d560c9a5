#include "conversions.h"

#include "text/text.h"

namespace tq::device {

double temperatureFromCode(Code code)
{
    return code / 4.0 - kLimitOffset;
}

double voltsFromCode(Code code)
{
    return (code * kReferenceVolts) / kConverterCodes;
}

int limitTemperature(LimitCode code)
{
    return code - kLimitOffset;
}

std::optional<LimitCode> limitCodeFromCelsius(double celsius)
{
    // Far outside the codes (or no number at all) the rounding below is not needed to refuse.
    const double shifted = celsius + kLimitOffset;
    if (!(shifted >= kLowestLimitCode - 1 && shifted <= kHighestLimitCode + 1)) {
        return std::nullopt;
    }
    const std::optional<std::int16_t> code = text::roundHalfEven16(shifted);
    if (!code || *code < kLowestLimitCode || *code > kHighestLimitCode) {
        return std::nullopt;
    }
    return static_cast<LimitCode>(*code);
}

} // namespace tq::device
