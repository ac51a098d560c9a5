#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

class QPushButton;
class QWidget;

namespace tq::device {
class Program;
}

namespace tq::ui {

// The live part of the "Visual Display" tab: the two strip charts, the limits gauge, the
// "Easy Setup" button and visual_timer, whose tick reads the selected device one channel at a
// time. The window owns the tab and its device controls and calls in here on tab and device
// changes.
class VisualDisplay : public QObject {
    Q_OBJECT
public:
    // Creates the tab's charts, gauges and button as children of tabPage.
    VisualDisplay(device::Program &program, QWidget *tabPage, QObject *parent = nullptr);
    ~VisualDisplay() override;

    // Shows the chart of the selected device, captions it and runs Easy_Setup.
    void Set_Up_Visual_Display();
    // Clears the multi-trace chart, marks the display active, starts visual_timer, resets the
    // limit slider.
    void Easy_Setup();
    // Shows the temperature on the gauge; reset_slider 1 also moves the limit slider to the
    // stored limit.
    void Update_Gauge(std::int16_t reset_slider);
    // Stores and writes the limit that the gauge's limit slider points at.
    void bargraph_move();
    // One tick of visual_timer.
    void visualTick();
    // Clears the multi-trace chart as the window's device change does.
    void clearMultiTraceChart();

    // The 50 ms timer of the display.
    QTimer &visual_timer() { return m_visualTimer; }
    // Set by Easy_Setup, never cleared.
    bool Visual_Active() const { return m_visualActive; }
    // Position in the reading cycle of the TQ3302 and TQ3303.
    std::int16_t Visual_Step() const { return m_visualStep; }
    // The hidden "Easy Setup" button.
    QPushButton *easySetupButton() const { return m_easySetup; }

signals:
    // The mouse moved over the limits gauge: the window shows its hand pointer.
    void pointerOverGauge();
    // The pointer should go back to the default arrow.
    void pointerAway();

private:
    device::Program &m_program;
    QTimer m_visualTimer;
    bool m_visualActive = false;
    std::int16_t m_visualStep = 0;
    QPushButton *m_easySetup = nullptr;
};

} // namespace tq::ui
