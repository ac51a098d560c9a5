#include "evalboard.h"

#include "text/text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace tq::sim {

namespace {

// Data register lines.
constexpr std::uint8_t kSensorDataOut = 0x01;
constexpr std::uint8_t kSensorWriteLine = 0x02;
constexpr std::uint8_t kSensorPulseLine = 0x04;
constexpr std::uint8_t kSensorClock = 0x08;
constexpr std::uint8_t kSwitchClock = 0x10;
constexpr std::uint8_t kSwitchFrame = 0x20;
// Control register lines (both inverted at the connector).
constexpr std::uint8_t kSensorSelect = 0x01;
constexpr std::uint8_t kSwitchDataOut = 0x02;

constexpr int kWordBits = 8;
constexpr int kReadClocks = 10;
constexpr int kSwitchBits = 16;

bool rose(std::uint8_t before, std::uint8_t after, std::uint8_t mask)
{
    return !(before & mask) && (after & mask);
}

bool fell(std::uint8_t before, std::uint8_t after, std::uint8_t mask)
{
    return (before & mask) && !(after & mask);
}

// Whether the chip is framed for a word: write line low, and for the TQ3302 its select.
bool framed(Chip chip, std::uint8_t data, std::uint8_t control)
{
    return !(data & kSensorWriteLine) && (chip != Chip::TQ3302 || (control & kSensorSelect));
}

// The TQ3302 input number read at an address: 3 "Vin1", 4 "Vin2", 1 "Vin3", 2 "Vin4"; 0 for
// any other address.
int tq3302InputAt(int address)
{
    static constexpr int kInputAtAddress[] = {0, 3, 4, 1, 2};
    return address >= 1 && address <= 4 ? kInputAtAddress[address] : 0;
}

int countUp(int n)
{
    return n < INT_MAX ? n + 1 : n;
}

} // namespace

std::string hex(unsigned value, int digits)
{
    return "0x" + text::hex(value, digits);
}

const char *chipName(Chip chip)
{
    switch (chip) {
    case Chip::TQ3301:
        return "TQ3301";
    case Chip::TQ3302:
        return "TQ3302";
    case Chip::TQ3303:
        return "TQ3303";
    }
    return "?";
}

EvalBoard::EvalBoard(Environment environment) : m_environment(std::move(environment)) {}

void EvalBoard::write(int offset, std::uint8_t value)
{
    const std::uint8_t oldData = m_data;
    const std::uint8_t oldControl = m_control;
    switch (offset) {
    case 0:
        m_data = value;
        break;
    case 2:
        m_control = value;
        break;
    default:
        return; // the status register's lines are inputs: a write drives nothing
    }
    if (oldData != m_data || oldControl != m_control)
        linesChanged(oldData, oldControl);
}

std::uint8_t EvalBoard::read(int offset)
{
    switch (offset) {
    case 0:
        return m_data;
    case 1:
        return kStatusFixedBits | (sensorDataIn() ? kStatusSensorDataIn : 0) |
               (switchDataIn() ? kStatusSwitchDataIn : 0);
    case 2:
        return m_control;
    default:
        return 0xFF;
    }
}

void EvalBoard::linesChanged(std::uint8_t oldData, std::uint8_t oldControl)
{
    // Sensor lines reach only the routed chips; their edges are judged with the routing that
    // held before this write.
    for (Chip chip : kBoardChips) {
        if (state(chip).routed && !missing(chip))
            chipLinesChanged(chip, oldData, oldControl);
    }
    switchLinesChanged(oldData, oldControl);
}

void EvalBoard::switchLinesChanged(std::uint8_t oldData, std::uint8_t oldControl)
{
    const bool framed = !(oldData & kSwitchFrame);
    const bool clockHigh = (oldData & kSwitchClock) != 0;
    if (framed && !clockHigh && ((oldControl ^ m_control) & kSwitchDataOut) &&
        m_switchFault.empty())
        m_switchFault = "the data line changed while the clock was low (the falling clock takes "
                        "each bit)";

    // The switch shifts on the falling clock while framed.
    if (fell(oldData, m_data, kSwitchClock)) {
        if (framed) {
            const unsigned bit = (m_control & kSwitchDataOut) ? 0u : 1u;
            m_switchShift = ((m_switchShift << 1) | bit) & 0xFFFFu;
            m_switchBits = countUp(m_switchBits);
        } else if ((m_data & kSwitchFrame) && !m_strayReported) {
            protocolError("switch clock fell outside a frame (the frame line was high)");
            m_strayReported = true;
        }
    }
    if (fell(oldData, m_data, kSwitchFrame)) {
        m_switchShift = 0;
        m_switchBits = 0;
        m_strayReported = false;
        m_switchFault = clockHigh
                            ? ""
                            : "the frame fell while the clock was low (it must be high when a word "
                              "starts)";
    } else if (rose(oldData, m_data, kSwitchFrame)) {
        closeSwitchFrame(oldData);
    }
}

void EvalBoard::closeSwitchFrame(std::uint8_t oldData)
{
    if (m_switchBits != 0) {
        if (m_switchFault.empty() && (oldData & kSwitchClock))
            m_switchFault = "the frame rose while the clock was high (it must rise right after "
                            "the last falling clock)";
        const std::string word = "switch word of " + std::to_string(m_switchBits) + " bits";
        if (!m_switchFault.empty())
            protocolError(word + " discarded: " + m_switchFault);
        else if (m_switchBits == kSwitchBits)
            latchSwitchWord(static_cast<std::uint16_t>(m_switchShift));
        else
            protocolError(word + " discarded (a word has 16)");
    }
    m_switchShift = 0;
    m_switchBits = 0;
    m_switchFault.clear();
}

bool EvalBoard::chipSelected(Chip chip) const
{
    // Only the TQ3302 has a select; the connector line is low while the register bit is 1.
    return chip != Chip::TQ3302 || (m_control & kSensorSelect);
}

void EvalBoard::chipLinesChanged(Chip chip, std::uint8_t oldData, std::uint8_t oldControl)
{
    ChipState &s = state(chip);
    const bool wasFramed = framed(chip, oldData, oldControl);
    const bool clockHigh = (oldData & kSensorClock) != 0;
    if (wasFramed && clockHigh && ((oldData ^ m_data) & kSensorDataOut) && s.frameFault.empty())
        s.frameFault = "the data line changed while the clock was high (the rising clock takes "
                       "each bit)";
    if (rose(oldData, m_data, kSensorClock))
        chipClockRise(chip, oldData);
    if ((oldData ^ m_data) & kSensorPulseLine)
        chipPulseEdge(chip, oldData, oldControl);

    const bool isFramed = framed(chip, m_data, m_control);
    if (!wasFramed && isFramed) {
        s.frameFault = clockHigh ? ""
                                 : "the frame opened while the clock was low (it must be "
                                   "high when a word starts)";
    } else if (wasFramed && !isFramed && s.phase == ChipState::Phase::Shifting) {
        s.frameLeft = true;
    }
}

void EvalBoard::chipClockRise(Chip chip, std::uint8_t oldData)
{
    if (!chipSelected(chip))
        return;
    if (!(oldData & kSensorWriteLine)) {
        chipWordBit(chip, oldData); // a word clock: framed by the write line low
        return;
    }
    ChipState &s = state(chip);
    if (oldData & kSensorPulseLine) {
        chipReadClock(chip);
    } else if (s.phase == ChipState::Phase::Reading && s.fault.empty()) {
        s.fault = "the clock rose during the closing pulse";
    }
}

void EvalBoard::chipWordBit(Chip chip, std::uint8_t oldData)
{
    ChipState &s = state(chip);
    const std::string name = chipName(chip);
    bool newWord = true;
    switch (s.phase) {
    case ChipState::Phase::Reading:
        protocolError(name + ": read of address " + std::to_string(s.word) +
                      " not closed by a pulse (" + std::to_string(s.clocks) + " clocks)");
        break;
    case ChipState::Phase::Shifting:
        newWord = s.frameLeft;
        if (newWord)
            protocolError(name + ": word of " + std::to_string(s.bits) +
                          " bits not closed by a pulse before the next word");
        break;
    case ChipState::Phase::Idle:
    case ChipState::Phase::WordDone:
    case ChipState::Phase::Discarded:
        break;
    }
    if (newWord) {
        s.provisional.reset(); // a limit write that no read clocks followed stands
        s.phase = ChipState::Phase::Shifting;
        s.bits = 0;
        s.word = 0;
        s.fault.clear();
        s.frameLeft = false;
    }
    s.word = ((s.word << 1) | ((oldData & kSensorDataOut) ? 1u : 0u)) & 0xFFFFu;
    s.bits = countUp(s.bits);
}

void EvalBoard::chipReadClock(Chip chip)
{
    ChipState &s = state(chip);
    switch (s.phase) {
    case ChipState::Phase::WordDone:
        // Read clocks follow the word: it was a channel address, not a limit.
        if (s.provisional) {
            const std::size_t index = *s.provisional;
            m_record.erase(m_record.begin() + static_cast<std::ptrdiff_t>(index));
            for (ChipState &other : m_chips) {
                if (other.provisional && *other.provisional > index)
                    --*other.provisional;
            }
            s.provisional.reset();
        }
        s.limit = s.limitBefore;
        s.phase = ChipState::Phase::Reading;
        s.code = convert(chip, static_cast<int>(s.word));
        s.clocks = 1;
        s.fault.clear();
        break;
    case ChipState::Phase::Reading:
        s.clocks = countUp(s.clocks);
        break;
    case ChipState::Phase::Shifting:
        discard(chip, "read clock before the pulse closed the word of " + std::to_string(s.bits) +
                          " bits");
        break;
    case ChipState::Phase::Idle:
        discard(chip, "read clock with no word before it");
        break;
    case ChipState::Phase::Discarded:
        break;
    }
}

void EvalBoard::chipPulseEdge(Chip chip, std::uint8_t oldData, std::uint8_t oldControl)
{
    ChipState &s = state(chip);
    // The TQ3302 takes its pulse deselected; the others take it with the write line high.
    const bool tq3302 = chip == Chip::TQ3302;
    const bool misplaced =
        tq3302 ? (oldControl & kSensorSelect) != 0 : !(oldData & kSensorWriteLine);
    const bool busy = s.phase == ChipState::Phase::Shifting || s.phase == ChipState::Phase::Reading;
    if (misplaced && busy && s.fault.empty()) {
        s.fault = tq3302 ? "pulse while selected (the select must drop before the pulse)"
                         : "pulse while the write line was low (it must rise before the pulse)";
    }
    if (rose(oldData, m_data, kSensorPulseLine))
        chipPulseRise(chip);
}

void EvalBoard::chipPulseRise(Chip chip)
{
    switch (state(chip).phase) {
    case ChipState::Phase::Shifting:
        closeWord(chip);
        break;
    case ChipState::Phase::Reading:
        closeRead(chip);
        break;
    case ChipState::Phase::Idle:
    case ChipState::Phase::WordDone:
    case ChipState::Phase::Discarded:
        break; // a pulse with nothing to close changes nothing
    }
}

void EvalBoard::closeWord(Chip chip)
{
    ChipState &s = state(chip);
    const std::string word = "word of " + std::to_string(s.bits) + " bits";
    const std::string &fault = s.frameFault.empty() ? s.fault : s.frameFault;
    if (!fault.empty()) {
        discard(chip, word + " discarded: " + fault);
        return;
    }
    if (s.bits != kWordBits) {
        discard(chip, word + " discarded (a word has 8)");
        return;
    }
    s.phase = ChipState::Phase::WordDone;
    s.limitBefore = s.limit;
    s.limit = static_cast<int>(s.word);
    BoardEvent event;
    event.kind = BoardEvent::Kind::LimitWrite;
    event.chip = chip;
    event.value = static_cast<int>(s.word);
    s.provisional = append(std::move(event));
}

void EvalBoard::closeRead(Chip chip)
{
    ChipState &s = state(chip);
    const std::string read = "read of address " + std::to_string(s.word);
    if (!s.fault.empty()) {
        discard(chip, read + " discarded: " + s.fault);
        return;
    }
    if (s.clocks != kReadClocks) {
        discard(chip, read + " with " + std::to_string(s.clocks) + " clocks (a read has 10)");
        return;
    }
    BoardEvent event;
    event.kind = BoardEvent::Kind::ChannelRead;
    event.chip = chip;
    event.value = static_cast<int>(s.word);
    event.code = s.code;
    append(std::move(event));
    s.phase = ChipState::Phase::Idle;
    if (!hasChannel(chip, static_cast<int>(s.word)))
        protocolError(std::string(chipName(chip)) + ": no channel at address " +
                      std::to_string(s.word));
}

void EvalBoard::discard(Chip chip, const std::string &what)
{
    ChipState &s = state(chip);
    protocolError(std::string(chipName(chip)) + ": " + what);
    s.phase = ChipState::Phase::Discarded;
    s.fault.clear();
    s.provisional.reset();
}

void EvalBoard::latchSwitchWord(std::uint16_t word)
{
    m_latched = word;
    BoardEvent event;
    event.kind = BoardEvent::Kind::SwitchWord;
    event.switchWord = word;
    append(std::move(event));

    std::string routedNames;
    int routedCount = 0;
    for (Chip chip : kBoardChips) {
        ChipState &s = state(chip);
        const bool routed = (word & routingBits(chip)) == routingBits(chip);
        if (routed) {
            routedNames += routedNames.empty() ? "" : " and ";
            routedNames += chipName(chip);
            ++routedCount;
        }
        if (routed == s.routed)
            continue;
        if (s.routed &&
            (s.phase == ChipState::Phase::Shifting || s.phase == ChipState::Phase::Reading)) {
            protocolError(std::string(chipName(chip)) + ": transfer cut off by switch word " +
                          hex(word, 4));
        }
        resetChip(s);
        s.routed = routed;
    }
    if (routedCount > 1)
        protocolError("switch word " + hex(word, 4) + " routes " + routedNames + " at once");
}

void EvalBoard::resetChip(ChipState &s)
{
    s.phase = ChipState::Phase::Idle;
    s.bits = 0;
    s.word = 0;
    s.clocks = 0;
    s.code = 0;
    s.frameLeft = false;
    s.frameFault.clear();
    s.fault.clear();
    s.provisional.reset();
}

bool EvalBoard::sensorDataIn() const
{
    bool level = true; // pulled up: nobody driving reads 1
    for (Chip chip : kBoardChips) {
        const ChipState &s = state(chip);
        if (!s.routed || missing(chip) || s.phase != ChipState::Phase::Reading ||
            !chipSelected(chip))
            continue;
        if (s.clocks >= 1 && s.clocks <= kReadClocks)
            level = level && ((s.code >> (kReadClocks - s.clocks)) & 1);
    }
    return level;
}

bool EvalBoard::switchDataIn() const
{
    if (m_faults.readbackStuck)
        return false;
    if ((m_data & kSwitchFrame) || m_switchBits >= kSwitchBits)
        return true;
    return (m_latched >> (kSwitchBits - 1 - m_switchBits)) & 1;
}

std::size_t EvalBoard::append(BoardEvent event)
{
    if (m_recordLimit != 0 && m_record.size() >= m_recordLimit) {
        const std::size_t drop = std::max<std::size_t>(1, m_record.size() / 2);
        m_record.erase(m_record.begin(), m_record.begin() + static_cast<std::ptrdiff_t>(drop));
        m_dropped += drop;
        for (ChipState &s : m_chips) {
            if (!s.provisional)
                continue;
            if (*s.provisional < drop)
                s.provisional.reset();
            else
                *s.provisional -= drop;
        }
    }
    m_record.push_back(std::move(event));
    return m_record.size() - 1;
}

void EvalBoard::protocolError(std::string detail)
{
    BoardEvent event;
    event.kind = BoardEvent::Kind::ProtocolError;
    event.detail = std::move(detail);
    append(std::move(event));
}

const std::vector<BoardEvent> &EvalBoard::record() const
{
    return m_record;
}

void EvalBoard::clearRecord()
{
    m_record.clear();
    for (ChipState &s : m_chips)
        s.provisional.reset();
}

std::vector<std::uint16_t> EvalBoard::switchWords() const
{
    std::vector<std::uint16_t> words;
    for (const BoardEvent &event : m_record) {
        if (event.kind == BoardEvent::Kind::SwitchWord)
            words.push_back(event.switchWord);
    }
    return words;
}

namespace {

std::vector<BoardEvent> eventsOfKind(const std::vector<BoardEvent> &record, BoardEvent::Kind kind)
{
    std::vector<BoardEvent> events;
    std::copy_if(record.begin(), record.end(), std::back_inserter(events),
                 [kind](const BoardEvent &event) { return event.kind == kind; });
    return events;
}

} // namespace

std::vector<BoardEvent> EvalBoard::limitWrites() const
{
    return eventsOfKind(m_record, BoardEvent::Kind::LimitWrite);
}

std::vector<BoardEvent> EvalBoard::channelReads() const
{
    return eventsOfKind(m_record, BoardEvent::Kind::ChannelRead);
}

std::vector<BoardEvent> EvalBoard::protocolErrors() const
{
    return eventsOfKind(m_record, BoardEvent::Kind::ProtocolError);
}

std::uint16_t EvalBoard::latchedSwitchWord() const
{
    return m_latched;
}

void EvalBoard::setFaults(const BoardFaults &faults)
{
    for (Chip chip : kBoardChips) {
        const auto index = static_cast<std::size_t>(chip);
        if (faults.missing[index] != m_faults.missing[index]) {
            resetChip(state(chip));
            state(chip).limit = -1;
            state(chip).limitBefore = -1;
        }
    }
    m_faults = faults;
    if (!std::isfinite(m_faults.noiseMillivolts) || m_faults.noiseMillivolts < 0.0)
        m_faults.noiseMillivolts = 0.0;
}

int EvalBoard::convert(Chip chip, int address)
{
    const bool input = address != 0 && address != 7 && hasChannel(chip, address);
    if (!input || m_faults.noiseMillivolts <= 0.0 || !inputPowered(chip, address))
        return channelCode(chip, address);
    // Noise is an error on the voltage before the converter, so it is added to the exact input
    // and rounded with it; an input switched off stays at 0.
    std::normal_distribution<double> error(0.0, m_faults.noiseMillivolts / 1000.0);
    return Environment::voltageCode(inputVolts(chip, address) + error(m_noise));
}

int EvalBoard::limitCode(Chip chip) const
{
    return state(chip).limit;
}

Environment &EvalBoard::environment()
{
    return m_environment;
}

std::uint16_t EvalBoard::routingBits(Chip chip)
{
    switch (chip) {
    case Chip::TQ3301:
        return kRouteTQ3301;
    case Chip::TQ3302:
        return kRouteTQ3302;
    case Chip::TQ3303:
        return kRouteTQ3303;
    }
    return 0;
}

bool EvalBoard::hasChannel(Chip chip, int address)
{
    if (address == 0 || address == 7)
        return true;
    switch (chip) {
    case Chip::TQ3301:
        return false;
    case Chip::TQ3302:
        return address >= 1 && address <= 4;
    case Chip::TQ3303:
        return address == 1;
    }
    return false;
}

bool EvalBoard::isRouted(Chip chip) const
{
    return state(chip).routed;
}

int EvalBoard::channelCode(Chip chip, int address) const
{
    if (!hasChannel(chip, address))
        return 0;
    if (address == 0)
        return Environment::temperatureCode(m_environment.temperature());
    if (address == 7) {
        const bool external = chip == Chip::TQ3303 ||
                              (chip == Chip::TQ3301 && (m_latched & kOptionRefTQ3301)) ||
                              (chip == Chip::TQ3302 && (m_latched & kOptionRefTQ3302));
        return external ? kReferenceCode : kReferenceCodeWithoutExternal;
    }
    return inputPowered(chip, address) ? Environment::voltageCode(inputVolts(chip, address)) : 0;
}

double EvalBoard::inputVolts(Chip chip, int address) const
{
    if (chip == Chip::TQ3303)
        return m_environment.tq3303Input();
    return m_environment.tq3302Input(tq3302InputAt(address));
}

bool EvalBoard::inputPowered(Chip chip, int address) const
{
    if (chip == Chip::TQ3303)
        return (m_latched & kOptionAin12) != 0;
    return (m_latched & (tq3302InputAt(address) <= 2 ? kOptionAin12 : kOptionAin34)) != 0;
}

void EvalBoard::setRecordLimit(std::size_t limit)
{
    m_recordLimit = limit;
}

} // namespace tq::sim
