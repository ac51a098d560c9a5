#include "program.h"

#include "conversions.h"
#include "devices.h"

#include "port/portlibrary.h"

namespace tq::device {

Program::Program(port::PortLibrary &library, port::OsVersionSource &os, port::MessageSink &messages)
    : m_library(library), m_port(library, os, messages), m_lines(m_port), m_comms(m_lines),
      m_data(m_state, m_comms), m_switches(m_state, m_comms), m_limits(m_state)
{}

bool Program::startUp(const StartupSettings &settings)
{
    m_state.Limit_Codes.fill(kDefaultLimitCode);
    m_lines.setSettleCount(settings.settleCount);
    m_port.Initialise_Port(settings.commandLine);
    if (settings.requireUsablePort && !portUsable()) {
        return false;
    }
    Initialise_Board();
    if (settings.switchOptions) {
        m_state.Switch_Options = *settings.switchOptions;
    }
    return true;
}

bool Program::portUsable() const
{
    return !m_port.claimFailed() && m_port.Port_Base() != 0;
}

void Program::chooseDevice(std::int16_t code)
{
    selectDevice(code);
    sendSwitchWord();
}

void Program::setBoardOptions(std::uint16_t options)
{
    m_state.Switch_Options = options;
    sendSwitchWord();
}

float Program::readTemperature()
{
    m_state.Current_Temperature = temperatureFromCode(readChannel(kTemperatureAddress));
    return m_state.Current_Temperature;
}

float Program::readInputVoltage(std::int16_t address)
{
    float &volts = m_state.Input_Voltages[static_cast<std::size_t>(address - 1)];
    volts = voltsFromCode(readChannel(address));
    return volts;
}

void Program::Initialise_Board()
{
    bus::PortShadow &shadow = m_lines.Port_Shadow();
    shadow.data = 0xF0;
    m_port.Port_Out(m_port.Data_Port(), shadow.data);
    shadow.status = 0;
    m_port.Port_Out(m_port.Status_Port(), shadow.status);
    shadow.control = 0;
    m_port.Port_Out(m_port.Control_Port(), shadow.control);
    m_lines.Settle_Delay();

    m_state.Switch_Options = kDefaultSwitchOptions;
    // Each device is routed and given its limit in turn, the TQ3301 last so that it stays
    // routed and selected.
    for (const std::int16_t code : {TQ3303, TQ3302, TQ3301}) {
        const DeviceInfo *device = findDevice(code);
        m_state.Switch_Base[static_cast<std::size_t>(device->limitIndex)] = device->switchBase;
        m_state.Selected_Device = code;
        m_switches.Apply_Switch_Word();
        m_data.Write_Device_Limit(m_limits.Get_Limit_Code());
    }
}

void Program::shutDown()
{
    m_port.Port_Out(m_port.Data_Port(), 0);
    m_port.Port_Out(m_port.Control_Port(), 0);
}

std::string Program::boardDescription() const
{
    return m_library.description();
}

std::string Program::boardLocation() const
{
    return boardDescription() + (m_port.claimFailed() ? " (not claimed)" : "");
}

std::string Program::boardNotice() const
{
    return noAnswerText(boardAnswer(), boardLocation());
}

void Program::onBoardAnswer(std::function<void()> listener)
{
    m_switches.setAnswerListener(std::move(listener));
}

} // namespace tq::device
