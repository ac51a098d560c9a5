#pragma once

#include <QFrame>

namespace tq::device {
class Program;
}

namespace tq::ui {

// The "Log to File" panel of the "Visual Display" tab.
class LogPanel : public QFrame {
    Q_OBJECT
public:
    // Creates the panel and its controls as a child of parent.
    LogPanel(device::Program &program, QWidget *parent = nullptr);
    ~LogPanel() override;

private:
    device::Program &m_program;
};

} // namespace tq::ui
