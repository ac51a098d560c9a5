// Centring a window on its screen the first time it is shown.

#include "ui/windowplacement.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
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
    QRect anchor;    // the main window's frame
    QSize frame;     // the frame of the window placed beside it, window manager's border included
    QPoint expected; // the top-left corner of its frame
};

// A 1600 x 900 screen; the main window's frame is 641 x 400 where its size is not given.
const QRect kScreen(0, 0, 1600, 900);

class BesidePositionTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(BesidePositionTest, TakesTheFirstSideWithRoomElseCoversTheLeast)
{
    const BesideCase &c = GetParam();
    EXPECT_EQ(besidePosition(c.anchor, c.frame, kScreen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, BesidePositionTest,
    ::testing::Values(
        // Right of it, tops aligned, 8 pixels apart.
        BesideCase{"Right", QRect(100, 100, 400, 300), QSize(300, 200), QPoint(508, 100)},
        // Right of it, slid up so that its bottom stays on the screen.
        BesideCase{"RightSlidUp", QRect(100, 800, 400, 100), QSize(300, 200), QPoint(508, 700)},
        BesideCase{"LeftWhenTheRightIsShort", QRect(1100, 100, 400, 300), QSize(300, 200),
                   QPoint(792, 100)},
        // The centred main window on a 1600-pixel screen with a window 500 wide beside it.
        BesideCase{"BelowWhenNeitherSideHasRoom", QRect(480, 100, 641, 400), QSize(500, 300),
                   QPoint(480, 508)},
        BesideCase{"AboveWhenOnlyTheTopHasRoom", QRect(480, 500, 641, 300), QSize(500, 300),
                   QPoint(480, 192)},
        // 21 wide on the right or 20 on the left, 50 high above or below: the left corner
        // below covers 20 x 50 pixels.
        BesideCase{"NoRoomCoversTheLeast", QRect(480, 250, 641, 400), QSize(500, 300),
                   QPoint(0, 600)},
        // Exactly the room of the right side, frame and gap counted: it still fits there.
        BesideCase{"FitsExactlyOnTheRight", QRect(0, 0, 1092, 400), QSize(500, 300),
                   QPoint(1100, 0)},
        // One pixel less: it goes below instead.
        BesideCase{"OnePixelShortOnTheRight", QRect(0, 0, 1093, 400), QSize(500, 300),
                   QPoint(0, 408)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PlaceBesideTest, CountsTheAnchorsFrameForAWindowNotYetShown)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QWidget anchor;
    anchor.setGeometry(area.left() + 10, area.top() + 30, 200, 100);
    QWidget window;
    window.resize(100, 80);

    placeBeside(window, anchor);

    const int frameWidth = anchor.frameGeometry().width() - anchor.width();
    EXPECT_EQ(window.pos(),
              QPoint(anchor.frameGeometry().right() + 1 + 8, anchor.frameGeometry().top()))
        << "frame width " << frameWidth;
}

} // namespace
} // namespace tq::ui::test
