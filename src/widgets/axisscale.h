#pragma once

namespace tq::widgets {

// Scale helpers shared by the strip chart and the linear gauge.

// The step between labelled ticks for a wanted step raw: 1, 2, 2.5 or 5 times a power of ten, at
// least raw; 1 when raw is not a positive finite number.
double niceStep(double raw);

// Decimals needed to write multiples of step (at most 6).
int decimalsFor(double step);

} // namespace tq::widgets
