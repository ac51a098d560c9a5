/*
 * Keeps running statistics of samples and turns them into figures measured in converter codes.
 * Moments updates the mean and the sum of squared deviations one sample at a time, and it can
 * merge two sets exactly. Summary adds the bounds and leaves NaN out. figures converts a Summary
 * through a CodeScale, and figureRows formats the result. summaryOfCounts rebuilds a Summary from
 * a histogram of codes. normalCount gives the count a normal distribution would put in one code.
 */
#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tq::text {

void Moments::add(double value)
{
    ++count;
    const double delta = value - mean;
    mean += delta / static_cast<double>(count);
    // m2 sums the squared deviations, using delta from the old mean and value - mean from the new
    // one: adding 2 then 4 gives mean 3 and m2 = 0 + 2 × 1 = 2.
    m2 += delta * (value - mean);
}

void Moments::merge(const Moments &other)
{
    if (other.count == 0)
        return;
    if (count == 0) {
        *this = other;
        return;
    }
    const double a = static_cast<double>(count);
    const double b = static_cast<double>(other.count);
    const double delta = other.mean - mean;
    count += other.count;
    mean += delta * b / (a + b);
    // Merges two sets directly: {one sample at 2} with {one sample at 4} gives mean 3 and m2 = 2²
    // × 1 × 1 / 2 = 2, the same as adding the samples one by one.
    m2 += other.m2 + delta * delta * a * b / (a + b);
}

double Moments::variance() const
{
    // Population variance, m2 / count, so 2 and 4 give 1; fewer than two samples give 0, and max
    // stops rounding from producing a negative.
    return count < 2 ? 0.0 : std::max(0.0, m2 / static_cast<double>(count));
}

void Summary::add(double value)
{
    // NaN samples are left out of the count, the mean and the bounds alike.
    if (std::isnan(value))
        return;
    if (moments.count == 0) {
        // The first sample sets both bounds, whatever they held before.
        min = max = value;
    } else {
        min = std::min(min, value);
        max = std::max(max, value);
    }
    moments.add(value);
}

void Summary::merge(const Summary &other)
{
    if (other.moments.count == 0)
        return;
    // An empty summary takes the other one whole, bounds included, rather than comparing against
    // its own.
    if (moments.count == 0) {
        *this = other;
        return;
    }
    min = std::min(min, other.min);
    max = std::max(max, other.max);
    moments.merge(other.moments);
}

namespace {

// log2(codes / spread) within 0..bits; the full width for no spread.
double bitsOf(double spreadCodes, int codes)
{
    const double bits = std::log2(static_cast<double>(codes));
    // !(x > 0) treats both zero and NaN spread as no spread.
    if (!(spreadCodes > 0))
        return bits;
    // With 1024 codes and a spread of 4 codes this gives log2(256) = 8 bits; a spread under one
    // code would pass log2(codes), so it is clamped there.
    return std::clamp(std::log2(static_cast<double>(codes) / spreadCodes), 0.0, bits);
}

} // namespace

std::optional<Figures> figures(const Summary &summary, const CodeScale &scale)
{
    if (summary.moments.count == 0)
        return std::nullopt;
    // The step's sign only sets the direction; the deviation in codes uses its size.
    const double step = std::abs(scale.step);
    Figures f;
    f.count = summary.moments.count;
    f.mean = summary.moments.mean;
    f.deviation = std::sqrt(summary.moments.variance());
    f.min = summary.min;
    f.max = summary.max;
    f.peakToPeak = summary.max - summary.min;
    f.meanCodes = scale.codeOf(f.mean);
    f.deviationCodes = f.deviation / step;
    // The bounds are converted in value order and rounded to whole codes; a negative step turns
    // the lower value into the higher code, hence the swap below.
    f.minCodes = std::round(scale.codeOf(std::min(f.min, f.max)));
    f.maxCodes = std::round(scale.codeOf(std::max(f.min, f.max)));
    if (scale.step < 0)
        std::swap(f.minCodes, f.maxCodes);
    f.peakToPeakCodes = std::abs(f.maxCodes - f.minCodes);
    f.noiseFreeBits = bitsOf(f.peakToPeakCodes, scale.codes);
    f.effectiveBits = bitsOf(f.deviationCodes, scale.codes);
    return f;
}

int unitDecimals(const CodeScale &scale)
{
    const double step = std::abs(scale.step);
    if (!(step > 0))
        return 1;
    // One decimal past the step's first significant place: 0.001 gives 3 + 1 = 4, 0.25 gives 1 + 1
    // = 2 and 5 gives 0 + 1 = 1. The 1e-9 keeps an exact power of ten from rounding up by one.
    return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9))) + 1;
}

std::string fixedDecimals(double value, int decimals)
{
    if (std::isnan(value))
        return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 15), value);
    // -0.004 with two decimals prints as "-0.00", and the check below turns it into "0.00".
    std::string out = text;
    // A value that rounds to zero is written without a sign.
    if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos)
        out.erase(0, 1);
    return out;
}

std::vector<FigureRow> figureRows(const Figures &f, const CodeScale &scale)
{
    // Values in units use level decimals and the deviation one more; the figures in codes use 2 or
    // 0.
    const int level = unitDecimals(scale);
    const auto unit = [](double value, int decimals) { return fixedDecimals(value, decimals); };
    return {
        {"Samples", "count", "", std::to_string(f.count)},
        {"Mean", "mean", unit(f.mean, level), fixedDecimals(f.meanCodes, 2)},
        {"Std. deviation (rms)", "std_dev", unit(f.deviation, level + 1),
         fixedDecimals(f.deviationCodes, 2)},
        {"Peak-to-peak", "peak_to_peak", unit(f.peakToPeak, level),
         fixedDecimals(f.peakToPeakCodes, 0)},
        {"Minimum", "min", unit(f.min, level), fixedDecimals(f.minCodes, 0)},
        {"Maximum", "max", unit(f.max, level), fixedDecimals(f.maxCodes, 0)},
        {"Noise-free bits", "noise_free_bits", "", fixedDecimals(f.noiseFreeBits, 2)},
        {"Effective bits", "effective_bits", "", fixedDecimals(f.effectiveBits, 2)},
    };
}

Summary summaryOfCounts(std::span<const std::uint64_t> counts, const CodeScale &scale)
{
    Summary summary;
    for (std::size_t code = 0; code < counts.size(); ++code) {
        // Empty codes are skipped, so they never set the minimum or maximum.
        if (counts[code] == 0)
            continue;
        Summary one;
        // Each occupied code becomes a Summary of count samples all at its value, with m2 0;
        // merging these gives the same moments as adding every sample.
        const double value = scale.valueOf(static_cast<double>(code));
        one.min = one.max = value;
        one.moments.count = static_cast<std::int64_t>(counts[code]);
        one.moments.mean = value;
        summary.merge(one);
    }
    return summary;
}

double normalCount(double count, double meanCodes, double deviationCodes, double code)
{
    // With no spread, the whole count sits at the code within half a code of the mean.
    if (!(deviationCodes > 0))
        return std::abs(code - meanCodes) < 0.5 ? count : 0.0;
    const auto cdf = [&](double x) {
        return 0.5 * std::erfc(-(x - meanCodes) / (deviationCodes * std::sqrt(2.0)));
    };
    // Count times the normal probability of [code - 0.5, code + 0.5]: with mean 10 and deviation
    // 1, code 10 gets about 0.383 of the count.
    return count * (cdf(code + 0.5) - cdf(code - 0.5));
}

} // namespace tq::text
