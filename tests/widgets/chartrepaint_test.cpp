// The strip chart's repaint of new points, which redraws only the inside of the plot, leaves
// the window showing what a whole repaint draws.

#include "widgets/stripchart.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace tq::widgets {
namespace {

// The window's pixels as the platform shows them (the offscreen platform's backing store).
QImage onScreen(QWidget &widget)
{
    return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

QImage wholeChart(const StripChart &chart)
{
    QImage image(chart.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    chart.paintChart(painter, chart.rect());
    return image;
}

TEST(StripChartPointsRepaint, InsideOfThePlotMatchesAWholeRepaint)
{
    StripChart chart;
    chart.resize(420, 300);
    chart.setCaption(0, QStringLiteral("Temperature"));
    chart.setTraceName(0, QStringLiteral("Local"));
    chart.setTraceName(1, QStringLiteral("Remote"));
    chart.setValueRange(StripChart::Axis::Left, 20.0, 30.0); // the axes stay as they are
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    chart.clearFocus(); // no focus frame, which paintChart does not draw
    ASSERT_FALSE(chart.hasFocus());
    for (int i = 0; i < 200; ++i) {
        chart.addPoint(25.0 + 3.0 * std::sin(i / 20.0), 0);
        chart.addPoint(24.0 + 0.02 * i, 1);
    }
    chart.repaint(); // a whole repaint: the frame, grid, axes and legend of these settings
    for (int i = 200; i < 400; ++i) {
        chart.addPoint(25.0 + 3.0 * std::sin(i / 20.0), 0);
        chart.addPoint(24.0 + 0.02 * i, 1);
    }
    chart.repaint(chart.plotRect(chart.rect()).adjusted(1, 1, -1, -1));
    EXPECT_EQ(onScreen(chart), wholeChart(chart));

    // A setting changed since the whole repaint: the next repaint draws it all.
    chart.setCaption(0, QStringLiteral("Temperatures"));
    chart.repaint(chart.plotRect(chart.rect()).adjusted(1, 1, -1, -1));
    QApplication::processEvents();
    chart.repaint();
    EXPECT_EQ(onScreen(chart), wholeChart(chart));
}

} // namespace
} // namespace tq::widgets
