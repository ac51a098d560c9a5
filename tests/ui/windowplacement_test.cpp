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

} // namespace
} // namespace tq::ui::test
