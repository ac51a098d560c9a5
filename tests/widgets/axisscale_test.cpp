/*
 * Checks niceStep against a table of wanted steps and their expected rounded-up steps, and checks
 * that zero, negative, infinite and NaN inputs give 1.
 */
#include "widgets/axisscale.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace {

using tq::widgets::niceStep;

TEST(NiceStep, IsTheSmallestOneTwoTwoAndAHalfOrFiveTimesAPowerOfTenNotBelowTheWantedStep)
{
    // Each pair is wanted step, expected step: 3.0 lies above 2.5, so 5 follows; 0.011 lies above
    // 0.01, so 0.02 follows.
    const std::pair<double, double> cases[] = {
        {1.0, 1.0},
        {0.3, 0.5},
        {2.2, 2.5},
        {2.5, 2.5},
        {3.0, 5.0},
        {7.0, 10.0},
        {20.0, 20.0},
        {0.011, 0.02},
        {450.0, 500.0},
        // A wanted step a rounding error above a nice one keeps the nice one.
        {2.0 * (1.0 + 1e-12), 2.0},
    };
    for (const auto &[raw, step] : cases) {
        EXPECT_DOUBLE_EQ(niceStep(raw), step) << "raw " << raw;
    }
}

TEST(NiceStep, IsOneForAStepThatIsNoPositiveFiniteNumber)
{
    // NaN compares unequal to everything, so the result is checked against 1.0, not against the
    // input.
    for (double raw : {0.0, -2.0, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(niceStep(raw), 1.0) << "raw " << raw;
    }
}

} // namespace
