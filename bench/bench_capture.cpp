// Cost of the bus capture on the simulated board: the capture adds less than 1 us to every port
// access, so what it records is what the program does without it. Each benchmark runs the same
// work with and without the capture; the capture writes a real file in the temporary folder.

#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "port/vcdcapture.h"
#include "sim/simulatedport.h"
#include "support/programtestview.h"
#include "support/recordingsink.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// Accesses after which the capture file starts over, so that a long run does not fill the disk.
constexpr std::int64_t kAccessesPerFile = 2'000'000;

// The simulated board, optionally behind a capture into a temporary file, and a started program.
class Bench {
public:
    explicit Bench(bool capture) : m_capture(capture)
    {
        tq::sim::EnvironmentSettings settings;
        settings.temperature = 25.0;
        settings.tq3302In = {0.5, 1.0, 1.5, 2.0};
        settings.tq3303In = 1.25;
        m_board = std::make_unique<tq::sim::SimulatedPort>(tq::sim::Environment(settings));
        m_path = (std::filesystem::temp_directory_path() /
                  ("tq-bench-capture-" + std::to_string(::getpid()) + ".vcd"))
                     .string();
        restart();
    }
    ~Bench() { std::filesystem::remove(m_path); }

    // A fresh capture file (when capturing) and a freshly started program at settle count 0.
    void restart()
    {
        m_program.reset();
        m_vcd.reset();
        tq::port::PortLibrary *library = m_board.get();
        if (m_capture) {
            std::string error;
            m_vcd = tq::port::VcdCapture::createFile(*m_board, m_path, &error);
            if (!m_vcd) {
                throw std::runtime_error("cannot create " + m_path + ": " + error);
            }
            library = m_vcd.get();
        }
        m_program = std::make_unique<tq::device::Program>(*library, m_os, m_messages);
        m_program->startUp({});
        m_program->setSettleCount(0);
        m_board->board().setRecordLimit(1000);
    }
    // Starts a new file now and then, outside the timing.
    void account(benchmark::State &state, std::int64_t accesses)
    {
        m_accesses += accesses;
        if (m_accesses >= kAccessesPerFile) {
            state.PauseTiming();
            m_accesses = 0;
            restart();
            state.ResumeTiming();
        }
    }
    tq::device::Program &program() { return *m_program; }

private:
    bool m_capture;
    std::string m_path;
    tq::port::FixedVersionSource m_os{"Linux bench"};
    tq::testsupport::RecordingMessageSink m_messages;
    std::unique_ptr<tq::sim::SimulatedPort> m_board;
    std::unique_ptr<tq::port::VcdCapture> m_vcd;
    std::unique_ptr<tq::device::Program> m_program;
    std::int64_t m_accesses = 0;
};

// One writeByte of the data register that moves a line; argument 1: through the capture.
void BM_Port_Out(benchmark::State &state)
{
    Bench bench(state.range(0) != 0);
    std::int16_t value = 0xF0;
    for (auto _ : state) {
        auto &port = tq::device::ProgramTestView::port(bench.program());
        port.writeByte(port.dataRegister(), value);
        value ^= 0x08; // the sensor clock
        bench.account(state, 1);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "captured" : "plain");
}
BENCHMARK(BM_Port_Out)->Arg(0)->Arg(1);

// One readByte of the status register; argument 1: through the capture.
void BM_Port_In(benchmark::State &state)
{
    Bench bench(state.range(0) != 0);
    for (auto _ : state) {
        auto &port = tq::device::ProgramTestView::port(bench.program());
        benchmark::DoNotOptimize(port.readByte(port.statusRegister()));
        bench.account(state, 1);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "captured" : "plain");
}
BENCHMARK(BM_Port_In)->Arg(0)->Arg(1);

// A read of the TQ3302: 57 line changes and 10 status reads, 67 accesses (items).
void BM_Sensor_Read_Selected(benchmark::State &state)
{
    Bench bench(state.range(0) != 0);
    const tq::device::DeviceInfo &tq3302 = *tq::device::findDeviceByName("TQ3302");
    bench.program().chooseDevice(tq3302);
    const tq::device::Channel &vin1 = tq3302.inputs.front();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.program().read(vin1));
        bench.account(state, 67);
        if (&bench.program().selectedDevice() != &tq3302) {
            bench.program().chooseDevice(tq3302);
        }
    }
    state.SetItemsProcessed(state.iterations() * 67);
    state.SetLabel(state.range(0) ? "captured" : "plain");
}
BENCHMARK(BM_Sensor_Read_Selected)->Arg(0)->Arg(1);

} // namespace
