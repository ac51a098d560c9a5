// firstpaint: the window program's start-up to its first paint, for timing from outside.
//
//   firstpaint [--bare] [--board BOARD]
//
// Builds the main window as tq330x-eval does (application set-up, board stack, window and,
// for a simulated board, its Simulated board window) and quits as soon as the main window has
// painted for the first time. --bare shows a plain QWidget of the main window's size instead:
// the yardstick of what Qt alone costs. BOARD defaults to sim. Each phase's end goes to stderr
// as "stamp PHASE NS" (wall clock): tools/startup_figures.py times the runs from them.

#include "appoptions.h"
#include "ui/appsetup.h"
#include "ui/mainform.h"
#include "ui/messageboxsink.h"

#include "simwindow/simulatedboardwindow.h"

#include "board/boardstack.h"
#include "port/osversion.h"

#include <QApplication>
#include <QTimer>

#include <ctime>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Prints "stamp PHASE NS" to stderr: the wall clock (CLOCK_REALTIME, nanoseconds) as the phase
// ends, for tools/startup_figures.py to set against the moment it started the process.
void stamp(const char *phase)
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::fprintf(stderr, "stamp %s %lld\n", phase,
                 static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
}

// Prints "cpu THREAD_NS PROCESS_NS" to stderr: the CPU time of the main thread (the start-up's
// own path, which a busy machine does not lengthen) and of the whole process so far.
void cpuStamp()
{
    timespec thread{};
    timespec process{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
    std::fprintf(stderr, "cpu %lld %lld\n",
                 static_cast<long long>(thread.tv_sec) * 1000000000LL + thread.tv_nsec,
                 static_cast<long long>(process.tv_sec) * 1000000000LL + process.tv_nsec);
}

// Quits the application once the widget it watches has painted (and the paint has gone out to
// the screen: the quit waits for the event loop's next turn).
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, qApp, [] {
                stamp("paint");
                cpuStamp();
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

int showBare(const QSize &size)
{
    QWidget window;
    window.resize(size);
    FirstPaint watch;
    window.installEventFilter(&watch);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    using namespace tq;
    stamp("main");
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool bare = !arguments.empty() && arguments.front() == "--bare";
    if (bare)
        arguments.erase(arguments.begin());
    if (arguments.empty())
        arguments = {"--board", "sim"};
    std::string error;
    const std::optional<app::AppOptions> options = app::parseAppOptions(arguments, &error);
    if (!options) {
        std::fprintf(stderr, "firstpaint: %s\n", error.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    stamp("application");
    if (bare)
        return showBare(QSize(641, 369)); // the main window's size on show
    ui::setUpApplication();
    stamp("setup");
    port::LinuxVersionSource os;
    ui::MessageBoxSink messages;
    board::BoardStack::Options stackOptions;
    stackOptions.board = options->boardChoice;
    const std::unique_ptr<board::BoardStack> stack =
        board::BoardStack::open(stackOptions, os, messages, nullptr);
    if (!stack) {
        std::fprintf(stderr, "firstpaint: cannot open the board\n");
        return 1;
    }
    stamp("stack");
    ui::WindowServices services;
    services.messages = &messages;
    ui::MainFormOptions formOptions;
    if (sim::Bench *bench = stack->bench()) {
        formOptions.benchWindow = [bench](QWidget *owner) {
            return new simwindow::SimulatedBoardWindow(*bench, owner);
        };
    }
    ui::MainForm form(stack->program(), services, formOptions);
    stamp("form");
    FirstPaint watch;
    form.installEventFilter(&watch);
    form.show();
    stamp("shown");
    std::printf("%d x %d\n", form.width(), form.height());
    return QApplication::exec();
}
