// tq330x-eval: the window program of the TQ3301/02/03 evaluation software.

#include "appoptions.h"
#include "ui/appsetup.h"
#include "ui/mainform.h"
#include "ui/messageboxsink.h"
#include "ui/screenshots.h"
#include "ui/signalwatcher.h"

#include "simwindow/simulatedboardwindow.h"

#include "board/boardstack.h"
#include "device/program.h"
#include "port/osversion.h"
#include "port/vcdcapture.h"
#include "text/version.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tq;

// Opens the board stack that the options name; null, after telling why, when it cannot be.
std::unique_ptr<board::BoardStack> openStack(const app::AppOptions &options,
                                             port::OsVersionSource &os, port::MessageSink &messages)
{
    board::BoardStack::Failure failure{};
    std::unique_ptr<board::BoardStack> stack;
    try {
        stack = board::BoardStack::open({.board = options.boardChoice,
                                         .capturePath = options.capturePath,
                                         .port = nullptr,
                                         .captureClock = {},
                                         .programClock = {},
                                         .ppdevRoots = {},
                                         .portNotes = {}},
                                        os, messages, &failure);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tq330x-eval: cannot open the board: %s\n", e.what());
        return nullptr;
    }
    if (!stack && failure.what == board::BoardStack::Failure::What::Board) {
        std::fprintf(stderr, "tq330x-eval: cannot open the board '%s'\n", options.board.c_str());
    } else if (!stack) {
        std::fprintf(stderr, "tq330x-eval: cannot create the capture file '%s': %s\n",
                     options.capturePath.c_str(), failure.detail.c_str());
    }
    return stack;
}

// Shows the window on the stack's program until it is closed (or, with --screenshot, until
// the pictures are saved); the exit status.
int runWindow(const app::AppOptions &options, board::BoardStack &stack,
              ui::MessageBoxSink &messages)
{
    ui::WindowServices services;
    services.messages = &messages;
    // The window's size and place, kept for the next run (~/.config/tq330x-eval/); pictures
    // taken with --screenshot always show it at its opening size and keep nothing.
    QSettings settings(QStringLiteral("tq330x-eval"), QStringLiteral("tq330x-eval"));
    if (options.screenshotDir.empty()) {
        services.settings = &settings;
    }
    ui::MainFormOptions formOptions;
    formOptions.commandLine = options.commandLine;
    formOptions.engineering = options.engineering;
    // A board with a bench (the simulated one) gets its window. The form and the windows it owns
    // go before the stack, so the window never outlives the bench.
    if (sim::Bench *bench = stack.bench()) {
        formOptions.benchWindow = [bench](QWidget *owner) {
            return new simwindow::SimulatedBoardWindow(*bench, owner);
        };
    }
    if (options.serve) {
        formOptions.scpi = ui::ScpiServing{
            *options.serve,
            {"TQ330X-EVAL",
             stack.bench() != nullptr ? std::string("sim") : stack.port().description(),
             std::string(text::kVersion)}};
    }
    ui::MainForm form(stack.program(), services, formOptions);
    std::string failure;
    if (!form.startScpi(&failure)) {
        std::fprintf(stderr, "tq330x-eval: no SCPI server: %s\n", failure.c_str());
    } else if (options.serve && !options.serve->loopback()) {
        std::fprintf(stderr,
                     "tq330x-eval: warning: anyone who can reach %s can read the board and "
                     "change the limit (SCPI has no password)\n",
                     options.serve->text().c_str());
    }

    // Ctrl+C and kill close the window as its close box does, so the shut-down writes happen.
    ui::SignalWatcher watcher({SIGINT, SIGTERM});
    QObject::connect(&watcher, &ui::SignalWatcher::signalled, &form, [&form] {
        form.close();
        QApplication::quit();
    });

    int status = 0;
    if (!options.screenshotDir.empty()) {
        QTimer::singleShot(0, &form, [&] {
            QString failure;
            if (!ui::saveScreenshots(form, QString::fromStdString(options.screenshotDir),
                                     &failure)) {
                std::fprintf(stderr, "tq330x-eval: %s\n", qPrintable(failure));
                status = 1;
            }
            form.close();
            QApplication::quit();
        });
    }
    form.show();
    const int result = QApplication::exec();
    return status != 0 ? status : result;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<app::AppOptions> options = app::parseAppOptions(arguments, &error);
    if (!options) {
        std::fputs(app::usageErrorText(error).c_str(), stderr);
        return app::kUsageErrorStatus;
    }
    if (options->help || options->version) {
        const std::string text =
            options->help ? app::appUsage() : "tq330x-eval " + std::string(text::kVersion) + "\n";
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    QApplication application(argc, argv);
    ui::setUpApplication();

    port::LinuxVersionSource os;
    ui::MessageBoxSink messages;
    const std::unique_ptr<board::BoardStack> stack = openStack(*options, os, messages);
    if (!stack) {
        return 1;
    }
    int status = runWindow(*options, *stack, messages);
    if (port::VcdCapture *capture = stack->capture()) {
        capture->close();
        if (capture->failed()) {
            std::fprintf(stderr, "tq330x-eval: writing the capture file '%s' failed: %s\n",
                         options->capturePath.c_str(), capture->error().c_str());
            status = 1;
        }
    }
    return status;
}
