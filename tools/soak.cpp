// soak: a day of the window's work on an accelerated clock. The main window runs offscreen on the
// simulated board with the TQ3302 on the "Visual Display" tab; a simulated clock drives the
// visual tick every 50 ms, continuous reading of the register view every 100 ms and the data log
// at interval 0 (a line at every 5 ms tick), as fast as the machine allows. A log that reaches
// its line limit ends by itself; a new one is made in a fresh file at once, so a line is due at
// every tick. Each finished file is checked line by line (header blocks, the simulated time of
// each line, the columns' shape) and removed.
//
//   soak [--hours H] [--dir DIR]
//
// Reports lines written and expected, lines checked, resident memory at the start, after one
// simulated hour and at the end, and the wall time. Exit 0 when every expected line was written
// and checked, 1 otherwise.

#include "ui/logpanel.h"
#include "ui/mainform.h"
#include "ui/registerview.h"
#include "ui/tabstrip.h"
#include "ui/visualdisplay.h"
#include "ui/windowservices.h"

#include "device/devices.h"
#include "device/program.h"
#include "log/clock.h"
#include "log/datalog.h"
#include "log/logformat.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "sim/simulatedport.h"
#include "support/recordingsink.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace tq;

constexpr long long kTicksPerSecond = 1000 / log::kTickMilliseconds; // the log's 5 ms tick
constexpr long long kVisualEvery = 10;                               // 50 ms
constexpr long long kRegisterEvery = 20;                             // 100 ms

// The simulated time: whole log ticks since the start, at midnight.
struct SimulatedTime {
    long long tick = 0;
    double seconds() const { return static_cast<double>(tick) / kTicksPerSecond; }
};

class SimulatedClock : public log::Clock {
public:
    explicit SimulatedClock(const SimulatedTime &time) : m_time(time) {}
    log::TimeOfDay timeOfDay() const override { return timeOfDayAt(m_time.tick); }
    double monotonicSeconds() const override { return m_time.seconds(); }
    // Midnight 2026-01-01 UTC plus the simulated seconds, in UTC.
    double unixSeconds() const override { return 1767225600.0 + m_time.seconds(); }
    int utcOffsetSeconds(double) const override { return 0; }

    static log::TimeOfDay timeOfDayAt(long long tick)
    {
        const long long second = (tick / kTicksPerSecond) % 86400;
        return {static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                static_cast<int>(second % 60)};
    }

private:
    const SimulatedTime &m_time;
};

// Hands out a fresh file name each time the panel asks for one.
class NumberedFiles : public ui::LogFileDialog {
public:
    explicit NumberedFiles(std::filesystem::path dir) : m_dir(std::move(dir)) {}
    std::optional<ui::LogFileChoice> chooseLogFile(QWidget *) override
    {
        m_current = m_dir / ("soak-" + std::to_string(++m_count) + ".csv");
        return QString::fromStdString(m_current.string());
    }
    const std::filesystem::path &current() const { return m_current; }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_current;
    int m_count = 0;
};

long long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool isVolts(std::string_view s)
{
    const auto point = s.find('.');
    return point != std::string_view::npos && point > 0 && s.size() - point == 4 &&
           s.find_first_not_of("0123456789.") == std::string_view::npos;
}

// Checks one finished log file: its header block, then one line per tick from firstTick on.
// Returns the lines that passed; prints the first fault found.
long long checkFile(const std::filesystem::path &path, long long firstTick, long long lines)
{
    std::ifstream in(path, std::ios::binary);
    const std::string header = log::headerText(*device::findDeviceByName("TQ3302"));
    std::string head(header.size(), '\0');
    if (!in.read(head.data(), static_cast<std::streamsize>(head.size())) || head != header) {
        std::printf("FAULT %s: the header block is not whole\n", path.c_str());
        return 0;
    }
    long long good = 0;
    std::string line;
    for (long long i = 0; std::getline(in, line); ++i) {
        const std::string expectedTime = log::timeText(SimulatedClock::timeOfDayAt(firstTick + i));
        bool ok = !line.empty() && line.back() == '\r' && line.compare(0, 8, expectedTime) == 0 &&
                  line.compare(8, 2, ",,") == 0;
        if (ok) {
            // Temperature, then four volts columns.
            std::string_view rest(line.data() + 10, line.size() - 11);
            int columns = 0;
            for (std::size_t start = 0;; ++columns) {
                const auto comma = rest.find(',', start);
                const std::string_view field = rest.substr(start, comma - start);
                ok = ok && (columns == 0 ? !field.empty() : isVolts(field));
                if (comma == std::string_view::npos) {
                    break;
                }
                start = comma + 1;
            }
            ok = ok && columns == 4;
        }
        if (!ok) {
            std::printf("FAULT %s line %lld: \"%s\" (expected time %s)\n", path.c_str(), i + 1,
                        line.c_str(), expectedTime.c_str());
            return good;
        }
        ++good;
    }
    if (good != lines) {
        std::printf("FAULT %s: %lld lines checked, the panel counted %lld\n", path.c_str(), good,
                    lines);
    }
    return good;
}

struct Options {
    double hours = 24.0;
    std::filesystem::path dir;
};

bool parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hours" && i + 1 < argc) {
            char *end = nullptr;
            options.hours = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(options.hours > 0) || options.hours > 24 * 365) {
                return false;
            }
        } else if (arg == "--dir" && i + 1 < argc) {
            options.dir = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: soak [--hours H] [--dir DIR]\n");
        return 2;
    }
    bool ownDir = false;
    if (options.dir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tq-soak-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("soak: temporary folder");
            return 1;
        }
        options.dir = pattern;
        ownDir = true;
    }
    QApplication app(argc, argv);

    SimulatedTime time;
    SimulatedClock clock(time);
    sim::SimulatedPort board{sim::Environment({}, [&time] { return time.seconds(); })};
    port::FixedVersionSource os("Linux");
    testsupport::RecordingMessageSink messages;
    device::Program program(board, os, messages);
    NumberedFiles files(options.dir);
    ui::WindowServices services;
    services.messages = &messages;
    services.logClock = &clock;
    services.logFileDialog = &files;
    ui::MainForm form(program, services, ui::MainFormOptions{});
    form.show();
    QApplication::processEvents();

    // The Visual Display tab with the TQ3302, continuous reading on, the log at interval 0.
    form.tabs()->setCurrentIndex(2);
    const int index = form.visualDeviceBox()->findText(QStringLiteral("TQ3302"));
    form.visualDeviceBox()->setCurrentIndex(index);
    emit form.visualDeviceBox()->activated(index);
    ui::RegisterView &registers = form.registerView();
    registers.continuousButton()->click();
    ui::LogPanel &panel = *form.logPanel();
    panel.intervalBox()->setText(QStringLiteral("0"));
    ui::VisualDisplay &display = form.visualDisplay();
    program.setSettleCount(0);

    // The window's own timers stay off: the loop below ticks each on the simulated clock.
    const auto stopTimers = [&] {
        display.visualTimer().stop();
        registers.continuousReadTimer().stop();
        panel.lineTimer().stop();
    };
    const long long ticks = static_cast<long long>(options.hours * 3600 * kTicksPerSecond);
    const long long hour = 3600 * kTicksPerSecond;
    const long long rssStart = residentKiB();
    long long rssHour = 0;
    long long rssMax = rssStart;
    long long written = 0;
    long long checked = 0;
    long long fileFirstTick = 0;
    int logs = 0;
    const auto finishFile = [&] {
        checked += checkFile(files.current(), fileFirstTick, written - checked);
        std::filesystem::remove(files.current());
    };
    const auto wallStart = std::chrono::steady_clock::now();
    for (time.tick = 1; time.tick <= ticks; ++time.tick) {
        if (time.tick % kVisualEvery == 0) {
            display.visualTick();
        }
        if (time.tick % kRegisterEvery == 0) {
            registers.showRegister();
        }
        if (!panel.dataLog().logging()) {
            if (logs > 0) {
                finishFile();
            }
            panel.makeNewLog();
            stopTimers();
            fileFirstTick = time.tick;
            ++logs;
        }
        // The tick of the log's tick timer; the line that passes the log's limit ends the log.
        const long long before = panel.dataLog().lineCount();
        panel.timerTick();
        const bool lineWritten = panel.dataLog().logging()
                                     ? panel.dataLog().lineCount() == before + 1
                                     : before == log::kMaxLogLines;
        written += lineWritten ? 1 : 0;
        if (time.tick % (60 * kTicksPerSecond) == 0) {
            QApplication::processEvents(); // repaints and whatever else the window has queued
            stopTimers();
        }
        if (time.tick % hour == 0) {
            const long long rss = residentKiB();
            rssMax = std::max(rssMax, rss);
            if (time.tick == hour) {
                rssHour = rss;
            }
            std::fprintf(stderr, "soak: %lld h simulated, %lld lines, resident %lld KiB\n",
                         time.tick / hour, written, rss);
        }
    }
    const long long rssEnd = residentKiB();
    finishFile();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (ownDir) {
        std::filesystem::remove_all(options.dir);
    }

    std::printf("simulated hours:      %g (TQ3302, visual tick 50 ms, continuous reading 100 ms,"
                " log interval 0)\n",
                options.hours);
    std::printf("lines written:        %lld in %d logs\n", written, logs);
    std::printf("lines expected:       %lld\n", ticks);
    std::printf("lines checked:        %lld\n", checked);
    std::printf("messages shown:       %zu\n", messages.messages().size());
    const std::string afterHour = rssHour > 0 ? std::to_string(rssHour) + " KiB" : "-";
    std::printf("resident memory:      start %lld KiB, after 1 h %s, at the end %lld KiB, "
                "largest %lld KiB\n",
                rssStart, afterHour.c_str(), rssEnd, std::max(rssMax, rssEnd));
    std::printf("wall time:            %.1f s\n", wall);
    const bool ok = written == ticks && checked == ticks && messages.messages().empty();
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
