#pragma once

#include "sim/bench.h"
#include "sim/chipdescription.h"
#include "sim/environment.h"
#include "sim/evalboard.h"
#include "sim/simulatedport.h"

#include <memory>

namespace tq::testsupport {

// The fixed values of fixedSurroundings(), chosen so that every channel of every chip reads a
// code of its own: a test that reads the wrong channel or the wrong input gets a wrong code.
inline constexpr double kFixedTemperature = 25.25;                // °C
inline constexpr double kFixedTq3302In[4] = {0.5, 1.0, 1.5, 2.0}; // "Vin1".."Vin4", volts
inline constexpr double kFixedTq3303In = 2.2;                     // "Vin", volts

// Surroundings with every value fixed: kFixedTemperature, kFixedTq3302In, kFixedTq3303In.
sim::EnvironmentSettings fixedSurroundings();

// The codes that the fixed values read, worked out by hand (code = round((°C + 103) x 4),
// code = round(V x 1024 / 2.5)):
//   25.25 °C -> 513; "Vin1" 0.5 V -> 204.8 -> 205; "Vin2" 1.0 V -> 409.6 -> 410;
//   "Vin3" 1.5 V -> 614.4 -> 614; "Vin4" 2.0 V -> 819.2 -> 819; "Vin" 2.2 V -> 901.12 -> 901;
//   the internal reference against the board's 2.5 V reference -> 512.
struct FixedCodes {
    int temperature;
    int tq3302In[4]; // "Vin1".."Vin4"
    int tq3303In;
    int reference;
};
inline constexpr FixedCodes kFixedCodes = {513, {205, 410, 614, 819}, 901, 512};

// One channel of one chip and the code it reads in fixedSurroundings() with the start-up options
// (every input powered, both external references on).
struct ChannelCode {
    sim::Chip chip;
    int address;
    const char *channel; // the name the program shows
    int code;
};
inline constexpr ChannelCode kFixedChannelCodes[] = {
    {sim::Chip::TQ3301, 0, "temperature", 513}, {sim::Chip::TQ3301, 7, "reference", 512},
    {sim::Chip::TQ3302, 0, "temperature", 513}, {sim::Chip::TQ3302, 7, "reference", 512},
    {sim::Chip::TQ3302, 3, "Vin1", 205},        {sim::Chip::TQ3302, 4, "Vin2", 410},
    {sim::Chip::TQ3302, 1, "Vin3", 614},        {sim::Chip::TQ3302, 2, "Vin4", 819},
    {sim::Chip::TQ3303, 0, "temperature", 513}, {sim::Chip::TQ3303, 7, "reference", 512},
    {sim::Chip::TQ3303, 1, "Vin", 901},
};

// The code of the chip's channel at address in kFixedChannelCodes; -1 for a channel it lacks.
int fixedCode(sim::Chip chip, int address);

// A clock for the board's drift that stands still until the test moves it, so that no drifting
// value moves with real time. Copies share one time.
class DriftClock {
public:
    explicit DriftClock(double seconds = 0.0);

    // The clock to give an Environment: it reads this clock's time.
    sim::Environment::Clock clock() const;
    // The time now, seconds.
    double seconds() const { return *m_seconds; }
    // Puts the clock at this time.
    void set(double seconds) { *m_seconds = seconds; }
    // Moves the clock forward.
    void advance(double seconds) { *m_seconds += seconds; }

private:
    std::shared_ptr<double> m_seconds;
};

// How a SimRig starts.
struct SimRigOptions {
    // The surroundings; a value left unset drifts with the rig's drift clock.
    sim::EnvironmentSettings surroundings = fixedSurroundings();
    // Where the drift clock starts, seconds.
    double driftSeconds = 0.0;
    // Board on the port, or an empty connector.
    sim::SimulatedPort::Connector connector = sim::SimulatedPort::Connector::Board;
};

// The simulated board that a test drives, behind its simulated port: the surroundings the test
// chooses (fixedSurroundings() unless told), drift driven by the rig's DriftClock, and the bench
// that plays with the board while it runs. Give port() to whatever drives the board (a Program,
// a RecordingPort, the command-line tool), or drive board() directly; read the board's record as
// the witness of what reached the lines. Neither copied nor moved: the bench refers to the port.
class SimRig {
public:
    // Fixed surroundings, a board on the port, the drift clock at 0 s.
    SimRig();
    // These surroundings, a board on the port, the drift clock at 0 s.
    explicit SimRig(const sim::EnvironmentSettings &surroundings);
    // As the options say.
    explicit SimRig(const SimRigOptions &options);
    SimRig(const SimRig &) = delete;
    SimRig &operator=(const SimRig &) = delete;

    // The port that reaches the board (base 0x378).
    sim::SimulatedPort &port() { return m_port; }
    // The board behind the port.
    sim::EvalBoard &board() { return m_port.board(); }
    // The bench on the port.
    sim::Bench &bench() { return m_bench; }
    // The clock that drifting values follow.
    DriftClock &driftClock() { return m_clock; }

    // The surroundings in force now.
    const sim::EnvironmentSettings &surroundings() { return board().environment().settings(); }
    // Replaces the surroundings; the next reading shows them.
    void setSurroundings(const sim::EnvironmentSettings &surroundings);
    // Fixes the board temperature at the value that reads this code (code / 4 - 103 °C).
    void setTemperatureCode(int code);
    // Fixes an input at the voltage that reads this code (code x 2.5 / 1024 V).
    void setInputCode(sim::Input input, int code);

private:
    DriftClock m_clock;
    sim::SimulatedPort m_port;
    sim::Bench m_bench;
};

} // namespace tq::testsupport
