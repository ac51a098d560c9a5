#include "program.h"

#include "programparts.h"

#include "conversions.h"
#include "devices.h"

#include "port/portlibrary.h"
#include "text/text.h"

namespace tq::device {

Program::Program(port::PortLibrary &library, port::OsVersionSource &os, port::MessageSink &messages,
                 SecondsClock clock)
    : m_library(library), m_parts(std::make_unique<ProgramParts>(library, os, messages, m_state)),
      m_watch(std::move(clock))
{}

Program::~Program() = default;

float Program::settleCount() const
{
    return m_parts->lines.settleCount();
}

void Program::setSettleCount(double count)
{
    m_parts->lines.setSettleCount(count);
}

std::int16_t Program::limitCode() const
{
    return m_parts->limits.storedLimit();
}

void Program::storeLimit(std::int16_t code)
{
    m_parts->limits.storeLimit(code);
}

const BoardAnswer &Program::boardAnswer() const
{
    return m_parts->switches.boardAnswer();
}

PortStatus Program::portStatus() const
{
    const port::PortAccess &port = m_parts->port;
    return {port.systemVersion(), static_cast<std::uint16_t>(port.baseAddress()),
            port.claimFailed(), port.statusText()};
}

bool Program::startUp(const StartupSettings &settings)
{
    m_state.limitCodes.fill(kDefaultLimitCode);
    m_parts->lines.setSettleCount(settings.settleCount);
    m_parts->port.openPort(settings.commandLine);
    if (settings.requireUsablePort && !portUsable()) {
        return false;
    }
    startBoard(settings.writeLimits);
    if (settings.switchOptions) {
        m_state.switchOptions = *settings.switchOptions;
    }
    return true;
}

void Program::restart(const StartupSettings &settings)
{
    m_state.limitCodes.fill(kDefaultLimitCode);
    m_parts->lines.setSettleCount(settings.settleCount);
    m_latest.fill(std::nullopt);
    m_chips.forget();
    startBoard(settings.writeLimits);
    if (settings.switchOptions) {
        m_state.switchOptions = *settings.switchOptions;
    }
    notify();
}

bool Program::portUsable() const
{
    return !m_parts->port.claimFailed() && m_parts->port.baseAddress() != 0;
}

void Program::selectDevice(std::int16_t code)
{
    if (code == m_state.selectedDevice) {
        return;
    }
    const bool noticeBefore = !chipNotice().empty();
    m_state.selectedDevice = code;
    m_latest.fill(std::nullopt);
    if (noticeBefore || !chipNotice().empty()) {
        notify();
    }
}

void Program::sendSwitchWord()
{
    const bool answeredBefore = boardAnswer().answers;
    m_parts->switches.sendSwitchWord();
    afterVerdict(answeredBefore);
}

void Program::chooseDevice(std::int16_t code)
{
    selectDevice(code);
    sendSwitchWord();
}

void Program::setBoardOptions(std::uint16_t options)
{
    m_state.switchOptions = options;
    sendSwitchWord();
}

Reading Program::read(const Channel &channel)
{
    if (portUsable() && !boardAnswer().answers && m_watch.due()) {
        checkBoard();
    }
    Reading reading{findDevice(m_state.selectedDevice), channel, 0, 0.0, ReadingOrigin::Chip};
    reading.lineCode = static_cast<std::uint16_t>(m_parts->data.readChannel(channel.address));
    reading.time = m_watch.now();
    reading.origin = judge(reading);
    keep(reading);
    return reading;
}

// The code alone cannot say whether a chip produced it: the data line idles high, so a line that
// nothing drives reads 1023, which is also an input at full scale or a reference switched off.
// What decides, in this order:
// - the board's answer (the switch read-back): while it is wrong, nothing is known to route a
//   chip to the lines, so no reading counts; a program without a usable port reads nothing;
// - any code below 1023: something pulled the line low, so the chip drove it;
// - a temperature of 1023: 152.75 °C is above what the chips measure, so the line was
//   undriven;
// - any other 1023: the chip's temperature is read at once, and it tells which (a chip known
//   to be silent is read again at most once a second).
ReadingOrigin Program::judge(const Reading &reading)
{
    if (reading.device == nullptr || !portUsable() || !boardAnswer().answers) {
        return ReadingOrigin::NoBoard;
    }
    const DeviceInfo &device = *reading.device;
    if (reading.lineCode != kFullScaleCode) {
        chipDrives(device);
        return ReadingOrigin::Chip;
    }
    if (reading.channel.quantity == Quantity::Temperature) {
        return judgeUndriven(device);
    }
    if (m_chips.silent(device) && !m_watch.due()) {
        return ReadingOrigin::SilentChip;
    }
    Reading temperature{&device, registerChannels(device.code).front(), 0, 0.0,
                        ReadingOrigin::Chip};
    temperature.lineCode =
        static_cast<std::uint16_t>(m_parts->data.readChannel(kTemperatureAddress));
    temperature.time = m_watch.now();
    if (temperature.lineCode != kFullScaleCode) {
        chipDrives(device);
        keep(temperature);
        return ReadingOrigin::Chip;
    }
    temperature.origin = judgeUndriven(device);
    keep(temperature);
    return temperature.origin;
}

ReadingOrigin Program::judgeUndriven(const DeviceInfo &device)
{
    if (!m_chips.silent(device) || m_watch.due()) {
        checkBoard();
    }
    if (!boardAnswer().answers) {
        return ReadingOrigin::NoBoard;
    }
    if (m_chips.noteSilent(device) && &device == findDevice(m_state.selectedDevice)) {
        notify();
    }
    return ReadingOrigin::SilentChip;
}

void Program::chipDrives(const DeviceInfo &device)
{
    if (!m_chips.noteDriving(device)) {
        return;
    }
    // Back on the board after a time without driving its line, the chip starts as after power-up
    // and holds no limit; it gets the one written to it before, as a returning board does.
    if (m_limitWritten[static_cast<std::size_t>(device.limitIndex)]) {
        writeLimit();
    }
    notify();
}

void Program::keep(const Reading &reading)
{
    const auto address = static_cast<std::size_t>(reading.channel.address);
    if (address >= m_latest.size()) {
        return;
    }
    m_latest[address] = reading;
    if (!reading.measured()) {
        return;
    }
    if (reading.channel.quantity == Quantity::Temperature) {
        m_state.currentTemperature = temperatureFromCode(reading.lineCode);
    } else if (reading.channel.quantity == Quantity::Input && address >= 1 && address <= 4) {
        m_state.inputVoltages[address - 1] = voltsFromCode(reading.lineCode);
    }
}

const std::optional<Reading> &Program::latest(std::int16_t address) const
{
    static const std::optional<Reading> none;
    if (address < 0 || static_cast<std::size_t>(address) >= m_latest.size()) {
        return none;
    }
    return m_latest[static_cast<std::size_t>(address)];
}

void Program::completeReadings()
{
    const DeviceInfo *device = findDevice(m_state.selectedDevice);
    if (device == nullptr) {
        return;
    }
    if (!latest(kTemperatureAddress)) {
        read(registerChannels(device->code).front());
    }
    for (const Channel &input : device->inputs) {
        if (!latest(input.address)) {
            read(input);
        }
    }
}

void Program::writeLimit()
{
    m_parts->data.writeLimit(m_parts->limits.storedLimit());
    if (const DeviceInfo *device = findDevice(m_state.selectedDevice)) {
        m_limitWritten[static_cast<std::size_t>(device->limitIndex)] = true;
    }
}

void Program::startBoard(bool writeLimits)
{
    bus::PortShadow &shadow = m_parts->lines.shadow();
    shadow.data = 0xF0;
    m_parts->port.writeByte(m_parts->port.dataRegister(), shadow.data);
    shadow.status = 0;
    m_parts->port.writeByte(m_parts->port.statusRegister(), shadow.status);
    shadow.control = 0;
    m_parts->port.writeByte(m_parts->port.controlRegister(), shadow.control);
    m_parts->lines.settle();

    m_state.switchOptions = kDefaultSwitchOptions;
    for (const DeviceInfo &device : deviceTable()) {
        m_state.switchBase[static_cast<std::size_t>(device.limitIndex)] = device.switchBase;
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
        m_state.selectedDevice = code;
        m_parts->switches.sendSwitchWord();
        notify();
        if (writeAllLimits || m_limitWritten[static_cast<std::size_t>(device->limitIndex)]) {
            writeLimit();
        }
    }
}

void Program::checkBoard()
{
    const bool answeredBefore = boardAnswer().answers;
    m_parts->switches.checkBoard();
    afterVerdict(answeredBefore);
}

void Program::afterVerdict(bool answeredBefore)
{
    m_watch.judged();
    if (!answeredBefore && boardAnswer().answers && !m_resending) {
        // The board may have been off the port or powered down: it holds no limit and no
        // routing of ours. Set it up again as the start-up does, then route back.
        m_resending = true;
        m_chips.forget();
        const std::int16_t selected = m_state.selectedDevice;
        configureDevices(false);
        m_state.selectedDevice = selected;
        if (selected != TQ3301) {
            m_parts->switches.sendSwitchWord();
        }
        m_resending = false;
        m_watch.judged();
    }
    notify();
}

void Program::shutDown()
{
    m_parts->port.writeByte(m_parts->port.dataRegister(), 0);
    m_parts->port.writeByte(m_parts->port.controlRegister(), 0);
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
    const DeviceInfo *device = findDevice(m_state.selectedDevice);
    if (device == nullptr || !m_chips.silent(*device) || !boardAnswer().answers) {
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
