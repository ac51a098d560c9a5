#pragma once

#include "evalboard.h"
#include "simulatedport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tq::sim {

// One event of the board's record with its place in everything ever recorded.
struct NumberedEvent {
    std::uint64_t number = 0; // 0 for the first event the board recorded
    BoardEvent event;
};

// The simulated board as a bench to play with while it runs: the surroundings that the chips
// measure, the faults, and what the chips hold. Everything takes effect at the next register
// access, so the next reading shows it. The bench talks to the board model only.
class Bench {
public:
    // The board temperature that a chip can report: code 0 to code 1023, °C.
    static constexpr double kTemperatureMin = -103.0;
    static constexpr double kTemperatureMax = 152.75;
    // The chips' rated operating range, °C.
    static constexpr double kOperatingMin = -55.0;
    static constexpr double kOperatingMax = 125.0;
    // The analog inputs' range, volts.
    static constexpr double kInputMin = 0.0;
    static constexpr double kInputMax = 2.5;
    // The largest input noise, rms millivolts (the whole input range).
    static constexpr double kMaxNoiseMillivolts = 2500.0;
    // Offset of a limit code: the chip's limit temperature is code - 103 °C.
    static constexpr int kLimitOffset = 103;

    explicit Bench(SimulatedPort &port);

    // Board temperature now, °C (fixed or drifting).
    double temperature() const;
    // Whether the board temperature drifts on its own.
    bool temperatureDrifting() const;
    // Fixes the board temperature, clamped to kTemperatureMin..kTemperatureMax.
    void setTemperature(double celsius);
    // Lets the board temperature drift.
    void setTemperatureDrifting();

    // The input's voltage now (fixed or drifting).
    double input(Input input) const;
    // Whether the input drifts on its own.
    bool inputDrifting(Input input) const;
    // Fixes the input, clamped to kInputMin..kInputMax.
    void setInput(Input input, double volts);
    // Lets the input drift.
    void setInputDrifting(Input input);

    // Whether the connector is empty (no board on the port).
    bool boardAbsent() const;
    // Unplugs the board or plugs it back in.
    void setBoardAbsent(bool absent);
    // Whether the chip is missing from the board.
    bool chipMissing(Chip chip) const;
    // Takes the chip off the board or puts it back.
    void setChipMissing(Chip chip, bool missing);
    // Input noise, rms millivolts.
    double noise() const;
    // Sets the input noise, clamped to 0..kMaxNoiseMillivolts.
    void setNoise(double millivolts);
    // Whether the switch's read-back line is stuck.
    bool readbackStuck() const;
    // Sticks the switch's read-back line low, or frees it.
    void setReadbackStuck(bool stuck);

    // The limit code that the chip last received on the bus; nullopt before any.
    std::optional<int> limitCode(Chip chip) const;
    // The limit temperature of a limit code, °C.
    static int limitCelsius(int code) { return code - kLimitOffset; }
    // Whether the board temperature is above the chip's last received limit (false before any).
    bool overLimit(Chip chip) const;

    // How many events the board has recorded since it started, dropped ones included.
    std::uint64_t eventCount() const;
    // The events numbered from `from` on that the record still holds, at most `latest` of
    // them (the newest), oldest first.
    std::vector<NumberedEvent> eventsSince(std::uint64_t from, std::size_t latest) const;
    // One line that says what the event was, such as "switch word 0xA07F" or
    // "TQ3302 read address 3: code 512".
    static std::string describe(const BoardEvent &event);

private:
    EvalBoard &board() const { return m_port.board(); }
    void changeSettings(const std::function<void(EnvironmentSettings &)> &change);
    void updateFaults(const std::function<void(BoardFaults &)> &change);

    SimulatedPort &m_port;
};

} // namespace tq::sim
