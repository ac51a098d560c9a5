#include "program.h"

#include "programparts.h"

#include "conversions.h"
#include "devices.h"

#include "port/portlibrary.h"
#include "text/text.h"

namespace tq::device {

namespace {

// Where the latest reading of channel is kept for device: its place in the register list;
// nullopt for a channel the device does not have.
std::optional<std::size_t> channelSlot(const DeviceInfo &device, const Channel &channel)
{
    for (std::size_t i = 0; i < device.registerList.size(); ++i) {
        if (sameChannel(device.registerList[i], channel)) {
            return i;
        }
    }
    return std::nullopt;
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
    return m_parts->lines.settleCount();
}

void Program::setSettleCount(double count)
{
    m_parts->lines.setSettleCount(count);
}

LimitCode Program::limitCode() const
{
    return m_parts->limits.storedLimit();
}

void Program::setLimit(LimitCode code)
{
    m_parts->limits.storeLimit(code);
    writeLimit();
}

const BoardAnswer &Program::boardAnswer() const
{
    return m_parts->switches.boardAnswer();
}

PortStatus Program::portStatus() const
{
    const port::PortAccess &port = m_parts->port;
    return {port.systemVersion(), port.baseAddress(), port.claimFailed(), port.statusText()};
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

void Program::selectDevice(const DeviceInfo &device)
{
    if (&device == m_state.selectedDevice) {
        return;
    }
    const bool noticeBefore = !chipNotice().empty();
    m_state.selectedDevice = &device;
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

void Program::chooseDevice(const DeviceInfo &device)
{
    selectDevice(device);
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
    Reading reading{m_state.selectedDevice, channel, 0, 0.0, ReadingOrigin::Chip};
    reading.lineCode = m_parts->data.readChannel(channel.address);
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
    if (!portUsable() || !boardAnswer().answers) {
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
    Reading temperature{&device, temperatureChannel(device), 0, 0.0, ReadingOrigin::Chip};
    temperature.lineCode = m_parts->data.readChannel(kTemperatureAddress);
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
    if (m_chips.noteSilent(device) && &device == m_state.selectedDevice) {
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
    if (m_limitWritten[tableIndex(device)]) {
        writeLimit();
    }
    notify();
}

void Program::keep(const Reading &reading)
{
    const std::optional<std::size_t> slot = channelSlot(selectedDevice(), reading.channel);
    if (!slot) {
        return;
    }
    m_latest[*slot] = reading;
    if (reading.measured() && reading.channel.quantity == Quantity::Temperature) {
        m_lastTemperature = temperatureFromCode(reading.lineCode);
    }
}

const std::optional<Reading> &Program::latest(const Channel &channel) const
{
    static const std::optional<Reading> none;
    const std::optional<std::size_t> slot = channelSlot(selectedDevice(), channel);
    return slot ? m_latest[*slot] : none;
}

void Program::completeReadings()
{
    const DeviceInfo &device = selectedDevice();
    if (!latest(temperatureChannel(device))) {
        read(temperatureChannel(device));
    }
    for (const Channel &input : device.inputs) {
        if (!latest(input)) {
            read(input);
        }
    }
}

void Program::writeLimit()
{
    m_parts->data.writeLimit(m_parts->limits.storedLimit());
    m_limitWritten[tableIndex(selectedDevice())] = true;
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
        m_state.switchBase[tableIndex(device)] = device.switchBase;
    }
    configureDevices(writeLimits);
    m_watch.judged();
}

void Program::configureDevices(bool writeAllLimits)
{
    // Each device is routed and given its limit in turn, the start device last so that it
    // stays routed and selected.
    for (const DeviceInfo *device : startupOrder()) {
        m_state.selectedDevice = device;
        m_parts->switches.sendSwitchWord();
        notify();
        if (writeAllLimits || m_limitWritten[tableIndex(*device)]) {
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
        const DeviceInfo *selected = m_state.selectedDevice;
        configureDevices(false);
        m_state.selectedDevice = selected;
        if (selected != startupOrder().back()) {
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
    const DeviceInfo &device = selectedDevice();
    if (!m_chips.silent(device) || !boardAnswer().answers) {
        return {};
    }
    return notDrivenText(device.name);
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
