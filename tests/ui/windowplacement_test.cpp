// Centring a window on its screen the first time it is shown.

#include "ui/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace tq::ui::test {
namespace {

TEST(WindowPlacementTest, CentresOnceThenLeavesTheWindowWhereItIs)
{
    QWidget window;
    window.setGeometry(10, 20, 200, 100);
    bool centred = false;
    centreOnScreenOnce(window, centred);
    EXPECT_TRUE(centred);
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window.frameGeometry().center(), screen->availableGeometry().center());

    window.move(30, 40); // the user moves it; showing it again keeps it there
    centreOnScreenOnce(window, centred);
    EXPECT_EQ(window.pos(), QPoint(30, 40));
}

struct BesideCase {
    const char *name;
    int anchorX;     // from the screen's left edge
    int windowWidth; // the window placed beside it; 0 or less: the screen's width less that
    int expectedX;   // from the screen's left edge; -1: flush with the screen's right edge
};

class PlaceBesideTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(PlaceBesideTest, GoesRightOfTheAnchorAndStaysOnTheScreen)
{
    const BesideCase &c = GetParam();
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QWidget anchor;
    anchor.setGeometry(area.left() + c.anchorX, area.top() + 30, 200, 100);
    QWidget window;
    window.resize(c.windowWidth > 0 ? c.windowWidth : area.width() + c.windowWidth, 80);

    placeBeside(window, anchor);

    const int expectedX = c.expectedX < 0 ? area.right() + 1 - window.frameGeometry().width()
                                          : area.left() + c.expectedX;
    EXPECT_EQ(window.frameGeometry().left(), expectedX);
    EXPECT_EQ(window.frameGeometry().top(), anchor.frameGeometry().top());
    EXPECT_GE(window.frameGeometry().left(), area.left());
}

INSTANTIATE_TEST_SUITE_P(Places, PlaceBesideTest,
                         ::testing::Values(BesideCase{"RoomOnTheRight", 10, 100, 10 + 200 + 8},
                                           BesideCase{"NoRoomOnTheRight", 10, 100000, 0},
                                           BesideCase{"PushedBackFromTheRightEdge", 300, -100, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq::ui::test
