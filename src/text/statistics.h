#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq::text {

// Count, mean and sum of squared deviations of a run of samples, kept so that two runs merge
// without going back to their samples (Welford's update, Chan's merge).
struct Moments {
    std::int64_t count = 0;
    double mean = 0;
    double m2 = 0; // sum of (sample - mean)^2

    // Adds one sample.
    void add(double value);
    // Adds every sample of another run.
    void merge(const Moments &other);
    // Mean square deviation (divided by the count, not count - 1); 0 for fewer than two samples.
    double variance() const;
};

// Moments with the lowest and highest sample: all that the figures below are made of.
struct Summary {
    Moments moments;
    double min = 0; // valid when moments.count > 0
    double max = 0;

    // Adds one sample; NaN is left out.
    void add(double value);
    // Adds every sample of another run.
    void merge(const Summary &other);
};

// How a channel's codes read in its unit: value = offset + code * step, codes 0..codes - 1.
struct CodeScale {
    double step = 1;   // unit per code (2.5 / 1024 V, 0.25 degrees)
    double offset = 0; // value of code 0
    int codes = 1024;  // codes the converter gives (2^bits)

    // The code (not rounded) a value stands for.
    double codeOf(double value) const { return (value - offset) / step; }
    // The value of a code.
    double valueOf(double code) const { return offset + code * step; }
};

// The figures of a run of samples, in the channel's unit and in codes.
struct Figures {
    std::int64_t count = 0;
    double mean = 0, deviation = 0, peakToPeak = 0, min = 0, max = 0; // in the unit
    double meanCodes = 0, deviationCodes = 0, peakToPeakCodes = 0, minCodes = 0, maxCodes = 0;
    double noiseFreeBits = 0; // log2(codes / peak-to-peak codes), at most the converter's bits
    double effectiveBits = 0; // log2(codes / rms codes), at most the converter's bits
};

// The figures of a run; nullopt when it holds no sample. The standard deviation is the rms
// deviation from the mean (the noise); both bit counts are the converter's width when the
// spread is zero and never more than it.
std::optional<Figures> figures(const Summary &summary, const CodeScale &scale);

// One figure as shown and as JSON carries it.
struct FigureRow {
    std::string_view label; // "Std. deviation (rms)"
    std::string_view key;   // "std_dev"; the codes figure adds "_codes"
    std::string inUnit;     // "0.02004"; empty where the figure has no unit form
    std::string inCodes;    // "8.21"; empty where the figure has no code form
};

// The figures as rows in the order shown: samples, mean, standard deviation, peak-to-peak,
// minimum, maximum, noise-free bits, effective bits. Levels in the unit have one decimal more
// than a code step needs (0.25 degrees: 2; 2.44 mV: 4, a tenth of a millivolt), the standard
// deviation one more again; in codes the mean and deviation have 2 decimals, the others none;
// bits have 2.
std::vector<FigureRow> figureRows(const Figures &figures, const CodeScale &scale);

// Decimals of a level in the unit of scale (see figureRows).
int unitDecimals(const CodeScale &scale);
// value with exactly decimals decimals and a point ("-2.75", "0.00"); never "-0.00".
std::string fixedDecimals(double value, int decimals);

// The run of samples a code histogram stands for: counts[c] samples of code c, each read as
// scale.valueOf(c).
Summary summaryOfCounts(std::span<const std::uint64_t> counts, const CodeScale &scale);
// Samples expected in the code at position code (a whole number for a code's bar, any number
// for a smooth curve) under a normal distribution of count samples with the mean and deviation
// given in codes: the area from code - 0.5 to code + 0.5; a zero deviation puts them all in the
// code nearest the mean.
double normalCount(double count, double meanCodes, double deviationCodes, double code);

} // namespace tq::text
