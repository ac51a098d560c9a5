// The keyboard on the strip chart and the linear gauge: which of them Tab reaches, the chart's
// context menu opened with the Menu key and Shift+F10 at the chart, the frame each draws while
// it has the keyboard focus, and Escape closing the windows the chart's menu opens.

#include "widgets/chartmeasuretool.h"
#include "widgets/histogramwindow.h"
#include "widgets/lineargauge.h"
#include "widgets/statisticswindow.h"
#include "widgets/stripchart.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tq::widgets {
namespace {

// The texts of the popup menu open when a key was sent, read from inside its own event loop
// (the menu runs modally) and closed there; empty when no menu opened.
QStringList menuOpenedBy(QWidget &widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                texts << action->text();
            menu->close();
        }
    });
    QTest::keyClick(&widget, key, modifiers);
    QApplication::processEvents(); // lets the check run when no menu opened
    return texts;
}

// A shown window holding one widget that has the keyboard focus.
template <typename Widget> class Focused : public ::testing::Test {
protected:
    void SetUp() override
    {
        widget.resize(200, 300);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        widget.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
        widget.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(widget.hasFocus());
    }
    // The widget's colour at a point one pixel inside its left edge, half way down.
    QColor edgeColour() { return widget.grab().toImage().pixelColor(1, widget.height() / 2); }

    Widget widget;
};

using ChartKeys = Focused<StripChart>;

TEST_F(ChartKeys, MenuKeyAndShiftF10OpenTheContextMenuOtherKeysDoNot)
{
    const QStringList entries{QStringLiteral("Save Image\u2026"),
                              QStringLiteral("Export Data\u2026")};
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    const Case cases[] = {
        {Qt::Key_Menu, Qt::NoModifier, true},
        {Qt::Key_F10, Qt::ShiftModifier, true},
        {Qt::Key_F10, Qt::NoModifier, false},
        {Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_Space, Qt::NoModifier, false},
    };
    for (const Case &c : cases) {
        const QStringList texts = menuOpenedBy(widget, c.key, c.modifiers);
        EXPECT_EQ(texts, c.opens ? entries : QStringList()) << c.key << " " << c.modifiers;
    }
}

template <typename Widget> using FocusFrame = Focused<Widget>;
using FramedWidgets = ::testing::Types<StripChart, LinearGauge>;
TYPED_TEST_SUITE(FocusFrame, FramedWidgets);

TYPED_TEST(FocusFrame, DrawnWhileTheWidgetHasTheFocusAndGoneAfter)
{
    const QColor highlight = this->widget.palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(this->edgeColour(), highlight);
    this->widget.clearFocus();
    ASSERT_FALSE(this->widget.hasFocus());
    EXPECT_NE(this->edgeColour(), highlight);
}

constexpr text::CodeScale kDegrees{0.25, -103.0, 1024};

// A shown, active window: a button, the widget that make() puts in it, another button; the
// first button has the focus.
class TabWindow {
public:
    explicit TabWindow(const std::function<QWidget *(QWidget *parent)> &make)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        widget = make(&window);
        layout->addWidget(widget);
        after = new QPushButton(QStringLiteral("After"), &window);
        layout->addWidget(after);
        window.setGeometry(300, 200, 480, 420);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::TabFocusReason);
    }
    // The widget that has the focus after one Tab from the first button.
    QWidget *tabOnce()
    {
        EXPECT_EQ(QApplication::focusWidget(), before);
        QTest::keyClick(before, Qt::Key_Tab);
        return QApplication::focusWidget();
    }

    QWidget window;
    QPushButton *before = new QPushButton(QStringLiteral("Before"), &window);
    QPushButton *after = nullptr;
    QWidget *widget = nullptr;
};

// A chart of 200 points of a ramp with its measuring tool.
StripChart *measuredChart(QWidget *parent)
{
    auto *chart = new StripChart(parent);
    chart->setSampleInterval(0.05);
    chart->setTraceName(0, QStringLiteral("Temperature"));
    for (int i = 0; i < 200; ++i)
        chart->addPoint(0, i * 0.05, kDegrees.valueOf(i));
    new ChartMeasureTool(*chart, TraceScales{kDegrees});
    return chart;
}

struct TabStopCase {
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
    bool reached;
};

void PrintTo(const TabStopCase &c, std::ostream *os)
{
    *os << c.name;
}

class TabStops : public ::testing::TestWithParam<TabStopCase> {};

TEST_P(TabStops, TabReachesTheWidgetsThatTakeKeys)
{
    TabWindow w(GetParam().make);
    QWidget *focused = w.tabOnce();
    EXPECT_EQ(focused, GetParam().reached ? w.widget : static_cast<QWidget *>(w.after))
        << (focused ? focused->metaObject()->className() : "(none)");
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, TabStops,
    ::testing::Values(
        TabStopCase{"Chart", [](QWidget *p) { return new StripChart(p); }, true},
        TabStopCase{"ChartWithItsMeasuringTool", [](QWidget *p) { return measuredChart(p); }, true},
        // A gauge without a pointer only shows values: no key does anything there.
        TabStopCase{"GaugeWithoutAPointer", [](QWidget *p) { return new LinearGauge(p); }, false},
        TabStopCase{"GaugeWithAPointer",
                    [](QWidget *p) {
                        auto *gauge = new LinearGauge(p);
                        gauge->addPointer(2, Qt::blue, QStringLiteral("Limit"));
                        return gauge;
                    },
                    true}),
    [](const auto &info) { return std::string(info.param.name); });

// The popup menu open once send() has asked widget for it: its entries' texts and where it
// opened, read from inside its own event loop and closed there.
struct OpenedMenu {
    QStringList texts;
    QPoint at;
};

OpenedMenu menuAskedFor(const std::function<void()> &send)
{
    OpenedMenu opened;
    QTimer::singleShot(0, [&opened] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                opened.texts << action->text();
            opened.at = menu->geometry().topLeft();
            menu->close();
        }
    });
    send();
    QApplication::processEvents();
    return opened;
}

TEST(MeasuredChartKeys, TabThenTheMenuKeyOrShiftF10OpenTheWholeMenuAtThePlot)
{
    TabWindow w([](QWidget *p) { return measuredChart(p); });
    ASSERT_EQ(w.tabOnce(), w.widget);
    auto *chart = static_cast<StripChart *>(w.widget);
    // The pointer rests far from the chart: the menu opens at the chart all the same.
    QCursor::setPos(5, 5);
    const QPoint plotCorner = chart->mapToGlobal(chart->plotRect(chart->rect()).topLeft());
    const QStringList entries{QStringLiteral("Save Image\u2026"),
                              QStringLiteral("Export Data\u2026"),
                              QStringLiteral("Export Data Between Cursors\u2026"),
                              QString(),
                              QStringLiteral("Statistics\u2026"),
                              QStringLiteral("Histogram\u2026"),
                              QStringLiteral("Remove Cursors"),
                              QStringLiteral("Open in Window")};
    const std::pair<const char *, std::function<void()>> asks[] = {
        {"Menu key", [chart] { QTest::keyClick(chart, Qt::Key_Menu); }},
        {"Shift+F10", [chart] { QTest::keyClick(chart, Qt::Key_F10, Qt::ShiftModifier); }},
        // The platform's own Menu key: a keyboard menu event aimed at the widget's middle.
        {"platform's Menu key",
         [chart] {
             const QPoint middle = chart->rect().center();
             QContextMenuEvent event(QContextMenuEvent::Keyboard, middle,
                                     chart->mapToGlobal(middle));
             QApplication::sendEvent(chart, &event);
         }},
    };
    for (const auto &[name, ask] : asks) {
        const OpenedMenu menu = menuAskedFor(ask);
        EXPECT_EQ(menu.texts, entries) << name;
        EXPECT_EQ(menu.at, plotCorner + QPoint(8, 8)) << name;
    }
}

// True once window is the active one (the platform's activation comes as an event).
bool becomesActive(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

struct EscapeCase {
    const char *name;
    std::function<QWidget &(ChartMeasureTool &)> open;
};

void PrintTo(const EscapeCase &c, std::ostream *os)
{
    *os << c.name;
}

class EscapeCloses : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeCloses, TheWindowTheChartsMenuOpened)
{
    TabWindow w([](QWidget *p) { return measuredChart(p); });
    auto *tool = w.widget->findChild<ChartMeasureTool *>();
    ASSERT_NE(tool, nullptr);
    QPointer<QWidget> opened = &GetParam().open(*tool);
    // The window opened takes the keyboard, so that Escape reaches it.
    ASSERT_TRUE(becomesActive(opened));
    ASSERT_TRUE(opened->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == opened)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "(no focus)")
        << " active " << QApplication::activeWindow();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    EXPECT_TRUE(opened.isNull() || !opened->isVisible());
    EXPECT_TRUE(w.window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EscapeCloses,
    ::testing::Values(
        EscapeCase{"Statistics",
                   [](ChartMeasureTool &tool) -> QWidget & { return tool.openStatistics(); }},
        EscapeCase{"Histogram",
                   [](ChartMeasureTool &tool) -> QWidget & { return tool.openHistogram(0); }},
        EscapeCase{"OpenInWindow",
                   [](ChartMeasureTool &tool) -> QWidget & { return tool.openWindow(); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EscapeInTheChartsWindow, RemovesTheCursorsFirstThenClosesTheWindow)
{
    TabWindow w([](QWidget *p) { return measuredChart(p); });
    auto *tool = w.widget->findChild<ChartMeasureTool *>();
    QWidget &window = tool->openWindow();
    ASSERT_TRUE(becomesActive(&window));
    StripChart *copy = tool->windowChart();
    ASSERT_EQ(QApplication::focusWidget(), copy);
    auto *copyTool = copy->findChild<ChartMeasureTool *>();
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->plotRect(copy->rect()).center());
    ASSERT_EQ(copyTool->cursors().count(), 1);

    QTest::keyClick(copy, Qt::Key_Escape);
    EXPECT_EQ(copyTool->cursors().count(), 0);
    EXPECT_TRUE(window.isVisible());

    QTest::keyClick(copy, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace tq::widgets
