// The strip chart's repaint of new points, which redraws only the inside of the plot (and the
// time axis's labels when its ticks moved), leaves the window showing what a whole repaint
// draws.

#include "widgets/stripchart.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace tq::widgets {
namespace {

// The window's pixels as the platform shows them (the offscreen platform's backing store).
QImage onScreen(QWidget &widget)
{
    return widget.screen()
        ->grabWindow(widget.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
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
        chart.addPoint(0, i * 0.05, 25.0 + 3.0 * std::sin(i / 20.0));
        chart.addPoint(1, i * 0.05, 24.0 + 0.02 * i);
    }
    chart.repaint(); // a whole repaint: the frame, grid, axes and legend of these settings
    for (int i = 200; i < 400; ++i) {
        chart.addPoint(0, i * 0.05, 25.0 + 3.0 * std::sin(i / 20.0));
        chart.addPoint(1, i * 0.05, 24.0 + 0.02 * i);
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

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A chart of two traces at one point a second: the local one on the left axis, held at 20 to
// 30, the remote one on the right axis, fitted to its points.
class PointsRepaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart.resize(420, 300);
        chart.setSampleInterval(1.0);
        chart.setCaption(0, QStringLiteral("Temperature"));
        chart.setTraceName(0, QStringLiteral("Local"));
        chart.setTraceName(1, QStringLiteral("Remote"));
        chart.setTraceAxis(1, StripChart::Axis::Right);
        chart.setValueRange(StripChart::Axis::Left, 20.0, 30.0);
        chart.installEventFilter(&counter);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        chart.clearFocus();
    }

    // Adds count points to each trace, a second apart after the last ones; the remote one
    // reads remote when given.
    void addPoints(int count, std::optional<double> remote = std::nullopt)
    {
        for (int i = 0; i < count; ++i, ++m_next) {
            chart.addPoint(0, m_next, 25.0 + 3.0 * std::sin(m_next / 20.0));
            chart.addPoint(1, m_next, remote.value_or(24.0 + 0.001 * (m_next % 7)));
        }
    }

    StripChart chart;
    PaintCounter counter;

private:
    int m_next = 0;
};

struct PointsCase {
    const char *name;
    int before;                                // points drawn by the whole repaint
    int after;                                 // points added since
    std::optional<double> remote;              // what the remote trace reads since, if fixed
    std::function<void(StripChart &)> setting; // a setting changed since, if any
    bool plotOnly;                             // the region is the plot's inside alone
    bool titleRow;                             // the region reaches the title's row
    bool final;                                // no whole repaint follows the region's
};

// The full view spans at least 60 s: its time axis stands still up to 60 points and grows
// (ticks and labels moving) past them. A value axis's move is found only by the repaint,
// which then asks for a whole one.
const PointsCase kPointsCases[] = {
    {"within the first minute", 20, 30, {}, nullptr, true, false, true},
    {"past the first minute, the time axis moving", 130, 17, {}, nullptr, false, false, true},
    {"a point beyond the fitted axis", 20, 3, 80.0, nullptr, true, false, false},
    {"a caption changed",
     20,
     5,
     {},
     [](StripChart &c) { c.setCaption(0, QStringLiteral("Temperatures")); },
     false,
     true,
     true},
    {"a value range changed",
     130,
     5,
     {},
     [](StripChart &c) { c.setValueRange(StripChart::Axis::Left, 0.0, 50.0); },
     false,
     true,
     true},
};

TEST_F(PointsRepaint, RegionRedrawnMatchesAWholeRepaint)
{
    for (const PointsCase &c : kPointsCases) {
        SCOPED_TRACE(c.name);
        chart.clear();
        addPoints(c.before);
        chart.repaint();
        addPoints(c.after, c.remote);
        if (c.setting)
            c.setting(chart);
        const QRegion region = chart.pointsRepaintRegion();
        const QRect inside = chart.plotRect(chart.rect()).adjusted(1, 1, -1, -1);
        EXPECT_EQ(region == QRegion(inside), c.plotOnly);
        EXPECT_EQ(region.contains(QPoint(chart.width() / 2, 3)), c.titleRow);
        EXPECT_TRUE(QRegion(inside).subtracted(region).isEmpty());
        chart.repaint(region);
        if (c.final) {
            EXPECT_EQ(onScreen(chart), wholeChart(chart));
        }
        const int paints = counter.paints;
        QApplication::processEvents(); // the whole repaint the region's asked for, if any
        EXPECT_EQ(counter.paints > paints, !c.final);
        EXPECT_EQ(onScreen(chart), wholeChart(chart));
    }
}

} // namespace
} // namespace tq::widgets
