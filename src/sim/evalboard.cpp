#include "evalboard.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace tq::sim {

EvalBoard::EvalBoard(Environment environment)
    : m_analog(std::move(environment)), m_chips{SensorChip(chipDescription(Chip::TQ3301)),
                                                SensorChip(chipDescription(Chip::TQ3302)),
                                                SensorChip(chipDescription(Chip::TQ3303))}
{}

void EvalBoard::write(int offset, std::uint8_t value)
{
    const Lines before = m_lines;
    switch (offset) {
    case 0:
        m_lines.data = value;
        break;
    case 2:
        m_lines.control = value;
        break;
    default:
        return; // the status register's lines are inputs: a write drives nothing
    }
    if (before.data != m_lines.data || before.control != m_lines.control)
        linesChanged({before, m_lines});
}

std::uint8_t EvalBoard::read(int offset)
{
    switch (offset) {
    case 0:
        return m_lines.data;
    case 1:
        return kStatusFixedBits | (sensorDataIn() ? kStatusSensorDataIn : 0) |
               (switchDataIn() ? kStatusSwitchDataIn : 0);
    case 2:
        return m_lines.control;
    default:
        return 0xFF;
    }
}

void EvalBoard::linesChanged(const LineChange &change)
{
    // Sensor lines reach only the routed chips; their edges are judged with the routing that
    // held before this write.
    ChipBus bus{m_record, m_analog, m_switch.latched()};
    for (Chip chip : kBoardChips) {
        if (sensor(chip).routed() && !missing(chip))
            sensor(chip).linesChanged(change, bus);
    }
    if (const std::optional<std::uint16_t> word = m_switch.linesChanged(change, m_record))
        latchSwitchWord(*word);
}

void EvalBoard::latchSwitchWord(std::uint16_t word)
{
    BoardEvent event;
    event.kind = BoardEvent::Kind::SwitchWord;
    event.switchWord = word;
    m_record.append(std::move(event));

    std::string routedNames;
    int routedCount = 0;
    for (Chip chip : kBoardChips) {
        const std::uint16_t bits = routingBits(chip);
        const bool routed = (word & bits) == bits;
        if (routed) {
            routedNames += routedNames.empty() ? "" : " and ";
            routedNames += chipName(chip);
            ++routedCount;
        }
        sensor(chip).route(routed, word, m_record);
    }
    if (routedCount > 1)
        m_record.protocolError("switch word " + hex(word, 4) + " routes " + routedNames +
                               " at once");
}

bool EvalBoard::sensorDataIn() const
{
    bool level = true; // pulled up: nobody driving reads 1
    for (Chip chip : kBoardChips) {
        const SensorChip &s = sensor(chip);
        if (s.routed() && !missing(chip))
            level = level && s.dataIn(m_lines.control);
    }
    return level;
}

bool EvalBoard::switchDataIn() const
{
    return !m_faults.readbackStuck && m_switch.dataIn(m_lines.data);
}

std::vector<std::uint16_t> EvalBoard::switchWords() const
{
    std::vector<std::uint16_t> words;
    for (const BoardEvent &event : record()) {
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
    return eventsOfKind(record(), BoardEvent::Kind::LimitWrite);
}

std::vector<BoardEvent> EvalBoard::channelReads() const
{
    return eventsOfKind(record(), BoardEvent::Kind::ChannelRead);
}

std::vector<BoardEvent> EvalBoard::protocolErrors() const
{
    return eventsOfKind(record(), BoardEvent::Kind::ProtocolError);
}

int EvalBoard::channelCode(Chip chip, int address) const
{
    return m_analog.code(chipDescription(chip), address, m_switch.latched());
}

void EvalBoard::setFaults(const BoardFaults &faults)
{
    for (Chip chip : kBoardChips) {
        const auto index = static_cast<std::size_t>(chip);
        if (faults.missing[index] != m_faults.missing[index])
            sensor(chip).powerUp();
    }
    m_faults = faults;
    if (!std::isfinite(m_faults.noiseMillivolts) || m_faults.noiseMillivolts < 0.0)
        m_faults.noiseMillivolts = 0.0;
    m_analog.setNoise(m_faults.noiseMillivolts);
}

} // namespace tq::sim
