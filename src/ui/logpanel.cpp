#include "logpanel.h"

namespace tq::ui {

LogPanel::LogPanel(device::Program &program, QWidget *parent) : QFrame(parent), m_program(program)
{
    setFrameShape(QFrame::Panel);
}

LogPanel::~LogPanel() = default;

} // namespace tq::ui
