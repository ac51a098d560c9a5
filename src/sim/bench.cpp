#include "bench.h"

#include <algorithm>
#include <cmath>

namespace tq::sim {

namespace {

// The value clamped to lo..hi; NaN gives lo.
double clamped(double value, double lo, double hi)
{
    if (std::isnan(value))
        return lo;
    return std::clamp(value, lo, hi);
}

// The TQ3302 input number (1..4) of an input; 0 for the TQ3303's.
int tq3302Number(Input input)
{
    return input == Input::Tq3303Vin ? 0 : static_cast<int>(input) + 1;
}

// The settings' fixed value of an input; unset while the input drifts.
std::optional<double> &fixedInput(EnvironmentSettings &settings, Input input)
{
    const int number = tq3302Number(input);
    return number == 0 ? settings.tq3303In
                       : settings.tq3302In[static_cast<std::size_t>(number - 1)];
}

} // namespace

Bench::Bench(SimulatedPort &port) : m_port(port) {}

double Bench::temperature() const
{
    return board().environment().temperature();
}

bool Bench::temperatureDrifting() const
{
    return !board().environment().settings().temperature.has_value();
}

void Bench::setTemperature(double celsius)
{
    changeSettings([&](EnvironmentSettings &s) {
        s.temperature = clamped(celsius, kTemperatureMin, kTemperatureMax);
    });
}

void Bench::setTemperatureDrifting()
{
    changeSettings([](EnvironmentSettings &s) { s.temperature.reset(); });
}

double Bench::input(Input input) const
{
    const Environment &environment = board().environment();
    const int number = tq3302Number(input);
    return number == 0 ? environment.tq3303Input() : environment.tq3302Input(number);
}

bool Bench::inputDrifting(Input input) const
{
    EnvironmentSettings settings = board().environment().settings();
    return !fixedInput(settings, input);
}

void Bench::setInput(Input input, double volts)
{
    changeSettings([&](EnvironmentSettings &s) {
        fixedInput(s, input) = clamped(volts, kInputMin, kInputMax);
    });
}

void Bench::setInputDrifting(Input input)
{
    changeSettings([&](EnvironmentSettings &s) { fixedInput(s, input).reset(); });
}

bool Bench::boardAbsent() const
{
    return m_port.connector() == SimulatedPort::Connector::Empty;
}

void Bench::setBoardAbsent(bool absent)
{
    m_port.setConnector(absent ? SimulatedPort::Connector::Empty : SimulatedPort::Connector::Board);
}

bool Bench::chipMissing(Chip chip) const
{
    return board().faults().missing[static_cast<std::size_t>(chip)];
}

void Bench::setChipMissing(Chip chip, bool missing)
{
    updateFaults([&](BoardFaults &f) { f.missing[static_cast<std::size_t>(chip)] = missing; });
}

double Bench::noise() const
{
    return board().faults().noiseMillivolts;
}

void Bench::setNoise(double millivolts)
{
    const double value = clamped(millivolts, 0.0, kMaxNoiseMillivolts);
    updateFaults([&](BoardFaults &f) { f.noiseMillivolts = value; });
}

bool Bench::readbackStuck() const
{
    return board().faults().readbackStuck;
}

void Bench::setReadbackStuck(bool stuck)
{
    updateFaults([&](BoardFaults &f) { f.readbackStuck = stuck; });
}

std::optional<int> Bench::limitCode(Chip chip) const
{
    const int code = board().limitCode(chip);
    return code < 0 ? std::nullopt : std::optional<int>(code);
}

bool Bench::overLimit(Chip chip) const
{
    const std::optional<int> code = limitCode(chip);
    return code && temperature() > limitCelsius(*code);
}

std::uint64_t Bench::eventCount() const
{
    return board().droppedEvents() + board().record().size();
}

std::vector<NumberedEvent> Bench::eventsSince(std::uint64_t from, std::size_t latest) const
{
    const std::vector<BoardEvent> &record = board().record();
    const std::uint64_t first = board().droppedEvents();
    const std::uint64_t end = first + record.size();
    std::uint64_t start = std::max(from, first);
    if (end - std::min(start, end) > latest)
        start = end - latest;
    std::vector<NumberedEvent> events;
    for (std::uint64_t n = start; n < end; ++n)
        events.push_back({n, record[static_cast<std::size_t>(n - first)]});
    return events;
}

std::string Bench::describe(const BoardEvent &event)
{
    const std::string chip = chipName(event.chip);
    switch (event.kind) {
    case BoardEvent::Kind::SwitchWord:
        return "switch word " + hex(event.switchWord, 4);
    case BoardEvent::Kind::LimitWrite:
        return chip + " limit " + std::to_string(event.value) + " (" +
               std::to_string(limitCelsius(event.value)) + " °C)";
    case BoardEvent::Kind::ChannelRead:
        return chip + " read address " + std::to_string(event.value) + ": code " +
               std::to_string(event.code);
    case BoardEvent::Kind::ProtocolError:
        return "protocol error: " + event.detail;
    }
    return {};
}

void Bench::changeSettings(const std::function<void(EnvironmentSettings &)> &change)
{
    EnvironmentSettings settings = board().environment().settings();
    change(settings);
    board().environment().setSettings(settings);
}

void Bench::updateFaults(const std::function<void(BoardFaults &)> &change)
{
    BoardFaults faults = board().faults();
    change(faults);
    board().setFaults(faults);
}

} // namespace tq::sim
