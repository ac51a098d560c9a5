#pragma once

#include "device/conversions.h"

#include <QObject>
#include <QTimer>

#include <cstdint>

class QPushButton;
class QWidget;

namespace tq::device {
class Program;
struct DeviceInfo;
} // namespace tq::device

namespace tq::widgets {
class LinearGauge;
class StripChart;
} // namespace tq::widgets

namespace tq::ui {

// The live part of the "Visual Display" tab: the two strip charts, the limits gauge, the
// "Easy Setup" button and the display's 50 ms tick timer, whose tick reads the selected device
// one channel at a time. The window owns the tab and its device controls and calls in here on tab
// and device changes.
class VisualDisplay : public QObject {
    Q_OBJECT
public:
    // Period of the display's tick timer, milliseconds.
    static constexpr int kTickMs = 50;
    // Scale of the limits gauge, °C: every position is a limit code inside 0..255.
    static constexpr double kGaugeMinimum = -55.0;
    static constexpr double kGaugeMaximum = 125.0;
    static_assert(kGaugeMinimum + device::kLimitOffset >= device::kLowestLimitCode &&
                      kGaugeMaximum + device::kLimitOffset <= device::kHighestLimitCode,
                  "every position of the limit slider must be a limit code of 0 to 255");
    // The gauge pointer that sets the over-temperature limit.
    static constexpr int kLimitPointer = 2;

    // Creates the tab's charts, gauges and button as children of tabPage.
    VisualDisplay(device::Program &program, QWidget *tabPage, QObject *parent = nullptr);
    ~VisualDisplay() override;

    // Shows the chart of the selected device, captions it and runs easySetup.
    void setUpForSelectedDevice();
    // Clears the multi-trace chart, marks the display active, starts the tick timer and moves
    // the limit slider to the stored limit.
    void easySetup();
    // Shows the temperature on the gauge, leaving the limit slider where it is.
    void showTemperature();
    // Shows the temperature on the gauge and moves the limit slider to the stored limit.
    void showTemperatureAndLimit();
    // Stores and writes the limit that the gauge's limit slider points at.
    void writeSliderLimit();
    // One tick of the display's tick timer.
    void visualTick();
    // Clears the multi-trace chart as the window's device change does.
    void clearMultiTraceChart();

    // The display's 50 ms tick timer.
    QTimer &visualTimer() { return m_visualTimer; }
    // Set by easySetup, never cleared.
    bool isActive() const { return m_active; }
    // Position in the reading cycle of a device on the shared chart.
    int readingStep() const { return m_readingStep; }
    // The hidden "Easy Setup" button.
    QPushButton *easySetupButton() const { return m_easySetup; }

    // The chart of a device plotted alone, temperature only.
    widgets::StripChart *temperatureChart() const { return m_temperatureChart; }
    // The shared chart of temperature and inputs.
    widgets::StripChart *inputsChart() const { return m_inputsChart; }
    // The gauge with the temperature and the limit slider.
    widgets::LinearGauge *limitsGauge() const { return m_limitsGauge; }
    // The second gauge of the tab, which lies under the limits gauge.
    widgets::LinearGauge *secondGauge() const { return m_secondGauge; }

signals:
    // The mouse moved over the limits gauge: the window shows its hand pointer.
    void pointerOverGauge();
    // The pointer should go back to the default arrow.
    void pointerAway();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Places the controls at their positions on the tab control, in pixels; the charts and
    // the gauges grow with the tab control beyond its opening size.
    void placeControls();
    // Names the multi-trace chart's traces after the inputs they carry.
    void nameInputTraces(const device::DeviceInfo &device);
    // Shows one chart of the tab and hides the other; a window opened on the hidden one follows
    // the one shown from now on.
    void showChart(widgets::StripChart &shown, widgets::StripChart &hidden);

    device::Program &m_program;
    QWidget *m_page;
    QTimer m_visualTimer;
    bool m_active = false;
    int m_readingStep = 0;
    widgets::StripChart *m_temperatureChart = nullptr;
    widgets::StripChart *m_inputsChart = nullptr;
    widgets::LinearGauge *m_secondGauge = nullptr;
    widgets::LinearGauge *m_limitsGauge = nullptr;
    QPushButton *m_easySetup = nullptr;
};

} // namespace tq::ui
