// One tick of the visual display on the simulated board with no settle wait: one channel read,
// the chart's points and the gauge's update. And the window's steady state: the main window
// shown on the "Visual Display" tab plotting the TQ3302 on its own 50 ms timer, as a user runs
// it (default settle count), measured as the process's CPU time per second of wall time.

#include "ui/mainform.h"
#include "ui/tabstrip.h"
#include "ui/visualdisplay.h"
#include "ui/windowservices.h"
#include "widgets/stripchart.h"

#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "sim/simulatedport.h"
#include "support/recordingsink.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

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
    explicit Bench(const char *device)
    {
        ensureApplication();
        simulated = std::make_unique<tq::sim::SimulatedPort>();
        program = std::make_unique<tq::device::Program>(*simulated, os, messages);
        program->startUp({});
        program->setSettleCount(0);
        program->chooseDevice(*tq::device::findDeviceByName(device));
        page = std::make_unique<QWidget>();
        display = std::make_unique<tq::ui::VisualDisplay>(*program, page.get());
        display->setUpForSelectedDevice();
        display->visualTimer().stop(); // the benchmark drives the ticks
    }

    tq::port::FixedVersionSource os{"Linux bench"};
    tq::testsupport::RecordingMessageSink messages;
    std::unique_ptr<tq::sim::SimulatedPort> simulated;
    std::unique_ptr<tq::device::Program> program;
    std::unique_ptr<QWidget> page;
    std::unique_ptr<tq::ui::VisualDisplay> display;
};

const char *const kDeviceNames[] = {"TQ3301", "TQ3302", "TQ3303"};

void BM_VisualTick(benchmark::State &state)
{
    const char *const device = kDeviceNames[state.range(0)];
    Bench bench(device);
    for (auto _ : state)
        bench.display->visualTick();
    state.SetLabel(state.range(0) == 0   ? "TQ3301: temperature, 1 point"
                   : state.range(0) == 1 ? "TQ3302: one channel, 5 points"
                                         : "TQ3303: one channel, 2 points");
}
BENCHMARK(BM_VisualTick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// CPU time of the whole process (every thread), in seconds.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs the event loop for ms milliseconds of wall time.
void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The main window on the simulated board at the default settle count, shown on the "Visual
// Display" tab with the TQ3302 chosen, as a user runs it.
struct PlottingWindow {
    PlottingWindow()
    {
        services.messages = &messages;
        form.show();
        runEventLoop(200);
        form.tabs()->setCurrentIndex(2);
        const int index = form.visualDeviceBox()->findText(QStringLiteral("TQ3302"));
        form.visualDeviceBox()->setCurrentIndex(index);
        emit form.visualDeviceBox()->activated(index);
    }

    bool applicationReady = (ensureApplication(), true); // before any widget
    tq::sim::SimulatedPort board;
    tq::port::FixedVersionSource os{"Linux bench"};
    tq::testsupport::RecordingMessageSink messages;
    tq::device::Program program{board, os, messages};
    tq::ui::WindowServices services;
    tq::ui::MainForm form{program, services, tq::ui::MainFormOptions{}};
};

// The main window on the simulated board, shown on the "Visual Display" tab with the TQ3302
// chosen; each iteration is one second of its own timer's ticks, the chart filling as it goes.
// cpu_percent is the median over the seconds of the process's CPU time over the wall time, in
// percent of one core (a virtual machine's stray second of other work moves the mean, not the
// median); cpu_percent_mean is the mean. The chart
// first runs for TQ_BENCH_PLOT_WARMUP seconds (default 5) so that the repaints are those of a
// chart past its first minute when that is set to 60 or more.
void BM_PlottingWindow(benchmark::State &state)
{
    PlottingWindow window;
    const QByteArray warmup = qgetenv("TQ_BENCH_PLOT_WARMUP");
    runEventLoop(1000 * (warmup.isEmpty() ? 5 : warmup.toInt()));

    std::vector<double> percents;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = processCpuSeconds();
        runEventLoop(1000);
        const double cpu = processCpuSeconds() - cpuBefore;
        percents.push_back(100.0 * cpu / (static_cast<double>(clock.nsecsElapsed()) * 1e-9));
    }
    double sum = 0.0;
    for (double p : percents)
        sum += p;
    std::sort(percents.begin(), percents.end());
    const std::size_t n = percents.size();
    state.counters["cpu_percent"] = (percents[(n - 1) / 2] + percents[n / 2]) / 2.0;
    state.counters["cpu_percent_mean"] = sum / static_cast<double>(n);
    state.SetLabel("TQ3302 on the Visual Display, 1 s of 50 ms ticks");
}
BENCHMARK(BM_PlottingWindow)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same window driven one tick at a time, with no timer: each iteration is one visual tick
// at the default settle count, then the repaint of each chart that its own timer would ask for,
// then whatever else the tick left to paint. The charts first take state.range(0) seconds of
// ticks; the 400 iterations add 20 s more. A figure that stays put from run to run (and under
// callgrind), for comparing changes; the window's CPU share is about 20 times it, plus the event
// loop's own wake-ups.
void BM_PlottingTick(benchmark::State &state)
{
    PlottingWindow window;
    tq::ui::VisualDisplay &display = window.form.visualDisplay();
    display.visualTimer().stop();
    const std::vector<tq::widgets::StripChart *> charts{display.temperatureChart(),
                                                        display.inputsChart()};
    const auto tick = [&] {
        display.visualTick();
        for (tq::widgets::StripChart *chart : charts)
            chart->repaint(chart->pointsRepaintRegion());
        QCoreApplication::processEvents();
    };
    for (std::int64_t i = 0; i < state.range(0) * 20; ++i)
        tick();
    for (auto _ : state)
        tick();
    state.SetLabel("TQ3302 on the Visual Display, one 50 ms tick and its repaints");
}
BENCHMARK(BM_PlottingTick)->Arg(5)->Arg(70)->Iterations(400)->Unit(benchmark::kMicrosecond);

} // namespace
