#include "simrig.h"

namespace tq::testsupport {

sim::EnvironmentSettings fixedSurroundings()
{
    sim::EnvironmentSettings settings;
    settings.temperature = kFixedTemperature;
    settings.tq3302In = {kFixedTq3302In[0], kFixedTq3302In[1], kFixedTq3302In[2],
                         kFixedTq3302In[3]};
    settings.tq3303In = kFixedTq3303In;
    return settings;
}

int fixedCode(sim::Chip chip, int address)
{
    for (const ChannelCode &c : kFixedChannelCodes) {
        if (c.chip == chip && c.address == address)
            return c.code;
    }
    return -1;
}

DriftClock::DriftClock(double seconds) : m_seconds(std::make_shared<double>(seconds)) {}

sim::Environment::Clock DriftClock::clock() const
{
    return [seconds = m_seconds] { return *seconds; };
}

SimRig::SimRig() : SimRig(SimRigOptions{}) {}

SimRig::SimRig(const sim::EnvironmentSettings &surroundings) : SimRig(SimRigOptions{surroundings})
{}

SimRig::SimRig(const SimRigOptions &options)
    : m_clock(options.driftSeconds),
      m_port(sim::Environment(options.surroundings, m_clock.clock()), options.connector),
      m_bench(m_port)
{}

void SimRig::setSurroundings(const sim::EnvironmentSettings &surroundings)
{
    board().environment().setSettings(surroundings);
}

void SimRig::setTemperatureCode(int code)
{
    sim::EnvironmentSettings settings = surroundings();
    settings.temperature = code / 4.0 - 103.0;
    setSurroundings(settings);
}

void SimRig::setInputCode(sim::Input input, int code)
{
    sim::EnvironmentSettings settings = surroundings();
    const double volts = code * 2.5 / 1024.0;
    switch (input) {
    case sim::Input::Tq3302Vin1:
        settings.tq3302In[0] = volts;
        break;
    case sim::Input::Tq3302Vin2:
        settings.tq3302In[1] = volts;
        break;
    case sim::Input::Tq3302Vin3:
        settings.tq3302In[2] = volts;
        break;
    case sim::Input::Tq3302Vin4:
        settings.tq3302In[3] = volts;
        break;
    case sim::Input::Tq3303Vin:
        settings.tq3303In = volts;
        break;
    }
    setSurroundings(settings);
}

} // namespace tq::testsupport
