#pragma once

#include <QObject>
#include <QString>

namespace tq::device {
class Program;
struct DeviceInfo;
} // namespace tq::device

namespace tq::ui {

// The device the window works with. A choice in either tab's device box, or a name typed into the
// "Read/Write" one and taken when the tab opens, comes here; it makes the program's selected
// device and tells whatever shows the device (labels, the register list). The current device
// lives in the program, never in a box's text.
class DeviceChoice : public QObject {
    Q_OBJECT
public:
    explicit DeviceChoice(device::Program &program, QObject *parent = nullptr);

    // The device selected now; nullptr before the program selected one.
    const device::DeviceInfo *current() const;
    // Makes device the selected one (no transfer) and tells the followers.
    void select(const device::DeviceInfo &device);
    // Selects the device that text names exactly (case and every character); false, with
    // nothing changed, when it names none.
    bool selectByName(const QString &text);

signals:
    // A device was selected (again, possibly the same one).
    void selected(const device::DeviceInfo &device);

private:
    device::Program &m_program;
};

} // namespace tq::ui
