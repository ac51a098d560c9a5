// The visual display inside the window: what the tab and device handling do to its charts,
// readings and gauge, driven through the window's own controls.

#include "windowfixture.h"

#include "ui/visualdisplay.h"
#include "widgets/lineargauge.h"
#include "widgets/stripchart.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using tq::sim::BoardEvent;
using tq::sim::Chip;

// Fixture over WindowTest, whose SetUp builds a fresh board, program and shown window for each
// test; it adds a shortcut to the visual display and a way to tick it by hand.
class VisualTabInWindow : public tq::ui::test::WindowTest {
protected:
    tq::ui::VisualDisplay &display() { return form().visualDisplay(); }
    // Stops the display's timer so the test drives the ticks itself.
    void ticks(int n)
    {
        display().visualTimer().stop();
        for (int i = 0; i < n; ++i)
            display().visualTick();
    }
};

TEST_F(VisualTabInWindow, OpeningTheTabEmptiesTheMultiTraceChartButKeepsTheTq3301s)
{
    openTab(2);
    // Three ticks on the starting device give the temperature chart exactly three points, which
    // must still be there after the tab is left and reopened.
    ticks(3);
    EXPECT_EQ(display().temperatureChart()->pointCount(0), 3);
    chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3302"));
    ticks(4);
    // Four ticks with TQ3302 chosen leave one point in each of the first two traces.
    EXPECT_EQ(display().inputsChart()->pointCount(0), 1) << "the temperature's turn came once";
    EXPECT_EQ(display().inputsChart()->pointCount(1), 1);

    // Leaving through tab 0 and coming back to tab 2 is what empties the inputs chart, while
    // TQ3302 stays chosen, so the inputs chart stays visible and the temperature chart hidden.
    openTab(0);
    openTab(2);
    EXPECT_EQ(display().inputsChart()->pointCount(0), 0);
    EXPECT_FALSE(display().inputsChart()->isHidden());
    EXPECT_TRUE(display().temperatureChart()->isHidden());
    EXPECT_EQ(display().temperatureChart()->pointCount(0), 3);
}

TEST_F(VisualTabInWindow, DeviceChoiceOnTheReadWriteTabClearsTheMultiTraceChart)
{
    openTab(2);
    chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3302"));
    ticks(3);
    openTab(1);
    // The device box on the Read/Write tab (index 1), not the visual tab's own box, is expected to
    // clear the inputs chart and put it back to its full view.
    chooseFromList(form().deviceBox(), QStringLiteral("TQ3303"));
    EXPECT_EQ(display().inputsChart()->pointCount(0), 0);
    EXPECT_TRUE(display().inputsChart()->isFullView());
    EXPECT_FALSE(display().visualTimer().isActive());
}

TEST_F(VisualTabInWindow, ReadWriteTabFreezesTheReadingsUntilTheVisualTabIsOpenedAgain)
{
    openTab(2);
    // 0.25 s is 50 steps of 5 ms, and runTimers ticks the display on every tenth step while its
    // timer runs, so five ticks.
    runTimers(0.25);
    ASSERT_GT(display().temperatureChart()->pointCount(0), 0);
    openTab(1);
    const float frozen = program().lastTemperature();
    const QString caption = display().limitsGauge()->caption();
    const auto points = display().temperatureChart()->pointCount(0);
    // Code 700 is 700 / 4 − 103 = 72 °C in the simulated surroundings, and it must not reach the
    // reading, caption or chart while tab 1 or tab 0 is open.
    setTemperatureCode(700);
    runTimers(0.2);
    openTab(0); // the "Main" tab restarts nothing
    runTimers(0.2);
    EXPECT_EQ(program().lastTemperature(), frozen);
    EXPECT_EQ(display().limitsGauge()->caption(), caption);
    EXPECT_EQ(display().temperatureChart()->pointCount(0), points);

    openTab(2);
    runTimers(0.25);
    // runTimers ticks the display only while its timer is active, so new points here show that the
    // timer is running again.
    EXPECT_GT(display().temperatureChart()->pointCount(0), points);
    EXPECT_EQ(program().lastTemperature(), 72.0f); // 700 / 4 - 103
    EXPECT_EQ(display().limitsGauge()->caption(), QStringLiteral("72.00C"));
}

TEST_F(VisualTabInWindow, DraggingTheLimitSliderWritesTheLimitAndTheHandGivesWayToTheArrow)
{
    openTab(2);
    chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3303"));
    display().visualTimer().stop();
    board().clearRecord();
    tq::widgets::LinearGauge *gauge = display().limitsGauge();

    // Hovering over the scale is expected to show the hand, a bitmap cursor, before the drag
    // starts.
    QTest::mouseMove(gauge, gaugePoint(gauge, 0.0));
    EXPECT_EQ(form().cursor().shape(), Qt::BitmapCursor); // the hand
    dragGaugePointer(gauge, 50.0, 70.0);

    // 70 °C is limit code 173 (code - 103); the drag lands within a pixel of it.
    ASSERT_FALSE(board().limitWrites().empty());
    EXPECT_EQ(board().limitWrites().back().chip, Chip::TQ3303);
    const int written = board().limitWrites().back().value;
    EXPECT_NEAR(written, 173, 1);
    EXPECT_EQ(program().state().limitCodes[2], written);
    // 153 is 50 + 103, the drag's starting value; only index 2 is expected to take the written
    // code.
    EXPECT_EQ(program().state().limitCodes[0], 153);
    // The pointer ends within half a degree of the written code less 103.
    EXPECT_NEAR(gauge->pointerValue(), written - 103, 0.5);
    EXPECT_EQ(form().cursor().shape(), Qt::ArrowCursor);
}

} // namespace
