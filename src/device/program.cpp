#include "program.h"

#include "programparts.h"

#include "conversions.h"
#include "devices.h"

#include "port/portlibrary.h"
#include "text/text.h"

namespace tq::device {

namespace {

// The bit of Readings_Taken that marks the value kept for address (0..4); 0 for others.
std::uint8_t readingBit(std::int16_t address)
{
    return (address >= 0 && address <= 4) ? static_cast<std::uint8_t>(1u << address) : 0;
}

} // namespace

Program::Program(port::PortLibrary &library, port::OsVersionSource &os, port::MessageSink &messages,
                 SecondsClock clock)
    : m_library(library), m_parts(std::make_unique<ProgramParts>(library, os, messages, m_state)),
      m_watch(std::move(clock))
{}

Program::~Program() = default;

float Program::settleCount() const
{
    return m_parts->lines.Settle_Count();
}

void Program::setSettleCount(double count)
{
    m_parts->lines.setSettleCount(count);
}

std::int16_t Program::limitCode() const
{
    return m_parts->limits.Get_Limit_Code();
}

void Program::storeLimit(std::int16_t code)
{
    m_parts->limits.Set_Limit_Code(code);
}

const BoardAnswer &Program::boardAnswer() const
{
    return m_parts->switches.boardAnswer();
}

PortStatus Program::portStatus() const
{
    const port::WindowsVersion &port = m_parts->port;
    return {port.Windows_Version(), static_cast<std::uint16_t>(port.Port_Base()),
            port.claimFailed(), port.statusText()};
}

bool Program::startUp(const StartupSettings &settings)
{
    m_state.Limit_Codes.fill(kDefaultLimitCode);
    m_parts->lines.setSettleCount(settings.settleCount);
    m_parts->port.Initialise_Port(settings.commandLine);
    if (settings.requireUsablePort && !portUsable()) {
        return false;
    }
    Initialise_Board(settings.writeLimits);
    if (settings.switchOptions) {
        m_state.Switch_Options = *settings.switchOptions;
    }
    return true;
}

void Program::restart(const StartupSettings &settings)
{
    m_state.Limit_Codes.fill(kDefaultLimitCode);
    m_parts->lines.setSettleCount(settings.settleCount);
    m_state.Readings_Taken = 0;
    m_watch.restartCycle();
    m_temperatureFullScale = false;
    Initialise_Board(settings.writeLimits);
    if (settings.switchOptions) {
        m_state.Switch_Options = *settings.switchOptions;
    }
    notify();
}

bool Program::portUsable() const
{
    return !m_parts->port.claimFailed() && m_parts->port.Port_Base() != 0;
}

void Program::selectDevice(std::int16_t code)
{
    if (code == m_state.Selected_Device) {
        return;
    }
    m_state.Selected_Device = code;
    m_state.Readings_Taken = 0;
    m_watch.restartCycle();
    if (m_temperatureFullScale) {
        m_temperatureFullScale = false;
        notify();
    }
}

void Program::sendSwitchWord()
{
    const bool answeredBefore = boardAnswer().answers;
    m_parts->switches.Apply_Switch_Word();
    afterVerdict(answeredBefore);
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

double Program::readChannel(std::int16_t address)
{
    const double code = m_parts->data.Read_Device_Channel(address);
    const bool due = m_watch.noteReading(code, cycleLength(), boardAnswer().answers);
    // A temperature at full scale says either that the board is gone or that the chip does not
    // drive its line; a check right away tells which, before anything is shown.
    const bool fullScaleNow = address == kTemperatureAddress && noteTemperatureCode(code);
    if (due || fullScaleNow) {
        checkBoard();
    }
    return code;
}

float Program::readTemperature()
{
    const double code = readChannel(kTemperatureAddress);
    m_state.Current_Temperature = temperatureFromCode(code);
    m_state.Readings_Taken |= readingBit(kTemperatureAddress);
    return m_state.Current_Temperature;
}

float Program::readInputVoltage(std::int16_t address)
{
    float &volts = m_state.Input_Voltages[static_cast<std::size_t>(address - 1)];
    volts = voltsFromCode(readChannel(address));
    m_state.Readings_Taken |= readingBit(address);
    return volts;
}

bool Program::readingTaken(std::int16_t address) const
{
    const std::uint8_t bit = readingBit(address);
    return bit != 0 && (m_state.Readings_Taken & bit) != 0;
}

void Program::completeReadings()
{
    const DeviceInfo *device = findDevice(m_state.Selected_Device);
    if (device == nullptr) {
        return;
    }
    if (!readingTaken(kTemperatureAddress)) {
        readTemperature();
    }
    for (const Channel &input : device->inputs) {
        if (!readingTaken(input.address)) {
            readInputVoltage(input.address);
        }
    }
}

int Program::cycleLength() const
{
    const DeviceInfo *device = findDevice(m_state.Selected_Device);
    return device ? 1 + static_cast<int>(device->inputs.size()) : 1;
}

void Program::writeLimit()
{
    m_parts->data.Write_Device_Limit(m_parts->limits.Get_Limit_Code());
    if (const DeviceInfo *device = findDevice(m_state.Selected_Device)) {
        m_limitWritten[static_cast<std::size_t>(device->limitIndex)] = true;
    }
}

void Program::Initialise_Board(bool writeLimits)
{
    bus::PortShadow &shadow = m_parts->lines.Port_Shadow();
    shadow.data = 0xF0;
    m_parts->port.Port_Out(m_parts->port.Data_Port(), shadow.data);
    shadow.status = 0;
    m_parts->port.Port_Out(m_parts->port.Status_Port(), shadow.status);
    shadow.control = 0;
    m_parts->port.Port_Out(m_parts->port.Control_Port(), shadow.control);
    m_parts->lines.Settle_Delay();

    m_state.Switch_Options = kDefaultSwitchOptions;
    for (const DeviceInfo &device : deviceTable()) {
        m_state.Switch_Base[static_cast<std::size_t>(device.limitIndex)] = device.switchBase;
    }
    configureDevices(writeLimits);
    m_watch.judged();
}

void Program::configureDevices(bool writeAllLimits)
{
    // Each device is routed and given its limit in turn, the TQ3301 last so that it stays
    // routed and selected.
    for (const std::int16_t code : {TQ3303, TQ3302, TQ3301}) {
        const DeviceInfo *device = findDevice(code);
        m_state.Selected_Device = code;
        m_parts->switches.Apply_Switch_Word();
        notify();
        if (writeAllLimits || m_limitWritten[static_cast<std::size_t>(device->limitIndex)]) {
            writeLimit();
        }
    }
}

void Program::checkBoard()
{
    const bool answeredBefore = boardAnswer().answers;
    m_parts->switches.Check_Board();
    afterVerdict(answeredBefore);
}

void Program::afterVerdict(bool answeredBefore)
{
    m_watch.judged();
    if (!answeredBefore && boardAnswer().answers && !m_resending) {
        // The board may have been off the port or powered down: it holds no limit and no
        // routing of ours. Set it up again as the start-up does, then route back.
        m_resending = true;
        const std::int16_t selected = m_state.Selected_Device;
        configureDevices(false);
        m_state.Selected_Device = selected;
        if (selected != TQ3301) {
            m_parts->switches.Apply_Switch_Word();
        }
        m_resending = false;
        m_watch.judged();
    }
    notify();
}

bool Program::noteTemperatureCode(double code)
{
    const bool fullScale = code == BoardWatch::kFullScaleCode;
    if (fullScale == m_temperatureFullScale) {
        return false;
    }
    m_temperatureFullScale = fullScale;
    if (!fullScale) {
        notify();
    }
    return fullScale;
}

void Program::shutDown()
{
    m_parts->port.Port_Out(m_parts->port.Data_Port(), 0);
    m_parts->port.Port_Out(m_parts->port.Control_Port(), 0);
}

std::string Program::boardDescription() const
{
    return m_library.description();
}

std::string Program::boardLocation() const
{
    return boardDescription() + (m_parts->port.claimFailed() ? " (not claimed)" : "");
}

std::string Program::boardNotice() const
{
    return noAnswerText(boardAnswer(), boardLocation());
}

std::string Program::chipNotice() const
{
    const DeviceInfo *device = findDevice(m_state.Selected_Device);
    if (!m_temperatureFullScale || !boardAnswer().answers || device == nullptr) {
        return {};
    }
    return notDrivenText(device->name);
}

std::string Program::notice() const
{
    std::string text = boardNotice();
    return text.empty() ? chipNotice() : text;
}

void Program::onBoardAnswer(std::function<void()> listener)
{
    m_listener = std::move(listener);
}

void Program::notify()
{
    if (m_listener) {
        m_listener();
    }
}

} // namespace tq::device
