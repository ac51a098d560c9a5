#pragma once

#include <array>
#include <functional>
#include <optional>

namespace tq::sim {

// Fixed values for the simulated board's surroundings; an unset value drifts over time.
struct EnvironmentSettings {
    std::optional<double> temperature;             // board temperature, °C
    std::array<std::optional<double>, 4> tq3302In; // TQ3302 "Vin1".."Vin4", volts
    std::optional<double> tq3303In;                // TQ3303 "Vin", volts
};

// What the chips measure: one board temperature and the analog input voltages. Values not fixed
// by the settings move slowly and smoothly with time so that a live chart shows life: the
// temperature wanders between about 21.75 and 28.25 °C around 25 °C (main period 5 minutes), each
// input is a slow sine between 0.35 and 2.15 V (periods of 40 to 85 seconds).
class Environment {
public:
    // Seconds on a monotonic clock; the default reads std::chrono::steady_clock, counting from
    // the environment's creation.
    using Clock = std::function<double()>;

    explicit Environment(EnvironmentSettings settings = {}, Clock clock = {});

    // Board temperature in °C now.
    double temperature() const;
    // TQ3302 input by its name's number (1 = "Vin1" .. 4 = "Vin4"), volts now; 0 V for any other
    // number.
    double tq3302Input(int number) const;
    // TQ3303 input "Vin", volts now.
    double tq3303Input() const;

    // Temperature code: round((T + 103) * 4), clamped to 0..1023; halves away from zero, NaN 0.
    static int temperatureCode(double celsius);
    // Input code: round(V * 1024 / 2.5), clamped to 0..1023; halves away from zero, NaN 0.
    static int voltageCode(double volts);

    // The settings in force.
    const EnvironmentSettings &settings() const { return m_settings; }
    // Replaces the settings (a test changes the surroundings mid-run).
    void setSettings(const EnvironmentSettings &settings) { m_settings = settings; }

    // The drifting board temperature at t seconds, °C (what an unset temperature follows).
    static double driftTemperature(double seconds);
    // The drifting TQ3302 input number 1..4 at t seconds, volts.
    static double driftTq3302Input(int number, double seconds);
    // The drifting TQ3303 input at t seconds, volts.
    static double driftTq3303Input(double seconds);

private:
    double now() const { return m_clock(); }

    EnvironmentSettings m_settings;
    Clock m_clock;
};

} // namespace tq::sim
