/*
 * Passes device choices on to the program, which holds the selected device, and emits selected
 * after each one so its followers can update. selectByName looks the text up through
 * findDeviceByName and goes through select only when it finds a match.
 */
#include "devicechoice.h"

#include "device/devices.h"
#include "device/program.h"

namespace tq::ui {

DeviceChoice::DeviceChoice(device::Program &program, QObject *parent)
    : QObject(parent), m_program(program)
{}

const device::DeviceInfo *DeviceChoice::current() const
{
    return &m_program.selectedDevice();
}

void DeviceChoice::select(const device::DeviceInfo &device)
{
    m_program.selectDevice(device);
    emit selected(device);
}

bool DeviceChoice::selectByName(const QString &text)
{
    const device::DeviceInfo *device = device::findDeviceByName(text.toStdString());
    if (device == nullptr) {
        return false;
    }
    select(*device);
    return true;
}

} // namespace tq::ui
