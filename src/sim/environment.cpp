#include "environment.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>

namespace tq::sim {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Rounds to the nearest whole code, halves away from zero, and keeps it within 10 bits.
int toCode(double exact)
{
    if (std::isnan(exact) || exact <= 0.0)
        return 0;
    if (exact >= 1023.0)
        return 1023;
    return static_cast<int>(std::round(exact));
}

double wave(double seconds, double period, double phase)
{
    return std::sin(kTwoPi * seconds / period + phase);
}

// Centre, swing, period and phase of each drifting input, so that no two move in step.
struct InputDrift {
    double centre;
    double swing;
    double period;
    double phase;
};
constexpr InputDrift kTq3302Drift[4] = {
    {1.25, 0.90, 40.0, 0.0},
    {1.25, 0.70, 55.0, 1.3},
    {1.25, 0.80, 70.0, 2.6},
    {1.25, 0.60, 85.0, 3.9},
};
constexpr InputDrift kTq3303Drift = {1.25, 0.85, 65.0, 0.8};

double drift(const InputDrift &d, double seconds)
{
    return d.centre + d.swing * wave(seconds, d.period, d.phase);
}

} // namespace

Environment::Environment(EnvironmentSettings settings, Clock clock)
    : m_settings(std::move(settings)), m_clock(std::move(clock))
{
    if (!m_clock) {
        const auto start = std::chrono::steady_clock::now();
        m_clock = [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    }
}

double Environment::temperature() const
{
    if (m_settings.temperature)
        return *m_settings.temperature;
    return driftTemperature(now());
}

double Environment::tq3302Input(int number) const
{
    if (number < 1 || number > 4)
        return 0.0;
    if (const auto &fixed = m_settings.tq3302In[number - 1])
        return *fixed;
    return driftTq3302Input(number, now());
}

double Environment::tq3303Input() const
{
    if (m_settings.tq3303In)
        return *m_settings.tq3303In;
    return driftTq3303Input(now());
}

int Environment::temperatureCode(double celsius)
{
    return toCode((celsius + 103.0) * 4.0);
}

int Environment::voltageCode(double volts)
{
    return toCode(volts * 1024.0 / 2.5);
}

double Environment::driftTemperature(double seconds)
{
    return 25.0 + 2.5 * wave(seconds, 300.0, 0.0) + 0.75 * wave(seconds, 47.0, 0.7);
}

double Environment::driftTq3302Input(int number, double seconds)
{
    if (number < 1 || number > 4)
        return 0.0;
    return drift(kTq3302Drift[number - 1], seconds);
}

double Environment::driftTq3303Input(double seconds)
{
    return drift(kTq3303Drift, seconds);
}

} // namespace tq::sim
