#include "visualdisplay.h"

#include "device/program.h"

#include <QPushButton>

namespace tq::ui {

// The charts and the gauge arrive with their widgets; until then the display only keeps its
// timer and state so the window's tab and device handling can call in.
VisualDisplay::VisualDisplay(device::Program &program, QWidget *tabPage, QObject *parent)
    : QObject(parent), m_program(program)
{
    m_visualTimer.setInterval(50);
    connect(&m_visualTimer, &QTimer::timeout, this, &VisualDisplay::visualTick);
    m_easySetup = new QPushButton(QStringLiteral("Easy Setup"), tabPage);
    m_easySetup->hide();
    connect(m_easySetup, &QPushButton::clicked, this, &VisualDisplay::Easy_Setup);
}

VisualDisplay::~VisualDisplay() = default;

void VisualDisplay::Set_Up_Visual_Display()
{
    Easy_Setup();
}

void VisualDisplay::Easy_Setup()
{
    clearMultiTraceChart();
    m_visualActive = true;
    m_visualTimer.start();
    Update_Gauge(1);
}

void VisualDisplay::Update_Gauge(std::int16_t) {}

void VisualDisplay::bargraph_move() {}

void VisualDisplay::visualTick() {}

void VisualDisplay::clearMultiTraceChart() {}

} // namespace tq::ui
