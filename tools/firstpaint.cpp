// firstpaint: the window program's start-up to its first paint, for timing from outside.
//
//   firstpaint [--bare] [--board BOARD]
//
// Builds the main window as tq330x-eval does (application set-up, board stack, window and,
// for a simulated board, its Simulated board window) and quits as soon as the main window has
// painted for the first time. --bare shows a plain QWidget of the main window's size instead:
// the yardstick of what Qt alone costs. BOARD defaults to sim.

#include "appoptions.h"
#include "ui/appsetup.h"
#include "ui/mainform.h"
#include "ui/messageboxsink.h"

#include "simwindow/simulatedboardwindow.h"

#include "board/boardstack.h"
#include "port/osversion.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Quits the application once the widget it watches has painted.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(watched, event);
    }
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
    if (bare)
        return showBare(QSize(641, 369)); // the main window's size on show
    ui::setUpApplication();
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
    ui::WindowServices services;
    services.messages = &messages;
    ui::MainFormOptions formOptions;
    if (sim::Bench *bench = stack->bench()) {
        formOptions.benchWindow = [bench](QWidget *owner) {
            return new simwindow::SimulatedBoardWindow(*bench, owner);
        };
    }
    ui::MainForm form(stack->program(), services, formOptions);
    FirstPaint watch;
    form.installEventFilter(&watch);
    form.show();
    std::printf("%d x %d\n", form.width(), form.height());
    return QApplication::exec();
}
