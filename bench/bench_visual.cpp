// One tick of the visual display on the simulated board with no settle wait: one channel read,
// the chart's points and the gauge's update.

#include "ui/visualdisplay.h"

#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "support/recordingsink.h"
#include "port/osversion.h"
#include "sim/simulatedport.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void ensureApplication()
{
    static std::unique_ptr<QApplication> app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_visual";
        static char *argv[] = {name, nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
}

// A started program on a simulated board, its visual display on a page of its own.
struct Bench {
    explicit Bench(std::int16_t device)
    {
        ensureApplication();
        simulated = std::make_unique<tq::sim::SimulatedPort>();
        program = std::make_unique<tq::device::Program>(*simulated, os, messages);
        program->startUp({});
        program->setSettleCount(0);
        program->chooseDevice(device);
        page = std::make_unique<QWidget>();
        display = std::make_unique<tq::ui::VisualDisplay>(*program, page.get());
        display->Set_Up_Visual_Display();
        display->visualTimer().stop(); // the benchmark drives the ticks
    }

    tq::port::FixedVersionSource os{"Linux bench"};
    tq::testsupport::RecordingMessageSink messages;
    std::unique_ptr<tq::sim::SimulatedPort> simulated;
    std::unique_ptr<tq::device::Program> program;
    std::unique_ptr<QWidget> page;
    std::unique_ptr<tq::ui::VisualDisplay> display;
};

void BM_VisualTick(benchmark::State &state)
{
    const auto device = static_cast<std::int16_t>(state.range(0));
    Bench bench(device);
    for (auto _ : state)
        bench.display->visualTick();
    state.SetLabel(device == tq::device::TQ3301   ? "TQ3301: temperature, 1 point"
                   : device == tq::device::TQ3302 ? "TQ3302: one channel, 5 points"
                                                  : "TQ3303: one channel, 2 points");
}
BENCHMARK(BM_VisualTick)
    ->Arg(tq::device::TQ3301)
    ->Arg(tq::device::TQ3302)
    ->Arg(tq::device::TQ3303)
    ->Unit(benchmark::kMicrosecond);

} // namespace
