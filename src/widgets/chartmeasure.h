#pragma once

#include "chartcursors.h"
#include "histogramview.h"
#include "statisticswindow.h"
#include "stripchart.h"

#include <array>
#include <optional>

namespace tq::widgets {

// The figures of each shown trace that has a scale and points, over the values in slots
// [first, last) (slots since the origin), named spanName ("Visible span", "Between the cursors").
// The span is told in seconds since the clear; where an edge fell inside a bucket of older points,
// the note says from and to what time the figures are exact.
StatisticsSnapshot chartStatistics(const StripChart &chart, const TraceScales &scales, double first,
                                   double last, const QString &spanName);

// The code histogram of one trace over the values in slots [first, last): the part of the span
// still kept point by point (the source says which part).
HistogramData chartSpanHistogram(const StripChart &chart, int trace, const text::CodeScale &scale,
                                 double first, double last);

// The code histogram of one trace over everything since the chart was last cleared, from the
// counts its history keeps (exact however long the run); empty counts when the history counts
// no codes.
HistogramData chartRunHistogram(const StripChart &chart, int trace);

} // namespace tq::widgets
