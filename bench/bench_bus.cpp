// Speed of the layers below the window on the simulated board: one byte access, the sensor and
// switch transfers with no settle wait, and the settle wait itself.

#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "sim/simulatedport.h"
#include "support/programtestview.h"
#include "support/recordingsink.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A started program on a simulated board with fixed surroundings and no settle wait.
struct Bench {
    Bench()
    {
        tq::sim::EnvironmentSettings settings;
        settings.temperature = 25.0;
        settings.tq3302In = {0.5, 1.0, 1.5, 2.0};
        settings.tq3303In = 1.25;
        simulated = std::make_unique<tq::sim::SimulatedPort>(tq::sim::Environment(settings));
        program = std::make_unique<tq::device::Program>(*simulated, os, messages);
        program->startUp({});
        program->setSettleCount(0);
    }
    void choose(std::string_view name)
    {
        program->chooseDevice(*tq::device::findDeviceByName(name));
    }

    tq::port::FixedVersionSource os{"Linux bench"};
    tq::testsupport::RecordingMessageSink messages;
    std::unique_ptr<tq::sim::SimulatedPort> simulated;
    std::unique_ptr<tq::device::Program> program;
};

void BM_Port_Out(benchmark::State &state)
{
    Bench bench;
    auto &port = tq::device::ProgramTestView::port(*bench.program);
    const std::int16_t data = port.dataRegister();
    std::int16_t value = 0xF0;
    for (auto _ : state) {
        port.writeByte(data, value);
        value ^= 0x01; // the sensor data line: a level change the board looks at
    }
}
BENCHMARK(BM_Port_Out);

void BM_Sensor_Read(benchmark::State &state)
{
    Bench bench;
    bench.choose("TQ3301");
    auto &comms = tq::device::ProgramTestView::comms(*bench.program);
    for (auto _ : state) {
        benchmark::DoNotOptimize(comms.readSensor(0));
    }
}
BENCHMARK(BM_Sensor_Read);

void BM_Sensor_Read_Selected(benchmark::State &state)
{
    Bench bench;
    bench.choose("TQ3302");
    auto &comms = tq::device::ProgramTestView::comms(*bench.program);
    for (auto _ : state) {
        benchmark::DoNotOptimize(comms.readSensorSelected(3));
    }
}
BENCHMARK(BM_Sensor_Read_Selected);

void BM_Switch_Exchange(benchmark::State &state)
{
    Bench bench;
    auto &comms = tq::device::ProgramTestView::comms(*bench.program);
    for (auto _ : state) {
        benchmark::DoNotOptimize(comms.exchangeSwitchWord(0xA07F));
    }
}
BENCHMARK(BM_Switch_Exchange);

// The settle wait at a count given as the argument; "per_iteration" is the time of one
// iteration of the countdown, which should not depend on the count.
void BM_Settle_Delay(benchmark::State &state)
{
    Bench bench;
    auto &lines = tq::device::ProgramTestView::lines(*bench.program);
    lines.setSettleCount(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        lines.settle();
    }
    state.counters["per_iteration"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Settle_Delay)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
