// Centring a window on its screen the first time it is shown; where a window opens beside
// another on a table of screens; where a kept window comes back when the screens have changed;
// how the window's controls follow its growth.

#include "ui/anchoredplaces.h"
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

// Screens a window can open on: their available areas.
struct ScreenCase {
    const char *name;
    QRect area;
};
const ScreenCase kScreens[] = {
    {"one screen", QRect(0, 0, 1600, 970)},
    // The right one of two side by side: its area starts where the left one ends.
    {"right of two", QRect(1600, 0, 1280, 1024)},
    {"small screen", QRect(0, 0, 1024, 600)},
};

// The main window's frame (641 x 369 inside a border of 2, 27 at the top) and its red status
// line, placed by where the frame's top-left corner goes.
QRect mainFrameAt(const QPoint &topLeft)
{
    return QRect(topLeft, QSize(645, 398));
}
QRect statusLineOf(const QRect &frame)
{
    return QRect(frame.left() + 2 + 16, frame.top() + 27 + 353, 609, 14);
}

// Where the main window stands on a screen's area.
struct ParentCase {
    const char *name;
    QPoint (*topLeft)(const QRect &area);
};
const ParentCase kParents[] = {
    {"centre", [](const QRect &a) { return a.center() - QPoint(322, 199); }},
    {"hard left", [](const QRect &a) { return QPoint(a.left(), a.top() + 100); }},
    {"hard right", [](const QRect &a) { return QPoint(a.right() - 644, a.top() + 100); }},
    {"near the bottom", [](const QRect &a) { return QPoint(a.left() + 200, a.bottom() - 410); }},
};

// The frames of the windows that open beside it, border included.
struct KindCase {
    const char *name;
    QSize frame;
};
const KindCase kKinds[] = {
    {"About", QSize(344, 254)},           {"Control", QSize(228, 310)},
    {"Simulated Board", QSize(520, 660)}, {"Statistics", QSize(1004, 360)},
    {"Histogram", QSize(724, 509)},       {"chart window", QSize(964, 589)},
};

// True when a frame of size fits wholly on one side of anchor inside area, gap included.
bool sideHasRoom(const QRect &anchor, const QSize &frame, const QRect &area)
{
    return anchor.left() - area.left() >= frame.width() + 8 ||
           area.right() - anchor.right() >= frame.width() + 8 ||
           anchor.top() - area.top() >= frame.height() + 8 ||
           area.bottom() - anchor.bottom() >= frame.height() + 8;
}

TEST(BesideFrameTest, EveryWindowOpensOnItsParentsScreenClearOfTheStatusLine)
{
    for (const ScreenCase &screen : kScreens) {
        for (const ParentCase &parent : kParents) {
            const QRect anchor = mainFrameAt(parent.topLeft(screen.area));
            ASSERT_TRUE(screen.area.contains(anchor)) << screen.name << ", " << parent.name;
            const QRect status = statusLineOf(anchor);
            for (const KindCase &kind : kKinds) {
                SCOPED_TRACE(std::string(kind.name) + " on " + screen.name + ", main window " +
                             parent.name);
                const QRect placed = besideFrame(anchor, kind.frame, screen.area, status);
                EXPECT_TRUE(screen.area.contains(placed));
                EXPECT_FALSE(placed.intersects(status));
                // A window larger than the screen is cut to it.
                const QSize fitting = kind.frame.boundedTo(screen.area.size());
                EXPECT_EQ(placed.width(), fitting.width());
                if (sideHasRoom(anchor, fitting, screen.area)) {
                    EXPECT_FALSE(placed.intersects(anchor));
                    EXPECT_EQ(placed.size(), fitting);
                }
            }
        }
    }
}

struct KeepClearCase {
    const char *name;
    QRect anchor;
    QSize frame;
    QRect area;
    QRect keepClear;
    QRect expected;
};

void PrintTo(const KeepClearCase &c, std::ostream *os)
{
    *os << c.name;
}

class BesideFrameCaseTest : public ::testing::TestWithParam<KeepClearCase> {};

TEST_P(BesideFrameCaseTest, LeavesTheMarkedPartUncovered)
{
    const KeepClearCase &c = GetParam();
    EXPECT_EQ(besideFrame(c.anchor, c.frame, c.area, c.keepClear), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, BesideFrameCaseTest,
    ::testing::Values(
        // As NoRoomCoversTheLeast above, but the bottom-left corner below would lie over the
        // line across the anchor's bottom (x 496..1104, y 603..616): the top-left corner covers
        // as little (20 x 50) and leaves the line clear.
        KeepClearCase{"CornerAboveInsteadOfBelow", QRect(480, 250, 641, 400), QSize(500, 300),
                      QRect(0, 0, 1600, 900), QRect(496, 603, 609, 14), QRect(0, 0, 500, 300)},
        // 560 high on a 600-high screen covers the line (y 481..494) wherever it goes: it keeps
        // the 473 rows above the line, 8 short of it.
        KeepClearCase{"TooTallLosesHeightAboveTheLine", QRect(190, 101, 645, 398), QSize(950, 560),
                      QRect(0, 0, 1024, 600), QRect(208, 481, 609, 14), QRect(74, 0, 950, 473)},
        // Wider and taller than the screen: cut to it, then kept off the line.
        KeepClearCase{"LargerThanTheScreen", QRect(0, 0, 645, 398), QSize(1400, 900),
                      QRect(0, 0, 1024, 600), QRect(18, 380, 609, 14), QRect(0, 0, 1024, 372)},
        // No line to keep clear: as besidePosition.
        KeepClearCase{"NothingToKeepClear", QRect(100, 100, 400, 300), QSize(300, 200),
                      QRect(0, 0, 1600, 900), QRect(), QRect(508, 100, 300, 200)}),
    [](const auto &info) { return std::string(info.param.name); });

struct RestoreCase {
    const char *name;
    QRect saved;
    QList<QRect> areas; // the primary screen's first
    QRect expected;
};

void PrintTo(const RestoreCase &c, std::ostream *os)
{
    *os << c.name;
}

class FrameOnScreensTest : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(FrameOnScreensTest, KeptWindowComesBackOnAScreen)
{
    const RestoreCase &c = GetParam();
    EXPECT_EQ(frameOnScreens(c.saved, c.areas), c.expected);
}

const QRect kLeftScreen(0, 0, 1600, 1000);
const QRect kRightScreen(1600, 0, 1280, 1024);

INSTANTIATE_TEST_SUITE_P(
    Screens, FrameOnScreensTest,
    ::testing::Values(
        RestoreCase{"StaysOnItsScreen",
                    QRect(100, 100, 645, 398),
                    {kLeftScreen},
                    QRect(100, 100, 645, 398)},
        RestoreCase{"StaysOnTheSecondScreen",
                    QRect(2000, 300, 645, 398),
                    {kLeftScreen, kRightScreen},
                    QRect(2000, 300, 645, 398)},
        // Its screen has gone: slid into the one left, right edge on its right edge.
        RestoreCase{
            "ScreenRemoved", QRect(2000, 300, 645, 398), {kLeftScreen}, QRect(955, 300, 645, 398)},
        // Across the seam, most of it on the right screen: slid onto that one.
        RestoreCase{"AcrossTwoScreens",
                    QRect(1500, 50, 645, 398),
                    {kLeftScreen, kRightScreen},
                    QRect(1600, 50, 645, 398)},
        RestoreCase{
            "AboveTheTop", QRect(100, -300, 645, 398), {kLeftScreen}, QRect(100, 0, 645, 398)},
        // Saved maximised-large on a big screen, now on a small one: cut to it.
        RestoreCase{"LargerThanTheScreenNow",
                    QRect(0, 0, 1800, 1100),
                    {QRect(0, 0, 1024, 600)},
                    QRect(0, 0, 1024, 600)}),
    [](const auto &info) { return std::string(info.param.name); });

struct AnchorCase {
    const char *name;
    Anchoring anchoring;
    QRect expected; // of the control at (10, 20, 30, 40) on a surface grown by 100 x 50
};

void PrintTo(const AnchorCase &c, std::ostream *os)
{
    *os << c.name;
}

class AnchoredRectTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchoredRectTest, ControlFollowsTheGrowth)
{
    const AnchorCase &c = GetParam();
    EXPECT_EQ(anchoredRect(QRect(10, 20, 30, 40), c.anchoring, QSize(100, 50)), c.expected);
    // At the opening size every control is where it opened.
    EXPECT_EQ(anchoredRect(QRect(10, 20, 30, 40), c.anchoring, QSize(0, 0)), QRect(10, 20, 30, 40));
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, AnchoredRectTest,
    ::testing::Values(
        AnchorCase{"Stays", {}, QRect(10, 20, 30, 40)},
        AnchorCase{"Widens", {Follow::Grow, Follow::Stay}, QRect(10, 20, 130, 40)},
        AnchorCase{"GrowsBothWays", {Follow::Grow, Follow::Grow}, QRect(10, 20, 130, 90)},
        AnchorCase{"StaysWithTheBottom", {Follow::Grow, Follow::Move}, QRect(10, 70, 130, 40)},
        AnchorCase{
            "StaysWithTheBottomRight", {Follow::Move, Follow::Move}, QRect(110, 70, 30, 40)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GrowthBeyondTest, NeverNegative)
{
    EXPECT_EQ(growthBeyond(QSize(700, 300), QSize(641, 369)), QSize(59, 0));
    EXPECT_EQ(growthBeyond(QSize(1282, 738), QSize(641, 369)), QSize(641, 369));
}

} // namespace
} // namespace tq::ui::test
