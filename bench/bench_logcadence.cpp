// The log's cadence over real time at interval 0, where a line is due at every 5 ms tick: the
// tool's own loop (`tq330x log`, in this process, on the simulated board) and the window's timer
// (the whole main window on the simulated board, its Visual Display plotting the TQ3302 while
// the log panel logs it). Each reports the ticks due in the run, the lines written, the ticks
// missed (due moments that got no line of their own) and the longest gap between two lines.
// TQ_BENCH_CADENCE_SECONDS sets the length of each run (20 s unless set; 600 for the figure in
// docs/development.md).

#include "tool.h"

#include "ui/logpanel.h"
#include "ui/mainform.h"
#include "ui/windowservices.h"

#include "device/program.h"
#include "log/datalog.h"
#include "port/osversion.h"
#include "sim/simulatedport.h"
#include "support/files.h"
#include "support/recordingsink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kTickSeconds = tq::log::kTickMilliseconds / 1000.0;

double runSeconds()
{
    const char *text = std::getenv("TQ_BENCH_CADENCE_SECONDS");
    return text != nullptr ? std::max(1.0, std::atof(text)) : 20.0;
}

// Milliseconds of the day of a readings row's time ("2026-12-14T14:03:27.250+01:00").
double rowMilliseconds(const std::string &row)
{
    const int hours = std::stoi(row.substr(11, 2));
    const int minutes = std::stoi(row.substr(14, 2));
    const double seconds = std::stod(row.substr(17, 6));
    return ((hours * 60 + minutes) * 60 + seconds) * 1000.0;
}

// The times of the temperature rows of a readings file (one a line), in milliseconds of the
// day, a day added past midnight.
std::vector<double> lineTimes(const std::string &path)
{
    std::ifstream in(path);
    std::vector<double> times;
    for (std::string row; std::getline(in, row);) {
        if (row.find(",temperature,") == std::string::npos) {
            continue;
        }
        double ms = rowMilliseconds(row);
        while (!times.empty() && ms < times.back()) {
            ms += 86'400'000.0;
        }
        times.push_back(ms);
    }
    return times;
}

void report(benchmark::State &bench, double seconds, long long due, long long lines,
            double longestGapMs)
{
    bench.counters["seconds"] = seconds;
    bench.counters["due"] = static_cast<double>(due);
    bench.counters["lines"] = static_cast<double>(lines);
    bench.counters["missed"] = static_cast<double>(std::max(0LL, due - lines));
    bench.counters["longest_gap_ms"] = longestGapMs;
}

// `tq330x --board sim log TQ3302 FILE --interval 0 --duration S --format readings` at the
// default settle count, on the machine's clocks; the lines' times come from the file.
void BM_ToolLogCadence(benchmark::State &bench)
{
    const double seconds = runSeconds();
    for (auto _ : bench) {
        const tq::testsupport::TempDir dir;
        const std::string path = dir.file("cadence.csv");
        std::ostringstream out;
        std::ostringstream err;
        const int status =
            tq::cli::run({"--board", "sim", "log", "TQ3302", path, "--interval", "0", "--duration",
                          std::to_string(seconds), "--format", "readings"},
                         out, err);
        const std::vector<double> times = lineTimes(path);
        if (status != 0 || times.size() < 2) {
            bench.SkipWithError(("the log failed: " + err.str()).c_str());
            break;
        }
        double longest = 0;
        for (std::size_t i = 1; i < times.size(); ++i) {
            longest = std::max(longest, times[i] - times[i - 1]);
        }
        // A line at the start and at every tick before the end.
        const auto due = static_cast<long long>(std::ceil(seconds / kTickSeconds - 1e-6));
        report(bench, seconds, due, static_cast<long long>(times.size()), longest);
    }
}
BENCHMARK(BM_ToolLogCadence)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Answers the log file dialog with one name.
class OneFile : public tq::ui::LogFileDialog {
public:
    explicit OneFile(std::string path) : m_path(std::move(path)) {}
    std::optional<tq::ui::LogFileChoice> chooseLogFile(QWidget *) override
    {
        return tq::ui::LogFileChoice(QString::fromStdString(m_path));
    }

private:
    std::string m_path;
};

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The main window at the default settle count, the Visual Display plotting the TQ3302 and the
// log panel logging it at interval 0 (classic file) on its own timer; the ticks' times are taken
// as the timer fires.
void BM_WindowLogCadence(benchmark::State &bench)
{
    const double seconds = runSeconds();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int argc = 1;
    char name[] = "bench_logcadence";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    for (auto _ : bench) {
        const tq::testsupport::TempDir dir;
        OneFile dialog(dir.file("window.csv"));
        tq::sim::SimulatedPort board;
        tq::port::FixedVersionSource os{"Linux bench"};
        tq::testsupport::RecordingMessageSink messages;
        tq::device::Program program{board, os, messages};
        tq::ui::WindowServices services;
        services.messages = &messages;
        services.logFileDialog = &dialog;
        tq::ui::MainForm form{program, services, tq::ui::MainFormOptions{}};
        form.show();
        runEventLoop(200);
        tq::ui::LogPanel &panel = *form.logPanel();
        panel.intervalBox()->setText(QStringLiteral("0"));

        QElapsedTimer clock;
        std::vector<qint64> ticks;
        ticks.reserve(static_cast<std::size_t>(seconds / kTickSeconds) + 16);
        QObject::connect(&panel.lineTimer(), &QTimer::timeout,
                         [&] { ticks.push_back(clock.nsecsElapsed()); });
        clock.start();
        panel.makeNewLog();
        runEventLoop(static_cast<int>(seconds * 1000));
        panel.dataLog().stop();
        if (ticks.size() < 2 || !messages.messages().empty()) {
            bench.SkipWithError("the log did not run");
            break;
        }
        qint64 longest = 0;
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            longest = std::max(longest, ticks[i] - ticks[i - 1]);
        }
        const double run = (ticks.back() - ticks.front()) / 1e9;
        const auto due = static_cast<long long>(std::floor(run / kTickSeconds + 0.5)) + 1;
        report(bench, run, due, static_cast<long long>(ticks.size()), longest / 1e6);
    }
}
BENCHMARK(BM_WindowLogCadence)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
