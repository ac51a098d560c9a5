/*
 * Builds what the statistics and histogram windows show for a chart. chartStatistics sums up each
 * shown, scaled trace over a span of slots, chartSpanHistogram counts codes over the part of a
 * span still kept point by point, and chartRunHistogram copies the history's whole-run code
 * counts. The two span functions turn fractional slot positions into whole indices with indices
 * and clip the end to each history's count. Times are printed as the slot index times the chart's
 * sample interval, in seconds with three decimals.
 */
#include "chartmeasure.h"

#include <cmath>

namespace tq::widgets {

namespace {

QString traceName(const StripChart &chart, int trace)
{
    const QString name = chart.legendName(trace);
    return name.isEmpty() ? QStringLiteral("Trace %1").arg(trace) : name;
}

QString seconds(const StripChart &chart, std::int64_t index)
{
    // For example, index 250 with a sample interval of 0.004 gives "1.000 s".
    return QString::number(static_cast<double>(index) * chart.sampleInterval(), 'f', 3) +
           QStringLiteral(" s");
}

// The span's first and last slot as whole indices within the chart's slots.
std::pair<std::int64_t, std::int64_t> indices(double first, double last)
{
    // Each edge is rounded up to the first whole slot at or after it, and negative positions
    // become 0: first -2.5 and last 10.2 give (0, 11).
    const auto a = static_cast<std::int64_t>(std::ceil(std::max(first, 0.0)));
    const auto b = static_cast<std::int64_t>(std::ceil(std::max(last, first)));
    // b is never below a, so a reversed span such as first 3.2 and last 1.0 gives the empty span
    // (4, 4).
    return {a, std::max(a, b)};
}

} // namespace

StatisticsSnapshot chartStatistics(const StripChart &chart, const TraceScales &scales, double first,
                                   double last, const QString &spanName)
{
    const auto [a, b] = indices(first, last);
    StatisticsSnapshot snapshot;
    snapshot.span = spanName + QStringLiteral(": ") + seconds(chart, a) + QStringLiteral(" to ") +
                    seconds(chart, b) + QStringLiteral(" (") + seconds(chart, b - a) +
                    QLatin1Char(')');
    for (int t = 0; t < StripChart::kTraceCount; ++t) {
        if (!scales[static_cast<std::size_t>(t)] || !chart.isTraceVisible(t) ||
            chart.pointCount(t) == 0)
            continue;
        // The end is clipped to the history's count, so a span that reaches past the newest point
        // covers only existing points.
        const std::int64_t end = std::min(b, chart.history(t).count());
        const SpanSummary span = chart.history(t).summary(a, end);
        // The summary reports the slots it actually covered; any difference from the span asked
        // for means an edge fell inside a bucket. Only the first such trace writes the note.
        if (snapshot.note.isEmpty() && (span.first != a || span.last != end))
            snapshot.note = QStringLiteral("The span's edges fall among older points kept in "
                                           "buckets: the figures are exact from ") +
                            seconds(chart, span.first) + QStringLiteral(" to ") +
                            seconds(chart, span.last) + QLatin1Char('.');
        snapshot.traces.push_back({traceName(chart, t), chart.axisUnit(chart.traceAxis(t)),
                                   *scales[static_cast<std::size_t>(t)], span.summary});
    }
    return snapshot;
}

HistogramData chartSpanHistogram(const StripChart &chart, int trace, const text::CodeScale &scale,
                                 double first, double last)
{
    const auto [a, b] = indices(first, last);
    HistogramData data{traceName(chart, trace),
                       chart.axisUnit(chart.traceAxis(trace)),
                       scale,
                       std::vector<std::uint64_t>(static_cast<std::size_t>(scale.codes), 0),
                       {}};
    const TraceHistory &history = chart.history(trace);
    const std::int64_t end = std::min(b, history.count());
    // countRawCodes adds into the counts, which are sized to the scale's number of codes, and
    // returns the first slot it counted point by point.
    const std::int64_t from = history.countRawCodes(a, end, scale, data.counts);
    data.source = QStringLiteral("Span kept point by point: ") + seconds(chart, from) +
                  QStringLiteral(" to ") + seconds(chart, std::max(from, end));
    if (from > a)
        data.source += QStringLiteral(" (older points are kept only in buckets)");
    return data;
}

HistogramData chartRunHistogram(const StripChart &chart, int trace)
{
    const TraceHistory &history = chart.history(trace);
    const auto counts = history.codeCounts();
    // A history with no code scale gives a default CodeScale, and its counts are copied as they
    // are.
    return {traceName(chart, trace), chart.axisUnit(chart.traceAxis(trace)),
            history.codeScale().value_or(text::CodeScale{}),
            std::vector<std::uint64_t>(counts.begin(), counts.end()),
            QStringLiteral("Whole run since the chart was cleared (every point)")};
}

} // namespace tq::widgets
