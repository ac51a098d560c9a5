/*
 * Tests StripChart through its public calls, by painting it into images and by sending it mouse
 * events. It covers caption slots and legend names, showing and hiding traces, clearing, how
 * quickly arriving points are repainted, and zooming by dragging axis arrows, by zoom levels and
 * by fitting value axes. Painted images are checked by counting pixels of a trace's colour inside
 * the rectangle that plotRect derives from the painted area. Tests on screen wait until the chart
 * is exposed before sending input, because clicks and drags land on coordinates taken from
 * plotRect of the chart's own rectangle.
 */
#include "widgets/stripchart.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using tq::widgets::StripChart;

// Pixels of the chart image where the one channel that colour has (red, green or blue) stands
// out from the other two, anti-aliased edges included; greys and black never count.
int pixelsOf(const QImage &image, const QRect &area, const QColor &color)
{
    auto channels = [](const QColor &c) {
        return std::array<int, 3>{c.red(), c.green(), c.blue()};
    };
    const auto want = channels(color);
    // k is the index of the wanted colour's strongest channel. A pixel counts when that channel
    // beats both others by more than 80, so for blue (0, 0, 255) a pixel of (40, 40, 200) counts,
    // while white, greys and black have equal channels and a difference of 0.
    const int k = static_cast<int>(std::max_element(want.begin(), want.end()) - want.begin());
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const auto c = channels(image.pixelColor(x, y));
            if (c[k] - std::max(c[(k + 1) % 3], c[(k + 2) % 3]) > 80)
                ++n;
        }
    }
    return n;
}

QImage render(const StripChart &chart, QSize size = QSize(600, 400))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The image starts white so that the background never counts as a trace colour in pixelsOf.
    image.fill(Qt::white);
    QPainter painter(&image);
    chart.paintChart(painter, QRect(QPoint(0, 0), size));
    return image;
}

TEST(StripChartCaptions, TheSelectedSlotTakesTheTextAndStrayNumbersAreIgnored)
{
    StripChart chart;
    chart.selectCaptionSlot(3);
    chart.setCaption(QStringLiteral("Vin2"));
    // Slots 6 and -1 are rejected and slot 3 stays selected, so the setCaption without a slot
    // replaces Vin2 with Vin3 there; setCaption(9, ...) names no slot and changes nothing.
    chart.selectCaptionSlot(6);
    chart.selectCaptionSlot(-1);
    chart.setCaption(QStringLiteral("Vin3"));
    chart.setCaption(9, QStringLiteral("lost"));
    EXPECT_EQ(chart.selectedCaptionSlot(), 3);
    EXPECT_EQ(chart.caption(3), QStringLiteral("Vin3"));
    for (int slot : {0, 1, 2, 4, 5})
        EXPECT_TRUE(chart.caption(slot).isEmpty()) << slot;
}

TEST(StripChartCaptions, LegendNamesTheTraceItsSlotPointsAt)
{
    StripChart chart;
    chart.setTraceName(1, QStringLiteral("own name"));
    EXPECT_EQ(chart.legendName(1), QStringLiteral("own name"));
    chart.setCaption(2, QStringLiteral("Vin1"));
    EXPECT_EQ(chart.legendName(1), QStringLiteral("Vin1")); // slot 2 names trace 1 at start
    // Pointing slot 2 at trace 3 moves the caption to trace 3's legend, and trace 1 falls back to
    // its own name.
    chart.setLegendTrace(2, 3);
    EXPECT_EQ(chart.legendName(3), QStringLiteral("Vin1"));
    EXPECT_EQ(chart.legendName(1), QStringLiteral("own name"));
}

TEST(StripChartTraces, SelectedTraceIsShownOrHiddenOnTheScreen)
{
    StripChart chart;
    chart.setTraceColor(0, QColor(255, 0, 0));
    chart.setTraceColor(1, QColor(0, 0, 255));
    // 300 points per trace make lines long enough that more than 100 pixels of each colour are
    // expected while a trace is shown.
    for (int i = 0; i < 300; ++i) {
        chart.addPoint(0, i * 0.05, 20.0 + std::sin(i * 0.05));
        chart.addPoint(1, i * 0.05, 10.0 + std::cos(i * 0.05));
    }
    // Shrinking the plot rectangle by 2 pixels on each side keeps its border pixels out of the
    // count.
    const QRect plot = chart.plotRect(QRect(0, 0, 600, 400)).adjusted(2, 2, -2, -2);
    EXPECT_GT(pixelsOf(render(chart), plot, QColor(0, 0, 255)), 100);

    chart.selectTrace(1);
    // setSelectedTraceVisible acts on the trace chosen by selectTrace, here trace 1, so hiding it
    // must leave no blue pixel while red ones remain.
    chart.setSelectedTraceVisible(false);
    EXPECT_FALSE(chart.isTraceVisible(1));
    EXPECT_TRUE(chart.isTraceVisible(0));
    const QImage hidden = render(chart);
    EXPECT_EQ(pixelsOf(hidden, plot, QColor(0, 0, 255)), 0);
    EXPECT_GT(pixelsOf(hidden, plot, QColor(255, 0, 0)), 100);

    chart.selectTrace(99); // not a trace: the selection stays on trace 1
    chart.setSelectedTraceVisible(true);
    EXPECT_TRUE(chart.isTraceVisible(1));
}

TEST(StripChartTraces, ClearForgetsPointsButKeepsCaptionsAndVisibility)
{
    StripChart chart;
    chart.setCaption(0, QStringLiteral("Title"));
    chart.setTraceVisible(2, false);
    chart.addPoint(0, 0.0, 1.0);
    chart.addPoint(2, 0.0, 2.0);
    // Trace numbers outside 0..kTraceCount-1 are dropped, so only traces 0 and 2 gain a point.
    chart.addPoint(StripChart::kTraceCount, 0.0, 3.0); // no such trace
    chart.addPoint(-1, 0.0, 3.0);
    EXPECT_EQ(chart.pointCount(0), 1);
    chart.clear();
    EXPECT_EQ(chart.pointCount(0), 0);
    EXPECT_EQ(chart.pointCount(2), 0);
    EXPECT_EQ(chart.caption(0), QStringLiteral("Title"));
    EXPECT_FALSE(chart.isTraceVisible(2));
}

TEST(StripChartRepaint, PointsArrivingFastAreDrawnInFewRepaints)
{
    // Counts the paint events that reach the chart, and returns false so they still go through to
    // it.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    StripChart chart;
    chart.resize(500, 350);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QCoreApplication::sendPostedEvents(); // the first paint of the shown chart
    // The filter goes in only after the first paint has been flushed, so it counts only the paints
    // caused by the points added below.
    chart.installEventFilter(&counter);
    // Every point followed by the events it posted (a repaint asked for with update() would be
    // one of them), but no timer: the points alone paint nothing.
    for (int i = 0; i < 300; ++i) {
        chart.addPoint(0, i * 0.05, i);
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(counter.paints, 0);
    // The points do reach the screen, in one repaint after the chart's short delay. The chart
    // keeps its repaint timer to itself, so this waits for the paint event (not for a time).
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 1; }, 10000));
}

// A chart on screen with a full view of 2400 points on trace 0 rising from 0 to 2399.
class ZoomArrows : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart.resize(600, 400);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        // Point i has time i*0.05 and value i, so the samples in a view and the values they hold
        // match directly.
        for (int i = 0; i < 2400; ++i)
            chart.addPoint(0, i * 0.05, i);
        // The arrows and the corner button are found from plotRect of the chart's own rectangle.
        plot = chart.plotRect(chart.rect());
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&chart, Qt::LeftButton, {}, from);
        // Moving through the midpoint before the end gives the chart motion between press and
        // release.
        QTest::mouseMove(&chart, (from + to) / 2);
        QTest::mouseMove(&chart, to);
        QTest::mouseRelease(&chart, Qt::LeftButton, {}, to);
    }

    StripChart chart;
    QRect plot;
};

TEST_F(ZoomArrows, TimeStartArrowDraggedToTheMiddleShowsTheNewerHalfAndFollows)
{
    ASSERT_TRUE(chart.isFullView());
    // The time start arrow sits just below the plot's bottom left corner, and dragging it half way
    // across leaves the newest end where it is.
    drag(QPoint(plot.left(), plot.bottom() + 4),
         QPoint(plot.left() + plot.width() / 2, plot.bottom() + 4));
    // Ranges count samples, not seconds: 2400 points end at 2400, and the newer half starts near
    // 1200, within one pixel's worth of samples (2400/width) plus one.
    auto [first, last] = chart.visibleTimeRange();
    EXPECT_NEAR(first, 1200.0, 2400.0 / plot.width() + 1);
    EXPECT_DOUBLE_EQ(last, 2400.0);
    EXPECT_FALSE(chart.isFullView());
    for (int i = 2400; i < 2500; ++i)
        chart.addPoint(0, i * 0.05, 0.0);
    // With only the start moved the view still follows the newest point, so 100 more points move
    // its end to 2500.
    std::tie(first, last) = chart.visibleTimeRange();
    EXPECT_DOUBLE_EQ(last, 2500.0);

    // A double click in the plot returns to the full view, which now spans all 2500 points.
    QTest::mouseDClick(&chart, Qt::LeftButton, {}, plot.center());
    EXPECT_TRUE(chart.isFullView());
    EXPECT_EQ(chart.visibleTimeRange(), std::make_pair(0.0, 2500.0));
}

TEST_F(ZoomArrows, TimeEndArrowDraggedInFreezesAnOlderStretch)
{
    // Dragging the end arrow in to a quarter of the width fixes the view at about samples 0..600,
    // and a later point leaves that range alone.
    drag(QPoint(plot.right(), plot.bottom() + 4),
         QPoint(plot.left() + plot.width() / 4, plot.bottom() + 4));
    const auto [first, last] = chart.visibleTimeRange();
    EXPECT_DOUBLE_EQ(first, 0.0);
    EXPECT_NEAR(last, 600.0, 2400.0 / plot.width() + 1);
    chart.addPoint(0, 2400 * 0.05, 0.0);
    EXPECT_EQ(chart.visibleTimeRange(), std::make_pair(first, last));
}

TEST_F(ZoomArrows, ValueArrowsFixTheAxisAndTheCornerButtonGoesBack)
{
    // The fitted left axis has to cover the values 0..2399 at least.
    const auto [low, high] = chart.visibleValueRange(StripChart::Axis::Left, chart.size());
    ASSERT_LE(low, 0.0);
    ASSERT_GE(high, 2399.0);
    const int middle = plot.top() + plot.height() / 2;
    // The value arrow at the top of the left axis sits 4 pixels left of the plot. Dragging it to
    // the middle lowers the axis top to about the midpoint, within two pixels' worth of values,
    // and keeps the bottom.
    drag(QPoint(plot.left() - 4, plot.top()), QPoint(plot.left() - 4, middle));
    const auto [newLow, newHigh] = chart.visibleValueRange(StripChart::Axis::Left, chart.size());
    EXPECT_DOUBLE_EQ(newLow, low);
    EXPECT_NEAR(newHigh, (low + high) / 2.0, (high - low) / plot.height() * 2);
    EXPECT_FALSE(chart.isFullView());

    // The button in the plot's top right corner.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(plot.right() - 10, plot.top() + 10));
    EXPECT_TRUE(chart.isFullView());
}

TEST(StripChartZoom, TimeZoomLevelsHalveTheSpanAtTheNewestPoint)
{
    StripChart chart;
    for (int i = 0; i < 4000; ++i)
        chart.addPoint(0, i * 0.05, 1.0);
    // Each zoom level halves the span and keeps the end at the newest point: level 2 shows 4000/4
    // = 1000 samples, from 3000 to 4000.
    chart.setTimeZoom(2);
    EXPECT_EQ(chart.visibleTimeRange(), std::make_pair(3000.0, 4000.0));
    chart.setTimeZoom(0);
    EXPECT_TRUE(chart.isFullView());
    EXPECT_EQ(chart.visibleTimeRange(), std::make_pair(0.0, 4000.0));
    // Until the points fill it, the full view shows a minute.
    chart.clear();
    // After clear there are no points; at 0.05 s per sample a minute is 60/0.05 = 1200 samples,
    // the full view's length.
    chart.setSampleInterval(0.05);
    EXPECT_EQ(chart.visibleTimeRange(), std::make_pair(0.0, 1200.0));
}

TEST(StripChartZoom, FittedAxisCoversThePointsAndTheBaseRange)
{
    StripChart chart;
    // Trace 1 goes on the right axis with a base range of 0..2.5, so that axis has to cover both
    // the base range and trace 1's points, while the left axis fits trace 0 alone.
    chart.setTraceAxis(1, StripChart::Axis::Right);
    chart.setAxisBaseRange(StripChart::Axis::Right, 0.0, 2.5);
    chart.addPoint(0, 0.0, 25.0);
    chart.addPoint(1, 0.0, 1.2);
    const auto [low, high] = chart.visibleValueRange(StripChart::Axis::Left, QSize(600, 400));
    EXPECT_LE(low, 24.5); // a flat trace gets the axis's minimum span around it
    EXPECT_GE(high, 25.5);
    const auto [vLow, vHigh] = chart.visibleValueRange(StripChart::Axis::Right, QSize(600, 400));
    EXPECT_LE(vLow, 0.0);
    EXPECT_GE(vHigh, 2.5);
    // A point above the base range widens the right axis to take it in.
    chart.addPoint(1, 0.05, 3.7);
    EXPECT_GE(chart.visibleValueRange(StripChart::Axis::Right, QSize(600, 400)).second, 3.7);
}

} // namespace

namespace {

TEST(StripChartZoom, ExtremeValuesKeepTheAxesFiniteAndTheRepaintShort)
{
    for (const auto &values :
         {std::vector<double>{1e39, -1e39, 0.0}, std::vector<double>{1e20, 1e20, 1e20},
          std::vector<double>{std::nan(""), 1.0}}) {
        StripChart chart;
        for (std::size_t i = 0; i < values.size(); ++i)
            chart.addPoint(0, static_cast<double>(i) * 0.05, values[i]);
        const auto [low, high] = chart.visibleValueRange(StripChart::Axis::Left, QSize(600, 400));
        // values[0] labels any failure with the input it came from.
        EXPECT_TRUE(std::isfinite(low) && std::isfinite(high)) << values[0];
        EXPECT_LT(low, high) << values[0];
        // The repaint ends (how fast it is belongs to the benchmarks).
        const QImage image = render(chart);
        EXPECT_FALSE(image.isNull()) << values[0];
    }
}

} // namespace
