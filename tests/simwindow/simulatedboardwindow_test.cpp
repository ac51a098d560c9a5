// The "Simulated board" window opened from the real main window: its controls reach the next
// reading of the register view and the gauge, its faults reach the bus, and it shows what the
// chips received and the bus events as the board decoded them. The board stands in the test
// rig's fixed surroundings with its drift clock held at 42 s; expected values are literals or
// come from the board's record.

#include "ui/windowfixture.h"

#include "simwindow/lamp.h"
#include "simwindow/simulatedboardwindow.h"
#include "simwindow/valuecontrol.h"

#include "sim/bench.h"
#include "support/simrig.h"
#include "ui/visualdisplay.h"
#include "widgets/lineargauge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace tq::simwindow {
namespace {

using sim::Chip;
using sim::Input;
using testsupport::kFixedCodes;

// The name the device combo boxes show for the chip.
const char *deviceOf(Chip chip)
{
    switch (chip) {
    case Chip::TQ3301:
        return "TQ3301";
    case Chip::TQ3302:
        return "TQ3302";
    case Chip::TQ3303:
        return "TQ3303";
    }
    return "";
}

// Where the drift clock stands: drifting values stay put between a refresh and the check.
constexpr double kDriftSeconds = 42.0;
// Rows the event list keeps.
constexpr int kEventRows = 500;

// The real main window with the bench window of its simulated board, opened by its button.
class BenchWindowTest : public ui::test::WindowTest {
protected:
    void SetUp() override
    {
        ui::test::StartOptions options;
        options.benchWindow = [this](QWidget *owner) {
            return new SimulatedBoardWindow(*m_bench, owner);
        };
        options.clock = m_drift.clock();
        start(options);
        board().environment().setSettings(testsupport::fixedSurroundings());
        m_bench = std::make_unique<sim::Bench>(simulatedPort());
        ASSERT_NE(form().benchButton(), nullptr);
        click(form().benchButton());
        m_window = qobject_cast<SimulatedBoardWindow *>(form().benchWindow());
        ASSERT_NE(m_window, nullptr);
        // The tests refresh the window themselves.
        m_window->refreshTimer().stop();
        m_window->refresh();
    }

    SimulatedBoardWindow &window() { return *m_window; }
    sim::Bench &bench() { return *m_bench; }
    ui::VisualDisplay &display() { return form().visualDisplay(); }

    // The code the register view shows after a click on its entry for the device.
    int readEntry(Chip chip, int entry)
    {
        openTab(1);
        chooseFromList(form().deviceBox(), deviceOf(chip));
        click(view().entry(entry));
        return view().decimalValueLabel()->text().toInt();
    }

    // The TQ3301's temperature after one tick of the visual display, as its gauge shows it.
    double gaugeTemperature()
    {
        openTab(2);
        display().visualTimer().stop();
        display().visualTick();
        return display().limitsGauge()->value();
    }

    // Shows the chip on the visual display, its timer stopped.
    void showOnVisualDisplay(Chip chip)
    {
        openTab(2);
        chooseFromList(form().visualDeviceBox(), deviceOf(chip));
        display().visualTimer().stop();
    }

    // Drags the visual display's limit pointer from where it is to a scale value.
    void dragLimit(double to)
    {
        widgets::LinearGauge *gauge = display().limitsGauge();
        dragGaugePointer(gauge, gauge->pointerValue(), to);
    }

    // Drives the simulated port as a faulty program would: the switch clock falls while the
    // frame is high, outside any frame; the other lines stay as they are.
    void clockSwitchOutsideFrame()
    {
        constexpr std::int32_t kData = sim::SimulatedPort::kBaseAddress;
        constexpr std::int32_t kSwitchClock = 0x10;
        constexpr std::int32_t kSwitchFrame = 0x20;
        const std::int32_t lines = simulatedPort().InByte(kData) | kSwitchFrame;
        simulatedPort().OutByte(kData, lines | kSwitchClock);
        simulatedPort().OutByte(kData, lines & ~kSwitchClock);
    }

    QListWidgetItem *topEvent() { return window().eventList()->item(0); }

    // The number of the newest event on the board's record (counting the events it dropped).
    std::uint64_t newestEvent() { return board().droppedEvents() + board().record().size() - 1; }

    // The last limit code the chip received, from the board's record.
    int lastLimitWritten(Chip chip)
    {
        int code = -1;
        for (const sim::BoardEvent &event : board().limitWrites()) {
            if (event.chip == chip)
                code = event.value;
        }
        return code;
    }

private:
    testsupport::DriftClock m_drift{kDriftSeconds};
    std::unique_ptr<sim::Bench> m_bench;
    SimulatedBoardWindow *m_window = nullptr;
};

// --- Board temperature and inputs ------------------------------------------------------------

struct TemperatureCase {
    double celsius;      // where the slider is moved
    int code;            // the temperature code the chips then report
    const char *caption; // the gauge's caption then
};

void PrintTo(const TemperatureCase &c, std::ostream *os)
{
    *os << c.celsius << " °C";
}

class TemperatureSliderTest : public BenchWindowTest,
                              public ::testing::WithParamInterface<TemperatureCase> {};

TEST_P(TemperatureSliderTest, NextReadingOfRegisterViewAndGaugeFollowsTheSlider)
{
    const TemperatureCase &c = GetParam();
    QSlider *slider = window().temperatureControl()->slider();
    slider->setValue(static_cast<int>(std::lround(c.celsius * 4)));

    EXPECT_FALSE(bench().temperatureDrifting());
    EXPECT_DOUBLE_EQ(window().temperatureControl()->box()->value(), c.celsius);
    EXPECT_EQ(readEntry(Chip::TQ3301, 1), c.code);
    EXPECT_DOUBLE_EQ(gaugeTemperature(), c.celsius); // every case is a whole code
    EXPECT_EQ(display().limitsGauge()->caption(), QString::fromUtf8(c.caption));
}

INSTANTIATE_TEST_SUITE_P(Positions, TemperatureSliderTest,
                         ::testing::Values(TemperatureCase{60.0, 652, "60.00C"},
                                           TemperatureCase{-40.25, 251, "-40.25C"},
                                           TemperatureCase{-55.0, 192, "-55.00C"},
                                           TemperatureCase{125.0, 912, "125.00C"}));

TEST_F(BenchWindowTest, TemperatureBoxTakesTheWholeCodeRangeBeyondTheSlider)
{
    ValueControl *control = window().temperatureControl();
    control->box()->setValue(152.75);
    EXPECT_EQ(readEntry(Chip::TQ3301, 1), 1023);
    EXPECT_EQ(control->slider()->value(), control->slider()->maximum());

    control->box()->setValue(-103.0);
    EXPECT_EQ(readEntry(Chip::TQ3301, 1), 0);
    EXPECT_EQ(control->slider()->value(), control->slider()->minimum());
}

struct InputCase {
    Input input;
    Chip chip;
    int entry;         // the register view's entry of the input
    int address;       // the channel address it is read at
    double driftVolts; // its drift at kDriftSeconds, worked out by hand
    int sliderAt;      // the slider's position there (1 mV steps)
    int codeShown;     // the code of the drift as the box shows it (3 decimals)
};

void PrintTo(const InputCase &c, std::ostream *os)
{
    *os << sim::inputName(c.input);
}

class InputControlTest : public BenchWindowTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputControlTest, BoxFixesThatInputOnly)
{
    const InputCase &c = GetParam();
    ValueControl *control = window().inputControl(c.input);
    EXPECT_EQ(control->objectName(), QString::fromLatin1(sim::inputName(c.input)));
    control->box()->setValue(1.25);

    EXPECT_EQ(readEntry(c.chip, c.entry), 512); // 1.25 V x 1024 / 2.5
    // Every other channel still reads its fixed code.
    for (const testsupport::ChannelCode &other : testsupport::kFixedChannelCodes) {
        if (other.chip != c.chip || other.address != c.address) {
            EXPECT_EQ(board().channelCode(other.chip, other.address), other.code)
                << deviceOf(other.chip) << " " << other.channel;
        }
    }
}

TEST_P(InputControlTest, DriftingLetsTheInputDriftAndTheControlsFollowIt)
{
    const InputCase &c = GetParam();
    ValueControl *control = window().inputControl(c.input);
    control->driftingBox()->click();
    ASSERT_TRUE(bench().inputDrifting(c.input));

    window().refresh();
    EXPECT_NEAR(control->box()->value(), c.driftVolts, 0.0005);
    EXPECT_EQ(control->slider()->value(), c.sliderAt);

    // Ticking it off again fixes the input where it is shown.
    control->driftingBox()->click();
    EXPECT_FALSE(bench().inputDrifting(c.input));
    EXPECT_EQ(readEntry(c.chip, c.entry), c.codeShown);
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputControlTest,
                         ::testing::Values(
                             // 1.528115 V: box 1.528, code 625.87
                             InputCase{Input::Tq3302Vin1, Chip::TQ3302, 2, 3, 1.528115, 1528, 626},
                             // 1.121157 V: box 1.121, code 459.16
                             InputCase{Input::Tq3302Vin2, Chip::TQ3302, 4, 4, 1.121157, 1121, 459},
                             // 1.319294 V: box 1.319, code 540.26
                             InputCase{Input::Tq3302Vin3, Chip::TQ3302, 5, 1, 1.319294, 1319, 540},
                             // 1.646283 V: box 1.646, code 674.20
                             InputCase{Input::Tq3302Vin4, Chip::TQ3302, 6, 2, 1.646283, 1646, 674},
                             // 0.409232 V: box 0.409, code 167.53
                             InputCase{Input::Tq3303Vin, Chip::TQ3303, 2, 1, 0.409232, 409, 168}));

TEST_F(BenchWindowTest, DriftingTemperatureMovesTheControlsAndASliderMoveFixesItAgain)
{
    ValueControl *control = window().temperatureControl();
    control->driftingBox()->click();
    ASSERT_TRUE(bench().temperatureDrifting());
    window().refresh();
    EXPECT_NEAR(control->box()->value(), 26.95, 1e-9); // the drift at 42 s: 26.94996 °C
    EXPECT_TRUE(control->driftingBox()->isChecked());
    EXPECT_EQ(readEntry(Chip::TQ3301, 1), 520); // 519.80

    control->slider()->setValue(30 * 4);
    EXPECT_FALSE(bench().temperatureDrifting());
    EXPECT_FALSE(control->driftingBox()->isChecked());
    EXPECT_EQ(readEntry(Chip::TQ3301, 1), 532); // 30 °C
}

TEST_F(BenchWindowTest, PollingLeavesATemperatureBeingTypedAlone)
{
    QDoubleSpinBox *box = window().temperatureControl()->box();
    box->setFocus();
    box->selectAll();
    const QString typed = QStringLiteral("30") + QLocale().decimalPoint() + QStringLiteral("5");
    for (QChar key : typed) {
        QTest::keyClicks(box, QString(key));
        window().refresh();
    }
    EXPECT_DOUBLE_EQ(box->value(), 30.5);
    EXPECT_EQ(readEntry(Chip::TQ3301, 1), 534); // 30.5 °C
}

// --- Faults ----------------------------------------------------------------------------------

class MissingChipTest : public BenchWindowTest, public ::testing::WithParamInterface<Chip> {};

TEST_P(MissingChipTest, MissingChipReads1023AndTheOthersReadNormally)
{
    const Chip missing = GetParam();
    window().missingBox(missing)->click();
    ASSERT_TRUE(bench().chipMissing(missing));

    for (Chip chip : sim::kBoardChips) {
        const int expected = chip == missing ? 1023 : kFixedCodes.temperature;
        EXPECT_EQ(readEntry(chip, 1), expected) << deviceOf(chip);
    }

    window().missingBox(missing)->click();
    EXPECT_EQ(readEntry(missing, 1), kFixedCodes.temperature);
}

INSTANTIATE_TEST_SUITE_P(Chips, MissingChipTest,
                         ::testing::Values(Chip::TQ3301, Chip::TQ3302, Chip::TQ3303),
                         [](const auto &info) { return std::string(deviceOf(info.param)); });

class NoiseTest : public BenchWindowTest, public ::testing::WithParamInterface<double> {};

TEST_P(NoiseTest, SpreadOfManyReadingsOfAFixedInputMatchesTheRms)
{
    const double rms = GetParam() / 1000.0;
    window().inputControl(Input::Tq3302Vin1)->box()->setValue(1.25);
    window().noiseBox()->setValue(GetParam());
    ASSERT_DOUBLE_EQ(bench().noise(), GetParam());

    constexpr int kReads = 400;
    std::vector<double> volts;
    readEntry(Chip::TQ3302, 2);
    for (int i = 0; i < kReads; ++i) {
        click(view().entry(2));
        volts.push_back(view().decimalValueLabel()->text().toInt() * 2.5 / 1024.0);
    }
    double mean = 0.0;
    for (double v : volts)
        mean += v / kReads;
    double squares = 0.0;
    for (double v : volts)
        squares += (v - mean) * (v - mean);
    const double spread = std::sqrt(squares / (kReads - 1));

    // Rounding to the code step adds its own spread (a uniform error over one step).
    const double step = 2.5 / 1024.0;
    const double expected = rms == 0.0 ? 0.0 : std::sqrt(rms * rms + step * step / 12.0);
    EXPECT_GE(spread, 0.8 * expected) << "spread " << spread * 1000 << " mV";
    EXPECT_LE(spread, 1.2 * expected + 1e-9) << "spread " << spread * 1000 << " mV";
    EXPECT_NEAR(mean, 1.25, 4.0 * expected / std::sqrt(kReads) + step);
}

INSTANTIATE_TEST_SUITE_P(RmsMillivolts, NoiseTest, ::testing::Values(0.0, 5.0, 20.0, 100.0));

TEST_F(BenchWindowTest, BoardAbsentAndStuckReadBackAreSeenByTheMainWindow)
{
    window().boardAbsentBox()->click();
    EXPECT_TRUE(bench().boardAbsent());
    EXPECT_EQ(readEntry(Chip::TQ3302, 1), 1023);
    EXPECT_TRUE(form().noBoardLine(1)->isVisibleTo(&form()));
    EXPECT_TRUE(form().noBoardLine(1)->text().contains(QStringLiteral("FFFF")));

    window().boardAbsentBox()->click();
    window().readbackStuckBox()->click();
    EXPECT_TRUE(bench().readbackStuck());
    readEntry(Chip::TQ3303, 1);
    EXPECT_TRUE(form().noBoardLine(1)->text().contains(QStringLiteral("0000")))
        << form().noBoardLine(1)->text().toStdString();

    window().readbackStuckBox()->click();
    readEntry(Chip::TQ3301, 1);
    EXPECT_TRUE(form().noBoardLine(1)->isHidden());
}

TEST_F(BenchWindowTest, FaultControlsShowFaultsSetOnTheBench)
{
    bench().setChipMissing(Chip::TQ3302, true);
    bench().setNoise(12.5);
    bench().setReadbackStuck(true);
    bench().setBoardAbsent(true);
    window().refresh();
    EXPECT_TRUE(window().missingBox(Chip::TQ3302)->isChecked());
    EXPECT_FALSE(window().missingBox(Chip::TQ3301)->isChecked());
    EXPECT_DOUBLE_EQ(window().noiseBox()->value(), 12.5);
    EXPECT_TRUE(window().readbackStuckBox()->isChecked());
    EXPECT_TRUE(window().boardAbsentBox()->isChecked());
}

// --- What the chips hold ---------------------------------------------------------------------

TEST_F(BenchWindowTest, GaugeDragShowsTheLimitTheChipReceivedAndItsLamp)
{
    showOnVisualDisplay(Chip::TQ3303);
    dragLimit(70.0);
    window().refresh();
    const int raised = lastLimitWritten(Chip::TQ3303);
    EXPECT_NEAR(raised, 173, 1);
    EXPECT_EQ(window().limitLabel(Chip::TQ3303)->text(),
              QStringLiteral("code %1 (%2 °C)").arg(raised).arg(raised - 103));
    EXPECT_FALSE(window().lamp(Chip::TQ3303)->isLit()); // 25.25 °C is below it

    dragLimit(0.0);
    window().refresh();
    const int lowered = lastLimitWritten(Chip::TQ3303);
    EXPECT_NEAR(lowered, 103, 1);
    EXPECT_EQ(window().limitLabel(Chip::TQ3303)->text(),
              QStringLiteral("code %1 (%2 °C)").arg(lowered).arg(lowered - 103));
    EXPECT_TRUE(window().lamp(Chip::TQ3303)->isLit());

    // The other chips still hold the start-up limit, below the board temperature.
    for (Chip chip : {Chip::TQ3301, Chip::TQ3302}) {
        EXPECT_EQ(window().limitLabel(chip)->text(), QStringLiteral("code 153 (50 °C)"));
        EXPECT_FALSE(window().lamp(chip)->isLit());
    }
}

TEST_F(BenchWindowTest, LampFollowsTheBoardTemperatureAcrossTheLimit)
{
    window().temperatureControl()->box()->setValue(50.25);
    window().refresh();
    EXPECT_TRUE(window().lamp(Chip::TQ3301)->isLit());
    window().temperatureControl()->box()->setValue(50.0);
    window().refresh();
    EXPECT_FALSE(window().lamp(Chip::TQ3301)->isLit());
}

TEST_F(BenchWindowTest, ChipPutBackHoldsNoLimitYet)
{
    window().missingBox(Chip::TQ3301)->click();
    window().missingBox(Chip::TQ3301)->click();
    window().temperatureControl()->box()->setValue(150.0);
    window().refresh();
    EXPECT_EQ(window().limitLabel(Chip::TQ3301)->text(), QStringLiteral("none yet"));
    EXPECT_FALSE(window().lamp(Chip::TQ3301)->isLit());
}

// --- Bus events ------------------------------------------------------------------------------

TEST_F(BenchWindowTest, EventsAreListedNewestFirstWithProtocolErrorsInRed)
{
    readEntry(Chip::TQ3302, 2);
    clockSwitchOutsideFrame();
    window().refresh();

    QListWidget *list = window().eventList();
    ASSERT_GE(list->count(), 2);
    EXPECT_TRUE(topEvent()->text().contains(QStringLiteral("protocol error: ")))
        << topEvent()->text().toStdString();
    EXPECT_TRUE(topEvent()->text().startsWith(QStringLiteral("%1  ").arg(newestEvent())))
        << topEvent()->text().toStdString();
    EXPECT_EQ(topEvent()->foreground().color(), QColor(200, 0, 0));

    const QListWidgetItem *read = list->item(1);
    EXPECT_TRUE(read->text().endsWith(QStringLiteral("TQ3302 read address 3: code 205")))
        << read->text().toStdString();
    EXPECT_NE(read->foreground().color(), QColor(200, 0, 0));
}

TEST_F(BenchWindowTest, PauseHoldsTheListAndResumeCatchesUpWithTheNewest)
{
    window().refresh();
    const QString before = topEvent()->text();
    const int rows = window().eventList()->count();

    window().pauseButton()->click();
    EXPECT_EQ(window().pauseButton()->text(), QStringLiteral("Resume"));
    clockSwitchOutsideFrame();
    readEntry(Chip::TQ3301, 1);
    window().refresh();
    EXPECT_EQ(topEvent()->text(), before);
    EXPECT_EQ(window().eventList()->count(), rows);

    window().pauseButton()->click();
    EXPECT_EQ(window().pauseButton()->text(), QStringLiteral("Pause"));
    EXPECT_TRUE(topEvent()->text().endsWith(QStringLiteral("TQ3301 read address 0: code 513")))
        << topEvent()->text().toStdString();
}

TEST_F(BenchWindowTest, ListKeepsTheLatestRowsOnlyAlsoAfterAPause)
{
    readEntry(Chip::TQ3301, 1);
    window().refresh();
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "listing");
        if (paused)
            window().pauseButton()->click();
        for (int i = 0; i < kEventRows + 100; ++i) {
            click(view().entry(1));
            if (!paused && i % 50 == 0)
                window().refresh();
        }
        if (paused)
            window().pauseButton()->click();
        window().refresh();

        QListWidget *list = window().eventList();
        ASSERT_EQ(list->count(), kEventRows);
        const std::uint64_t newest = newestEvent();
        EXPECT_TRUE(topEvent()->text().startsWith(QStringLiteral("%1  ").arg(newest)));
        EXPECT_TRUE(list->item(list->count() - 1)
                        ->text()
                        .startsWith(QStringLiteral("%1  ").arg(newest + 1 - kEventRows)));
    }
}

// --- The window and its button -------------------------------------------------------------

TEST_F(BenchWindowTest, ButtonOpensOneSeparateWindowThatClosesWithTheMainWindow)
{
    EXPECT_EQ(form().benchButton()->text(), QStringLiteral("Simulated board…"));
    EXPECT_TRUE(form().benchButton()->isVisible());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Simulated board"));
    EXPECT_TRUE(window().isWindow());
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(window().isModal());
    EXPECT_EQ(window().parentWidget(), &form());

    window().close();
    click(form().benchButton());
    EXPECT_EQ(form().benchWindow(), &window());
    EXPECT_TRUE(window().isVisible());

    form().close();
    EXPECT_FALSE(window().isVisible());
}

TEST_F(BenchWindowTest, ShownWindowPollsTheBench)
{
    window().refreshTimer().start();
    bench().setNoise(7.0);
    EXPECT_EQ(window().noiseBox()->value(), 0.0);
    // One tick of the timer, fired by hand rather than waited for.
    ASSERT_TRUE(QMetaObject::invokeMethod(&window().refreshTimer(), "timeout"));
    EXPECT_EQ(window().noiseBox()->value(), 7.0);
    window().hide();
    EXPECT_FALSE(window().refreshTimer().isActive());
}

// The main window of a board without a bench.
using NoBenchWindowTest = ui::test::WindowTest;

TEST_F(NoBenchWindowTest, HasNoBenchButton)
{
    EXPECT_EQ(form().benchButton(), nullptr);
    EXPECT_EQ(form().findChild<QPushButton *>(QStringLiteral("cmdBench")), nullptr);
    form().openBench();
    EXPECT_EQ(form().benchWindow(), nullptr);
    EXPECT_EQ(form().boardLabel()->text(), QStringLiteral("Simulated board"));
}

} // namespace
} // namespace tq::simwindow
