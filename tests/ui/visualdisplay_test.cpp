/*
 * Checks the visual display of a started Program against a simulated evaluation board with fixed
 * temperature and inputs, so each reading has a known value. The VisualDisplayOnBoard fixture owns
 * the simulated port, a program whose clock the tests advance, a page and the display on it. Tests
 * choose a device as the window does, call visualTick by hand, then check the channel addresses
 * the board saw, the reading step and each chart trace's points. Other tests cover chart setup per
 * device, Easy Setup, and the limits gauge, whose limit reads as the stored code minus 103.
 */
#include "ui/visualdisplay.h"

#include "device/conversions.h"
#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "sim/environment.h"
#include "sim/evalboard.h"
#include "sim/simulatedport.h"
#include "support/devicenames.h"
#include "support/programtestview.h"
#include "support/recordingsink.h"
#include "widgets/lineargauge.h"
#include "widgets/stripchart.h"

#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tq::sim::BoardEvent;
using tq::sim::Chip;
using tq::sim::Environment;
using tq::ui::VisualDisplay;
using tq::widgets::LinearGauge;
using tq::widgets::StripChart;
namespace device = tq::device;

// 31.75 is exact in binary, so the float the program reports compares equal to it.
constexpr double kTemperature = 31.75;
// TQ3302 "Vin1".."Vin4", read at addresses 3, 4, 1, 2.
constexpr double kTq3302In[4] = {0.5, 1.0, 1.5, 2.0};
constexpr double kTq3303In = 1.25;

// The surroundings that every fixture board is built with.
tq::sim::EnvironmentSettings fixedSurroundings()
{
    tq::sim::EnvironmentSettings settings;
    settings.temperature = kTemperature;
    settings.tq3302In = {kTq3302In[0], kTq3302In[1], kTq3302In[2], kTq3302In[3]};
    settings.tq3303In = kTq3303In;
    return settings;
}

// The volts the display holds for the inputs above, worked by hand: code = round(v * 1024 / 2.5),
// shown as code * 2.5 / 1024 (0.5 V reads 205, 1 V 410, 1.5 V 614, 2 V 819, 1.25 V 512).
constexpr float kTq3302Shown[4] = {0.50048828125f, 1.0009765625f, 1.4990234375f, 1.99951171875f};
// Equal to the input: 1.25 V is code 512, and 512 * 2.5 / 1024 gives 1.25 again.
constexpr float kTq3303Shown = 1.25f;

// What the TQ3302's channel address carries.
float tq3302AtAddress(int address)
{
    // Index 0 is unused. Address 1 carries Vin3, so tq3302AtAddress(1) returns kTq3302Shown[2],
    // 1.4990234375; only addresses 1 to 4 are meaningful here.
    static const int nameOfAddress[5] = {0, 3, 4, 1, 2}; // address -> "VinN"
    return kTq3302Shown[nameOfAddress[address] - 1];
}

// Maps a device-table entry to its simulated chip; any entry other than the TQ3301 and TQ3302
// counts as the TQ3303.
Chip chipOf(const device::DeviceInfo *code)
{
    return code == &tq::testsupport::kTq3301   ? Chip::TQ3301
           : code == &tq::testsupport::kTq3302 ? Chip::TQ3302
                                               : Chip::TQ3303;
}

// The visual display of a started program on a fresh simulated board with fixed surroundings.
class VisualDisplayOnBoard : public ::testing::Test {
protected:
    // Starts the program with default options and a settle count of 0 before any test chooses a
    // device, and gives the page a fixed size for the charts and gauge.
    VisualDisplayOnBoard()
    {
        program.startUp({});
        program.setSettleCount(0);
        page.resize(660, 380);
    }
    tq::sim::EvalBoard &board() { return simulated.board(); }
    // Selects the device and routes the board to it, as the window's device choice does.
    void choose(const device::DeviceInfo *code) { program.chooseDevice(*code); }
    // n ticks of the display, 50 ms apart on the program's clock.
    void ticks(int n)
    {
        // The clock moves before each tick, so the program sees 50 ms pass between ticks.
        for (int i = 0; i < n; ++i) {
            now += 0.05;
            display.visualTick();
        }
    }
    // The channel addresses read since the record was last cleared.
    std::vector<int> addressesRead(Chip chip)
    {
        // Each recorded channel read must come from the expected chip; its value field is the
        // address that was read.
        std::vector<int> addresses;
        for (const BoardEvent &e : simulated.board().channelReads()) {
            EXPECT_EQ(e.chip, chip);
            addresses.push_back(e.value);
        }
        return addresses;
    }
    // The last point of a trace of a chart.
    static float last(const StripChart *chart, int trace)
    {
        // The newest point, at index count() - 1 of the trace's history.
        const auto &h = chart->history(trace);
        return h.rawAt(h.count() - 1);
    }

    // Members are built in declaration order, so the port, the version source, the sink and the
    // clock value all exist before the program that takes them.
    tq::sim::SimulatedPort simulated{Environment(fixedSurroundings())};
    tq::port::FixedVersionSource os{"Linux test"};
    tq::testsupport::RecordingMessageSink messages;
    double now = 1000.0;
    // The lambda reads now at each call, so ticks() is what moves the program's time, starting
    // from 1000.
    device::Program program{simulated, os, messages, [this] { return now; }};
    QWidget page;
    // Declared after page, so it is destroyed before the page it is placed on.
    VisualDisplay display{program, &page};
};

// The TQ3301 has no reading cycle: each tick reads address 0 and plots one temperature point, and
// the step left at 3 by the TQ3302 does not move.
TEST_F(VisualDisplayOnBoard, Tq3301ReadsTheTemperatureEveryTickAndLeavesTheStepAlone)
{
    choose(&tq::testsupport::kTq3302);
    ticks(3); // readingStep now 3
    choose(&tq::testsupport::kTq3301);
    board().clearRecord();
    ticks(4);
    EXPECT_EQ(addressesRead(Chip::TQ3301), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(display.readingStep(), 3);
    EXPECT_EQ(program.lastTemperature(), static_cast<float>(kTemperature));
    EXPECT_EQ(display.temperatureChart()->pointCount(0), 4);
    EXPECT_EQ(last(display.temperatureChart(), 0), static_cast<float>(kTemperature));
}

// The TQ3302 reads the address equal to the step it starts the tick at, then advances the step
// modulo 6. Step 5 reads nothing, so 12 ticks read addresses 0 to 4 twice.
TEST_F(VisualDisplayOnBoard, Tq3302ReadsOneChannelPerTickAndPlotsOnlyTheTraceRead)
{
    choose(&tq::testsupport::kTq3302);
    board().clearRecord();
    StripChart *chart = display.inputsChart();
    std::vector<int> steps;
    // Points per trace after each tick: the temperature at ticks 0 and 6, the input at address
    // k at ticks k and k + 6, nothing at the rest ticks 5 and 11.
    const int expected[12][5] = {{1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 1, 0, 0},
                                 {1, 1, 1, 1, 0}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1},
                                 {2, 1, 1, 1, 1}, {2, 2, 1, 1, 1}, {2, 2, 2, 1, 1},
                                 {2, 2, 2, 2, 1}, {2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}};
    for (int i = 0; i < 12; ++i) {
        ticks(1);
        steps.push_back(display.readingStep());
        for (int trace = 0; trace <= 4; ++trace)
            ASSERT_EQ(chart->history(trace).pointCount(), expected[i][trace])
                << "tick " << i << " trace " << trace;
    }
    // Trace k holds address k, which by the order above is not Vin k: trace 1 ends at Vin3's 1.499
    // V.
    for (int trace = 1; trace <= 4; ++trace)
        EXPECT_EQ(last(chart, trace), tq3302AtAddress(trace)) << trace;
    EXPECT_EQ(addressesRead(Chip::TQ3302), (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(last(chart, 0), static_cast<float>(kTemperature));
    // The program's latest reading of each channel, looked up by i + 1, holds the same value as
    // the chart.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(program.latest(*device::findChannel(program.selectedDevice(), i + 1))->value(),
                  tq3302AtAddress(i + 1));
    // The TQ3301's temperature chart gets nothing while the TQ3302 is read.
    EXPECT_EQ(display.temperatureChart()->pointCount(0), 0);
}

// A TQ3303 cycle is three ticks: address 0, then address 1, then a rest. Seven ticks read 0, 1,
// rest, 0, 1, rest, 0, which leaves the step at 1, trace 0 with 3 points and trace 1 with 2.
TEST_F(VisualDisplayOnBoard, Tq3303ReadsTemperatureThenVinThenRests)
{
    choose(&tq::testsupport::kTq3303);
    board().clearRecord();
    ticks(7);
    EXPECT_EQ(addressesRead(Chip::TQ3303), (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(display.readingStep(), 1);
    EXPECT_EQ(display.inputsChart()->history(0).pointCount(), 3);
    EXPECT_EQ(display.inputsChart()->history(1).pointCount(), 2);
    EXPECT_EQ(display.inputsChart()->history(2).pointCount(), 0);
    EXPECT_EQ(last(display.inputsChart(), 1), kTq3303Shown);
}

// A device switch part-way through a cycle, and what the first three ticks after it do.
struct DeviceChange {
    const char *name;
    const device::DeviceInfo *from;
    int ticksBefore; // ticks of the first device from step 0
    const device::DeviceInfo *to;
    std::vector<int> firstReads; // addresses the next three ticks read
    // The reading step after each of those ticks.
    std::vector<int> steps;
};

void PrintTo(const DeviceChange &c, std::ostream *os)
{
    *os << c.name;
}

class DeviceChangeMidCycle : public VisualDisplayOnBoard,
                             public ::testing::WithParamInterface<DeviceChange> {};

TEST_P(DeviceChangeMidCycle, GoesOnFromTheStepReached)
{
    const DeviceChange &change = GetParam();
    choose(change.from);
    ticks(change.ticksBefore);
    choose(change.to);
    board().clearRecord();
    std::vector<int> steps;
    // Ticks run straight on the display here without moving the clock; only the order of reads and
    // steps is checked.
    for (int i = 0; i < 3; ++i) {
        display.visualTick();
        steps.push_back(display.readingStep());
    }
    EXPECT_EQ(addressesRead(chipOf(change.to)), change.firstReads);
    EXPECT_EQ(steps, change.steps);
}

// Going the other way, the TQ3302 keeps the step reached: from step 1 it reads addresses 1, 2 and
// 3 and ends at step 4.
INSTANTIATE_TEST_SUITE_P(
    VisualTick, DeviceChangeMidCycle,
    ::testing::Values(
        // At step 3, 4 or 5 the first TQ3303 tick reads nothing and starts the cycle over.
        DeviceChange{"Tq3302AtStep3ToTq3303",
                     &tq::testsupport::kTq3302,
                     3,
                     &tq::testsupport::kTq3303,
                     {0, 1},
                     {0, 1, 2}},
        DeviceChange{"Tq3302AtStep5ToTq3303",
                     &tq::testsupport::kTq3302,
                     5,
                     &tq::testsupport::kTq3303,
                     {0, 1},
                     {0, 1, 2}},
        DeviceChange{"Tq3303AtStep1ToTq3302",
                     &tq::testsupport::kTq3303,
                     1,
                     &tq::testsupport::kTq3302,
                     {1, 2, 3},
                     {2, 3, 4}},
        DeviceChange{"Tq3303AtStep2ToTq3302",
                     &tq::testsupport::kTq3303,
                     2,
                     &tq::testsupport::kTq3302,
                     {2, 3, 4},
                     {3, 4, 5}}),
    [](const ::testing::TestParamInfo<DeviceChange> &info) { return info.param.name; });

// Setup picks the chart, its six captions, its visible traces and starts the 50 ms timer for each
// device. The TQ3302 uses the inputs chart with traces 0 to 4, the TQ3303 uses only traces 0 and 1
// with blank input captions, and the TQ3301 uses its own temperature chart.
TEST_F(VisualDisplayOnBoard, SetUpShowsTheDevicesChartCaptionsAndTracesAndStartsTheTimer)
{
    choose(&tq::testsupport::kTq3302);
    display.setUpForSelectedDevice();
    StripChart *chart = display.inputsChart();
    EXPECT_TRUE(display.temperatureChart()->isHidden());
    EXPECT_FALSE(chart->isHidden());
    const QStringList tq3302{
        "TQ3302 Temperature", "TQ3302 Voltage", "Vin1", "Vin2", "Vin3", "Vin4"};
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(chart->caption(slot), tq3302[slot]);
    for (int trace = 0; trace <= 4; ++trace)
        EXPECT_TRUE(chart->isTraceVisible(trace));
    // The legend puts each input's name on the trace that carries it.
    EXPECT_EQ(chart->legendName(1), QStringLiteral("Vin3"));
    EXPECT_EQ(chart->legendName(3), QStringLiteral("Vin1"));
    EXPECT_TRUE(display.visualTimer().isActive());
    EXPECT_EQ(display.visualTimer().interval(), 50);
    EXPECT_TRUE(display.isActive());

    choose(&tq::testsupport::kTq3303);
    display.setUpForSelectedDevice();
    const QStringList tq3303{"TQ3303 Temperature", "TQ3303 Voltage", "", "", "", ""};
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(chart->caption(slot), tq3303[slot]);
    EXPECT_TRUE(chart->isTraceVisible(0));
    EXPECT_TRUE(chart->isTraceVisible(1));
    for (int trace = 2; trace <= 4; ++trace)
        EXPECT_FALSE(chart->isTraceVisible(trace));
    EXPECT_EQ(chart->legendName(1), QStringLiteral("Vin"));

    choose(&tq::testsupport::kTq3301);
    display.setUpForSelectedDevice();
    EXPECT_FALSE(display.temperatureChart()->isHidden());
    EXPECT_TRUE(chart->isHidden());
    EXPECT_EQ(display.temperatureChart()->caption(0), QStringLiteral("TQ3301 Temperature"));
}

// Five TQ3301 ticks go to the temperature chart and five TQ3302 ticks to the inputs chart; Easy
// Setup empties only the inputs chart and returns it to full view.
TEST_F(VisualDisplayOnBoard, EasySetupEmptiesTheMultiTraceChartButNotTheTq3301s)
{
    ticks(5);
    choose(&tq::testsupport::kTq3302);
    ticks(5);
    display.easySetup();
    EXPECT_EQ(display.inputsChart()->pointCount(0), 0);
    EXPECT_EQ(display.temperatureChart()->pointCount(0), 5);
    EXPECT_TRUE(display.inputsChart()->isFullView());

    // The hidden "Easy Setup" button runs it too.
    ticks(2);
    display.easySetupButton()->click();
    EXPECT_EQ(display.inputsChart()->pointCount(0), 0);
    EXPECT_TRUE(display.easySetupButton()->isHidden());
    EXPECT_EQ(display.easySetupButton()->text(), QStringLiteral("Easy Setup"));
}

// Code 153 reads as 50 °C (153 - 103). Pointer 2 is the limit slider, and after a tick the gauge's
// bar shows the temperature.
TEST_F(VisualDisplayOnBoard, GaugeShowsTheTemperatureAndTheResetPutsTheSliderOnTheLimit)
{
    LinearGauge *gauge = display.limitsGauge();
    display.showTemperatureAndLimit();
    EXPECT_EQ(gauge->currentPointer(), 2);
    EXPECT_DOUBLE_EQ(gauge->pointerValue(), 50.0); // stored limit 153
    ticks(1);
    EXPECT_DOUBLE_EQ(gauge->value(), kTemperature);
    EXPECT_EQ(gauge->valueStyle(), LinearGauge::ValueStyle::Bar);

    // The tick never moves the slider.
    gauge->setPointerValue(12.0);
    // Code 200 is 97 °C, but only showTemperatureAndLimit moves the slider to it; a tick leaves
    // the 12 set by hand.
    program.setLimit(200);
    ticks(1);
    EXPECT_DOUBLE_EQ(gauge->pointerValue(), 12.0);
    display.showTemperatureAndLimit();
    EXPECT_DOUBLE_EQ(gauge->pointerValue(), 97.0);
}

// A locale, a temperature put straight into the program, and the gauge caption expected for them.
struct CaptionCase {
    const char *name;
    QLocale::Language language;
    QLocale::Territory territory;
    float temperature;
    const char *caption;
};

void PrintTo(const CaptionCase &c, std::ostream *os)
{
    *os << c.name;
}

class GaugeCaption : public VisualDisplayOnBoard,
                     public ::testing::WithParamInterface<CaptionCase> {
protected:
    // QLocale::setDefault changes the default locale for the whole process, so each case puts back
    // C before the next test runs.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(GaugeCaption, TwoDecimalsWithTheRegionalSeparatorAndC)
{
    QLocale::setDefault(QLocale(GetParam().language, GetParam().territory));
    // Set through the test view instead of read from the board, so any temperature can be tried
    // without a tick.
    tq::device::ProgramTestView::lastTemperature(program) = GetParam().temperature;
    display.showTemperature();
    EXPECT_EQ(display.limitsGauge()->caption(), QString::fromUtf8(GetParam().caption));
}

INSTANTIATE_TEST_SUITE_P(
    UpdateGauge, GaugeCaption,
    // Swedish, Finnish and Persian write the minus as U+2212, Arabic and Persian their own
    // digits: the caption keeps only their decimal separator.
    ::testing::Values(
        CaptionCase{"Quarter", QLocale::English, QLocale::UnitedStates, 25.25f, "25.25C"},
        CaptionCase{"Negative", QLocale::English, QLocale::UnitedStates, -5.5f, "-5.50C"},
        CaptionCase{"Zero", QLocale::English, QLocale::UnitedStates, 0.0f, "0.00C"},
        CaptionCase{"Hot", QLocale::English, QLocale::UnitedStates, 152.75f, "152.75C"},
        CaptionCase{"Cold", QLocale::English, QLocale::UnitedStates, -55.0f, "-55.00C"},
        CaptionCase{"GermanComma", QLocale::German, QLocale::Germany, 25.25f, "25,25C"},
        CaptionCase{"GermanNegative", QLocale::German, QLocale::Germany, -0.25f, "-0,25C"},
        CaptionCase{"SwedishMinus", QLocale::Swedish, QLocale::Sweden, -5.5f, "-5,50C"},
        CaptionCase{"FinnishMinus", QLocale::Finnish, QLocale::Finland, -12.75f, "-12,75C"},
        CaptionCase{"ArabicDigits", QLocale::Arabic, QLocale::Egypt, -5.5f, "-5\u066B50C"},
        CaptionCase{"PersianDigits", QLocale::Persian, QLocale::Iran, 125.0f, "125\u066B00C"},
        CaptionCase{"PersianMinus", QLocale::Persian, QLocale::Iran, -0.75f, "-0\u066B75C"}),
    [](const ::testing::TestParamInfo<CaptionCase> &info) { return info.param.name; });

// A drag of the limit slider to dragTo and the code it leaves. The code is dragTo plus 103 rounded
// half to even: 47.5 gives 150.5, stored as 150, and 50.5 gives 153.5, stored as 154.
struct DragCase {
    const char *name;
    const device::DeviceInfo *device;
    double dragTo;       // °C
    int code;            // stored and written
    const char *readout; // beside the pointer while it is there: the limit of code, code - 103
};

void PrintTo(const DragCase &c, std::ostream *os)
{
    *os << c.name;
}

// The limits gauge on screen with its scale stretched to two pixels a degree, so that every
// half degree has its own pixel.
class GaugeOnScreen : public VisualDisplayOnBoard {
protected:
    // The scale spans -55 to 125 °C, 180 degrees, so 360 pixels give two pixels a degree and each
    // half-degree drag lands on a pixel of its own.
    void SetUp() override
    {
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        LinearGauge *gauge = display.limitsGauge();
        gauge->resize(gauge->width(), 400);
        // The first resize shows how much of the gauge is not scale, and the second adds the
        // difference so the scale is exactly 360 high; if a gauge 400 high had a 330 scale, it
        // becomes 430 high.
        gauge->resize(gauge->width(), 400 + 360 - static_cast<int>(gauge->scaleRect().height()));
        ASSERT_EQ(gauge->scaleRect().height(), 360.0);
    }
    // The point on the scale's centre line for a value; the check that y is whole makes sure a
    // press there stands for exactly that value.
    QPoint at(double value) const
    {
        const LinearGauge *gauge = display.limitsGauge();
        const double y = gauge->yForValue(value);
        EXPECT_EQ(y, std::round(y));
        return QPoint(static_cast<int>(gauge->scaleRect().center().x()), static_cast<int>(y));
    }
};

class GaugeDragWritesLimit : public GaugeOnScreen,
                             public ::testing::WithParamInterface<DragCase> {};

TEST_P(GaugeDragWritesLimit, WhileDraggingAndOnReleaseHalvesToEven)
{
    const DragCase &c = GetParam();
    choose(c.device);
    display.setUpForSelectedDevice();
    // Stopped so that no timer tick reads the board during the drag and mixes reads into the
    // record.
    display.visualTimer().stop();
    board().clearRecord();
    QSignalSpy away(&display, &VisualDisplay::pointerAway);
    LinearGauge *gauge = display.limitsGauge();

    // The press is at 50 °C. The move to 60 °C already writes code 163 before any release, and
    // pointerAway has not fired.
    QTest::mousePress(gauge, Qt::LeftButton, {}, at(50.0));
    QTest::mouseMove(gauge, at(60.0));
    // Written while the pointer moves, before it is let go.
    ASSERT_EQ(board().limitWrites().size(), 1u);
    EXPECT_EQ(board().limitWrites().back().value, 163);
    EXPECT_EQ(away.count(), 0);
    // The readout beside the pointer says the limit being written, at the pointer's height.
    const QLabel *readout = gauge->pointerReadout();
    ASSERT_NE(readout, nullptr);
    EXPECT_TRUE(readout->isVisible());
    EXPECT_EQ(readout->text(), "Limit 60 °C");
    EXPECT_EQ(readout->parentWidget(), gauge->parentWidget());
    EXPECT_GE(readout->x(), gauge->geometry().right()) << "beside the gauge, not over it";
    // The readout is a sibling of the gauge, so its centre is compared, within one pixel, with the
    // pointer's point mapped into their shared parent.
    EXPECT_NEAR(readout->geometry().center().y(), gauge->mapToParent(at(60.0)).y(), 1);
    QTest::mouseMove(gauge, at(c.dragTo));
    EXPECT_EQ(readout->text(), QString::fromUtf8(c.readout));
    QTest::mouseRelease(gauge, Qt::LeftButton, {}, at(c.dragTo));
    EXPECT_FALSE(readout->isVisible()) << "gone once the pointer is let go";

    // The release sends pointerAway once, and the last limit write goes to the chosen device's
    // chip with the final code.
    EXPECT_EQ(away.count(), 1);
    EXPECT_EQ(program.limitCode(), c.code);
    const auto writes = board().limitWrites();
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes.back().chip, chipOf(c.device));
    EXPECT_EQ(writes.back().value, c.code);
    EXPECT_EQ(board().limitCode(chipOf(c.device)), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    LimitSlider, GaugeDragWritesLimit,
    ::testing::Values(
        DragCase{"Tq3301To47_5", &tq::testsupport::kTq3301, 47.5, 150, "Limit 47 °C"},
        DragCase{"Tq3301To49_5", &tq::testsupport::kTq3301, 49.5, 152, "Limit 49 °C"},
        DragCase{"Tq3302To50_5", &tq::testsupport::kTq3302, 50.5, 154, "Limit 51 °C"},
        DragCase{"Tq3303ToBottom", &tq::testsupport::kTq3303, -55.0, 48, "Limit -55 °C"},
        DragCase{"Tq3303ToTop", &tq::testsupport::kTq3303, 125.0, 228, "Limit 125 °C"}),
    [](const ::testing::TestParamInfo<DragCase> &info) { return info.param.name; });

// A click on the scale away from the limit slider (at 50 °C, the stored code 153).
class GaugeClickOnScale : public GaugeOnScreen, public ::testing::WithParamInterface<double> {};

// Runs on the start-up device, the TQ3301. A click or double-click anywhere on the scale except
// the slider moves nothing: the board, the program and the pointer keep code 153, which is 50 °C.
TEST_P(GaugeClickOnScale, WritesNoLimit)
{
    display.setUpForSelectedDevice();
    display.visualTimer().stop();
    board().clearRecord();
    LinearGauge *gauge = display.limitsGauge();
    QTest::mouseClick(gauge, Qt::LeftButton, {}, at(GetParam()));
    QTest::mouseDClick(gauge, Qt::LeftButton, {}, at(GetParam()));
    EXPECT_TRUE(board().limitWrites().empty());
    EXPECT_EQ(board().limitCode(Chip::TQ3301), 153);
    EXPECT_EQ(program.limitCode(), 153);
    EXPECT_DOUBLE_EQ(gauge->pointerValue(), 50.0);
}

INSTANTIATE_TEST_SUITE_P(LimitSlider, GaugeClickOnScale,
                         ::testing::Values(-55.0, 0.0, 40.0, 47.5, 60.0, 125.0),
                         [](const ::testing::TestParamInfo<double> &info) {
                             // gtest test names allow only letters, digits and underscores, so
                             // cases are named by index instead of by values such as -55.0.
                             return "At" + std::to_string(info.index);
                         });

// writeSliderLimit writes only while pointer 2, the limit slider, is current; changing that
// pointer's value and then making pointer 3 current still writes nothing.
TEST_F(VisualDisplayOnBoard, NotificationWhileAnotherPointerIsCurrentWritesNothing)
{
    board().clearRecord();
    display.limitsGauge()->setCurrentPointer(1);
    display.writeSliderLimit();
    display.limitsGauge()->setCurrentPointer(2);
    display.limitsGauge()->setPointerValue(47.5);
    display.limitsGauge()->setCurrentPointer(3);
    display.writeSliderLimit();
    EXPECT_TRUE(board().limitWrites().empty());
    EXPECT_EQ(program.limitCode(), 153);
}

// Hovering over the gauge signals pointerOverGauge at least once, and hovering over the TQ3302's
// inputs chart signals pointerAway.
TEST_F(VisualDisplayOnBoard, MouseOverGaugeAsksForTheHandAndOverStrip2ForTheArrow)
{
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QSignalSpy over(&display, &VisualDisplay::pointerOverGauge);
    QSignalSpy away(&display, &VisualDisplay::pointerAway);
    QTest::mouseMove(display.limitsGauge(), QPoint(20, 30));
    EXPECT_GE(over.count(), 1);
    choose(&tq::testsupport::kTq3302);
    display.setUpForSelectedDevice();
    QTest::mouseMove(display.inputsChart(), QPoint(100, 100));
    EXPECT_GE(away.count(), 1);
}

// On the start-up TQ3301 the timer runs at 50 ms; its ticks are run by hand so the test does not
// wait.
TEST_F(VisualDisplayOnBoard, TimerTicksReadTheBoard)
{
    display.setUpForSelectedDevice();
    ASSERT_TRUE(display.visualTimer().isActive());
    EXPECT_EQ(display.visualTimer().interval(), 50);
    board().clearRecord();
    // Three of the timer's ticks, run by hand: one temperature read and one point each.
    ticks(3);
    EXPECT_EQ(addressesRead(Chip::TQ3301), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(display.temperatureChart()->pointCount(0), 3);
}

} // namespace
