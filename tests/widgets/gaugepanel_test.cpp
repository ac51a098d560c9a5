// The gauge's still panel drawn from its kept picture against the whole gauge drawn anew, pixel
// for pixel, over a background that shows through the panel's rounded corners.

#include "widgets/lineargauge.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using tq::widgets::LinearGauge;

// What the gauge shows when it is drawn, and what it showed when its panel was drawn before.
struct PanelCase {
    const char *name;
    QSize size;
    qreal ratio;           // device pixels per widget pixel of the picture drawn into
    QImage::Format format; // of the picture drawn into (the window's backing store is either)
    double value;          // the shown value, °C
    LinearGauge::ValueStyle style;
    double pointer; // the limit pointer's value, °C
    bool alarm;
    bool earlierAlarm; // the alarm when the panel was kept the first time
    double earlierTop; // the scale's top then (125 is the scale drawn now)
};

void PrintTo(const PanelCase &c, std::ostream *os)
{
    *os << c.name;
}

// A gauge in the state of c: the limits gauge of the "Visual Display" tab.
void showState(LinearGauge &gauge, const PanelCase &c)
{
    gauge.resize(c.size);
    gauge.setScaleRange(-55.0, 125.0);
    gauge.setValueStyle(c.style);
    gauge.setValue(c.value);
    gauge.setCaption(QString::number(c.value, 'f', 2) + QLatin1Char('C'));
    gauge.setAlarm(c.alarm);
    gauge.setCurrentPointer(2);
    gauge.setPointerValue(c.pointer);
}

// The gauge drawn into a picture whose background is a diagonal blend: no widget background,
// so the corners blend with what lies under them.
QImage drawn(LinearGauge &gauge, const PanelCase &c)
{
    QImage image((QSizeF(c.size) * c.ratio).toSize(), c.format);
    image.setDevicePixelRatio(c.ratio);
    {
        QPainter p(&image);
        QLinearGradient ground(0, 0, c.size.width(), c.size.height());
        ground.setColorAt(0.0, QColor(20, 120, 60));
        ground.setColorAt(1.0, QColor(200, 40, 160));
        p.fillRect(QRect(QPoint(0, 0), c.size), ground);
    }
    gauge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// How many pixels differ, for the failure message.
int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

class GaugePanelPicture : public ::testing::TestWithParam<PanelCase> {};

TEST_P(GaugePanelPicture, EqualsTheWholeGaugeDrawnAnew)
{
    const PanelCase &c = GetParam();

    LinearGauge kept;
    kept.addPointer(2, QColor(20, 70, 170), QStringLiteral("Limit"));
    // The panel is first kept for another state: another value, caption, pointer, alarm and
    // (in some cases) scale, which the next drawing must not show.
    PanelCase earlier = c;
    earlier.value = c.value - 30.0;
    earlier.pointer = c.pointer + 20.0;
    earlier.alarm = c.earlierAlarm;
    showState(kept, earlier);
    kept.setScaleRange(-55.0, c.earlierTop);
    drawn(kept, c);
    showState(kept, c);

    LinearGauge fresh;
    fresh.setPanelCached(false);
    fresh.addPointer(2, QColor(20, 70, 170), QStringLiteral("Limit"));
    showState(fresh, c);

    const QImage fromPicture = drawn(kept, c);
    const QImage anew = drawn(fresh, c);
    ASSERT_EQ(fromPicture.size(), (QSizeF(c.size) * c.ratio).toSize());
    EXPECT_TRUE(fromPicture == anew) << differingPixels(fromPicture, anew) << " pixels differ";
}

constexpr auto kBar = LinearGauge::ValueStyle::Bar;
constexpr auto kNeedle = LinearGauge::ValueStyle::Needle;
constexpr auto kArgb = QImage::Format_ARGB32_Premultiplied;
constexpr auto kRgb = QImage::Format_RGB32;

INSTANTIATE_TEST_SUITE_P(
    Cases, GaugePanelPicture,
    ::testing::Values(
        // The limits gauge as the window places it, at pixel ratios 1 and 2.
        PanelCase{"Window", {72, 289}, 1.0, kRgb, 25.37, kBar, 80.0, false, false, 125.0},
        PanelCase{"WindowRatio2", {72, 289}, 2.0, kRgb, 25.37, kBar, 80.0, false, true, 125.0},
        PanelCase{"AlarmOn", {72, 289}, 1.0, kArgb, 91.5, kBar, 80.0, true, false, 125.0},
        PanelCase{"AlarmOnRatio2", {72, 289}, 2.0, kArgb, 91.5, kBar, 80.0, true, false, 100.0},
        // The smallest gauge, the scale's ends and beyond them, a needle.
        PanelCase{"Smallest", {48, 120}, 1.0, kArgb, -55.0, kBar, -55.0, false, false, 60.0},
        PanelCase{"BeyondTheTop", {48, 120}, 2.0, kRgb, 160.0, kBar, 125.0, true, true, 125.0},
        PanelCase{"Needle", {80, 400}, 1.0, kRgb, 0.25, kNeedle, 124.5, false, false, 90.0},
        PanelCase{"NeedleRatio2", {80, 400}, 2.0, kArgb, -54.9, kNeedle, -20.0, false, true, 125.0},
        PanelCase{"Wide", {160, 500}, 1.0, kArgb, 60.0, kBar, 61.0, false, false, 125.0}),
    [](const ::testing::TestParamInfo<PanelCase> &info) { return info.param.name; });

} // namespace
