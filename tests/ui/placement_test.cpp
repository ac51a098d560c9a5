// Every window the main window opens lands wholly on the screen that shows the main window,
// beside it where that screen has room, and never over its red status line: the Simulated
// Board window, About, the Control dialog, and the chart's Statistics, Histogram and opened
// chart window, for the main window at the middle, the edges and the bottom of either screen.

#include "windowfixture.h"

#include "ui/aboutwindow.h"
#include "ui/setupdialog.h"
#include "ui/tabstrip.h"
#include "ui/visualdisplay.h"
#include "widgets/chartmeasuretool.h"
#include "widgets/histogramwindow.h"
#include "widgets/statisticswindow.h"
#include "widgets/stripchart.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace tq::ui::test {
namespace {

// Where the main window's frame goes on one of the two screens.
struct Spot {
    const char *name;
    int screen; // 0: the large one, 1: the small one right of it
    QPoint (*topLeft)(const QRect &area, const QSize &frame);
};

const Spot kSpots[] = {
    {"large, centre", 0,
     [](const QRect &a, const QSize &f) {
         return a.center() - QPoint(f.width() / 2, f.height() / 2);
     }},
    {"large, hard left", 0,
     [](const QRect &a, const QSize &) { return a.topLeft() + QPoint(0, 80); }},
    {"large, near the bottom", 0,
     [](const QRect &a, const QSize &f) {
         return QPoint(a.left() + 300, a.bottom() + 1 - f.height() - 10);
     }},
    {"small, hard right", 1,
     [](const QRect &a, const QSize &f) {
         return QPoint(a.right() + 1 - f.width(), a.top() + 60);
     }},
    {"small, centre", 1,
     [](const QRect &a, const QSize &f) {
         return a.center() - QPoint(f.width() / 2, f.height() / 2);
     }},
};

// The windows the main window opens, each opened as the user opens it.
enum class Kind { Bench, About, Control, Statistics, Histogram, ChartWindow };

struct KindName {
    Kind kind;
    const char *name;
};
const KindName kKinds[] = {
    {Kind::Bench, "Simulated Board"}, {Kind::About, "About"},
    {Kind::Control, "Control"},       {Kind::Statistics, "Statistics"},
    {Kind::Histogram, "Histogram"},   {Kind::ChartWindow, "chart window"},
};

struct PlacementCase {
    Spot spot;
    KindName kind;
};

void PrintTo(const PlacementCase &c, std::ostream *os)
{
    *os << c.kind.name << ", main window on " << c.spot.name;
}

std::vector<PlacementCase> allCases()
{
    std::vector<PlacementCase> cases;
    for (const Spot &spot : kSpots) {
        for (const KindName &kind : kKinds) {
            cases.push_back({spot, kind});
        }
    }
    return cases;
}

class PlacementTest : public WindowTest, public ::testing::WithParamInterface<PlacementCase> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the two screens of twoscreens.json";
        StartOptions options;
        // The board's bench window as the main window gets it: made on first use, about the
        // size of the real one.
        options.benchWindow = [](QWidget *owner) {
            auto *bench = new QWidget(owner);
            bench->setObjectName(QStringLiteral("SimulatedBoardWindow"));
            auto *layout = new QVBoxLayout(bench);
            layout->addSpacerItem(new QSpacerItem(460, 360));
            return bench;
        };
        start(options);
    }

    // The chart's measuring tool on the Visual Display, with the TQ3302's five traces shown.
    widgets::ChartMeasureTool &chartTool()
    {
        openTab(2);
        chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3302"));
        runTimers(1.0);
        return *form().visualDisplay().inputsChart()->findChild<widgets::ChartMeasureTool *>();
    }

    QWidget *open(Kind kind)
    {
        switch (kind) {
        case Kind::Bench:
            form().openBench();
            return form().benchWindow();
        case Kind::About:
            form().openAbout();
            return form().aboutWindow();
        case Kind::Control:
            form().openSetupDialog();
            return form().setupDialog();
        case Kind::Statistics:
            return &chartTool().openStatistics();
        case Kind::Histogram:
            return &chartTool().openHistogram(0);
        case Kind::ChartWindow:
            return &chartTool().openWindow();
        }
        return nullptr;
    }

    // The red status line of the tab shown, on the screen.
    QRect statusLine()
    {
        const QLabel *line = form().noBoardLine(form().tabs()->currentIndex());
        return QRect(form().geometry().topLeft() + line->mapTo(&form(), QPoint(0, 0)),
                     line->size());
    }
};

bool sideHasRoom(const QRect &anchor, const QSize &frame, const QRect &area)
{
    return anchor.left() - area.left() >= frame.width() + 8 ||
           area.right() - anchor.right() >= frame.width() + 8 ||
           anchor.top() - area.top() >= frame.height() + 8 ||
           area.bottom() - anchor.bottom() >= frame.height() + 8;
}

TEST_P(PlacementTest, OpensOnTheMainWindowsScreenClearOfItsStatusLine)
{
    const PlacementCase &c = GetParam();
    const QRect area = QGuiApplication::screens().at(c.spot.screen)->availableGeometry();
    form().move(c.spot.topLeft(area, form().frameGeometry().size()));
    QApplication::processEvents();
    ASSERT_TRUE(area.contains(form().frameGeometry()));

    QWidget *window = open(c.kind.kind);
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(window->isVisible());
    const QRect placed = window->frameGeometry();
    const QRect parent = form().frameGeometry();

    EXPECT_TRUE(area.contains(placed)) << "placed at " << placed.x() << "," << placed.y() << " "
                                       << placed.width() << "x" << placed.height();
    EXPECT_FALSE(placed.intersects(statusLine()));
    if (sideHasRoom(parent, placed.size(), area)) {
        EXPECT_FALSE(placed.intersects(parent));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PlacementTest, ::testing::ValuesIn(allCases()));

class StatisticsWidthTest : public PlacementTest {};

TEST_F(StatisticsWidthTest, EveryTraceShowsWhole)
{
    widgets::StatisticsWindow &statistics = chartTool().openStatistics();
    QApplication::processEvents();
    auto *table = statistics.findChild<QTableWidget *>();
    ASSERT_NE(table, nullptr);
    // Temperature in °C and in codes, then each of the four inputs in V and in codes.
    ASSERT_EQ(statistics.columnCount(), 10);
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(table->viewport()->width(), table->horizontalHeader()->length());
    const QFontMetrics metrics(table->horizontalHeader()->font());
    for (int column = 0; column < statistics.columnCount(); ++column) {
        EXPECT_GE(table->horizontalHeader()->sectionSize(column),
                  metrics.horizontalAdvance(statistics.columnHeading(column)))
            << statistics.columnHeading(column).toStdString();
    }
}

// Closing the main window takes every window it opened with it, the charts' windows too: one
// left on screen would keep the program running with its main window gone.
class ClosingTest : public PlacementTest {};

TEST_F(ClosingTest, TheMainWindowTakesEveryWindowItOpenedWithIt)
{
    const std::vector<Kind> kinds = {Kind::Bench,      Kind::About,     Kind::Control,
                                     Kind::Statistics, Kind::Histogram, Kind::ChartWindow};
    std::vector<QPointer<QWidget>> opened;
    for (Kind kind : kinds) {
        opened.emplace_back(open(kind));
        ASSERT_TRUE(opened.back() && opened.back()->isVisible());
    }
    form().close();
    QApplication::processEvents();
    for (std::size_t i = 0; i < opened.size(); ++i) {
        EXPECT_TRUE(opened[i].isNull() || !opened[i]->isVisible()) << "window " << i;
    }
}

} // namespace
} // namespace tq::ui::test
