/*
 * Drives a LinearGauge with one limit pointer, numbered 2, through QTest mouse and key input, and
 * checks the result through pointerValue and two QSignalSpy counters on pointerMoved and
 * pointerReleased. The GaugeDrag fixture sizes the gauge so that its scale is exactly 360 pixels
 * for -55..125, two pixels a degree, and at() turns a value into the point on the scale's centre
 * line. Pressing away from the pointer reuses that fixture through a parameterised subclass. The
 * readout tests check the QLabel shown while a drag lasts, inside a lone gauge or in a gauge's
 * parent, and the remaining tests cover keys, hover reports and values of missing pointers.
 */
#include "widgets/lineargauge.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using tq::widgets::LinearGauge;

// A gauge on screen, -55..125 over a 360-pixel scale (two pixels a degree), pointer 2 at 50.
class GaugeDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        gauge.setScaleRange(-55.0, 125.0);
        gauge.addPointer(2, Qt::blue, QStringLiteral("Limit"));
        gauge.setCurrentPointer(2);
        gauge.setPointerValue(50.0);
        gauge.resize(80, 400);
        // The first resize shows how tall the scale is at 400; the second adds what is missing to
        // reach 360, which works because the margins around the scale do not change with height,
        // as checked below. If the scale were 340 tall at 400, the gauge becomes 420 tall.
        gauge.resize(80, 400 + 360 - static_cast<int>(gauge.scaleRect().height()));
        gauge.show();
        // The gauge must be exposed before synthetic mouse events reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
        ASSERT_EQ(gauge.scaleRect().height(), 360.0);
    }
    QPoint at(double value) const
    {
        // lround picks the nearest pixel; at two pixels a degree, half degrees such as 42.5 and
        // 47.5 fall on whole pixels.
        return QPoint(static_cast<int>(gauge.scaleRect().center().x()),
                      static_cast<int>(std::lround(gauge.yForValue(value))));
    }

    LinearGauge gauge;
    // The spies are declared after gauge, so they connect only once it exists.
    QSignalSpy moved{&gauge, &LinearGauge::pointerMoved};
    QSignalSpy released{&gauge, &LinearGauge::pointerReleased};
};

TEST_F(GaugeDrag, MovingRaisesTheSecondKindAtEachChangeAndLettingGoTheFirst)
{
    // No pointer 1 was added; starting with 1 current shows that pressing pointer 2 makes it
    // current.
    gauge.setCurrentPointer(1);
    QTest::mousePress(&gauge, Qt::LeftButton, {}, at(50.0));
    EXPECT_EQ(gauge.currentPointer(), 2); // the dragged pointer becomes current
    EXPECT_EQ(moved.count(), 0);          // pressed on the pointer: no change yet
    QTest::mouseMove(&gauge, at(40.0));
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 40.0);
    QTest::mouseMove(&gauge, at(40.0)); // no change, no notification
    QTest::mouseMove(&gauge, at(47.5));
    // 50 to 40 is one change, the second move to 40 raises nothing, and 40 to 47.5 is the second.
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(released.count(), 0);
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, at(47.5));
    EXPECT_EQ(released.count(), 1);
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 47.5);
}

TEST_F(GaugeDrag, PointerStaysOnTheScaleAndSnapsToTheStep)
{
    QTest::mousePress(&gauge, Qt::LeftButton, {}, at(50.0));
    // Moving below or above the widget clamps the pointer to the scale's ends, -55 and 125.
    QTest::mouseMove(&gauge, QPoint(at(0).x(), gauge.height() + 50));
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), -55.0);
    QTest::mouseMove(&gauge, QPoint(at(0).x(), -50));
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 125.0);
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, QPoint(at(0).x(), -50));

    gauge.setPointerStep(5.0);
    QTest::mousePress(&gauge, Qt::LeftButton, {}, at(125.0));
    QTest::mouseMove(&gauge, at(33.0));
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, at(33.0));
    // With a step of 5, the drag to 33 leaves the pointer at 35.
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 35.0);
}

TEST_F(GaugeDrag, PointerTakenBesideItsLineMovesAsFarAsTheMouse)
{
    // Taken 4 pixels above the tip, 2 degrees off; moving 20 pixels down is 10 degrees, so the
    // pointer goes from 50 to 40 and keeps that offset instead of jumping to the mouse's 42.
    const QPoint above = at(50.0) - QPoint(0, 4); // on the wedge, 2 degrees above its tip
    QTest::mousePress(&gauge, Qt::LeftButton, {}, above);
    QTest::mouseMove(&gauge, above + QPoint(0, 20));
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, above + QPoint(0, 20));
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 40.0);
    EXPECT_EQ(released.count(), 1);
}

// A press somewhere on the gauge, given relative to the pointer's tip (at 50 °C).
struct PressCase {
    const char *name;
    Qt::MouseButton button;
    double value;   // the height pressed, °C
    int xFromTrack; // pixels right of the scale's centre line
};

void PrintTo(const PressCase &c, std::ostream *os)
{
    *os << c.name;
}

// Combines the fixture with WithParamInterface so the parameterised cases get the same gauge and
// spies.
class GaugePressAway : public GaugeDrag, public ::testing::WithParamInterface<PressCase> {};

TEST_P(GaugePressAway, MovesNothingAndRaisesNothing)
{
    const PressCase &c = GetParam();
    const QPoint where = at(c.value) + QPoint(c.xFromTrack, 0);
    // Pointer 1 is made current during the press, so a press that took pointer 2 would show;
    // pointer 2 is made current again to read its value.
    gauge.setCurrentPointer(1);
    QTest::mousePress(&gauge, c.button, {}, where);
    QTest::mouseMove(&gauge, where + QPoint(0, 30));
    QTest::mouseRelease(&gauge, c.button, {}, where + QPoint(0, 30));
    gauge.setCurrentPointer(2);
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 50.0);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(released.count(), 0);
}

// 55 °C lies 10 pixels above the tip, while the press 4 pixels above it in
// PointerTakenBesideItsLineMovesAsFarAsTheMouse is on the wedge.
INSTANTIATE_TEST_SUITE_P(
    Scale, GaugePressAway,
    ::testing::Values(PressCase{"ScaleAbovePointer", Qt::LeftButton, 80.0, 0},
                      PressCase{"ScaleBelowPointer", Qt::LeftButton, 0.0, 0},
                      PressCase{"JustOutsideTheWedge", Qt::LeftButton, 55.0, 0},
                      PressCase{"ScaleTop", Qt::LeftButton, 125.0, 0},
                      PressCase{"LabelsAtPointerHeight", Qt::LeftButton, 50.0, -30},
                      PressCase{"RightButtonOnPointer", Qt::RightButton, 50.0, 0}),
    [](const ::testing::TestParamInfo<PressCase> &info) { return info.param.name; });

// A gauge alone shows the drag readout inside itself, in its unit with one decimal by default,
// at the pointer's height, while the pointer is dragged.
TEST_F(GaugeDrag, ReadoutSaysThePointersValueOnlyWhileItIsDragged)
{
    // The readout label does not exist until the first drag.
    EXPECT_EQ(gauge.pointerReadout(), nullptr) << "nothing before a drag";
    QTest::mousePress(&gauge, Qt::LeftButton, {}, at(50.0));
    const QLabel *readout = gauge.pointerReadout();
    ASSERT_NE(readout, nullptr);
    EXPECT_TRUE(readout->isVisible());
    EXPECT_EQ(readout->text(), "50.0 °C");
    QTest::mouseMove(&gauge, at(42.5));
    EXPECT_EQ(readout->text(), "42.5 °C");
    EXPECT_NEAR(readout->geometry().center().y(), at(42.5).y(), 1);
    EXPECT_TRUE(gauge.rect().contains(readout->geometry()));
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, at(42.5));
    // Release hides the label but keeps it, so the pointer is still valid for the key check below.
    EXPECT_FALSE(readout->isVisible());

    // The arrow keys move the pointer without a readout.
    gauge.setFocus();
    QTest::keyClick(&gauge, Qt::Key_Up);
    EXPECT_FALSE(readout->isVisible());
}

// In a window the readout stands beside the gauge, or on its left where the right has no room.
TEST(LinearGaugeReadout, StandsBesideTheGaugeInItsParent)
{
    for (const bool roomOnTheRight : {true, false}) {
        SCOPED_TRACE(roomOnTheRight ? "room on the right" : "none on the right");
        QWidget window;
        window.resize(400, 500);
        auto *gauge = new LinearGauge(&window);
        // At x 320 the 80-pixel gauge ends at the window's 400-pixel right edge, leaving no room
        // on its right.
        gauge->setGeometry(roomOnTheRight ? 20 : 320, 20, 80, 440);
        gauge->addPointer(2, Qt::blue, QStringLiteral("Limit"));
        gauge->setCurrentPointer(2);
        gauge->setPointerValue(50.0);
        // The custom format replaces the unit and decimal, so 50 reads "Limit 50".
        gauge->setReadoutFormat([](double v) { return QStringLiteral("Limit %1").arg(v); });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QPoint tip(static_cast<int>(gauge->scaleRect().center().x()),
                         static_cast<int>(std::lround(gauge->yForValue(50.0))));
        QTest::mousePress(gauge, Qt::LeftButton, {}, tip);
        const QLabel *readout = gauge->pointerReadout();
        ASSERT_NE(readout, nullptr);
        // With a parent, the readout belongs to the window, not to the gauge.
        EXPECT_EQ(readout->parentWidget(), &window);
        EXPECT_EQ(readout->text(), "Limit 50");
        if (roomOnTheRight)
            EXPECT_GT(readout->x(), gauge->geometry().right());
        else
            EXPECT_LT(readout->geometry().right(), gauge->x());
        EXPECT_TRUE(window.rect().contains(readout->geometry()));
        QTest::mouseRelease(gauge, Qt::LeftButton, {}, tip);
        EXPECT_FALSE(readout->isVisible());
    }
}

TEST_F(GaugeDrag, PressAndReleaseOnThePointerChangesNothing)
{
    // Pressed 3 pixels below the tip, 1.5 degrees, still on the pointer; a release without a move
    // changes nothing and raises nothing.
    QTest::mousePress(&gauge, Qt::LeftButton, {}, at(50.0) + QPoint(0, 3));
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, at(50.0) + QPoint(0, 3));
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 50.0);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(released.count(), 0);
}

TEST_F(GaugeDrag, ArrowKeysMoveTheCurrentPointerADegree)
{
    gauge.setFocus();
    QTest::keyClick(&gauge, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 51.0);
    QTest::keyClick(&gauge, Qt::Key_PageDown);
    // Up adds 1, to 51; PageDown takes 10, to 41. Each key raises both a move and a release, hence
    // 2 of each.
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 41.0);
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(released.count(), 2);
}

TEST_F(GaugeDrag, MouseMovementOverTheGaugeIsReported)
{
    QSignalSpy over(&gauge, &LinearGauge::mouseMoved);
    QTest::mouseMove(&gauge, QPoint(10, 10));
    QTest::mouseMove(&gauge, QPoint(12, 40));
    EXPECT_GE(over.count(), 1);
    // Hover with no button down is reported through mouseMoved but never through pointerMoved.
    EXPECT_EQ(moved.count(), 0);
}

TEST(LinearGaugePointers, ValuesAreKeptAsWrittenAndMissingPointersReadZero)
{
    LinearGauge gauge;
    gauge.addPointer(2, Qt::blue, QStringLiteral("Limit"));
    gauge.setCurrentPointer(2);
    // A value beyond the scale is kept as written, not clamped.
    gauge.setPointerValue(152.0); // beyond the scale: kept, drawn at its end
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 152.0);
    gauge.setCurrentPointer(1);
    gauge.setPointerValue(10.0);
    // Pointer 1 does not exist: writing to it is ignored and reading it gives 0.
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 0.0);
    EXPECT_FALSE(gauge.hasPointer(1));
    gauge.setCurrentPointer(2);
    EXPECT_DOUBLE_EQ(gauge.pointerValue(), 152.0);
}

} // namespace
