// Cursors, readout, statistics, histogram and the export between the cursors on a strip chart,
// driven with the mouse, the keyboard and the context menu as a user does.
#include "widgets/chartexport.h"
#include "widgets/chartmeasuretool.h"
#include "widgets/histogramwindow.h"
#include "widgets/statisticswindow.h"
#include "widgets/stripchart.h"

#include "answeringdialog.h"
#include "support/files.h"

#include <QAction>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>

namespace tq::widgets {
namespace {

constexpr text::CodeScale kDegrees{0.25, -103.0, 1024};

// A chart of 2,400 points of a ramp, the value of point i being i / 4 - 103 (code i % 1024 as
// a temperature), 50 ms apart, fully in view.
class MeasureTool : public ::testing::Test {
protected:
    MeasureTool()
    {
        chart.resize(640, 400);
        chart.setSampleInterval(0.05);
        chart.setTraceName(0, QStringLiteral("Temperature"));
        chart.setAxisUnit(StripChart::Axis::Left, QStringLiteral("\u00B0C"));
        for (int i = 0; i < 2400; ++i)
            chart.addPoint(0, i * 0.05, kDegrees.valueOf(i % 1024));
        plot = chart.plotRect(chart.rect());
    }
    // The x of sample in the full view [0, 2400).
    int xOf(double sample) const
    {
        return plot.left() + static_cast<int>(std::lround(sample / 2400.0 * (plot.width() - 1)));
    }
    QAction *action(const QString &text)
    {
        for (QAction *a : chart.actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    }

    StripChart chart;
    TraceScales scales{kDegrees};
    ChartMeasureTool tool{chart, scales};
    QRect plot;
};

TEST_F(MeasureTool, ClicksPlaceTwoCursorsAndADragMovesTheOneGrabbed)
{
    const double pixel = 2400.0 / (plot.width() - 1);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(xOf(600), plot.center().y()));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(xOf(1800), plot.center().y()));
    ASSERT_EQ(tool.cursors().count(), 2);
    EXPECT_NEAR(*tool.cursors().position(0), 600, pixel);
    EXPECT_NEAR(*tool.cursors().position(1), 1800, pixel);

    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(xOf(600) + 2, plot.center().y()));
    QTest::mouseMove(&chart, QPoint(xOf(300), plot.center().y()));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(xOf(300), plot.center().y()));
    EXPECT_NEAR(*tool.cursors().position(0), 300, pixel);
    EXPECT_NEAR(*tool.cursors().position(1), 1800, pixel) << "B stays";
    EXPECT_EQ(tool.cursors().active(), 0);
}

// Save Image keeps what the screen shows over the chart: cursor A's solid line, B's dashed one
// and the readout's box at the plot's top left, all in the cursors' near-black.
TEST_F(MeasureTool, SaveImageKeepsTheCursorsAndTheReadoutShown)
{
    const QColor cursorInk(30, 30, 30);
    const int top = plot.top() + plot.height() / 2; // below the readout's box
    const int bottom = plot.bottom() - 20;          // above the cursors' names
    // The rows of [top, bottom] where the column x (or one beside it) is in the cursors' ink.
    const auto inkedRows = [&](const QImage &image, int x) {
        int rows = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (image.pixelColor(x + dx, y) == cursorInk) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    testsupport::TempDir folder;
    const QString plainFile = QString::fromStdString(folder.file("plain.png"));
    const QString cursorFile = QString::fromStdString(folder.file("cursors.png"));
    QString error;
    ASSERT_TRUE(saveChartImage(chart, plainFile, &error)) << error.toStdString();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(xOf(600), plot.center().y()));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(xOf(1800), plot.center().y()));
    ASSERT_EQ(tool.cursors().count(), 2);
    ASSERT_TRUE(saveChartImage(chart, cursorFile, &error)) << error.toStdString();

    const QImage plain(plainFile);
    const QImage withCursors(cursorFile);
    ASSERT_FALSE(withCursors.isNull());
    const int rows = bottom - top + 1;
    EXPECT_EQ(inkedRows(plain, xOf(600)), 0);
    EXPECT_GE(inkedRows(withCursors, xOf(600)), rows * 9 / 10) << "A: a solid line";
    EXPECT_GE(inkedRows(withCursors, xOf(1800)), rows / 3) << "B: a dashed line";
    // The readout's box: its left edge just inside the plot's top left.
    const QPoint boxEdge(plot.left() + 4, plot.top() + 10);
    EXPECT_NE(plain.pixelColor(boxEdge), cursorInk);
    EXPECT_EQ(withCursors.pixelColor(boxEdge), cursorInk);

    // Without cursors the image is the chart alone again.
    QTest::keyClick(&chart, Qt::Key_Escape);
    ASSERT_EQ(tool.cursors().count(), 0);
    const QString againFile = QString::fromStdString(folder.file("again.png"));
    ASSERT_TRUE(saveChartImage(chart, againFile, &error));
    EXPECT_EQ(QImage(againFile), plain);
}

TEST_F(MeasureTool, KeysMoveTheActiveCursorAndEscapeRemovesThem)
{
    const double pixel = 2400.0 / (plot.width() - 1);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(xOf(600), plot.center().y()));
    const double a = *tool.cursors().position(0);
    QTest::keyClick(&chart, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(*tool.cursors().position(0), a + pixel);
    QTest::keyClick(&chart, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(*tool.cursors().position(0), a + pixel - 10 * pixel);
    QTest::keyClick(&chart, Qt::Key_Escape);
    EXPECT_EQ(tool.cursors().count(), 0);

    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(xOf(600), plot.center().y()));
    QAction *remove = action(QStringLiteral("Remove Cursors"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_EQ(tool.cursors().count(), 0);
}

TEST(ChartCursorsReadout, TimesValuesAndDifferencesInTheTraceUnit)
{
    StripChart chart;
    chart.setSampleInterval(0.05);
    chart.setTraceName(0, QStringLiteral("Temperature"));
    chart.setAxisUnit(StripChart::Axis::Left, QStringLiteral("\u00B0C"));
    for (int i = 0; i < 1000; ++i)
        chart.addPoint(0, i * 0.05, kDegrees.valueOf(i));
    ChartCursors cursors;
    cursors.place(600);
    cursors.place(800.5);
    // Point 600 is code 600: 47.00 degrees; point 800 is 97.00 degrees.
    EXPECT_EQ(cursors.readout(chart.model(), TraceScales{kDegrees}),
              (QStringList{QStringLiteral("A 30.000 s   B 40.025 s   \u0394t 10.025 s"),
                           QStringLiteral("Temperature   A 47.00 \u00B0C   B 97.00 \u00B0C   "
                                          "\u0394 50.00 \u00B0C")}));
}

class NoMessages : public ChartMessages {
public:
    void show(QMessageBox::Icon, const QString &, const QString &text) override
    {
        ADD_FAILURE() << text.toStdString();
    }
};

TEST_F(MeasureTool, StatisticsHistogramAndExportCoverTheSpanBetweenTheCursors)
{
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(xOf(600), plot.center().y()));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(xOf(900), plot.center().y()));
    const auto [first, last] = *tool.cursors().span();
    const auto points = static_cast<int>(std::ceil(last) - std::ceil(first));

    StatisticsWindow &statistics = tool.openStatistics();
    EXPECT_TRUE(statistics.spanText().startsWith(QStringLiteral("Between the cursors: ")));
    EXPECT_EQ(statistics.cellText(0, 1), QString::number(points));
    // A ramp of one code a point: its lowest and highest codes are the span's first and last.
    EXPECT_EQ(statistics.cellText(4, 1), QString::number(std::ceil(first)));
    EXPECT_EQ(statistics.cellText(5, 1), QString::number(std::ceil(last) - 1));

    HistogramWindow &histogram = tool.openHistogram(0);
    const auto &counts = histogram.view().data().counts;
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::uint64_t{0}),
              static_cast<std::uint64_t>(points));

    testsupport::TempDir folder;
    Answers answers;
    NoMessages messages;
    tool.setFileServices(&answers, &messages);
    const QString csv = QString::fromStdString(folder.file("span.csv"));
    answers.names = {csv};
    QAction *exportData = action(QStringLiteral("Export Data Between Cursors\u2026"));
    ASSERT_NE(exportData, nullptr);
    exportData->trigger();
    const std::string text = testsupport::readFile(csv.toStdString());
    // A header and one row per point between the cursors, the first at its time.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), points + 1);
    EXPECT_EQ(text.rfind("Time (s),Temperature (\u00B0C)", 0), 0u);
    statistics.close();
    histogram.close();
}

TEST_F(MeasureTool, OpenInWindowShowsTheSameChartLiveAndIsReused)
{
    QAction *open = action(QStringLiteral("Open in Window"));
    ASSERT_NE(open, nullptr);
    open->trigger();
    StripChart *copy = tool.windowChart();
    ASSERT_NE(copy, nullptr);
    QWidget *window = copy->window();
    EXPECT_NE(window, chart.window());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(copy->pointCount(0), 2400);
    EXPECT_EQ(copy->legendName(0), QStringLiteral("Temperature"));

    // Points added to the tab's chart reach the window's, value for value.
    chart.addPoint(0, 2400 * 0.05, kDegrees.valueOf(7));
    chart.addPoint(1, 2400 * 0.05, kDegrees.valueOf(9));
    EXPECT_EQ(copy->pointCount(0), 2401);
    EXPECT_EQ(copy->pointCount(1), 1);
    EXPECT_EQ(copy->history(0).rawAt(2400), static_cast<float>(kDegrees.valueOf(7)));
    EXPECT_EQ(chart.pointCount(0), 2401); // the tab keeps its chart

    // The window has its own statistics, over its own chart, without a window of its own.
    auto *copyTool = copy->findChild<ChartMeasureTool *>();
    ASSERT_NE(copyTool, nullptr);
    EXPECT_EQ(copyTool->openStatistics().cellText(0, 1), QStringLiteral("2401"));
    copyTool->openStatistics().close();
    bool nestedOpen = false;
    for (QAction *a : copy->actions())
        nestedOpen =
            nestedOpen || (a->text() == QStringLiteral("Open in Window") && a->isVisible());
    EXPECT_FALSE(nestedOpen);

    // A second open reuses the window; a clear empties both.
    window->close();
    open->trigger();
    EXPECT_EQ(tool.windowChart(), copy);
    EXPECT_TRUE(window->isVisible());
    chart.clear();
    EXPECT_EQ(copy->pointCount(0), 0);
    window->close();
}

TEST(ChartRunHistogram, TheWindowShowsTheWholeRunCountedFromEveryPointOrTheSpan)
{
    StripChart chart;
    chart.resize(640, 400);
    chart.setTraceName(0, QStringLiteral("Temperature"));
    ChartMeasureTool tool{chart, TraceScales{kDegrees}};
    const int codes[] = {3, 5, 5, 7, 7, 7, 5, 1023, 0};
    for (int i = 0; i < 9; ++i)
        chart.addPoint(0, i * 0.05, kDegrees.valueOf(codes[i]));
    std::vector<std::uint64_t> expected(1024, 0);
    expected[0] = 1;
    expected[3] = 1;
    expected[5] = 3;
    expected[7] = 3;
    expected[1023] = 1;

    HistogramWindow &window = tool.openHistogram(0);
    EXPECT_FALSE(window.isWholeRun());
    EXPECT_TRUE(window.view().data().source.startsWith(QStringLiteral("Span")));
    window.setWholeRun(true);
    const HistogramData &run = window.view().data();
    EXPECT_TRUE(run.source.startsWith(QStringLiteral("Whole run")));
    EXPECT_EQ(run.counts, expected);
    EXPECT_EQ(std::accumulate(run.counts.begin(), run.counts.end(), std::uint64_t{0}),
              static_cast<std::uint64_t>(chart.pointCount(0)));
    window.setWholeRun(false);
    EXPECT_TRUE(window.view().data().source.startsWith(QStringLiteral("Span")));
    window.close();
}

} // namespace
} // namespace tq::widgets
